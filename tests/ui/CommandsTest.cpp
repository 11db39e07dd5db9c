/*
 * Drives the main window through its menu actions and F12 while games are running, and checks the
 * game state, the nesting depth, the statistics and the pixels drawn. Starting a game does not
 * return until that game is over, so a test registers its condition and action with When or
 * Whenever first and then triggers Start or continuous play. The actions run from inside the
 * running game, which is how a second Start nests in the first. The checks after the outermost
 * trigger see everything unwound.
 */
#include <QAction>

#include "MainWindowFixture.h"

namespace quarnel::test {
namespace {

// A click already made but not yet used sets clickedCell, so that moment does not count as
// waiting.
bool WaitingForPerson(const TQRNForm& form) { return !form.state.gameOver && form.state.clickedCell == -1; }

TEST_F(MainWindowTest, EndDuringAWaitEndsTheGameWithoutAMarkOrResult) {
  CreateForm();
  form->Human2->trigger();  // two people: the first wait is X's
  When([&] { return WaitingForPerson(*form); }, [&] { form->EndGame1->trigger(); });
  form->StartGame1->trigger();
  EXPECT_TRUE(form->state.gameOver);
  // -1 means no result at all; a tie would be 0, as the next test expects.
  EXPECT_EQ(form->state.winner, -1);
  EXPECT_EQ(form->state.board, 0u);
  EXPECT_EQ(form->state.moveCount, 0);
  EXPECT_EQ(form->state.winsX + form->state.winsO + form->state.ties, 0);
  EXPECT_EQ(form->CurrentMatch().NestingDepth(), 0);
  // The frame after End still names the side that was to move.
  EXPECT_GT(CountColour(NearWhite, 5, 20, 200, 33), 50);
  EXPECT_EQ(CountColour(NearWhite, 135, 122, 300, 141), 0);
}

TEST_F(MainWindowTest, StartDuringAWaitRunsANewGameInsideAndTheOldOneEndsWithoutAResult) {
  CreateForm();
  form->DelayNone1->trigger();
  int depthInside = 0;
  When([&] { return WaitingForPerson(*form); },
       [&] {
         // While the person hesitates, the computer takes over X and Start is chosen again.
         form->Computer1->trigger();
         // Registered before the inner Start, since that call returns only when the inner game has
         // ended and the depth has dropped again. The outer game counts 1 and the inner one 2.
         When([&] { return true; }, [&] { depthInside = form->CurrentMatch().NestingDepth(); });
         form->StartGame1->trigger();
       });
  form->StartGame1->trigger();
  EXPECT_EQ(depthInside, 2);
  EXPECT_EQ(form->CurrentMatch().NestingDepth(), 0);
  // Only the inner game, two Smart Alecs, counts: a tie.
  EXPECT_EQ(form->state.winner, 0);
  EXPECT_EQ(form->state.ties, 1);
  EXPECT_EQ(form->state.winsX + form->state.winsO, 0);
  EXPECT_EQ(form->state.moveCount, 9);
  EXPECT_TRUE(form->state.gameOver);
}

TEST_F(MainWindowTest, ExitDuringContinuousPlayOfTwoComputersSavesAndStopsEverything) {
  CreateForm();
  SetTwoComputersWithoutDelay();
  form->SaveConfigOnExit1->trigger();
  int framesAtExit = -1, gamesAtExit = -1;
  When([&] { return form->state.gamesPlayed >= 2; },
       [&] {
         // Read before Exit, so a game wrongly counted while the match unwinds would show; the
         // frame count is read after Exit, so any later drawing would show.
         gamesAtExit = form->state.gamesPlayed;
         form->Exit1->trigger();
         framesAtExit = form->framesDrawn;
       });
  form->PlayContinuous1->trigger();
  EXPECT_TRUE(form->state.exiting);
  EXPECT_TRUE(form->state.gameOver);
  EXPECT_FALSE(form->state.continuous);
  EXPECT_TRUE(form->ImagesReleased());
  EXPECT_TRUE(form->Renderer().backBuffer.isNull());
  EXPECT_TRUE(form->Renderer().gridBitmap.isNull());
  EXPECT_EQ(form->state.gamesPlayed, gamesAtExit) << "the game during which Exit came is not counted";
  EXPECT_EQ(form->framesDrawn, framesAtExit) << "nothing drawn after Exit";
  EXPECT_EQ(ReadSettings(), std::optional<std::string>("QRNConfig1.0\r\n000\r\n000\r\n010\r\n"));
  EXPECT_TRUE(dialogs.Shown().empty());
  // Paint requests after the exit draw nothing.
  form->ClientArea()->update();
  Settle(20);
  EXPECT_EQ(form->framesDrawn, framesAtExit);
}

TEST_F(MainWindowTest, F12BeforeTheFirstMatchTogglesTheStatisticsForTheNextFrame) {
  CreateForm();
  ASSERT_TRUE(form->ShowStats1->isChecked());
  EXPECT_EQ(CountColour(NearWhite, 0, 280, 392, 346), 0);
  QTest::keyClick(form.get(), Qt::Key_F12);
  EXPECT_FALSE(form->ShowStats1->isChecked());
  // The key only changes the option; update() queues a paint, and the event loop must run before
  // the pixels can be checked.
  form->ClientArea()->update();
  Settle(30);
  EXPECT_EQ(CountColour(NearWhite, 0, 280, 392, 346), 0);
  QTest::keyClick(form.get(), Qt::Key_F12);
  EXPECT_TRUE(form->ShowStats1->isChecked());
  form->ClientArea()->update();
  Settle(30);
  EXPECT_FALSE(form->state.matchStarted);
  EXPECT_GT(CountColour(NearWhite, 0, 280, 392, 346), 100);
}

TEST_F(MainWindowTest, StartResetsTheFrameCounterSoTheFirstFrameShowsOne) {
  CreateForm();
  form->ShowFramesDrawn1->trigger();
  SetTwoComputersWithoutDelay();
  Settle(10);
  int firstFrameCount = -1;
  // Taken during the first frame, because by the time Start returns the counter has moved on past
  // nine.
  When([] { return true; }, [&] { firstFrameCount = form->framesDrawn; });
  form->StartGame1->trigger();
  EXPECT_EQ(firstFrameCount, 1);
  // Start's frame, one per turn-loop step, the result frame and Start's own final frame.
  EXPECT_GT(form->framesDrawn, 9);
}

TEST_F(MainWindowTest, HoldingStartDuringAMatchNestsNoDeeperThanTheLimit) {
  CreateForm();
  form->Human2->trigger();
  int deepest = 0;
  Whenever([&] { return WaitingForPerson(*form); },
           [&] {
             deepest = std::max(deepest, form->CurrentMatch().NestingDepth());
             // The margin of 3 lets the test try Start at the limit, yet stops the recursion
             // should the limit not hold.
             if (form->CurrentMatch().NestingDepth() < Match::MaxNesting + 3) {
               form->StartGame1->trigger();  // beyond the limit it is ignored and returns at once
             }
             // The depth is read again after the nested Start has returned, so only the innermost
             // game is ended by End. The outer ones, back at a lower depth, finish because a newer
             // game took their place.
             if (form->CurrentMatch().NestingDepth() >= Match::MaxNesting) form->EndGame1->trigger();
           });
  form->StartGame1->trigger();
  EXPECT_EQ(deepest, Match::MaxNesting);
  EXPECT_EQ(form->CurrentMatch().NestingDepth(), 0);
  EXPECT_TRUE(form->state.gameOver);
}

}  // namespace
}  // namespace quarnel::test
