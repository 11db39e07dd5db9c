// The window's side of painting: when a frame is drawn, and how it reaches the screen (see TQRNForm.h).
#include <QMetaObject>
#include <QPainter>

#include "ui/main/BoardView.h"
#include "ui/main/TQRNForm.h"

namespace quarnel {

void TQRNForm::DrawFrame() {
  if (drawing) return;
  if (state.exiting) return;  // the exit sequence may have released the images already
  drawing = true;
  ++framesDrawn;
  renderer_->Draw(state, framesDrawn, view_->size(), view_->devicePixelRatioF());
  view_->Speech().Follow(*view_, state);

  // The copy to the window: a synchronous paint of the client area, which shows backBuffer.
  copyingToWindow_ = true;
  view_->repaint();
  copyingToWindow_ = false;

  ProcessPendingEvents();
  drawing = false;
}

void TQRNForm::PaintClientArea(QPainter& painter) {
  const QImage& frame = renderer_->backBuffer;
  if (!renderer_->Released() && frame.deviceIndependentSize() == QSizeF(view_->size())) {
    painter.drawImage(0, 0, frame);
  } else {
    painter.fillRect(view_->rect(), Qt::black);
  }
  if (copyingToWindow_ || formPaintQueued_ || state.exiting) return;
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
