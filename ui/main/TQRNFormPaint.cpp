// The window's side of painting: when a frame is drawn, and how it reaches the screen (see TQRNForm.h).
#include <QMetaObject>
#include <QPainter>

#include "ui/main/BoardView.h"
#include "ui/main/TQRNForm.h"

namespace quarnel {

void TQRNForm::DrawFrame() {
  if (frames_.drawing) return;
  if (state_.exiting) return;  // the exit sequence may have released the images already
  frames_.drawing = true;
  ++frames_.framesDrawn;
  renderer_.Draw(state_, frames_.framesDrawn, view_->size(), view_->devicePixelRatioF());
  view_->Speech().Follow(*view_, state_);

  // The copy to the window: a synchronous paint of the client area, which shows backBuffer.
  copyingToWindow_ = true;
  view_->repaint();
  copyingToWindow_ = false;

  ProcessPendingEvents();
  frames_.drawing = false;
}

void TQRNForm::PaintClientArea(QPainter& painter) {
  const QImage& frame = renderer_.backBuffer;
  if (!renderer_.Released() && frame.deviceIndependentSize() == QSizeF(view_->size())) {
    painter.drawImage(0, 0, frame);
  } else {
    painter.fillRect(view_->rect(), Qt::black);
  }
  if (copyingToWindow_ || formPaintQueued_ || state_.exiting) return;
  // A paint request from the window system: draw a fresh frame once we are out of the paint event.
  formPaintQueued_ = true;
  QMetaObject::invokeMethod(
      this, [this] { FormPaint(this); }, Qt::QueuedConnection);
}

void TQRNForm::FormPaint(QObject*) {
  formPaintQueued_ = false;
  DrawFrame();
}

}  // namespace quarnel
