#pragma once
// A rectangle in pixels of a window's client area. Drawing into it covers Left <= x < Right and
// Top <= y < Bottom; the cell hit test counts Right and Bottom as inside.

#include <cstdint>

#include <QRect>

namespace quarnel {

struct Rect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  bool operator==(const Rect&) const = default;

  // The pointer hit test: both edges inclusive.
  bool HitBy(int x, int y) const { return Left <= x && x <= Right && Top <= y && y <= Bottom; }
  // The pixels a drawing into the rectangle covers.
  QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};

}  // namespace quarnel
