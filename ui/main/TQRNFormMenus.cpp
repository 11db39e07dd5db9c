// The menu bar, built from one table in the order the user sees it, and the menu handlers.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/Dialogs.h"
#include "ui/main/TQRNForm.h"

namespace quarnel {

namespace {

enum class Row { Menu, Item, Separator };
enum class Tick { None, Off, On };  // None: the item carries no tick at all

using MenuField = QMenu* MainMenu::*;
using ItemField = QAction* MainMenu::*;
using Handler = void (TQRNForm::*)(QObject*);

// One line of the table, which BuildMenus reads from top to bottom. A Menu row must stand above
// the rows that name it as parent, because its pointer in MainMenu is null until its own row has
// run. For example, Game1 comes before PlayerOne1, and PlayerOne1 before Human1.
struct MenuRow {
  Row row;
  MenuField menu;    // Menu rows: the submenu created
  ItemField item;    // Item and Separator rows: the action created
  // Only a Menu row may leave this null; items and separators are added through the parent without
  // a check.
  MenuField parent;  // nullptr: the menu bar
  const char* caption;
  int key;  // a Qt::Key working without modifiers, or 0
  // Off still makes the item checkable, with its tick initially clear, while None keeps it out of
  // MenuTicks, so asking for its tick would fail the assert there.
  Tick tick;
  // The number counts only together with the parent: the three strengths under AIDifficultyX1 and
  // the three under AIDifficultyO1 all use 0, yet ticking one of X's leaves O's alone.
  int group;  // radio group within the parent, or MenuTicks::NoGroup
  // The starting state only. AIDifficultyX1 starts disabled because Human1 starts ticked; from
  // then on SetSide switches the two difficulty submenus.
  bool enabled;
  // Required for an Item row, since it is called without a null check; the other rows leave it
  // null.
  Handler handler;
};

// Fills the group column of the table. Tick is a scoped enum, so its own None has to be written
// Tick::None and the two do not clash.
constexpr int None = MenuTicks::NoGroup;

// clang-format off
const MenuRow MenuTable[] = {
  {Row::Menu, &MainMenu::File1, nullptr, nullptr, "&File", 0, Tick::None, None, true, nullptr},
  {Row::Item, nullptr, &MainMenu::ExtractSourceCode1, &MainMenu::File1, "&Extract Source Code...", 0, Tick::None, None, true, &TQRNForm::ExtractSourceCode1Click},
  {Row::Separator, nullptr, &MainMenu::N5, &MainMenu::File1, "-", 0, Tick::None, None, true, nullptr},
  {Row::Item, nullptr, &MainMenu::Exit1, &MainMenu::File1, "E&xit", 0, Tick::None, None, true, &TQRNForm::Exit1Click},
  {Row::Menu, &MainMenu::Game1, nullptr, nullptr, "&Game", 0, Tick::None, None, true, nullptr},
  {Row::Item, nullptr, &MainMenu::StartGame1, &MainMenu::Game1, "&Start", Qt::Key_F3, Tick::None, None, true, &TQRNForm::StartGame1Click},
  {Row::Item, nullptr, &MainMenu::EndGame1, &MainMenu::Game1, "&End", Qt::Key_Escape, Tick::None, None, true, &TQRNForm::EndGame1Click},
  {Row::Item, nullptr, &MainMenu::PlayContinuous1, &MainMenu::Game1, "Play &Continuous", Qt::Key_F4, Tick::None, None, true, &TQRNForm::PlayContinuous1Click},
  {Row::Separator, nullptr, &MainMenu::N1, &MainMenu::Game1, "-", 0, Tick::None, None, true, nullptr},
  {Row::Menu, &MainMenu::PlayerOne1, nullptr, &MainMenu::Game1, "Player &X", 0, Tick::None, None, true, nullptr},
  {Row::Item, nullptr, &MainMenu::Human1, &MainMenu::PlayerOne1, "&Human", 0, Tick::On, 0, true, &TQRNForm::Human1Click},
  {Row::Item, nullptr, &MainMenu::Computer1, &MainMenu::PlayerOne1, "&Computer", 0, Tick::Off, 1, true, &TQRNForm::Computer1Click},
  {Row::Separator, nullptr, &MainMenu::N2, &MainMenu::PlayerOne1, "-", 0, Tick::None, None, true, nullptr},
  {Row::Menu, &MainMenu::AIDifficultyX1, nullptr, &MainMenu::PlayerOne1, "&AI Difficulty X", 0, Tick::None, None, false, nullptr},
  {Row::Item, nullptr, &MainMenu::Doofis1, &MainMenu::AIDifficultyX1, "&Doofis", 0, Tick::Off, 0, true, &TQRNForm::Doofis1Click},
  {Row::Item, nullptr, &MainMenu::Laddy1, &MainMenu::AIDifficultyX1, "&Laddy", 0, Tick::Off, 0, true, &TQRNForm::Laddy1Click},
  {Row::Item, nullptr, &MainMenu::SmartAlec1, &MainMenu::AIDifficultyX1, "&Smart Alec", 0, Tick::On, 0, true, &TQRNForm::SmartAlec1Click},
  {Row::Menu, &MainMenu::PlayerTwo1, nullptr, &MainMenu::Game1, "Player &O", 0, Tick::None, None, true, nullptr},
  {Row::Item, nullptr, &MainMenu::Human2, &MainMenu::PlayerTwo1, "&Human", 0, Tick::Off, 0, true, &TQRNForm::Human2Click},
  {Row::Item, nullptr, &MainMenu::Computer2, &MainMenu::PlayerTwo1, "&Computer", 0, Tick::On, 0, true, &TQRNForm::Computer2Click},
  {Row::Separator, nullptr, &MainMenu::N3, &MainMenu::PlayerTwo1, "-", 0, Tick::None, None, true, nullptr},
  {Row::Menu, &MainMenu::AIDifficultyO1, nullptr, &MainMenu::PlayerTwo1, "&AI Difficulty O", 0, Tick::None, None, true, nullptr},
  {Row::Item, nullptr, &MainMenu::Doofis2, &MainMenu::AIDifficultyO1, "&Doofis", 0, Tick::Off, 0, true, &TQRNForm::Doofis2Click},
  {Row::Item, nullptr, &MainMenu::Laddy2, &MainMenu::AIDifficultyO1, "&Laddy", 0, Tick::Off, 0, true, &TQRNForm::Laddy2Click},
  {Row::Item, nullptr, &MainMenu::SmartAlec2, &MainMenu::AIDifficultyO1, "&Smart Alec", 0, Tick::On, 0, true, &TQRNForm::SmartAlec2Click},
  {Row::Menu, &MainMenu::Settings1, nullptr, nullptr, "&Settings", 0, Tick::None, None, true, nullptr},
  {Row::Menu, &MainMenu::AIDelay1, nullptr, &MainMenu::Settings1, "&AI Delay", 0, Tick::None, None, true, nullptr},
  {Row::Item, nullptr, &MainMenu::DelayNormal1, &MainMenu::AIDelay1, "&Normal (1/4 Second)", Qt::Key_F9, Tick::On, 0, true, &TQRNForm::DelayNormal1Click},
  {Row::Item, nullptr, &MainMenu::DelayNone1, &MainMenu::AIDelay1, "No &Delay (100% CPU Core)", Qt::Key_F10, Tick::Off, 0, true, &TQRNForm::DelayNone1Click},
  {Row::Item, nullptr, &MainMenu::ShowStats1, &MainMenu::Settings1, "Show &Stats", Qt::Key_F12, Tick::On, None, true, &TQRNForm::ShowStats1Click},
  {Row::Item, nullptr, &MainMenu::ShowFramesDrawn1, &MainMenu::Settings1, "Show &Frames Drawn Count", Qt::Key_F11, Tick::Off, None, true, &TQRNForm::ShowFramesDrawn1Click},
  {Row::Separator, nullptr, &MainMenu::N4, &MainMenu::Settings1, "-", 0, Tick::None, None, true, nullptr},
  {Row::Item, nullptr, &MainMenu::SaveConfigOnExit1, &MainMenu::Settings1, "&Save Configurations on Exit", 0, Tick::Off, None, true, &TQRNForm::SaveConfigOnExit1Click},
  {Row::Menu, &MainMenu::Tools1, nullptr, nullptr, "Tools", 0, Tick::None, None, true, nullptr},
  {Row::Item, nullptr, &MainMenu::ConvertBinaryToHex1, &MainMenu::Tools1, "Convert Binary file to Hex to Binary...", 0, Tick::None, None, true, &TQRNForm::ConvertBinaryToHex1Click},
  {Row::Menu, &MainMenu::Help1, nullptr, nullptr, "&Help", 0, Tick::None, None, true, nullptr},
  {Row::Item, nullptr, &MainMenu::About1, &MainMenu::Help1, "&About", 0, Tick::None, None, true, &TQRNForm::About1Click},
};
// clang-format on

}  // namespace

// Makes one pass over the table, creating each entry and storing its pointer in menu_, where later
// rows find their parent and the handlers find their items.
void TQRNForm::BuildMenus() {
  for (const MenuRow& row : MenuTable) {
    QMenu* parent = row.parent != nullptr ? menu_.*row.parent : nullptr;
    const QString caption = QString::fromLatin1(row.caption);
    if (row.row == Row::Menu) {
      QMenu* menu = parent != nullptr ? parent->addMenu(caption) : menuBar()->addMenu(caption);
      menu->menuAction()->setEnabled(row.enabled);
      menu_.*row.menu = menu;
      continue;
    }
    QAction* action = row.row == Row::Separator ? parent->addSeparator() : parent->addAction(caption);
    menu_.*row.item = action;
    // A separator uses only its parent and item fields; its caption, key, tick and handler are
    // passed over.
    if (row.row == Row::Separator) continue;
    if (row.key != 0) action->setShortcut(QKeySequence(row.key));
    action->setEnabled(row.enabled);
    // Ticks are set in code through setChecked, which does not emit triggered, so neither this nor
    // a later Set runs a handler.
    if (row.tick != Tick::None) ticks_.Add(action, parent, row.group, row.tick == Tick::On);
    // Copied so that the lambda holds the handler itself and not the loop's row reference.
    const Handler handler = row.handler;
    // A click, the item's own key and the shortcuts from BuildKeys all arrive through this signal,
    // so they share the same steps.
    connect(action, &QAction::triggered, this, [this, action, handler] {
      // Qt has flipped a checkable item's tick already; the handler decides the ticks.
      ticks_.Restore();
      (this->*handler)(action);
    });
  }
  // The signal comes just before the menu opens, so items hidden by File1Click are already gone
  // when it appears.
  connect(menu_.File1, &QMenu::aboutToShow, this, [this] { File1Click(menu_.File1); });
}

// Without a provider the size counts as 0. A size of 3 hides the extract item and the separator
// below it, while 4 leaves them as they are. The hiding goes one way: a larger size at a later
// opening does not bring them back.
void TQRNForm::File1Click(QObject*) {
  const std::int64_t size = payloadSize_ ? payloadSize_() : 0;
  if (size <= 3) {
    menu_.ExtractSourceCode1->setVisible(false);
    menu_.N5->setVisible(false);
  }
}

// The pointer is null before a window is set and again once that window has been destroyed, and
// the command then does nothing. The same goes for the converter below.
void TQRNForm::ExtractSourceCode1Click(QObject*) {
  if (extractSourceWindow_ != nullptr) extractSourceWindow_->show();
}

void TQRNForm::ConvertBinaryToHex1Click(QObject*) {
  if (converterWindow_ != nullptr) converterWindow_->show();
}

// The match runs inside this call and processes events as it goes, so other handlers,
// EndGame1Click among them, can run before it returns.
void TQRNForm::StartGame1Click(QObject*) { match_.Start(); }
void TQRNForm::EndGame1Click(QObject*) { match_.End(); }
void TQRNForm::PlayContinuous1Click(QObject*) { match_.PlayContinuous(); }

// The four side handlers change only the menu, not state_; the new choice reaches the match
// through CurrentPlayerConfig.
void TQRNForm::Human1Click(QObject*) { SetSide(true, menu_.Human1, menu_.Computer1, menu_.AIDifficultyX1); }
void TQRNForm::Computer1Click(QObject*) { SetSide(false, menu_.Human1, menu_.Computer1, menu_.AIDifficultyX1); }
void TQRNForm::Human2Click(QObject*) { SetSide(true, menu_.Human2, menu_.Computer2, menu_.AIDifficultyO1); }
void TQRNForm::Computer2Click(QObject*) { SetSide(false, menu_.Human2, menu_.Computer2, menu_.AIDifficultyO1); }

// The first argument is the strength to tick; the other three name the whole set for that side, so
// X's handlers must pass only X's items and O's only O's.
void TQRNForm::Doofis1Click(QObject*) { SetDifficulty(menu_.Doofis1, menu_.Doofis1, menu_.Laddy1, menu_.SmartAlec1); }
void TQRNForm::Laddy1Click(QObject*) { SetDifficulty(menu_.Laddy1, menu_.Doofis1, menu_.Laddy1, menu_.SmartAlec1); }
void TQRNForm::SmartAlec1Click(QObject*) {
  SetDifficulty(menu_.SmartAlec1, menu_.Doofis1, menu_.Laddy1, menu_.SmartAlec1);
}
void TQRNForm::Doofis2Click(QObject*) { SetDifficulty(menu_.Doofis2, menu_.Doofis2, menu_.Laddy2, menu_.SmartAlec2); }
void TQRNForm::Laddy2Click(QObject*) { SetDifficulty(menu_.Laddy2, menu_.Doofis2, menu_.Laddy2, menu_.SmartAlec2); }
void TQRNForm::SmartAlec2Click(QObject*) {
  SetDifficulty(menu_.SmartAlec2, menu_.Doofis2, menu_.Laddy2, menu_.SmartAlec2);
}

// Besides the ticks, the delay and display handlers update state_.display at once, so the change
// does not have to wait for the options to be read from the menu again. The value is taken back
// from the tick, which keeps the two in agreement.
void TQRNForm::DelayNormal1Click(QObject*) {
  ticks_.Set(menu_.DelayNormal1, true);
  ticks_.Set(menu_.DelayNone1, false);
  state_.display.delayOn = ticks_.Ticked(menu_.DelayNormal1);
}

// Between the two Set calls neither delay item is ticked, which the radio rule allows; state_ is
// written only after both.
void TQRNForm::DelayNone1Click(QObject*) {
  ticks_.Set(menu_.DelayNormal1, false);
  ticks_.Set(menu_.DelayNone1, true);
  state_.display.delayOn = ticks_.Ticked(menu_.DelayNormal1);
}

// Relies on the Restore that runs before each handler. If the item was ticked, Qt clears it on the
// click, Restore ticks it again, and Invert then clears it for good. Without Restore the kept tick
// would still be flipped only once, as Invert reads the list and not the action.
void TQRNForm::ShowStats1Click(QObject*) {
  ticks_.Invert(menu_.ShowStats1);
  state_.display.showStats = ticks_.Ticked(menu_.ShowStats1);
}

void TQRNForm::ShowFramesDrawn1Click(QObject*) {
  ticks_.Invert(menu_.ShowFramesDrawn1);
  state_.display.showFrames = ticks_.Ticked(menu_.ShowFramesDrawn1);
}

// Has no copy in state_: Exit1Click reads the tick itself. LoadSettings does not set it either, so
// it starts clear on each run.
void TQRNForm::SaveConfigOnExit1Click(QObject*) { ticks_.Invert(menu_.SaveConfigOnExit1); }

// Static, so the text can be had without a window. The adjacent literals join into one string, and
// the line breaks are the ones written here.
std::string TQRNForm::AboutText() {
  return "Quarnel was made using the Mini Max with\n"
         "Alpha Beta evaluation routine. The AI can not be\n"
         "beat if AI mode is set to 'Smart Alec'.\n"
         "\n"
         "The whole source code of this program travels inside it:\n"
         "choose File > Extract Source Code... to save it.\n"
         "\n"
         "\n"
         "Copyright (C) 2026 KVR Software";
}

void TQRNForm::About1Click(QObject*) {
  CurrentDialogs().ShowMessage(AboutText(), MessageKind::Plain, MessageButtons::Ok);
}

}  // namespace quarnel
