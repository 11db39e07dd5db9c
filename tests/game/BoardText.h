#pragma once
// Boards written as a picture: three rows of three, top row first, 'X', 'O' or '.', other characters
// (spaces, line breaks) ignored. The first cell of the picture is cell 8, the last cell 0.

#include <stdexcept>
#include <string_view>

#include "game/Board.h"

namespace quarnel::test {

inline BoardWord BoardFromText(std::string_view text) {
  BoardWord board = 0;
  int cell = CellCount;
  for (const char ch : text) {
    if (ch != 'X' && ch != 'O' && ch != '.') continue;
    if (--cell < 0) throw std::invalid_argument("more than nine cells");
    if (ch == 'X') PlaceMark(board, cell, XMark);
    if (ch == 'O') PlaceMark(board, cell, OMark);
  }
  if (cell != 0) throw std::invalid_argument("fewer than nine cells");
  return board;
}

}  // namespace quarnel::test
