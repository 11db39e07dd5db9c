#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/MoveSearch.h"
#include "reference/ReferenceSearch.h"
#include "tests/game/BoardText.h"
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
    const MoveChoice move = ChooseMove(c.board, c.mover, difficulty, zeros);
    EXPECT_EQ(move.cell, c.cell) << c.name;
    EXPECT_EQ(move.positions, c.positions) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(AllDrawsZero, WorkedSearchTest,
                         testing::Values(WorkedCase{"X on the empty board", 0x0, XMark, 0, 18297},
                                         WorkedCase{"O after X top-left", 0x10000, OMark, 4, 3957},
                                         WorkedCase{"O after X in the centre", 0x100, OMark, 0, 2316},
                                         WorkedCase{"X wins by force, not at once", 0x21A5, XMark, 5, 8},
                                         WorkedCase{"X fills the last cell", 0x196A4, XMark, 0, 2}),
                         [](const testing::TestParamInfo<WorkedCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

TEST(MoveSearchTest, EmptyBoardIsADrawWithBestPlay) {
  ScriptedRandom zeros;
  MoveSearch search(AIDifficulty::SmartAlec, zeros);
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
  MoveSearch search(AIDifficulty::SmartAlec, zeros);
  EXPECT_EQ(search.SearchX(board, 0, 2, -2), -1);
  EXPECT_EQ(search.Positions(), 8);
  EXPECT_EQ(search.BestCell(), 5);
}

TEST(ShuffleMoveOrderTest, FollowsTheDrawsSlotBySlot) {
  // Per slot: a remainder mod 100 above 50 swaps it with the first further draw whose remainder mod 9
  // differs from the slot. Slot 6 swaps with slot 0, which had its own turn already.
  ScriptedRandom random({51,    9,     12,     // slot 0: swap; 0 is its own index, so 3
                         50,                   // slot 1: keeps
                         199,   2,     11, 7,  // slot 2: swap; 2 and 11 (mod 9 = 2) rejected, then 7
                         32767, 32767,         // slot 3: 67 swaps, 32767 mod 9 = 7
                         0,     100,           // slots 4 and 5 keep
                         60,    6,     0,      // slot 6: swap; 6 rejected, then 0
                         0,                    // slot 7 keeps
                         51,    8,     17, 1,  // slot 8: swap; 8 and 17 rejected, then 1
                         99,    99});          // never taken
  std::int8_t order[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  ShuffleMoveOrder(order, random);
  const std::vector<int> got(order, order + 9);
  EXPECT_EQ(got, (std::vector<int>{6, 8, 7, 2, 4, 5, 3, 0, 1}));
  EXPECT_EQ(random.drawsTaken, 20u);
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
    const BoardWord board = mover == XMark ? BoardFromText("X.X .O. X.X") : BoardFromText("O.O .X. O.O");
    const MoveChoice move = ChooseMove(board, mover, c.difficulty, random);
    EXPECT_EQ(move.cell, c.cell) << "mover " << +mover;
    EXPECT_EQ(random.drawsTaken, c.drawsTaken) << "mover " << +mover;
    EXPECT_EQ(move.positions, 5);
  }
}

INSTANTIATE_TEST_SUITE_P(ScriptedDraws, TieSwitchTest,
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
      LcgRandom real;
      LcgRandom plain;
      real.Seed(seed);
      plain.Seed(seed);
      ++seed;
      const MoveChoice move = ChooseMove(board, mover, difficulty, real);
      reference::ReferenceSearch reference(difficulty, plain);
      if (mover == XMark) reference.SearchX(board, 0, 2, -2);
      else reference.SearchO(board, 0, 2, -2);
      ASSERT_EQ(move.cell, reference.bestCell) << std::hex << "board 0x" << board;
      ASSERT_EQ(move.positions, reference.positions) << std::hex << "board 0x" << board;
      ASSERT_EQ(real.Draw(), plain.Draw()) << std::hex << "board 0x" << board;
    }
  }
}

}  // namespace
}  // namespace quarnel
