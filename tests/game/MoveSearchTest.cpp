#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/MoveSearch.h"
#include "tests/game/BoardText.h"
#include "tests/game/ReferenceSearch.h"
#include "tests/game/TestRandom.h"

namespace quarnel {
namespace {

using test::BoardFromText;
using test::ScriptedRandom;

constexpr AIDifficulty AllDifficulties[] = {AIDifficulty::SmartAlec, AIDifficulty::Laddy, AIDifficulty::Doofis};

// Every draw 0: every shuffle keeps the order 0..8 and no tie switch fires, so all difficulties agree.
struct WorkedCase {
  const char* name;
  BoardWord board;
  Mark mover;
  int cell;
  int positions;
};

class WorkedSearchTest : public testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedSearchTest, ChoosesTheCellAndCountsThePositions) {
  const WorkedCase& c = GetParam();
  for (const AIDifficulty difficulty : AllDifficulties) {
    ScriptedRandom zeros;
    MatchState state;
    state.board = c.board;
    state.evalThisMove = 100;  // the search adds to what the flow left there
    RandomSource& random = zeros;
    if (c.mover == XMark) ChooseMoveX(state, difficulty, random);
    else ChooseMoveO(state, difficulty, random);
    EXPECT_EQ(state.bestCell, c.cell) << c.name;
    EXPECT_EQ(state.evalThisMove, 100 + c.positions) << c.name;
    BoardWord expected = c.board;
    PlaceMark(expected, c.cell, c.mover);
    EXPECT_EQ(state.board, expected) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllDrawsZero, WorkedSearchTest,
    testing::Values(WorkedCase{"X on the empty board", 0x0, XMark, 0, 18297},
                    WorkedCase{"O after X top-left", 0x10000, OMark, 4, 3957},
                    WorkedCase{"O after X in the centre", 0x100, OMark, 0, 2316},
                    WorkedCase{"X wins by force, not at once", 0x21A5, XMark, 5, 8},
                    WorkedCase{"X fills the last cell", 0x196A4, XMark, 0, 2}),
    [](const testing::TestParamInfo<WorkedCase>& info) { return "Case" + std::to_string(info.index); });

TEST(MoveSearchTest, EmptyBoardIsADrawWithBestPlay) {
  ScriptedRandom zeros;
  MoveSearch<ScriptedRandom> search(AIDifficulty::SmartAlec, zeros);
  EXPECT_EQ(search.SearchX(0, 0, 2, -2), 0);
  EXPECT_EQ(search.Positions(), 18297);
  EXPECT_EQ(search.BestCell(), 0);
}

TEST(MoveSearchTest, ForcedWinScoresLikeAnImmediateOne) {
  // X could complete a line at once in cell 7 or 8, but the first cell in the order that wins by force
  // is 5; the search does not prefer the quicker win.
  const BoardWord board = BoardFromText("..O .XO OXX");
  ASSERT_EQ(board, 0x21A5u);
  ScriptedRandom zeros;
  MoveSearch<ScriptedRandom> search(AIDifficulty::SmartAlec, zeros, /*bestCell=*/8);
  EXPECT_EQ(search.SearchX(board, 0, 2, -2), -1);
  EXPECT_EQ(search.Positions(), 8);
  EXPECT_EQ(search.BestCell(), 5);
}

TEST(MoveSearchTest, TopLevelAlwaysOverwritesTheOldBestCell) {
  const BoardWord board = BoardFromText("XOX XOO OX.");
  ASSERT_EQ(board, 0x196A4u);
  ASSERT_FALSE(HasThreeInRow(XMark, board) || HasThreeInRow(OMark, board));
  for (const int previous : {0, 4, 8}) {
    ScriptedRandom zeros;
    MatchState state;
    state.board = board;
    state.bestCell = previous == 0 ? 7 : previous;
    ChooseMoveX(state, AIDifficulty::Doofis, zeros);
    EXPECT_EQ(state.bestCell, 0);
    EXPECT_EQ(state.evalThisMove, 2);
  }
}

TEST(ShuffleMoveOrderTest, FollowsTheDrawsSlotBySlot) {
  // Per slot: a remainder mod 100 above 50 swaps it with the first further draw whose remainder mod 9
  // differs from the slot. Slot 6 swaps with slot 0, which had its own turn already.
  ScriptedRandom random({51, 9, 12,        // slot 0: swap; 0 is its own index, so 3
                         50,               // slot 1: keeps
                         199, 2, 11, 7,    // slot 2: swap; 2 and 11 (mod 9 = 2) rejected, then 7
                         32767, 32767,     // slot 3: 67 swaps, 32767 mod 9 = 7
                         0, 100,           // slots 4 and 5 keep
                         60, 6, 0,         // slot 6: swap; 6 rejected, then 0
                         0,                // slot 7 keeps
                         51, 8, 17, 1,     // slot 8: swap; 8 and 17 rejected, then 1
                         99, 99});         // never taken
  std::int8_t order[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  ShuffleMoveOrder(order, random);
  const std::vector<int> got(order, order + 9);
  EXPECT_EQ(got, (std::vector<int>{6, 8, 7, 2, 4, 5, 3, 0, 1}));
  EXPECT_EQ(random.drawsTaken, 20u);
}

// The real generator's shuffle computes its draws ahead and picks among them with masks; it must take
// exactly the draws of the slot-by-slot rule, also when it runs out of draws computed ahead and finishes
// step by step (small look-aheads make that happen often).
template <int ahead>
void ExpectLcgShuffleMatchesThePlainOne(std::uint32_t seeds) {
  for (std::uint32_t seed = 0; seed < seeds; ++seed) {
    LcgRandom fast;
    LcgRandom plain;
    fast.Seed(seed * 2654435761u);
    plain.Seed(seed * 2654435761u);
    std::int8_t fastOrder[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::int8_t plainOrder[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    detail::ShuffleLcg<ahead>(fastOrder, fast);
    RandomSource& plainSource = plain;
    ShuffleMoveOrder(plainOrder, plainSource);
    ASSERT_TRUE(std::equal(fastOrder, fastOrder + 9, plainOrder)) << "ahead " << ahead << " seed " << seed;
    ASSERT_EQ(fast.State(), plain.State()) << "ahead " << ahead << " seed " << seed;
  }
}

TEST(ShuffleMoveOrderTest, RealGeneratorShuffleTakesExactlyThePlainDraws) {
  ExpectLcgShuffleMatchesThePlainOne<24>(300000);  // the one the search uses
  ExpectLcgShuffleMatchesThePlainOne<8>(20000);
  ExpectLcgShuffleMatchesThePlainOne<16>(50000);
  ExpectLcgShuffleMatchesThePlainOne<20>(50000);
  ExpectLcgShuffleMatchesThePlainOne<2>(20000);
  ExpectLcgShuffleMatchesThePlainOne<9>(20000);
  ExpectLcgShuffleMatchesThePlainOne<13>(50000);
  ExpectLcgShuffleMatchesThePlainOne<18>(50000);
}

// X on the four corners, O in the centre: every empty cell (1, 3, 5, 7) wins for X at once, so each
// top-level child returns -1 without a draw. With the shuffle kept (nine zero draws) the children come in
// the order 1, 3, 5, 7, and the draws after the shuffle are exactly the tie draws after cells 3, 5, 7.
// The mirror board serves O.
struct TieCase {
  AIDifficulty difficulty;
  std::vector<int> tieDraws;
  int cell;
  std::size_t drawsTaken;
};

class TieSwitchTest : public testing::TestWithParam<TieCase> {};

TEST_P(TieSwitchTest, SwitchesAtMostTwiceAndDrawsOnlyWhenItMay) {
  const TieCase& c = GetParam();
  std::vector<int> script(9, 0);
  script.insert(script.end(), c.tieDraws.begin(), c.tieDraws.end());
  for (const Mark mover : {XMark, OMark}) {
    ScriptedRandom random(script);
    MatchState state;
    state.board = mover == XMark ? BoardFromText("X.X .O. X.X") : BoardFromText("O.O .X. O.O");
    const BoardWord before = state.board;
    if (mover == XMark) ChooseMoveX(state, c.difficulty, random);
    else ChooseMoveO(state, c.difficulty, random);
    EXPECT_EQ(state.bestCell, c.cell) << "mover " << +mover;
    EXPECT_EQ(random.drawsTaken, c.drawsTaken) << "mover " << +mover;
    EXPECT_EQ(state.evalThisMove, 5);
    EXPECT_EQ(state.board, before | (BoardWord{mover} << (2 * c.cell)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    ScriptedDraws, TieSwitchTest,
    testing::Values(
        // Laddy switches on remainders 86..99 only; after two switches no further draw is taken.
        TieCase{AIDifficulty::Laddy, {86, 86, 99}, 5, 11},
        TieCase{AIDifficulty::Laddy, {85, 186, 32686}, 7, 12},
        TieCase{AIDifficulty::Laddy, {85, 85, 85}, 1, 12},
        // Doofis switches on remainders 61..99.
        TieCase{AIDifficulty::Doofis, {61, 60, 99}, 7, 12},
        TieCase{AIDifficulty::Doofis, {60, 32767, 0}, 5, 12},
        TieCase{AIDifficulty::Doofis, {99, 99, 99}, 5, 11},
        // Smart Alec has no tie switch and takes no draw for one.
        TieCase{AIDifficulty::SmartAlec, {99, 99, 99}, 1, 9}));

// The real search against the plain one on every position a game can reach, at every difficulty, each
// with a seed of its own: same cell, same count, and the generator left in the same state.
TEST(MoveSearchTest, MatchesThePlainSearchOnEveryReachablePosition) {
  std::vector<BoardWord> positions;
  // Depth-first over all games, X first; a position is kept when the side to move has a move to make.
  auto walk = [&](auto& self, BoardWord board, Mark mover, int marks) -> void {
    if (marks == 9 || HasThreeInRow(XMark, board) || HasThreeInRow(OMark, board)) return;
    positions.push_back(board | (BoardWord{mover} << 30));
    for (int cell = 0; cell < CellCount; ++cell) {
      if (MarkAt(board, cell) != EmptyMark) continue;
      BoardWord next = board;
      PlaceMark(next, cell, mover);
      self(self, next, mover == XMark ? OMark : XMark, marks + 1);
    }
  };
  walk(walk, 0, XMark, 0);
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  ASSERT_EQ(positions.size(), 4520u);  // distinct non-final positions of the game

  std::uint32_t seed = 1;
  for (const BoardWord entry : positions) {
    const BoardWord board = entry & 0x3FFFFu;
    const Mark mover = static_cast<Mark>(entry >> 30);
    for (const AIDifficulty difficulty : AllDifficulties) {
      LcgRandom fast;
      LcgRandom plain;
      fast.Seed(seed);
      plain.Seed(seed);
      ++seed;
      MatchState state;
      state.board = board;
      if (mover == XMark) ChooseMoveX(state, difficulty, fast);
      else ChooseMoveO(state, difficulty, fast);
      test::ReferenceSearch reference(difficulty, plain);
      if (mover == XMark) reference.SearchX(board, 0, 2, -2);
      else reference.SearchO(board, 0, 2, -2);
      ASSERT_EQ(state.bestCell, reference.bestCell) << std::hex << "board 0x" << board;
      ASSERT_EQ(state.evalThisMove, reference.positions) << std::hex << "board 0x" << board;
      ASSERT_EQ(fast.Draw(), plain.Draw()) << std::hex << "board 0x" << board;
    }
  }
}

}  // namespace
}  // namespace quarnel
