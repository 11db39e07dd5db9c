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

TQRNForm::TQRNForm(std::string settingsPath, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      settingsPath_(std::move(settingsPath)) {
  // The window from its layout: caption, black fixed-size client area below the menu bar, menus.
  setWindowTitle(QString::fromLatin1(Caption));
  view_ = new BoardView(*this);
  view_->setFixedSize(ClientWidth, ClientHeight);
  setCentralWidget(view_);
  view_->setFocus();
  BuildMenus();
  BuildKeys();
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // Qt's backing store already paints the window through an off-screen copy.
  configHeader = ConfigHeader;
  state.exiting = false;
  drawing = false;
  state.board = 0;
  state.evalTotal = 0;
  state.evalMax = 0;
  boardLeft = 36;
  boardTop = 40;
  state.gameOver = true;
  state.continuous = false;
  state.xToMove = true;
  state.matchStarted = false;
  state.winner = -1;
  boardRect = Rect{boardLeft, boardTop, boardLeft + 320, boardTop + 240};

  const int columnLeft[3] = {boardLeft + 12, boardLeft + 80 + 38, boardLeft + 2 * 80 + 66};
  const int rowTop[3] = {boardTop + 10, boardTop + 60 + 30, boardTop + 2 * 60 + 50};
  for (int cell = 8; cell >= 0; --cell) {
    const int index = 8 - cell;  // 3 * row + column
    const int left = columnLeft[index % 3];
    const int top = rowTop[index / 3];
    cellRects[cell] = Rect{left, top, left + 80, top + 60};
  }
  renderer_ = std::make_unique<FrameRenderer>(boardRect, cellRects);

  adjustSize();
  CentreOnScreen(*this);

  LoadSettings();
}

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
  const bool visible = window->isVisible();
  // Of Qt's window types, only a dialog is given WM_TRANSIENT_FOR on X11 (the parent on Wayland); a
  // plain window with a parent stays a separate program to the window manager. It stays non-modal.
  window->setParent(this, (window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
  if (visible) window->show();
}

QWidget* TQRNForm::ClientArea() const { return view_; }

void TQRNForm::ProcessPendingEvents() { quarnel::ProcessPendingEvents(); }

void TQRNForm::SleepMs(int ms) { quarnel::SleepMs(ms); }

PlayerConfig TQRNForm::CurrentPlayerConfig() const {
  auto difficulty = [this](QAction* doofis, QAction* laddy) {
    if (ticks_.Ticked(doofis)) return AIDifficulty::Doofis;
    if (ticks_.Ticked(laddy)) return AIDifficulty::Laddy;
    return AIDifficulty::SmartAlec;
  };
  PlayerConfig config;
  config.x = {ticks_.Ticked(Human1) ? PlayerKind::Human : PlayerKind::Computer, difficulty(Doofis1, Laddy1)};
  config.o = {ticks_.Ticked(Human2) ? PlayerKind::Human : PlayerKind::Computer, difficulty(Doofis2, Laddy2)};
  return config;
}

DisplayOptions TQRNForm::CurrentDisplayOptions() const {
  return DisplayOptions{ticks_.Ticked(DelayNormal1), ticks_.Ticked(ShowStats1), ticks_.Ticked(ShowFramesDrawn1)};
}

std::int64_t TQRNForm::CurrentTimeSeconds() const { return static_cast<std::int64_t>(std::time(nullptr)); }

void TQRNForm::ResetFramesDrawn() { framesDrawn = 0; }

void TQRNForm::SetSide(bool human, QAction* humanItem, QAction* computerItem, QMenu* difficultyMenu) {
  ticks_.Set(humanItem, human);
  ticks_.Set(computerItem, !human);
  difficultyMenu->menuAction()->setEnabled(ticks_.Ticked(computerItem));
}

void TQRNForm::SetDifficulty(QAction* chosen, QAction* doofis, QAction* laddy, QAction* smartAlec) {
  for (QAction* item : {doofis, laddy, smartAlec}) ticks_.Set(item, item == chosen);
}

void TQRNForm::ApplySide(const SideConfig& side, QAction* human, QAction* computer, QMenu* difficultyMenu,
                         QAction* doofis, QAction* laddy, QAction* smartAlec) {
  SetSide(side.kind == PlayerKind::Human, human, computer, difficultyMenu);
  ticks_.Set(doofis, side.difficulty == AIDifficulty::Doofis);
  ticks_.Set(laddy, side.difficulty == AIDifficulty::Laddy);
  if (!ticks_.Ticked(doofis) && !ticks_.Ticked(laddy)) ticks_.Set(smartAlec, true);
}

void TQRNForm::LoadSettings() {
  const LoadedSettings loaded = ReadSettingsFile(settingsPath_, CurrentPlayerConfig(), CurrentDisplayOptions());
  ApplySide(loaded.players.x, Human1, Computer1, AIDifficultyX1, Doofis1, Laddy1, SmartAlec1);
  ApplySide(loaded.players.o, Human2, Computer2, AIDifficultyO1, Doofis2, Laddy2, SmartAlec2);
  ticks_.Set(DelayNormal1, loaded.display.delayOn);
  ticks_.Set(DelayNone1, !loaded.display.delayOn);
  ticks_.Set(ShowStats1, loaded.display.showStats);
  ticks_.Set(ShowFramesDrawn1, loaded.display.showFrames);
  if (loaded.message) ShowSettingsMessage(*loaded.message);
}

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
