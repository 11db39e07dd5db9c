/*
 * Translates between CursorShape and Qt's shapes, for one widget or the whole application. A
 * widget's shape is stored in the widget and read back from there, while the screen shape is
 * mirrored in screenShape, which must change together with Qt's override stack.
 */
#include "platform/Cursors.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace quarnel {

namespace {

Qt::CursorShape ToQt(CursorShape shape) {
  switch (shape) {
    case CursorShape::PointingHand: return Qt::PointingHandCursor;
    case CursorShape::Hourglass: return Qt::WaitCursor;
    case CursorShape::Busy: return Qt::BusyCursor;
    case CursorShape::Default: break;
  }
  return Qt::ArrowCursor;
}

CursorShape FromQt(Qt::CursorShape shape) {
  switch (shape) {
    case Qt::PointingHandCursor: return CursorShape::PointingHand;
    case Qt::WaitCursor: return CursorShape::Hourglass;
    case Qt::BusyCursor: return CursorShape::Busy;
    // Any other Qt shape, such as a text beam, reads as Default.
    default: return CursorShape::Default;
  }
}

// The screen shape is one override level of our own, so setting it twice needs one restore only.
CursorShape screenShape = CursorShape::Default;

}  // namespace

void SetWidgetCursor(QWidget& widget, CursorShape shape) {
  if (shape == CursorShape::Default) {
    // Clears WA_SetCursor, so the widget follows its parent's shape again.
    widget.unsetCursor();
  } else if (widget.cursor().shape() != ToQt(shape) || !widget.testAttribute(Qt::WA_SetCursor)) {
    widget.setCursor(ToQt(shape));
  }
}

CursorShape WidgetCursor(const QWidget& widget) {
  return widget.testAttribute(Qt::WA_SetCursor) ? FromQt(widget.cursor().shape()) : CursorShape::Default;
}

void SetScreenCursor(CursorShape shape) {
  // Also keeps a repeated Default from popping an override level that was not pushed here.
  if (shape == screenShape) return;
  if (shape == CursorShape::Default) {
    QApplication::restoreOverrideCursor();
  } else if (screenShape == CursorShape::Default) {
    QApplication::setOverrideCursor(QCursor(ToQt(shape)));
  } else {
    // Replaces the level in place: Hourglass, then Busy, then Default is one push and one restore.
    QApplication::changeOverrideCursor(QCursor(ToQt(shape)));
  }
  screenShape = shape;
}

CursorShape ScreenCursor() { return screenShape; }

}  // namespace quarnel
