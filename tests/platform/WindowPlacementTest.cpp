// Where a window first appears on a work area: centred where its frame fits, its top-left corner on
// the area along any side where it does not.
#include "platform/WindowPlacement.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

struct PlacementCase {
  const char* what;
  QRect frame;      // only its size matters
  QRect available;  // the work area
  QPoint topLeft;
};

TEST(PlacedTopLeft, CentresWhatFitsAndKeepsTheCornerOfWhatDoesNotOnTheArea) {
  const PlacementCase cases[] = {
      // The main window (392 x 346 client area, menu bar and title bar) on the screen of the real-window
      // tests: centred, exactly as it always was.
      {"fits", QRect(0, 0, 392, 391), QRect(0, 0, 1280, 1024), QPoint(444, 316)},
      {"fits exactly", QRect(0, 0, 512, 300), QRect(0, 0, 512, 300), QPoint(0, 0)},
      {"a panel at the top", QRect(0, 0, 100, 100), QRect(0, 27, 1280, 997), QPoint(590, 476)},
      // 1024 x 600 at scale 2 is 512 x 300: the main window is too tall, the extraction window too wide.
      {"too tall", QRect(0, 0, 392, 391), QRect(0, 0, 512, 300), QPoint(60, 0)},
      {"too wide", QRect(0, 0, 554, 125), QRect(0, 0, 512, 300), QPoint(0, 87)},
      {"too big", QRect(0, 0, 900, 700), QRect(0, 0, 512, 300), QPoint(0, 0)},
      // A work area that does not start at the origin: a panel on the left, a second screen.
      {"too big, panel on the left", QRect(0, 0, 900, 700), QRect(48, 0, 464, 300), QPoint(48, 0)},
      {"too tall, second screen", QRect(0, 0, 392, 391), QRect(1280, 100, 512, 300), QPoint(1340, 100)},
      // Wherever the window was before makes no difference.
      {"moved before", QRect(-5000, 9000, 392, 391), QRect(0, 0, 512, 300), QPoint(60, 0)},
  };
  for (const PlacementCase& c : cases) {
    EXPECT_EQ(PlacedTopLeft(c.frame, c.available), c.topLeft) << c.what;
  }
}

}  // namespace
}  // namespace quarnel
