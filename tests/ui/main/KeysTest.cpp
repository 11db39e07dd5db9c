// Playing without a pointer: digit keys place marks through the pointer's path, Ctrl+N and Ctrl+Q, and what
// every modifier does to each of them.
#include <QAction>

#include "MainWindowFixture.h"

namespace quarnel::test {
namespace {

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int cell;  // where the mark lands: 8 is the top-left cell, 0 the bottom-right one
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class DigitKeyTest : public MainWindowTest, public ::testing::WithParamInterface<KeyCase> {};

// X's first move, made with the key alone while the match waits for it.
TEST_P(DigitKeyTest, PlacesXInTheCellOfTheSamePlaceOnAKeypad) {
  const KeyCase& c = GetParam();
  CreateForm();
  form->Menu().Human2->trigger();  // nobody moves but the person at the keys
  form->Menu().DelayNone1->trigger();
  When([&] { return WaitingForPersonOutsideAFrame(*form); }, [&] { Type(c.key, c.modifiers); });
  When([&] { return form->State().board != 0; }, [&] { form->Menu().EndGame1->trigger(); });
  form->Menu().StartGame1->trigger();
  BoardWord expected = 0;
  PlaceMark(expected, c.cell, XMark);
  EXPECT_EQ(form->State().board, expected);
  EXPECT_EQ(form->State().moveCount, 1);
  const Rect& r = form->Board().cellRects[c.cell];
  EXPECT_GT(CountColour(QColor(255, 0, 0), r.Left, r.Top, r.Right, r.Bottom), 300) << "the X is drawn there";
}

constexpr Qt::KeyboardModifiers Main{};
constexpr Qt::KeyboardModifiers Pad = Qt::KeypadModifier;

INSTANTIATE_TEST_SUITE_P(
    Keys, DigitKeyTest,
    ::testing::Values(KeyCase{"Main7", Qt::Key_7, Main, 8}, KeyCase{"Main8", Qt::Key_8, Main, 7},
                      KeyCase{"Main9", Qt::Key_9, Main, 6}, KeyCase{"Main4", Qt::Key_4, Main, 5},
                      KeyCase{"Main5", Qt::Key_5, Main, 4}, KeyCase{"Main6", Qt::Key_6, Main, 3},
                      KeyCase{"Main1", Qt::Key_1, Main, 2}, KeyCase{"Main2", Qt::Key_2, Main, 1},
                      KeyCase{"Main3", Qt::Key_3, Main, 0}, KeyCase{"Pad7", Qt::Key_7, Pad, 8},
                      KeyCase{"Pad8", Qt::Key_8, Pad, 7}, KeyCase{"Pad9", Qt::Key_9, Pad, 6},
                      KeyCase{"Pad4", Qt::Key_4, Pad, 5}, KeyCase{"Pad5", Qt::Key_5, Pad, 4},
                      KeyCase{"Pad6", Qt::Key_6, Pad, 3}, KeyCase{"Pad1", Qt::Key_1, Pad, 2},
                      KeyCase{"Pad2", Qt::Key_2, Pad, 1}, KeyCase{"Pad3", Qt::Key_3, Pad, 0},
                      // Num Lock off: the keypad's second meanings, same places.
                      KeyCase{"PadHome", Qt::Key_Home, Pad, 8}, KeyCase{"PadUp", Qt::Key_Up, Pad, 7},
                      KeyCase{"PadPageUp", Qt::Key_PageUp, Pad, 6}, KeyCase{"PadLeft", Qt::Key_Left, Pad, 5},
                      KeyCase{"PadClear", Qt::Key_Clear, Pad, 4}, KeyCase{"PadRight", Qt::Key_Right, Pad, 3},
                      KeyCase{"PadEnd", Qt::Key_End, Pad, 2}, KeyCase{"PadDown", Qt::Key_Down, Pad, 1},
                      KeyCase{"PadPageDown", Qt::Key_PageDown, Pad, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// What each modifier does to a key that plays a cell: Ctrl, Alt and Meta take it away (the desktop has
// its own uses for them); Shift does not, since a key is judged by what it types (a layout whose digits
// need Shift still types a digit, and one whose Shift turns the digit into punctuation types none), and
// a keypad key keeps its place whatever Shift and Num Lock make it send.
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier, Ctrl = Qt::ControlModifier, Alt = Qt::AltModifier,
                                Meta = Qt::MetaModifier;

struct ModifierRow {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int cell;  // -1: no cell, and the key is no move
};

const ModifierRow ModifierRows[] = {
    {"5", Qt::Key_5, Main, 4},
    {"Shift+5 where digits need Shift", Qt::Key_5, Shift, 4},
    {"Shift+5 where it types %", Qt::Key_Percent, Shift, -1},
    {"Ctrl+5", Qt::Key_5, Ctrl, -1},
    {"Alt+5", Qt::Key_5, Alt, -1},
    {"Meta+5", Qt::Key_5, Meta, -1},
    {"Ctrl+Shift+5", Qt::Key_5, Ctrl | Shift, -1},
    {"0", Qt::Key_0, Main, -1},
    {"KP5", Qt::Key_5, Pad, 4},
    {"Shift+KP5", Qt::Key_5, Pad | Shift, 4},
    {"Shift+KP7 with Num Lock on sends Home", Qt::Key_Home, Pad | Shift, 8},
    {"Ctrl+KP5", Qt::Key_5, Pad | Ctrl, -1},
    {"Alt+KP5", Qt::Key_5, Pad | Alt, -1},
    {"Meta+KP5", Qt::Key_5, Pad | Meta, -1},
    {"Ctrl+KP7 with Num Lock off", Qt::Key_Home, Pad | Ctrl, -1},
    {"Meta+KP7 with Num Lock off", Qt::Key_Home, Pad | Meta, -1},
    {"KP0", Qt::Key_0, Pad, -1},
    {"Home off the keypad", Qt::Key_Home, Main, -1},
    {"Up off the keypad", Qt::Key_Up, Main, -1},
    {"Shift+Home off the keypad", Qt::Key_Home, Shift, -1},
    {"X", Qt::Key_X, Main, -1},
};

// Each row through the window's own key handling, outside a match: a key that plays a cell records it
// as a pointer release there would; any other leaves the last one alone.
TEST_F(MainWindowTest, EveryModifierWithTheKeysThatPlayCells) {
  CreateForm();
  for (const ModifierRow& row : ModifierRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TQRNForm::CellOfKey(row.key, row.modifiers), row.cell);
    form->State().clickedCell = -7;
    Type(row.key, row.modifiers);
    EXPECT_EQ(form->State().clickedCell, row.cell >= 0 ? row.cell : -7);
    EXPECT_EQ(form->State().board, 0u);
  }
}

enum class Command { None, Start, Exit };

struct ShortcutRow {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  Command command;
};

void PrintTo(const ShortcutRow& row, std::ostream* os) { *os << row.name; }

class ShortcutTest : public MainWindowTest, public ::testing::WithParamInterface<ShortcutRow> {};

// A command's keys are exact: the same key with another modifier added, or without its own, is no command.
TEST_P(ShortcutTest, StartsExitsOrDoesNothing) {
  const ShortcutRow& row = GetParam();
  CreateForm();
  SetTwoComputersWithoutDelay();
  Type(row.key, row.modifiers);
  EXPECT_EQ(form->State().matchStarted, row.command == Command::Start);
  EXPECT_EQ(form->State().ties, row.command == Command::Start ? 1 : 0) << "two Smart Alecs tie";
  EXPECT_EQ(form->State().exiting, row.command == Command::Exit);
  EXPECT_EQ(form->ImagesReleased(), row.command == Command::Exit);
}

INSTANTIATE_TEST_SUITE_P(
    Modifiers, ShortcutTest,
    ::testing::Values(
        ShortcutRow{"CtrlN", Qt::Key_N, Ctrl, Command::Start}, ShortcutRow{"N", Qt::Key_N, Main, Command::None},
        ShortcutRow{"CtrlShiftN", Qt::Key_N, Ctrl | Shift, Command::None},
        ShortcutRow{"AltN", Qt::Key_N, Alt, Command::None}, ShortcutRow{"MetaN", Qt::Key_N, Meta, Command::None},
        ShortcutRow{"F3", Qt::Key_F3, Main, Command::Start}, ShortcutRow{"ShiftF3", Qt::Key_F3, Shift, Command::None},
        ShortcutRow{"CtrlF3", Qt::Key_F3, Ctrl, Command::None}, ShortcutRow{"MetaF3", Qt::Key_F3, Meta, Command::None},
        ShortcutRow{"CtrlQ", Qt::Key_Q, Ctrl, Command::Exit}, ShortcutRow{"Q", Qt::Key_Q, Main, Command::None},
        ShortcutRow{"CtrlShiftQ", Qt::Key_Q, Ctrl | Shift, Command::None},
        ShortcutRow{"AltQ", Qt::Key_Q, Alt, Command::None}, ShortcutRow{"MetaQ", Qt::Key_Q, Meta, Command::None}),
    [](const ::testing::TestParamInfo<ShortcutRow>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, AKeyOutsideAWaitPlacesNothingAndTheNextWaitForgetsIt) {
  CreateForm();
  form->Menu().Human2->trigger();
  form->Menu().DelayNone1->trigger();
  const int frames = form->Frames().framesDrawn;
  Type(Qt::Key_5);
  EXPECT_EQ(form->State().board, 0u);
  EXPECT_EQ(form->State().clickedCell, 4) << "recorded, as a pointer release is";
  EXPECT_EQ(form->Frames().framesDrawn, frames + 1) << "and redrawn, as a pointer release is";
  // The match starts with the 5 still recorded; the wait must not take it as X's move.
  BoardWord boardAtWait = 1;
  When([&] { return WaitingForPersonOutsideAFrame(*form); },
       [&] {
         boardAtWait = form->State().board;
         form->Menu().EndGame1->trigger();
       });
  form->Menu().StartGame1->trigger();
  EXPECT_EQ(boardAtWait, 0u);
  EXPECT_EQ(form->State().board, 0u);
}

TEST_F(MainWindowTest, AKeyOnATakenCellIsIgnoredAndTheWaitGoesOn) {
  CreateForm();
  form->Menu().Human2->trigger();
  form->Menu().DelayNone1->trigger();
  // X takes the top-left cell with 7; O tries the same cell with 7, then takes the centre with 5.
  int step = 0;
  BoardWord afterTakenKey = 0;
  Whenever([&] { return WaitingForPersonOutsideAFrame(*form); },
           [&] {
             switch (step++) {
               case 0: Type(Qt::Key_7); break;
               case 1:
                 Type(Qt::Key_7, Qt::KeypadModifier);
                 afterTakenKey = form->State().board;
                 Type(Qt::Key_5, Qt::KeypadModifier);
                 break;
               default: form->Menu().EndGame1->trigger();
             }
           });
  form->Menu().StartGame1->trigger();
  BoardWord xOnly = 0;
  PlaceMark(xOnly, 8, XMark);
  EXPECT_EQ(afterTakenKey, xOnly);
  BoardWord expected = xOnly;
  PlaceMark(expected, 4, OMark);
  EXPECT_EQ(form->State().board, expected);
  EXPECT_EQ(form->State().moveCount, 2);
}

TEST_F(MainWindowTest, CtrlNStartsAMatchAsF3DoesAndTheMenuStillShowsF3) {
  CreateForm();
  SetTwoComputersWithoutDelay();
  Type(Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(form->State().matchStarted);
  EXPECT_EQ(form->State().winner, 0) << "two Smart Alecs tie";
  EXPECT_EQ(form->State().ties, 1);
  EXPECT_EQ(form->Menu().StartGame1->shortcut(), QKeySequence(Qt::Key_F3));
}

TEST_F(MainWindowTest, CtrlQExitsAsFileExitDoesDuringAMatch) {
  CreateForm();
  form->Menu().SaveConfigOnExit1->trigger();
  When([&] { return WaitingForPersonOutsideAFrame(*form); }, [&] { Type(Qt::Key_Q, Qt::ControlModifier); });
  form->Menu().StartGame1->trigger();
  EXPECT_TRUE(form->State().exiting);
  EXPECT_TRUE(form->State().gameOver);
  EXPECT_TRUE(form->ImagesReleased());
  EXPECT_EQ(ReadSettings(), std::optional<std::string>("QRNConfig1.0\r\n100\r\n000\r\n110\r\n"));
  EXPECT_TRUE(form->Menu().Exit1->shortcut().isEmpty()) << "File, Exit shows no key";
}

}  // namespace
}  // namespace quarnel::test
