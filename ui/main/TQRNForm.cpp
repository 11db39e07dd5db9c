// Construction of the main window, its host operations and the settings it loads and saves.
#include "ui/main/TQRNForm.h"

#include <QAction>
#include <QLayout>
#include <QMenu>

#include <ctime>
#include <utility>

#include "platform/Dialogs.h"
#include "platform/Events.h"
#include "platform/WindowPlacement.h"
#include "ui/main/BoardView.h"

namespace quarnel {

// The order of the calls matters: BuildKeys connects to actions that BuildMenus creates, and
// LoadSettings reads and sets their ticks, so both must come after it. The window flags name a
// minimize and a close button but no maximize button, and the client area has one fixed size.
TQRNForm::TQRNForm(std::string settingsPath, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      settingsPath_(std::move(settingsPath)) {
  // The window from its layout: caption, black fixed-size client area below the menu bar, menus.
  setWindowTitle(QString::fromLatin1(Caption));
  view_ = new BoardView(*this,
                        {[this](QPainter& painter) { PaintClientArea(painter); },
                         [this](Qt::KeyboardModifiers shift, QPoint at) { FormMouseMove(this, shift, at.x(), at.y()); },
                         [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at) {
                           FormMouseUp(this, button, shift, at.x(), at.y());
                         }});
  view_->setFixedSize(ClientWidth, ClientHeight);
  setCentralWidget(view_);
  view_->setFocus();
  BuildMenus();
  BuildKeys();
  // The layout holds the window at its size hint, so the menu bar's height is added to the client
  // area rather than taken from it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // Sized before it is centred, so that the position is worked out for the final size.
  adjustSize();
  CentreOnScreen(*this);

  LoadSettings();
}

// Qt deletes a widget's children along with it, but the side windows belong to whoever made them,
// so they are detached first. A window already destroyed reads as null through its QPointer, and
// one that has since been given another parent is left alone. The flags turn the Dialog type set
// by JoinSideWindow back into a plain window.
TQRNForm::~TQRNForm() {
  for (QWidget* window : {extractSourceWindow_.data(), converterWindow_.data()}) {
    if (window != nullptr && window->parentWidget() == this) {
      window->setParent(nullptr, (window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    }
  }
}

void TQRNForm::showEvent(QShowEvent* event) {
  // Placed again the first time, now that the frame around the window is known.
  if (!shownBefore_) {
    shownBefore_ = true;
    CentreOnScreen(*this);
  }
  QMainWindow::showEvent(event);
}

void TQRNForm::SetExtractSourceWindow(QWidget* window) {
  extractSourceWindow_ = window;
  JoinSideWindow(window);
}

void TQRNForm::SetConverterWindow(QWidget* window) {
  converterWindow_ = window;
  JoinSideWindow(window);
}

void TQRNForm::JoinSideWindow(QWidget* window) {
  if (window == nullptr || window->parentWidget() == this) return;
  // setParent hides the window, so one that was open has to be shown again afterwards.
  const bool visible = window->isVisible();
  // Of Qt's window types, only a dialog is given WM_TRANSIENT_FOR on X11 (the parent on Wayland); a
  // plain window with a parent stays a separate program to the window manager. It stays non-modal.
  window->setParent(this, (window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
  if (visible) window->show();
}

QWidget* TQRNForm::ClientArea() const { return view_; }

// The quarnel:: prefix picks the free function; without it the name would find this member. The
// same holds for SleepMs.
void TQRNForm::ProcessPendingEvents() { quarnel::ProcessPendingEvents(); }

void TQRNForm::SleepMs(int ms) { quarnel::SleepMs(ms); }

// Read from the ticks each time it is asked. A side whose Human item is not ticked counts as
// Computer, and one with neither Doofis nor Laddy ticked counts as SmartAlec. A human side still
// carries its difficulty.
PlayerConfig TQRNForm::CurrentPlayerConfig() const {
  auto difficulty = [this](QAction* doofis, QAction* laddy) {
    if (ticks_.Ticked(doofis)) return AIDifficulty::Doofis;
    if (ticks_.Ticked(laddy)) return AIDifficulty::Laddy;
    return AIDifficulty::SmartAlec;
  };
  PlayerConfig config;
  config.x = {ticks_.Ticked(menu_.Human1) ? PlayerKind::Human : PlayerKind::Computer,
              difficulty(menu_.Doofis1, menu_.Laddy1)};
  config.o = {ticks_.Ticked(menu_.Human2) ? PlayerKind::Human : PlayerKind::Computer,
              difficulty(menu_.Doofis2, menu_.Laddy2)};
  return config;
}

DisplayOptions TQRNForm::CurrentDisplayOptions() const {
  return DisplayOptions{ticks_.Ticked(menu_.DelayNormal1), ticks_.Ticked(menu_.ShowStats1),
                        ticks_.Ticked(menu_.ShowFramesDrawn1)};
}

std::int64_t TQRNForm::CurrentTimeSeconds() const { return static_cast<std::int64_t>(std::time(nullptr)); }

void TQRNForm::ResetFramesDrawn() { frames_.framesDrawn = 0; }

// Sets both items instead of relying on the radio rule: Human1 and Computer1 have different group
// numbers in the menu table, so ticking one would leave the other ticked. The difficulty submenu
// can be opened only while Computer is ticked.
void TQRNForm::SetSide(bool human, QAction* humanItem, QAction* computerItem, QMenu* difficultyMenu) {
  ticks_.Set(humanItem, human);
  ticks_.Set(computerItem, !human);
  difficultyMenu->menuAction()->setEnabled(ticks_.Ticked(computerItem));
}

// chosen must be one of the three, or all of them end up unticked. For Laddy, the first step
// clears Doofis, the second ticks Laddy and thereby clears SmartAlec, and the third finds nothing
// to change.
void TQRNForm::SetDifficulty(QAction* chosen, QAction* doofis, QAction* laddy, QAction* smartAlec) {
  for (QAction* item : {doofis, laddy, smartAlec}) ticks_.Set(item, item == chosen);
}

void TQRNForm::ApplySide(const SideConfig& side, QAction* human, QAction* computer, QMenu* difficultyMenu,
                         QAction* doofis, QAction* laddy, QAction* smartAlec) {
  SetSide(side.kind == PlayerKind::Human, human, computer, difficultyMenu);
  ticks_.Set(doofis, side.difficulty == AIDifficulty::Doofis);
  ticks_.Set(laddy, side.difficulty == AIDifficulty::Laddy);
  // Covers SmartAlec and also a value that matches none of the strengths, so the side ends with
  // one of them ticked.
  if (!ticks_.Ticked(doofis) && !ticks_.Ticked(laddy)) ticks_.Set(smartAlec, true);
}

void TQRNForm::LoadSettings() {
  // At this point the ticks are still the starting ones from the menu table, and they go in as the
  // current configuration.
  const LoadedSettings loaded = ReadSettingsFile(settingsPath_, CurrentPlayerConfig(), CurrentDisplayOptions());
  ApplySide(loaded.players.x, menu_.Human1, menu_.Computer1, menu_.AIDifficultyX1, menu_.Doofis1, menu_.Laddy1,
            menu_.SmartAlec1);
  ApplySide(loaded.players.o, menu_.Human2, menu_.Computer2, menu_.AIDifficultyO1, menu_.Doofis2, menu_.Laddy2,
            menu_.SmartAlec2);
  ticks_.Set(menu_.DelayNormal1, loaded.display.delayOn);
  ticks_.Set(menu_.DelayNone1, !loaded.display.delayOn);
  ticks_.Set(menu_.ShowStats1, loaded.display.showStats);
  ticks_.Set(menu_.ShowFramesDrawn1, loaded.display.showFrames);
  if (loaded.message) ShowSettingsMessage(*loaded.message);
}

// Exit1Click calls this only when SaveConfigOnExit1 is ticked. That tick is not among the values
// handed over for writing.
void TQRNForm::SaveSettings() {
  if (const auto message = WriteSettingsFile(settingsPath_, CurrentPlayerConfig(), CurrentDisplayOptions())) {
    ShowSettingsMessage(*message);
  }
}

void TQRNForm::ShowSettingsMessage(const SettingsMessage& message) {
  if (message.kind == SettingsMessage::Kind::StandardErrorBox) {
    ShowStandardError(message.text);
  } else {
    CurrentDialogs().ShowMessage(message.text, MessageKind::Error, MessageButtons::Ok);
  }
}

}  // namespace quarnel
