#pragma once
// Pointer shapes. A widget's shape applies while the pointer is over it; the screen shape overrides every
// widget of the application until it is set back to Default.

class QWidget;

namespace quarnel {

enum class CursorShape {
  Default,  // the arrow
  PointingHand,
  Hourglass,  // busy: the program does not respond meanwhile
  Busy,       // an arrow with an hourglass: work runs, the window still answers
};

void SetWidgetCursor(QWidget& widget, CursorShape shape);
CursorShape WidgetCursor(const QWidget& widget);

void SetScreenCursor(CursorShape shape);
CursorShape ScreenCursor();

}  // namespace quarnel
