#pragma once
// Where a window first appears. Qt only.

#include <QPoint>
#include <QRect>

class QWidget;

namespace quarnel {

// The top-left corner for a window whose frame (title bar and borders included) is frame, on a screen
// whose work area (the screen without its panels) is available: centred where the frame fits; along a
// side where it does not, at the work area's edge, so that the title bar and a main window's menu bar,
// at the frame's top left, stay on the screen.
QPoint PlacedTopLeft(QRect frame, QRect available);

// Places window, frame included, that way on the work area of its screen (the primary screen when it
// has none yet). Before the window is first shown its frame is not known, so a window with a title bar
// calls this again from its first show.
void CentreOnScreen(QWidget& window);

}  // namespace quarnel
