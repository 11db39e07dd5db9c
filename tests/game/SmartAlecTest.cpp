#include <gtest/gtest.h>

#include <cstdint>

#include "game/MoveSearch.h"

namespace quarnel {
namespace {

struct Outcomes {
  long smartAlecWins = 0;
  long ties = 0;
  long losses = 0;
  long searches = 0;
};

// Plays Smart Alec (mark `alec`) against every possible sequence of opponent moves. The generator is
// copied at each opponent choice, so each line of play sees exactly the draws a real game with this seed
// would give it.
void Explore(BoardWord board, int marks, Mark mover, Mark alec, LcgRandom random, Outcomes& out) {
  if (mover == alec) {
    const MoveChoice move = ChooseMove(board, alec, AIDifficulty::SmartAlec, random);
    BoardWord next = board;
    PlaceMark(next, move.cell, alec);
    ++out.searches;
    if (HasThreeInRow(alec, next)) {
      ++out.smartAlecWins;
      return;
    }
    if (marks + 1 == CellCount) {
      ++out.ties;
      return;
    }
    Explore(next, marks + 1, alec == XMark ? OMark : XMark, alec, random, out);
    return;
  }
  for (int cell = 0; cell < CellCount; ++cell) {
    if (MarkAt(board, cell) != EmptyMark) continue;
    BoardWord next = board;
    PlaceMark(next, cell, mover);
    if (HasThreeInRow(mover, next)) {
      ++out.losses;
      continue;
    }
    if (marks + 1 == CellCount) {
      ++out.ties;
      continue;
    }
    Explore(next, marks + 1, alec, alec, random, out);
  }
}

class SmartAlecTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(SmartAlecTest, NeverLosesAsX) {
  LcgRandom random;
  random.Seed(GetParam());
  Outcomes out;
  Explore(0, 0, XMark, XMark, random, out);
  EXPECT_EQ(out.losses, 0);
  // Bad replies exist, and Smart Alec must punish some of them; best replies hold it to a tie.
  EXPECT_GT(out.smartAlecWins, 0);
  EXPECT_GT(out.ties, 0);
}

TEST_P(SmartAlecTest, NeverLosesAsO) {
  LcgRandom random;
  random.Seed(GetParam());
  Outcomes out;
  Explore(0, 0, XMark, OMark, random, out);
  EXPECT_EQ(out.losses, 0);
  EXPECT_GT(out.smartAlecWins, 0);
  EXPECT_GT(out.ties, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SmartAlecTest,
                         testing::Values(0u, 1u, 2u, 42u, 12345u, 0x7FFFFFFFu, 0xFFFFFFFFu, 1717171717u));

}  // namespace
}  // namespace quarnel
