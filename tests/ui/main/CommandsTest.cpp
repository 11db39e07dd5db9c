/*
 * Checks what menu commands and F12 do when they arrive in the middle of a match or before the
 * first one. Triggering Start or continuous play returns only when play has ended, so a test first
 * registers a condition and an action with When or Whenever, and the action then runs from inside
 * the running match. An action may trigger Start itself, which nests a second match in the first.
 * The assertions after the outer trigger read the form's one State, which nested matches share.
 */
#include <QAction>

#include "MainWindowFixture.h"

namespace quarnel::test {
namespace {

// True while a game is on and no cell has been clicked. It does not look at whose turn it is or
// who plays that side, so the test's player setup decides which wait is caught first.
bool WaitingForPerson(const TQRNForm& form) { return !form.State().gameOver && form.State().clickedCell == -1; }

TEST_F(MainWindowTest, EndDuringAWaitEndsTheGameWithoutAMarkOrResult) {
  CreateForm();
  form->Menu().Human2->trigger();  // two people: the first wait is X's
  When([&] { return WaitingForPerson(*form); }, [&] { form->Menu().EndGame1->trigger(); });
  form->Menu().StartGame1->trigger();
  EXPECT_TRUE(form->State().gameOver);
  EXPECT_EQ(form->State().winner, -1);
  EXPECT_EQ(form->State().board, 0u);
  EXPECT_EQ(form->State().moveCount, 0);
  EXPECT_EQ(form->State().winsX + form->State().winsO + form->State().ties, 0);
  EXPECT_EQ(form->CurrentMatch().NestingDepth(), 0);
  // The frame after End still names the side that was to move.
  EXPECT_GT(CountColour(NearWhite, 5, 20, 200, 33), 50);
  EXPECT_EQ(CountColour(NearWhite, 135, 122, 300, 141), 0);
}

TEST_F(MainWindowTest, StartDuringAWaitRunsANewGameInsideAndTheOldOneEndsWithoutAResult) {
  CreateForm();
  form->Menu().DelayNone1->trigger();
  int depthInside = 0;
  When([&] { return WaitingForPerson(*form); },
       [&] {
         // While the person hesitates, the computer takes over X and Start is chosen again.
         form->Menu().Computer1->trigger();
         // Registered just before the nested Start with a condition that always holds, so it fires
         // inside the inner match, where the depth is 2: the waiting outer match plus the new one.
         When([&] { return true; }, [&] { depthInside = form->CurrentMatch().NestingDepth(); });
         form->Menu().StartGame1->trigger();
       });
  form->Menu().StartGame1->trigger();
  EXPECT_EQ(depthInside, 2);
  EXPECT_EQ(form->CurrentMatch().NestingDepth(), 0);
  // Only the inner game, two Smart Alecs, counts: a tie.
  EXPECT_EQ(form->State().winner, 0);
  // A result from the outer match as well would push ties and wins together above 1.
  EXPECT_EQ(form->State().ties, 1);
  EXPECT_EQ(form->State().winsX + form->State().winsO, 0);
  EXPECT_EQ(form->State().moveCount, 9);
  EXPECT_TRUE(form->State().gameOver);
}

TEST_F(MainWindowTest, ExitDuringContinuousPlayOfTwoComputersSavesAndStopsEverything) {
  CreateForm();
  SetTwoComputersWithoutDelay();
  form->Menu().SaveConfigOnExit1->trigger();
  int framesAtExit = -1, gamesAtExit = -1;
  // Waiting for two finished games puts Exit inside a later one, so the count must stay where it
  // stood, for example at 2.
  When([&] { return form->State().gamesPlayed >= 2; },
       [&] {
         gamesAtExit = form->State().gamesPlayed;
         form->Menu().Exit1->trigger();
         // Read after Exit returns, so a frame drawn while Exit runs belongs to the baseline and
         // only later ones fail the test.
         framesAtExit = form->Frames().framesDrawn;
       });
  form->Menu().PlayContinuous1->trigger();
  EXPECT_TRUE(form->State().exiting);
  EXPECT_TRUE(form->State().gameOver);
  EXPECT_FALSE(form->State().continuous);
  EXPECT_TRUE(form->ImagesReleased());
  EXPECT_TRUE(form->Renderer().backBuffer.isNull());
  EXPECT_TRUE(form->Renderer().gridBitmap.isNull());
  EXPECT_EQ(form->State().gamesPlayed, gamesAtExit) << "the game during which Exit came is not counted";
  EXPECT_EQ(form->Frames().framesDrawn, framesAtExit) << "nothing drawn after Exit";
  EXPECT_EQ(ReadSettings(), std::optional<std::string>("QRNConfig1.0\r\n000\r\n000\r\n010\r\n"));
  EXPECT_TRUE(dialogs.Shown().empty());
  // Paint requests after the exit draw nothing.
  form->ClientArea()->update();
  // update() only queues a paint, so the event loop has to run before the frame count can prove
  // anything.
  Settle(20);
  EXPECT_EQ(form->Frames().framesDrawn, framesAtExit);
}

TEST_F(MainWindowTest, F12BeforeTheFirstMatchTogglesTheStatisticsForTheNextFrame) {
  CreateForm();
  ASSERT_TRUE(form->Menu().ShowStats1->isChecked());
  // The item starts out checked, yet the statistics band is still blank; it takes switching off
  // and on again to fill it.
  EXPECT_EQ(CountColour(NearWhite, 0, 280, 392, 346), 0);
  QTest::keyClick(form.get(), Qt::Key_F12);
  EXPECT_FALSE(form->Menu().ShowStats1->isChecked());
  form->ClientArea()->update();
  Settle(30);
  EXPECT_EQ(CountColour(NearWhite, 0, 280, 392, 346), 0);
  QTest::keyClick(form.get(), Qt::Key_F12);
  EXPECT_TRUE(form->Menu().ShowStats1->isChecked());
  form->ClientArea()->update();
  Settle(30);
  // Shows that the statistics came from the toggle alone, with no match begun.
  EXPECT_FALSE(form->State().matchStarted);
  EXPECT_GT(CountColour(NearWhite, 0, 280, 392, 346), 100);
}

TEST_F(MainWindowTest, StartResetsTheFrameCounterSoTheFirstFrameShowsOne) {
  CreateForm();
  form->Menu().ShowFramesDrawn1->trigger();
  SetTwoComputersWithoutDelay();
  Settle(10);
  int firstFrameCount = -1;
  // The -1 above fails the test if this action never runs.
  When([] { return true; }, [&] { firstFrameCount = form->Frames().framesDrawn; });
  form->Menu().StartGame1->trigger();
  EXPECT_EQ(firstFrameCount, 1);
  // Start's frame, one per turn-loop step, the result frame and Start's own final frame.
  EXPECT_GT(form->Frames().framesDrawn, 9);
}

TEST_F(MainWindowTest, HoldingStartDuringAMatchNestsNoDeeperThanTheLimit) {
  CreateForm();
  form->Menu().Human2->trigger();
  int deepest = 0;
  Whenever([&] { return WaitingForPerson(*form); },
           [&] {
             // Recorded before Start is triggered again, so every nested wait reports its own
             // depth on the way down.
             deepest = std::max(deepest, form->CurrentMatch().NestingDepth());
             // The margin of 3 lets Start be tried at the limit itself, and still stops the
             // recursion if the limit does not hold; deepest would then exceed MaxNesting and fail
             // below.
             if (form->CurrentMatch().NestingDepth() < Match::MaxNesting + 3) {
               form->Menu().StartGame1->trigger();  // beyond the limit it is ignored and returns at once
             }
             if (form->CurrentMatch().NestingDepth() >= Match::MaxNesting) form->Menu().EndGame1->trigger();
           });
  form->Menu().StartGame1->trigger();
  EXPECT_EQ(deepest, Match::MaxNesting);
  EXPECT_EQ(form->CurrentMatch().NestingDepth(), 0);
  EXPECT_TRUE(form->State().gameOver);
}

}  // namespace
}  // namespace quarnel::test
