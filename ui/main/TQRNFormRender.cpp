// DrawFrame: one whole frame into backBuffer, then onto the window, then pending events.
#include <QMetaObject>
#include <QPainter>
#include <QtMath>

#include "ui/main/BoardView.h"
#include "ui/main/FrameTexts.h"
#include "ui/main/TQRNForm.h"

namespace quarnel {

namespace {

const QColor NearWhite(254, 255, 255);
const QColor LightBlue(34, 170, 238);
const QColor Black(0, 0, 0);

}  // namespace

void TQRNForm::DrawFrame() {
  if (drawing) return;
  if (state.exiting) return;  // the exit sequence may have released the images already
  drawing = true;

  // Every frame starts black, from nothing. It is drawn in window pixels at the screen's own density, so
  // on a denser screen text and lines come out sharp rather than as enlarged pixels; at one device pixel
  // per window pixel nothing is scaled at all.
  const QSize client = view_->size();
  const qreal ratio = view_->devicePixelRatioF();
  if (backBuffer.devicePixelRatio() != ratio || backBuffer.deviceIndependentSize() != QSizeF(client)) {
    backBuffer = QImage(qCeil(client.width() * ratio), qCeil(client.height() * ratio), QImage::Format_RGB32);
    backBuffer.setDevicePixelRatio(ratio);
  }
  if (xPicture_.devicePixelRatio() != ratio) PrepareMarkPictures(ratio);
  backBuffer.fill(Black);
  bool opaque = true;
  {
    QPainter painter(&backBuffer);
    painter.drawImage(boardRect.Left, boardRect.Top, gridBitmap);
    for (int cell = 0; cell < CellCount; ++cell) {
      const Mark mark = MarkAt(state.board, cell);
      if (mark == XMark) painter.drawImage(cellRects[cell].ToQRect(), xPicture_);
      if (mark == OMark) painter.drawImage(cellRects[cell].ToQRect(), oPicture_);
    }
    DrawStatus(painter, opaque);
    if (state.showStats) DrawStatistics(painter, opaque);
    ++framesDrawn;
    if (state.showFrames) {
      text_.DrawLabelled(painter, font8_, 5, 1, QString::fromLatin1(FramesDrawnLabel), framesDrawn, LightBlue, opaque);
    }
  }
  view_->Speech().Follow(*view_, state);

  // The copy to the window: a synchronous paint of the client area, which shows backBuffer.
  copyingToWindow_ = true;
  view_->repaint();
  copyingToWindow_ = false;

  ProcessPendingEvents();
  drawing = false;
}

void TQRNForm::DrawStatus(QPainter& painter, bool& opaque) {
  if (state.winner == -1) {
    if (state.matchStarted) {
      text_.Draw(painter, font10_, 5, 20, QString::fromLatin1(state.xToMove ? WaitingOnXText : WaitingOnOText),
                 NearWhite, opaque);
    } else {
      text_.Draw(painter, font14_, 100, 8, QString::fromLatin1(ChallengeText), NearWhite, opaque);
    }
    return;
  }
  if (state.winner < 0 || state.winner > 2) return;
  opaque = false;  // to the end of this frame
  const int resultLeft[3] = {75, 90, 55};
  text_.Draw(painter, font14_, resultLeft[state.winner], 8, QString::fromStdString(state.resultText), NearWhite,
             opaque);
  text_.Draw(painter, font14_, 133, 120, QString::fromLatin1(GameOverText), Black, opaque);
  text_.Draw(painter, font14_, 135, 122, QString::fromLatin1(GameOverText), NearWhite, opaque);
}

void TQRNForm::DrawStatistics(QPainter& painter, bool opaque) {
  const int ch = view_->height();
  for (const StatisticLine& line : StatisticLines) {
    text_.DrawLabelled(painter, font8_, line.x, ch - line.fromBottom, QString::fromLatin1(line.label),
                       state.*line.value, NearWhite, opaque);
  }
}

void TQRNForm::PaintClientArea(QPainter& painter) {
  if (!imagesReleased_ && backBuffer.deviceIndependentSize() == QSizeF(view_->size())) {
    painter.drawImage(0, 0, backBuffer);
  } else {
    painter.fillRect(view_->rect(), Black);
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
