/*
 * Looks for a full line cell by cell, stopping at the first.
 */
#include "game/Board.h"

namespace quarnel {

bool HasThreeInRow(Mark mark, BoardWord board) {
  for (int line = 0; line < 8; ++line) {
    const std::uint8_t* cells = &WinLines[3 * line];
    if (MarkAt(board, cells[0]) == mark && MarkAt(board, cells[1]) == mark &&
        MarkAt(board, cells[2]) == mark) {
      return true;
    }
  }
  return false;
}

}  // namespace quarnel
