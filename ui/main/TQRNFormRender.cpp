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

// One line of text with the top-left corner of its box at (x, y). Opaque: the box, the text's advance
// width by the font's line height, is first filled with black.
void DrawTextAt(QPainter& painter, int x, int y, const QString& text, const QColor& colour, bool opaque) {
  const QFontMetrics metrics = painter.fontMetrics();
  if (opaque) painter.fillRect(x, y, metrics.horizontalAdvance(text), metrics.height(), Black);
  painter.setPen(colour);
  painter.drawText(x, y + metrics.ascent(), text);
}

QString Labelled(const char* label, std::int32_t value) {
  return QString::fromLatin1(label) + QString::number(value);
}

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
      painter.setFont(font8_);
      DrawTextAt(painter, 5, 1, Labelled("Frames Drawn: ", framesDrawn), LightBlue, opaque);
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
      painter.setFont(font10_);
      DrawTextAt(painter, 5, 20, QString::fromLatin1(state.xToMove ? "Waiting on player X" : "Waiting on player O"),
                 NearWhite, opaque);
    } else {
      painter.setFont(font14_);
      DrawTextAt(painter, 100, 8, QString::fromLatin1("Are you ready to lose?"), NearWhite, opaque);
    }
    return;
  }
  if (state.winner < 0 || state.winner > 2) return;
  painter.setFont(font14_);
  opaque = false;  // to the end of this frame
  const int resultLeft[3] = {75, 90, 55};
  DrawTextAt(painter, resultLeft[state.winner], 8, QString::fromStdString(state.resultText), NearWhite, opaque);
  DrawTextAt(painter, 133, 120, QString::fromLatin1("GAME OVER"), Black, opaque);
  DrawTextAt(painter, 135, 122, QString::fromLatin1("GAME OVER"), NearWhite, opaque);
}

void TQRNForm::DrawStatistics(QPainter& painter, bool opaque) {
  const int ch = view_->height();
  painter.setFont(font8_);
  DrawTextAt(painter, 5, ch - 60, Labelled("Total boards evaluated: ", state.evalTotal), NearWhite, opaque);
  DrawTextAt(painter, 210, ch - 60, Labelled("Max evaluated in 1 move: ", state.evalMax), NearWhite, opaque);
  DrawTextAt(painter, 5, ch - 40, Labelled("Boards evaluated current move: ", state.evalThisMove), NearWhite, opaque);
  DrawTextAt(painter, 5, ch - 20, Labelled("Games Played: ", state.gamesPlayed), NearWhite, opaque);
  DrawTextAt(painter, 140, ch - 20, Labelled("Wins X: ", state.winsX), NearWhite, opaque);
  DrawTextAt(painter, 220, ch - 20, Labelled("Wins O: ", state.winsO), NearWhite, opaque);
  DrawTextAt(painter, 300, ch - 20, Labelled("Ties: ", state.ties), NearWhite, opaque);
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
