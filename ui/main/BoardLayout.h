#pragma once
// Where the board lies in the main window's client area, in window pixels. Fixed for the life of the
// window: the renderer draws the grid and the marks there, and the pointer handler and the digit keys
// find the cells by it.

#include <cstdint>

#include "game/Board.h"
#include "ui/main/Rect.h"

namespace quarnel {

struct BoardLayout {
  std::int32_t boardLeft = 0;  // the grid's top-left corner
  std::int32_t boardTop = 0;
  Rect boardRect;             // the grid; its picture is enlarged to this size
  Rect cellRects[CellCount];  // by cell index: what a mark picture fills and a pointer release hits
};

// The main window's board: the grid 320 x 240 at (36, 40), its nine cells 80 x 60 each.
BoardLayout MainBoardLayout();

}  // namespace quarnel
