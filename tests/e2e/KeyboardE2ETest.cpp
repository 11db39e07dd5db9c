// A whole game against the computer with the keyboard alone: real X key events, no pointer at all.

#include "QuarnelE2E.h"

namespace quarnel::e2e {
namespace {

bool IsNearWhite(Rgb p) { return p == NearWhite; }

struct Board {
  bool x[9] = {};
  bool o[9] = {};
  int xCount = 0, oCount = 0;
  bool gameOver = false;
  bool waitingOnX = false;  // "Waiting on player X" at the top, not "... O"
};

class KeyboardE2E : public QuarnelE2E {
 protected:
  static Board Read(const Screenshot& s, int top);
};

Board KeyboardE2E::Read(const Screenshot& s, int top) {
  Board b;
  for (int cell = 0; cell < 9; ++cell) {
    b.x[cell] = CountIn(s, top, Cells[cell], IsRedMark) > 50;
    b.o[cell] = CountIn(s, top, Cells[cell], IsGreenMark) > 50;
    b.xCount += b.x[cell];
    b.oCount += b.o[cell];
  }
  b.waitingOnX = WaitingOnX(s, top);
  // "GAME OVER" across the middle of the board.
  b.gameOver = CountIn(s, top, {135, 122, 300, 141}, IsNearWhite) > 50;
  return b;
}

// The key that plays cell, by the cell's place on a keypad: 7 8 9 the top row.
int DigitOf(int cell) {
  const int index = 8 - cell;  // 3 * row + column, from the top left
  return 7 - 3 * (index / 3) + index % 3;
}

TEST_F(KeyboardE2E, AWholeGameAgainstTheComputerWithKeysOnly) {
  ASSERT_TRUE(Launch());
  Key("ctrl+n");
  // Centre first, then corners, then edges; every other move from the keypad.
  const int preference[9] = {4, 8, 6, 2, 0, 7, 5, 3, 1};
  Board board;
  for (int move = 0; move < 5; ++move) {
    // X's turn: as many O as X on the board (the computer has answered) and the frame that starts X's
    // wait, or the game is over. A key pressed once that frame is on the screen is a move.
    ASSERT_TRUE(WaitForClient(
        [&](const Screenshot& s, int top) {
          board = Read(s, top);
          return board.gameOver || (board.xCount == move && board.oCount == move && board.waitingOnX);
        },
        15s))
        << Evidence("move " + std::to_string(move) + ": the computer answered (X " + std::to_string(board.xCount) +
                    ", O " + std::to_string(board.oCount) + ")");
    if (board.gameOver) break;
    int cell = -1;
    for (int c : preference) {
      if (!board.x[c] && !board.o[c]) {
        cell = c;
        break;
      }
    }
    ASSERT_GE(cell, 0);
    const std::string digit = std::to_string(DigitOf(cell));
    Key(move % 2 == 0 ? digit : "KP_" + digit);
    const bool placed = WaitForClient([&](const Screenshot& s, int top) { return Read(s, top).x[cell]; }, 10s);
    ASSERT_TRUE(placed) << Evidence("the key " + digit + " placed an X in cell " + std::to_string(cell));
  }
  ASSERT_TRUE(WaitForClient([&](const Screenshot& s, int top) { return (board = Read(s, top)).gameOver; }, 15s))
      << Evidence("the game ended");
  EXPECT_GE(board.xCount, 3);
  EXPECT_TRUE(board.xCount + board.oCount == 9 || board.oCount == board.xCount)
      << "a full board (a tie) or O's line: the computer never loses";

  // And out, with the key.
  Key("ctrl+q");
  std::optional<int> status = program_->WaitForExit(20s);
  ASSERT_TRUE(status.has_value()) << Evidence("Ctrl+Q ended the program");
  EXPECT_EQ(*status, 0);
}

}  // namespace
}  // namespace quarnel::e2e
