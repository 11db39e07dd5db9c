#include "ui/main/BoardView.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/main/TQRNForm.h"

namespace quarnel {

BoardView::BoardView(TQRNForm& form) : QWidget(&form), form_(form) {
  setMouseTracking(true);  // moves without a pressed button decide the pointer shape too
  setAttribute(Qt::WA_OpaquePaintEvent);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(false);
}

void BoardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  form_.PaintClientArea(painter);
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  form_.FormMouseMove(&form_, event->modifiers(), at.x(), at.y());
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  form_.FormMouseUp(&form_, event->button(), event->modifiers(), at.x(), at.y());
}

}  // namespace quarnel
