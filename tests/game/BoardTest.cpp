#include <gtest/gtest.h>

#include "game/Board.h"
#include "tests/game/BoardText.h"

namespace quarnel {
namespace {

using test::BoardFromText;

TEST(BoardTest, PicturesMapToTheBackwardCellNumbering) {
  EXPECT_EQ(BoardFromText("... ... ..."), 0u);
  EXPECT_EQ(BoardFromText("X.. ... ..."), 0x10000u);  // top-left is cell 8
  EXPECT_EQ(BoardFromText("X.. .O. ..."), 0x10200u);
  EXPECT_EQ(BoardFromText("... ... ..X"), 1u);  // bottom-right is cell 0
}

TEST(BoardTest, MarkAtReadsEachCellOfTheWord) {
  const BoardWord board = 0x10200;  // X in cell 8, O in cell 4
  for (int cell = 0; cell < CellCount; ++cell) {
    const Mark expected = cell == 8 ? XMark : cell == 4 ? OMark : EmptyMark;
    EXPECT_EQ(MarkAt(board, cell), expected) << "cell " << cell;
  }
}

TEST(BoardTest, PlaceMarkSetsOnlyTheCellsBits) {
  BoardWord board = 0;
  PlaceMark(board, 0, XMark);
  EXPECT_EQ(board, 1u);
  board = 0;
  PlaceMark(board, 8, OMark);
  EXPECT_EQ(board, 0x20000u);
  PlaceMark(board, 4, XMark);
  EXPECT_EQ(board, 0x20100u);
  EXPECT_EQ(board >> 18, 0u);
}

struct WinCase {
  const char* picture;
  bool xHasLine;
  bool oHasLine;
};

class HasThreeInRowTest : public testing::TestWithParam<WinCase> {};

TEST_P(HasThreeInRowTest, JudgesEachMarkOnItsOwn) {
  const WinCase& c = GetParam();
  const BoardWord board = BoardFromText(c.picture);
  EXPECT_EQ(HasThreeInRow(XMark, board), c.xHasLine) << c.picture;
  EXPECT_EQ(HasThreeInRow(OMark, board), c.oHasLine) << c.picture;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, HasThreeInRowTest,
    testing::Values(WinCase{"... ... ...", false, false},
                    // each of the eight lines, for X and for O
                    WinCase{"XXX ... ...", true, false}, WinCase{"... XXX ...", true, false},
                    WinCase{"... ... XXX", true, false}, WinCase{".X. .X. .X.", true, false},
                    WinCase{"X.. X.. X..", true, false}, WinCase{"..X ..X ..X", true, false},
                    WinCase{"X.. .X. ..X", true, false}, WinCase{"..X .X. X..", true, false},
                    WinCase{"OOO ... ...", false, true}, WinCase{"... OOO ...", false, true},
                    WinCase{"... ... OOO", false, true}, WinCase{".O. .O. .O.", false, true},
                    WinCase{"O.. O.. O..", false, true}, WinCase{"..O ..O ..O", false, true},
                    WinCase{"O.. .O. ..O", false, true}, WinCase{"..O .O. O..", false, true},
                    // near misses: two of a line, a line broken by the other mark, cells that only look aligned
                    WinCase{"X.. .X. X..", false, false},  // X in 8, 4 and 2: 0x10110
                    WinCase{"XX. ... ...", false, false}, WinCase{"XOX ... ...", false, false},
                    WinCase{"..X X.. ...", false, false},  // 6 and 5 are not neighbours in any line
                    WinCase{"X.. ..X .X.", false, false},
                    // full boards: a tie, and a ninth mark that completes a line
                    WinCase{"XOX XOO OXX", false, false}, WinCase{"XOX OXO OXX", true, false},
                    WinCase{"OXX XOX XOO", false, true}));

TEST(HasThreeInRowTest, WordsFromTheRuleBook) {
  EXPECT_TRUE(HasThreeInRow(XMark, 0x15000));  // X top row
  EXPECT_FALSE(HasThreeInRow(OMark, 0x15000));
  EXPECT_TRUE(HasThreeInRow(OMark, 0x2A));  // O bottom row
  EXPECT_FALSE(HasThreeInRow(XMark, 0x2A));
  EXPECT_TRUE(HasThreeInRow(XMark, 0x10101));   // X 8, 4, 0
  EXPECT_FALSE(HasThreeInRow(XMark, 0x10110));  // X 8, 4, 2
}

// The win test compares whole lines at once; it must agree with walking the line table cell by cell on
// every word of nine cells, including cells holding the value 3 that no game produces.
TEST(HasThreeInRowTest, AgreesWithTheLineTableOnEveryBoard) {
  for (BoardWord board = 0; board < (BoardWord{1} << 18); ++board) {
    for (Mark mark = 1; mark <= 3; ++mark) {
      bool walked = false;
      for (int line = 0; line < 8 && !walked; ++line) {
        walked = MarkAt(board, WinLines[3 * line]) == mark && MarkAt(board, WinLines[3 * line + 1]) == mark &&
                 MarkAt(board, WinLines[3 * line + 2]) == mark;
      }
      ASSERT_EQ(HasThreeInRow(mark, board), walked) << std::hex << "board 0x" << board << " mark " << +mark;
    }
  }
}

}  // namespace
}  // namespace quarnel
