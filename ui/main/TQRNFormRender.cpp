// DrawFrame: one whole frame into backBuffer, then onto the window, then pending events.
#include <QMetaObject>
#include <QPainter>

#include "ui/main/BoardView.h"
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

  // Every frame starts black, from nothing.
  const QSize client = view_->size();
  if (backBuffer.size() != client) backBuffer = QImage(client, QImage::Format_RGB32);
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
      text_.DrawLabelled(painter, font8_, 5, 1, QString::fromLatin1("Frames Drawn: "), framesDrawn, LightBlue, opaque);
    }
  }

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
      text_.Draw(painter, font10_, 5, 20, QString::fromLatin1(state.xToMove ? "Waiting on player X" : "Waiting on player O"),
                 NearWhite, opaque);
    } else {
      text_.Draw(painter, font14_, 100, 8, QString::fromLatin1("Are you ready to lose?"), NearWhite, opaque);
    }
    return;
  }
  if (state.winner < 0 || state.winner > 2) return;
  opaque = false;  // to the end of this frame
  const int resultLeft[3] = {75, 90, 55};
  text_.Draw(painter, font14_, resultLeft[state.winner], 8, QString::fromStdString(state.resultText), NearWhite, opaque);
  text_.Draw(painter, font14_, 133, 120, QString::fromLatin1("GAME OVER"), Black, opaque);
  text_.Draw(painter, font14_, 135, 122, QString::fromLatin1("GAME OVER"), NearWhite, opaque);
}

void TQRNForm::DrawStatistics(QPainter& painter, bool opaque) {
  const int ch = view_->height();
  text_.DrawLabelled(painter, font8_, 5, ch - 60, QString::fromLatin1("Total boards evaluated: "), state.evalTotal, NearWhite, opaque);
  text_.DrawLabelled(painter, font8_, 210, ch - 60, QString::fromLatin1("Max evaluated in 1 move: "), state.evalMax, NearWhite, opaque);
  text_.DrawLabelled(painter, font8_, 5, ch - 40, QString::fromLatin1("Boards evaluated current move: "), state.evalThisMove, NearWhite, opaque);
  text_.DrawLabelled(painter, font8_, 5, ch - 20, QString::fromLatin1("Games Played: "), state.gamesPlayed, NearWhite, opaque);
  text_.DrawLabelled(painter, font8_, 140, ch - 20, QString::fromLatin1("Wins X: "), state.winsX, NearWhite, opaque);
  text_.DrawLabelled(painter, font8_, 220, ch - 20, QString::fromLatin1("Wins O: "), state.winsO, NearWhite, opaque);
  text_.DrawLabelled(painter, font8_, 300, ch - 20, QString::fromLatin1("Ties: "), state.ties, NearWhite, opaque);
}

void TQRNForm::PaintClientArea(QPainter& painter) {
  if (!imagesReleased_ && backBuffer.size() == view_->size()) {
    painter.drawImage(0, 0, backBuffer);
  } else {
    painter.fillRect(view_->rect(), Black);
  }
  if (copyingToWindow_ || formPaintQueued_ || state.exiting) return;
  // A paint request from the window system: draw a fresh frame once we are out of the paint event.
  formPaintQueued_ = true;
  QMetaObject::invokeMethod(this, [this] { FormPaint(this); }, Qt::QueuedConnection);
}

void TQRNForm::FormPaint(QObject*) {
  formPaintQueued_ = false;
  DrawFrame();
}

}  // namespace quarnel
