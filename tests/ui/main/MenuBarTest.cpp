/*
 * Checks the menus from the user's side and from the handlers' side. One test flattens the whole
 * menu bar into a list and compares it with a table; the others trigger actions, send keys or emit
 * a menu's signal, then read back ticks, match state and windows. Triggers and keys take effect
 * before the call returns, so results are read straight away, and anything that must happen during
 * play is scheduled first. The last test exercises the tick bookkeeping alone, without a main
 * window.
 */
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "MainWindowFixture.h"
#include "ui/main/MenuTicks.h"

namespace quarnel::test {
namespace {

// What the user finds in the menu bar, walked depth first in display order.
struct SeenItem {
  std::string path;  // captions from the menu bar down, joined by " > "
  std::string shortcut;
  std::string tick;  // "" not checkable, "bullet" / "check" when ticked, "-" when un-ticked
  bool enabled;
  // Comparing two vectors with EXPECT_EQ needs this; a difference in any of the four fields makes
  // two items unequal.
  bool operator==(const SeenItem&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a mismatch prints readable items and not
// raw bytes. It has to stay in the same namespace as SeenItem.
void PrintTo(const SeenItem& item, std::ostream* os) {
  *os << "{" << item.path << " | " << item.shortcut << " | " << item.tick << " | " << item.enabled << "}";
}

// Appends an item before descending into its submenu, so the order of out is the order on screen
// from top to bottom. Visibility is not recorded: a hidden action would still be listed.
void Walk(const QList<QAction*>& actions, const std::string& prefix, std::vector<SeenItem>& out) {
  for (QAction* action : actions) {
    const std::string caption = action->isSeparator() ? "-" : action->text().toStdString();
    std::string tick;
    if (action->isCheckable()) {
      const bool radio = action->actionGroup() != nullptr && action->actionGroup()->isExclusive();
      // Membership of an exclusive action group is what makes an item a radio item. Those give
      // "bullet" or "o", other checkable items "check" or "-", so an un-ticked Computer reads "o"
      // while an un-ticked Show Frames reads "-".
      tick = action->isChecked() ? (radio ? "bullet" : "check") : (radio ? "o" : "-");
    }
    const std::string path = prefix.empty() ? caption : prefix + " > " + caption;
    out.push_back({path, action->shortcut().toString().toStdString(), tick, action->isEnabled()});
    if (action->menu() != nullptr) Walk(action->menu()->actions(), path, out);
  }
}

// The vectors are compared whole, so an added, missing or moved item fails as surely as a changed
// one. Ctrl+N and Ctrl+Q, which KeysTest.cpp types, have no place in the shortcut column: Start
// shows F3 and Exit shows nothing.
TEST_F(MainWindowTest, MenuBarMatchesItsTableInOrderWithKeysTicksAndStates) {
  CreateForm();
  std::vector<SeenItem> seen;
  Walk(form->menuBar()->actions(), "", seen);
  // Player X starts as a person, so its difficulty submenu is disabled, yet the three items inside
  // it still read as enabled because each action reports its own state. Player O starts as the
  // computer and has its submenu enabled.
  const std::vector<SeenItem> expected = {
      {"&File", "", "", true},
      {"&File > &Extract Source Code...", "", "", true},
      {"&File > -", "", "", true},
      {"&File > E&xit", "", "", true},
      {"&Game", "", "", true},
      {"&Game > &Start", "F3", "", true},
      {"&Game > &End", "Esc", "", true},
      {"&Game > Play &Continuous", "F4", "", true},
      {"&Game > -", "", "", true},
      {"&Game > Player &X", "", "", true},
      {"&Game > Player &X > &Human", "", "bullet", true},
      {"&Game > Player &X > &Computer", "", "o", true},
      {"&Game > Player &X > -", "", "", true},
      {"&Game > Player &X > &AI Difficulty X", "", "", false},
      {"&Game > Player &X > &AI Difficulty X > &Doofis", "", "o", true},
      {"&Game > Player &X > &AI Difficulty X > &Laddy", "", "o", true},
      {"&Game > Player &X > &AI Difficulty X > &Smart Alec", "", "bullet", true},
      {"&Game > Player &O", "", "", true},
      {"&Game > Player &O > &Human", "", "o", true},
      {"&Game > Player &O > &Computer", "", "bullet", true},
      {"&Game > Player &O > -", "", "", true},
      {"&Game > Player &O > &AI Difficulty O", "", "", true},
      {"&Game > Player &O > &AI Difficulty O > &Doofis", "", "o", true},
      {"&Game > Player &O > &AI Difficulty O > &Laddy", "", "o", true},
      {"&Game > Player &O > &AI Difficulty O > &Smart Alec", "", "bullet", true},
      {"&Settings", "", "", true},
      {"&Settings > &AI Delay", "", "", true},
      {"&Settings > &AI Delay > &Normal (1/4 Second)", "F9", "bullet", true},
      {"&Settings > &AI Delay > No &Delay (100% CPU Core)", "F10", "o", true},
      {"&Settings > Show &Stats", "F12", "check", true},
      {"&Settings > Show &Frames Drawn Count", "F11", "-", true},
      {"&Settings > -", "", "", true},
      {"&Settings > &Save Configurations on Exit", "", "-", true},
      {"Tools", "", "", true},
      {"Tools > Convert Binary file to Hex to Binary...", "", "", true},
      {"&Help", "", "", true},
      {"&Help > &About", "", "", true},
  };
  EXPECT_EQ(seen, expected);
}

TEST_F(MainWindowTest, HumanAndComputerOfXAreSeparateRadioGroupsButTheHandlersKeepOneTicked) {
  CreateForm();
  // With X's two items in different groups, Qt's exclusivity never unticks one for the other; the
  // handlers have to. O's two items share a group.
  EXPECT_NE(form->Menu().Human1->actionGroup(), form->Menu().Computer1->actionGroup());
  EXPECT_EQ(form->Menu().Human2->actionGroup(), form->Menu().Computer2->actionGroup());
  form->Menu().Computer1->trigger();
  EXPECT_TRUE(form->Menu().Computer1->isChecked());
  EXPECT_FALSE(form->Menu().Human1->isChecked());
  // A submenu is greyed out through its menuAction, the entry that stands for it in the parent
  // menu. It follows the kind of player: enabled for the computer, disabled for a person.
  EXPECT_TRUE(form->Menu().AIDifficultyX1->menuAction()->isEnabled());
  form->Menu().Human1->trigger();
  EXPECT_TRUE(form->Menu().Human1->isChecked());
  EXPECT_FALSE(form->Menu().Computer1->isChecked());
  EXPECT_FALSE(form->Menu().AIDifficultyX1->menuAction()->isEnabled());
  EXPECT_TRUE(form->Menu().SmartAlec1->isChecked()) << "a person keeps the side's strength tick";
}

TEST_F(MainWindowTest, ChoosingTheTickedItemAgainKeepsItAndTogglesFlipOncePerTrigger) {
  CreateForm();
  // Qt would flip a checkable item on its own; the handlers decide.
  form->Menu().Computer2->trigger();
  EXPECT_TRUE(form->Menu().Computer2->isChecked());
  EXPECT_FALSE(form->Menu().Human2->isChecked());
  form->Menu().DelayNormal1->trigger();
  EXPECT_TRUE(form->Menu().DelayNormal1->isChecked());
  EXPECT_FALSE(form->Menu().DelayNone1->isChecked());
  form->Menu().Laddy2->trigger();
  EXPECT_EQ((std::vector<bool>{form->Menu().Doofis2->isChecked(), form->Menu().Laddy2->isChecked(),
                               form->Menu().SmartAlec2->isChecked()}),
            (std::vector<bool>{false, true, false}));
  form->Menu().Laddy2->trigger();
  EXPECT_TRUE(form->Menu().Laddy2->isChecked());
  form->Menu().Doofis2->trigger();
  EXPECT_EQ((std::vector<bool>{form->Menu().Doofis2->isChecked(), form->Menu().Laddy2->isChecked(),
                               form->Menu().SmartAlec2->isChecked()}),
            (std::vector<bool>{true, false, false}));
  // The configuration follows the ticks: Computer was kept above and Doofis was chosen last.
  EXPECT_EQ(form->CurrentPlayerConfig().o, (SideConfig{PlayerKind::Computer, AIDifficulty::Doofis}));

  // Un-ticked at the start, so the first trigger ticks it and the second clears it. A handler that
  // flipped on top of Qt's own flip would leave it unchanged after one trigger.
  form->Menu().SaveConfigOnExit1->trigger();
  EXPECT_TRUE(form->Menu().SaveConfigOnExit1->isChecked());
  form->Menu().SaveConfigOnExit1->trigger();
  EXPECT_FALSE(form->Menu().SaveConfigOnExit1->isChecked());
}

TEST_F(MainWindowTest, DisplayHandlersUpdateTheMatchCopiesAtOnceButDrawNothing) {
  CreateForm();
  // The Normal delay item is already ticked at this point, yet the match's copy is still false; it
  // becomes true only when DelayNormal1 is triggered below.
  EXPECT_FALSE(form->State().delayOn);
  const int frames = form->Frames().framesDrawn;
  form->Menu().DelayNone1->trigger();
  EXPECT_FALSE(form->State().delayOn);
  form->Menu().DelayNormal1->trigger();
  EXPECT_TRUE(form->State().delayOn);
  form->Menu().ShowFramesDrawn1->trigger();
  EXPECT_TRUE(form->State().showFrames);
  form->Menu().ShowStats1->trigger();  // ticked at start: now off
  EXPECT_FALSE(form->Ticked(form->Menu().ShowStats1));
  EXPECT_FALSE(form->State().showStats);
  // The test processes no events of its own between the two readings, so the equal counts speak
  // for the handlers alone and not for paints that come later.
  EXPECT_EQ(form->Frames().framesDrawn, frames);
  EXPECT_EQ(form->CurrentDisplayOptions(), (DisplayOptions{true, false, true}));
}

TEST_F(MainWindowTest, FunctionKeysWorkWithoutModifiers) {
  CreateForm();
  // F10 has to come before F9: Normal is ticked at the start, so F9 sent first would change
  // nothing that could be seen.
  QTest::keyClick(form.get(), Qt::Key_F10);
  EXPECT_TRUE(form->Menu().DelayNone1->isChecked());
  QTest::keyClick(form.get(), Qt::Key_F9);
  EXPECT_TRUE(form->Menu().DelayNormal1->isChecked());
  QTest::keyClick(form.get(), Qt::Key_F11);
  EXPECT_TRUE(form->Menu().ShowFramesDrawn1->isChecked());
  QTest::keyClick(form.get(), Qt::Key_F12);
  EXPECT_FALSE(form->Menu().ShowStats1->isChecked());

  // F3 starts a game; with two computers it plays to its end inside the key's handler.
  SetTwoComputersWithoutDelay();
  QTest::keyClick(form.get(), Qt::Key_F3);
  EXPECT_TRUE(form->State().matchStarted);
  EXPECT_EQ(form->State().winner, 0);
  // F4 plays continuously; Esc, arriving during play, ends it.
  When([&] { return form->State().gamesPlayed >= 1; }, [&] { QTest::keyClick(form.get(), Qt::Key_Escape); });
  QTest::keyClick(form.get(), Qt::Key_F4);
  EXPECT_FALSE(form->State().continuous);
  EXPECT_GE(form->State().gamesPlayed, 1);
}

TEST_F(MainWindowTest, FileMenuHidesTheExtractionItemsWithoutAPayload) {
  CreateForm();
  // Called directly with the provider the window was created with, which in this test program
  // reports no payload worth offering.
  form->File1Click(form->Menu().File1);
  EXPECT_FALSE(form->Menu().ExtractSourceCode1->isVisible());
  EXPECT_FALSE(form->Menu().N5->isVisible());
  // Once hidden they stay hidden, whatever the payload says later.
  form->SetPayloadSizeProvider([] { return std::int64_t{100000}; });
  form->File1Click(form->Menu().File1);
  EXPECT_FALSE(form->Menu().ExtractSourceCode1->isVisible());
}

// Sizes 4 and 3 sit on either side of the limit: 4 still shows the extraction item and its
// separator, 3 hides both. Showing comes first because a hidden item does not come back.
TEST_F(MainWindowTest, FileMenuRuleAsksThePayloadSizeEachTimeTheMenuOpens) {
  CreateForm();
  std::int64_t size = 4;
  int asked = 0;
  // The lambda refers to the locals, so assigning size changes the next answer without setting a
  // new provider. It must not be called once the test body has returned.
  form->SetPayloadSizeProvider([&] {
    ++asked;
    return size;
  });
  // Emitting the signal runs the handler as opening the menu would, without putting a popup on the
  // screen.
  emit form->Menu().File1->aboutToShow();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(form->Menu().ExtractSourceCode1->isVisible());
  EXPECT_TRUE(form->Menu().N5->isVisible());
  size = 3;
  emit form->Menu().File1->aboutToShow();
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(form->Menu().ExtractSourceCode1->isVisible());
  EXPECT_FALSE(form->Menu().N5->isVisible());
}

TEST_F(MainWindowTest, SideWindowCommandsShowTheirWindowsWithoutWaiting) {
  CreateForm();
  form->Menu().ConvertBinaryToHex1->trigger();  // no window yet: nothing happens
  QWidget converter, extractor;
  form->SetConverterWindow(&converter);
  form->SetExtractSourceWindow(&extractor);
  form->Menu().ConvertBinaryToHex1->trigger();
  // The trigger has already returned with the window open, so the command does not wait for it to
  // close. The other window staying hidden shows that each command reaches its own.
  EXPECT_TRUE(converter.isVisible());
  EXPECT_FALSE(extractor.isVisible());
  form->Menu().ExtractSourceCode1->trigger();
  EXPECT_TRUE(extractor.isVisible());
}

TEST_F(MainWindowTest, AboutBoxIsAPlainBoxWithTheTitleAndPointsToTheEmbeddedSource) {
  CreateForm();
  form->Menu().About1->trigger();
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  const ShownDialog& box = dialogs.Shown()[0];
  EXPECT_EQ(box.kind, MessageKind::Plain);
  EXPECT_EQ(box.caption, "Quarnel");
  EXPECT_EQ(box.buttons, MessageButtons::Ok);
  const std::string first =
      "Quarnel was made using the Mini Max with\nAlpha Beta evaluation routine. The AI can not be\n"
      "beat if AI mode is set to 'Smart Alec'.\n\n";
  EXPECT_EQ(box.text.substr(0, first.size()), first);
  EXPECT_NE(box.text.find("File > Extract Source Code..."), std::string::npos);
  // two empty lines, then the closing line
  const auto closing = box.text.rfind("\n\n\n");
  ASSERT_NE(closing, std::string::npos);
  const std::string last = box.text.substr(closing + 3);
  EXPECT_EQ(last.find('\n'), std::string::npos);
  EXPECT_NE(last.find("KVR Software"), std::string::npos);
  EXPECT_NE(last.find("2026"), std::string::npos);
}

// A radio group is identified by parent menu and group number together: ticking b clears a, which
// shares both, but not c (same menu, group 1) or d (group 0, other menu).
TEST(MenuTicks, RadioRuleUnticksOnlyItsOwnGroupAndNeverTicksAnother) {
  QMenu menu, other;
  QAction a("a"), b("b"), c("c"), d("d"), e("e");
  MenuTicks ticks;
  ticks.Add(&a, &menu, 0, true);
  ticks.Add(&b, &menu, 0, false);
  ticks.Add(&c, &menu, 1, true);
  ticks.Add(&d, &other, 0, true);
  ticks.Add(&e, &menu, MenuTicks::NoGroup, true);
  ticks.Set(&b, true);
  EXPECT_FALSE(ticks.Ticked(&a));
  EXPECT_TRUE(ticks.Ticked(&b));
  EXPECT_TRUE(ticks.Ticked(&c)) << "another group";
  EXPECT_TRUE(ticks.Ticked(&d)) << "another parent";
  EXPECT_TRUE(ticks.Ticked(&e)) << "not a radio item";
  // Clearing the ticked item leaves its group with none ticked; a does not get its tick back.
  ticks.Set(&b, false);
  EXPECT_FALSE(ticks.Ticked(&a));
  EXPECT_FALSE(ticks.Ticked(&b));
  EXPECT_FALSE(a.isChecked());
  // Qt's own flip on a trigger is undone by Restore.
  a.trigger();
  EXPECT_TRUE(a.isChecked());
  ticks.Restore();
  EXPECT_FALSE(a.isChecked());
}

}  // namespace
}  // namespace quarnel::test
