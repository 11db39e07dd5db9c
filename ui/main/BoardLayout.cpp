#include "ui/main/BoardLayout.h"

namespace quarnel {

BoardLayout MainBoardLayout() {
  BoardLayout layout;
  layout.boardLeft = 36;
  layout.boardTop = 40;
  const int left = layout.boardLeft;
  const int top = layout.boardTop;
  layout.boardRect = Rect{left, top, left + 320, top + 240};

  // Each cell lies inside one square of the grid, clear of its lines.
  const int columnLeft[3] = {left + 12, left + 80 + 38, left + 2 * 80 + 66};
  const int rowTop[3] = {top + 10, top + 60 + 30, top + 2 * 60 + 50};
  for (int cell = 8; cell >= 0; --cell) {
    const int index = 8 - cell;  // 3 * row + column
    const int cellLeft = columnLeft[index % 3];
    const int cellTop = rowTop[index / 3];
    layout.cellRects[cell] = Rect{cellLeft, cellTop, cellLeft + 80, cellTop + 60};
  }
  return layout;
}

}  // namespace quarnel
