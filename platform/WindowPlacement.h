#pragma once
// Where a window first appears. Qt only.

class QWidget;

namespace quarnel {

// Centres window, frame included, on the available area of its screen (the primary screen when it has
// none yet). Before the window is first shown its frame is not known, so a window with a title bar
// calls this again from its first show.
void CentreOnScreen(QWidget& window);

}  // namespace quarnel
