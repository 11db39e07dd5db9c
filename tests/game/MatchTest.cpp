#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "game/Match.h"
#include "reference/ReferenceSearch.h"
#include "tests/game/ScriptedHost.h"
#include "tests/game/TestRandom.h"

namespace quarnel {
namespace {

using test::Frame;
using test::ScriptedHost;

constexpr SideConfig Person{PlayerKind::Human, AIDifficulty::SmartAlec};
constexpr SideConfig SmartAlec{PlayerKind::Computer, AIDifficulty::SmartAlec};

int MarksOn(BoardWord board) {
  int marks = 0;
  for (int cell = 0; cell < CellCount; ++cell) marks += MarkAt(board, cell) != EmptyMark;
  return marks;
}

class MatchTest : public testing::Test {
 protected:
  void Players(SideConfig x, SideConfig o) {
    host.config.x = x;
    host.config.o = o;
  }
  // Schedules End at the first wait poll from the given count of polls on.
  void EndAtPoll(int poll) {
    host.On([this, poll] { return host.AtWaitPoll() && host.waitPolls >= poll; }, [this] { match.End(); });
  }

  MatchState state;
  ScriptedHost host{state};
  test::SeedRecordingRandom random;
  Match match{state, host, random};
};

TEST_F(MatchTest, TwoSmartAlecsTieAfterNineMovesWhateverTheSeed) {
  Players(SmartAlec, SmartAlec);
  host.options.delayOn = true;
  for (std::int64_t now = 1'700'000'000; now < 1'700'000'006; ++now) {
    host.now = now;
    host.frames.clear();
    host.sleeps.clear();
    match.Start();

    EXPECT_TRUE(state.gameOver);
    EXPECT_TRUE(state.matchStarted);
    EXPECT_EQ(state.winner, 0);
    EXPECT_EQ(state.resultText, "TIE!!! X and O had a cat fight.");
    EXPECT_EQ(state.ties, 1);
    EXPECT_EQ(state.winsX, 0);
    EXPECT_EQ(state.winsO, 0);
    EXPECT_EQ(state.gamesPlayed, 0);
    EXPECT_EQ(state.moveCount, 9);
    EXPECT_EQ(MarksOn(state.board), 9);
    EXPECT_EQ(random.seeds.back(), static_cast<std::uint32_t>(now));

    // A pause after each of the eight moves that leave the game open, a longer one after the result.
    std::vector<int> pauses(8, 250);
    pauses.push_back(500);
    EXPECT_EQ(host.sleeps, pauses);

    // Start's frame, three per cycle (X announced, then O before and after O's move), the fifth cycle's
    // first frame, the result and the command's own last frame.
    const std::vector<bool> announcesX = {true,  true,  false, false, true,  false, false, true,
                                          false, false, true,  false, false, true,  true,  true};
    std::vector<bool> shown;
    for (const Frame& f : host.frames) shown.push_back(f.xToMove);
    EXPECT_EQ(shown, announcesX);
    ASSERT_EQ(host.frames.size(), 16u);
    EXPECT_EQ(host.frames[13].winner, -1);
    EXPECT_EQ(host.frames[14].winner, 0);

    // The frame after each move shows that move's count; the totals follow them.
    const std::vector<int> afterMove = {2, 3, 5, 6, 8, 9, 11, 12, 14};
    int total = 0;
    int most = 0;
    for (const int i : afterMove) {
      EXPECT_EQ(host.frames[i].moveCount, host.frames[i - 1].moveCount + 1) << "frame " << i;
      EXPECT_GT(host.frames[i].evalThisMove, 0) << "frame " << i;
      total += host.frames[i].evalThisMove;
      most = std::max(most, host.frames[i].evalThisMove);
    }
    EXPECT_EQ(state.evalTotal, total);
    EXPECT_EQ(state.evalMax, most);
    EXPECT_EQ(host.frames[0].evalTotal, 0);  // a single game starts its statistics afresh
  }
}

TEST_F(MatchTest, WithoutTheDelayNothingSleepsButEventsAreStillHandledAfterEachMove) {
  Players(SmartAlec, SmartAlec);
  match.Start();
  EXPECT_EQ(state.ties, 1);
  EXPECT_TRUE(host.sleeps.empty());
  ASSERT_EQ(host.frames.size(), 16u);
  // Every frame handles events; so does the point after each of the nine moves.
  EXPECT_EQ(host.processCalls, 16 + 9);
}

TEST_F(MatchTest, XWinsWithItsFifthMarkOnTheFullBoard) {
  Players(Person, Person);
  // X ends with 8, 6, 4, 1 and 0: the ninth mark completes the diagonal 8-4-0.
  for (const int cell : {8, 7, 6, 5, 4, 3, 1, 2, 0}) host.releases.push_back(cell);
  match.Start();
  EXPECT_EQ(state.moveCount, 9);
  EXPECT_EQ(state.winner, 1);
  EXPECT_EQ(state.resultText, "X Wins!!! O takes a swim.");
  EXPECT_EQ(state.winsX, 1);
  EXPECT_EQ(state.ties, 0);
  EXPECT_EQ(state.board, 0x199A5u);
  // A person's moves leave the search statistics alone.
  EXPECT_EQ(state.evalThisMove, 0);
  EXPECT_EQ(state.evalTotal, 0);
}

TEST_F(MatchTest, OWinsAndTheGameStopsAtTheLine) {
  Players(Person, Person);
  // O completes the middle row 5-4-3 with its third mark.
  for (const int cell : {8, 4, 0, 5, 2, 3}) host.releases.push_back(cell);
  match.Start();
  EXPECT_EQ(state.moveCount, 6);
  EXPECT_EQ(state.winner, 2);
  EXPECT_EQ(state.resultText, "O Wins!!! X tried to mark the spot.");
  EXPECT_EQ(state.winsO, 1);
  EXPECT_EQ(state.winsX + state.ties, 0);
  EXPECT_TRUE(host.releases.empty());
}

TEST_F(MatchTest, ReleasesOnTakenOrUnknownCellsAreIgnored) {
  Players(Person, Person);
  BoardWord boardAtThirdPoll = 0;
  int clickedAtThirdPoll = 0;
  host.On([this] { return host.AtWaitPoll() && host.waitPolls == 3; },
          [&] {
            boardAtThirdPoll = state.board;
            clickedAtThirdPoll = state.clickedCell;
          });
  host.releases = {4, 4, std::nullopt, 9, -7, 100, 0};
  EndAtPoll(8);  // X's wait after O's move
  match.Start();
  // The taken cell stayed recorded while the wait went on, with nothing placed.
  EXPECT_EQ(boardAtThirdPoll, 0x100u);
  EXPECT_EQ(clickedAtThirdPoll, 4);
  EXPECT_EQ(state.board, 0x100u | 0x2u);  // X in the centre, O in cell 0
  EXPECT_EQ(state.moveCount, 2);
  EXPECT_EQ(state.winner, -1);
}

TEST_F(MatchTest, ReleaseMadeBeforeAWaitIsNotTakenAsTheMove) {
  Players(Person, SmartAlec);
  // A release while Start's first frame is drawn, before X's wait, and one while O's search is pending.
  host.On([this] { return host.processCalls == 1; }, [this] { state.clickedCell = 4; });
  host.On([this] { return state.moveCount == 1 && !host.AtWaitPoll(); }, [this] { state.clickedCell = 2; });
  host.releases = {8};
  EndAtPoll(2);  // X's second wait
  match.Start();
  EXPECT_EQ(MarkAt(state.board, 8), XMark);
  EXPECT_NE(MarkAt(state.board, 4), XMark);
  EXPECT_NE(MarkAt(state.board, 2), XMark);
  EXPECT_EQ(state.moveCount, 2);
}

TEST_F(MatchTest, EndWhileAPersonIsToMoveLeavesTheBoardAndTalliesAsTheyWere) {
  Players(Person, SmartAlec);
  host.releases = {8};
  EndAtPoll(2);  // X's second wait, after O has answered
  match.Start();
  EXPECT_TRUE(state.gameOver);
  EXPECT_FALSE(state.continuous);
  EXPECT_EQ(state.winner, -1);
  EXPECT_EQ(state.moveCount, 2);
  EXPECT_EQ(MarksOn(state.board), 2);
  EXPECT_EQ(state.winsX + state.winsO + state.ties + state.gamesPlayed, 0);
  // No result frame: the frames after the stop are End's own and the command's last.
  ASSERT_GE(host.frames.size(), 2u);
  EXPECT_EQ(host.frames.back().winner, -1);
  EXPECT_EQ(std::count(host.sleeps.begin(), host.sleeps.end(), 500), 0);
}

TEST_F(MatchTest, StopBeforeAComputerXMovesStillLetsItPlaceButNotCount) {
  Players(SmartAlec, SmartAlec);
  host.On([] { return true; }, [this] { match.End(); });  // during Start's first frame
  match.Start();
  EXPECT_EQ(MarksOn(state.board), 1);
  EXPECT_EQ(state.moveCount, 0);
  EXPECT_EQ(state.winner, -1);
  EXPECT_GT(state.evalTotal, 0);  // the search ran and its positions were added
}

TEST_F(MatchTest, StartDuringAWaitRunsAWholeMatchInside) {
  Players(Person, SmartAlec);
  int deepest = 0;
  std::size_t framesAfterInner = 0;
  host.On(
      [&] {
        deepest = std::max(deepest, match.NestingDepth());
        return false;
      },
      [] {});
  host.On([this] { return host.AtWaitPoll(); },
          [&] {
            state.winsX = 3;  // the nested command clears the tallies
            host.config.x = SmartAlec;
            match.Start();
            framesAfterInner = host.frames.size();
          });
  match.Start();
  EXPECT_EQ(deepest, 2);
  EXPECT_EQ(match.NestingDepth(), 0);
  // The inner game's tie stands; the outer wait ended without a mark and without a result.
  EXPECT_EQ(state.ties, 1);
  EXPECT_EQ(state.winsX, 0);
  EXPECT_EQ(state.winner, 0);
  EXPECT_EQ(state.moveCount, 9);
  EXPECT_EQ(MarksOn(state.board), 9);
  EXPECT_EQ(random.seeds.size(), 2u);
  // After the inner match only the outer command's own last frame is drawn.
  EXPECT_EQ(host.frames.size(), framesAfterInner + 1);
}

TEST_F(MatchTest, PlayContinuousCountsOnlyGamesEndedBeforeEnd) {
  Players(SmartAlec, SmartAlec);
  host.options.delayOn = true;
  // End arrives during the third game's result frame: that game is in the tallies but not counted.
  host.On([this] { return state.ties == 3; }, [this] { match.End(); });
  match.PlayContinuous();
  EXPECT_FALSE(state.continuous);
  EXPECT_EQ(state.gamesPlayed, 2);
  EXPECT_EQ(state.ties, 3);
  EXPECT_EQ(state.winsX + state.winsO, 0);
  EXPECT_EQ(random.seeds.size(), 3u);
  EXPECT_EQ(host.framesCounterResets, 1);
  // The stop came after the result, so the last pause still happened.
  EXPECT_EQ(host.sleeps.back(), 500);

  // The tallies keep their values until the next Start or Play Continuous.
  match.End();
  EXPECT_EQ(state.gamesPlayed, 2);
  EXPECT_EQ(state.ties, 3);
}

TEST_F(MatchTest, EndDuringAContinuousGameStopsItUncounted) {
  Players(SmartAlec, Person);
  host.releases = {std::nullopt};
  EndAtPoll(2);
  match.PlayContinuous();
  EXPECT_EQ(state.gamesPlayed, 0);
  EXPECT_EQ(state.ties + state.winsX + state.winsO, 0);
  EXPECT_EQ(state.moveCount, 1);
  EXPECT_EQ(random.seeds.size(), 1u);
}

TEST_F(MatchTest, StartInsideContinuousPlayEndsTheOuterGameWhichIsStillCounted) {
  Players(SmartAlec, SmartAlec);
  bool nested = false;
  host.On([this] { return state.moveCount == 1; },
          [&] {
            nested = true;
            match.Start();
          });
  host.On([this] { return state.ties == 2; }, [this] { match.End(); });
  match.PlayContinuous();
  EXPECT_TRUE(nested);
  // Game 1 was cut short by the nested match (whose tie is ties 1; it cleared the tallies first);
  // the loop still counted game 1, then game 2 ended in the tie during which End came.
  EXPECT_EQ(state.gamesPlayed, 1);
  EXPECT_EQ(state.ties, 2);
  EXPECT_EQ(random.seeds.size(), 3u);
  EXPECT_FALSE(state.continuous);
}

TEST_F(MatchTest, SearchStatisticsFollowComputerMovesOnly) {
  Players(Person, SmartAlec);
  host.releases = {8};
  EndAtPoll(2);
  match.Start();
  // frames: Start, X announced, after X's move (O announced), after O's move, X announced again, End's.
  ASSERT_GE(host.frames.size(), 4u);
  const Frame& afterX = host.frames[2];
  const Frame& afterO = host.frames[3];
  EXPECT_EQ(afterX.moveCount, 1);
  EXPECT_EQ(afterX.evalThisMove, 0);
  EXPECT_EQ(afterX.evalTotal, 0);
  EXPECT_EQ(afterO.moveCount, 2);
  EXPECT_GT(afterO.evalThisMove, 0);
  EXPECT_EQ(afterO.evalTotal, afterO.evalThisMove);
  EXPECT_EQ(afterO.evalMax, afterO.evalThisMove);
  // The waiting person's move clears the count shown for the move in progress.
  EXPECT_EQ(state.evalThisMove, 0);
  EXPECT_EQ(state.evalTotal, afterO.evalThisMove);
}

TEST_F(MatchTest, ContinuousPlayAddsToTheStatisticsTheLastSingleGameLeft) {
  Players(SmartAlec, SmartAlec);
  match.Start();
  const int singleTotal = state.evalTotal;
  const int singleMax = state.evalMax;
  ASSERT_GT(singleTotal, 0);

  host.frames.clear();
  host.On([this] { return state.ties == 2; }, [this] { match.End(); });
  match.PlayContinuous();
  EXPECT_EQ(host.frames.front().evalTotal, singleTotal);
  EXPECT_EQ(host.frames.front().evalMax, singleMax);
  EXPECT_EQ(state.ties, 2);  // the single game's tie was cleared by Play Continuous
  int added = 0;
  int most = singleMax;
  for (std::size_t i = 1; i < host.frames.size(); ++i) {
    if (host.frames[i].moveCount == host.frames[i - 1].moveCount + 1) {
      added += host.frames[i].evalThisMove;
      most = std::max(most, host.frames[i].evalThisMove);
    }
  }
  EXPECT_EQ(state.evalTotal, singleTotal + added);
  EXPECT_EQ(state.evalMax, most);

  // A game begun with Start starts the statistics afresh.
  host.frames.clear();
  match.Start();
  EXPECT_EQ(host.frames.front().evalTotal, 0);
  EXPECT_EQ(host.frames.front().evalMax, 0);
}

TEST_F(MatchTest, ExitWhileAPersonIsToMoveUnwindsWithoutDrawing) {
  Players(Person, SmartAlec);
  std::size_t framesAtExit = 0;
  host.On([this] { return host.AtWaitPoll(); },
          [&] {
            match.BeginExit();
            framesAtExit = host.frames.size();
          });
  match.PlayContinuous();
  EXPECT_TRUE(state.exiting);
  EXPECT_TRUE(state.gameOver);
  EXPECT_FALSE(state.continuous);
  EXPECT_EQ(state.board, 0u);
  EXPECT_EQ(state.winner, -1);
  EXPECT_EQ(state.gamesPlayed, 0);
  EXPECT_EQ(random.seeds.size(), 1u);  // no further game was started
  EXPECT_EQ(host.frames.size(), framesAtExit);
}

TEST_F(MatchTest, NestedCommandsStopAtSixteenMatches) {
  Players(Person, SmartAlec);
  int attempts = 0;
  int deepest = 0;
  int ignored = 0;
  bool ignoredLeftTalliesAlone = true;
  // Held keys: every wait poll brings another Start or Play Continuous, each starting a match that
  // waits for X in turn, until four commands beyond the bound have come; then End.
  constexpr int lastAttempt = Match::MaxNesting + 4;
  std::function<void()> pressStart = [&] {
    ++attempts;
    // The next press must be pending before this one's match begins to wait.
    if (attempts < lastAttempt) host.On([this] { return host.AtWaitPoll(); }, pressStart);
    const int before = match.NestingDepth();
    deepest = std::max(deepest, before);
    state.winsO = 100 + attempts;  // a command that runs clears it
    const int resetsBefore = host.framesCounterResets;
    if (attempts % 2 == 0) match.Start();
    else match.PlayContinuous();
    if (before == Match::MaxNesting) {
      ++ignored;
      ignoredLeftTalliesAlone = ignoredLeftTalliesAlone && state.winsO == 100 + attempts &&
                                host.framesCounterResets == resetsBefore;
    }
    if (attempts == lastAttempt) match.End();
  };
  host.On([this] { return host.AtWaitPoll(); }, pressStart);
  match.Start();
  EXPECT_EQ(attempts, lastAttempt);
  EXPECT_EQ(deepest, Match::MaxNesting);
  EXPECT_EQ(ignored, 5);  // the outer Start plus 15 nested commands reach the bound
  EXPECT_TRUE(ignoredLeftTalliesAlone);
  EXPECT_EQ(random.seeds.size(), static_cast<std::size_t>(Match::MaxNesting));
  EXPECT_EQ(match.NestingDepth(), 0);
  EXPECT_TRUE(state.gameOver);
  EXPECT_FALSE(state.continuous);  // End cleared it for every Play Continuous loop at once
  EXPECT_EQ(state.board, 0u);

  // The bound is on depth, not on a count: a fresh command runs again.
  host.config.x = SmartAlec;
  match.Start();
  EXPECT_EQ(state.ties, 1);
}

TEST_F(MatchTest, SwitchingASideTakesEffectAtItsNextMove) {
  Players(Person, Person);
  host.releases = {8, std::nullopt, 0, 2};
  // While the person's wait for O runs, O becomes the computer: that wait still ends with the release.
  host.On([this] { return host.AtWaitPoll() && state.moveCount == 1; }, [this] { host.config.o = SmartAlec; });
  EndAtPoll(5);
  match.Start();
  EXPECT_EQ(MarkAt(state.board, 8), XMark);
  EXPECT_EQ(MarkAt(state.board, 0), OMark);
  EXPECT_EQ(MarkAt(state.board, 2), XMark);
  EXPECT_EQ(state.moveCount, 4);  // the computer answered X's second mark by itself
  EXPECT_EQ(MarksOn(state.board), 4);
  EXPECT_GT(state.evalTotal, 0);
}

// The flow records the search's answer: the mark goes where the search chose, bestCell names that cell and
// evalThisMove is the search's count. The plain search, replayed from the match's seed on the board before
// each move, must give the same answer move by move, so the draws are also taken in the same order.
TEST_F(MatchTest, ComputerMovesAreTheSearchAnswersRecordedInTheState) {
  Players({PlayerKind::Computer, AIDifficulty::Doofis}, {PlayerKind::Computer, AIDifficulty::Laddy});
  for (std::int64_t now = 1'700'000'000; now < 1'700'000'004; ++now) {
    host.now = now;
    host.frames.clear();
    match.Start();
    LcgRandom replay;
    replay.Seed(static_cast<std::uint32_t>(now));
    BoardWord board = 0;
    int moves = 0;
    for (std::size_t i = 1; i < host.frames.size(); ++i) {
      const Frame& f = host.frames[i];
      if (f.moveCount != host.frames[i - 1].moveCount + 1) continue;
      const bool xMoved = f.moveCount % 2 == 1;
      reference::ReferenceSearch reference(xMoved ? AIDifficulty::Doofis : AIDifficulty::Laddy, replay);
      if (xMoved) reference.SearchX(board, 0, 2, -2);
      else reference.SearchO(board, 0, 2, -2);
      EXPECT_EQ(f.bestCell, reference.bestCell) << "move " << f.moveCount;
      EXPECT_EQ(f.evalThisMove, reference.positions) << "move " << f.moveCount;
      PlaceMark(board, reference.bestCell, xMoved ? XMark : OMark);
      EXPECT_EQ(f.board, board) << "move " << f.moveCount;
      ++moves;
    }
    EXPECT_EQ(moves, state.moveCount);
    EXPECT_GE(moves, 5);
    EXPECT_NE(state.winner, -1);
  }
}

TEST_F(MatchTest, GamesStartedInTheSameSecondRepeatTheirMoves) {
  Players({PlayerKind::Computer, AIDifficulty::Doofis}, {PlayerKind::Computer, AIDifficulty::Laddy});
  auto play = [this] {
    host.frames.clear();
    match.Start();
    std::vector<BoardWord> boards;
    for (const Frame& f : host.frames) boards.push_back(f.board);
    return boards;
  };
  const std::vector<BoardWord> first = play();
  // Something in between draws from the generator; the next start reseeds it from the clock.
  random.Draw();
  EXPECT_EQ(play(), first);
}

}  // namespace
}  // namespace quarnel
