// The pointer handlers and the exit sequence.
#include <QCloseEvent>

#include "platform/Cursors.h"
#include "platform/Events.h"
#include "ui/main/BoardView.h"
#include "ui/main/TQRNForm.h"

namespace quarnel {

void TQRNForm::FormMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y) {
  // The hand shows over every cell, empty or taken, while a game runs; the arrow everywhere else.
  CursorShape shape = CursorShape::Default;
  if (!state_.gameOver) {
    for (const auto& rect : board_.cellRects) {
      if (rect.HitBy(X, Y)) {
        shape = CursorShape::PointingHand;
        break;
      }
    }
  }
  SetWidgetCursor(*view_, shape);
}

void TQRNForm::FormMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
  DrawFrame();
  // Any button, any cell, game or not: the wait for a person's move decides what counts.
  for (int cell = 0; cell < CellCount; ++cell) {
    if (board_.cellRects[cell].HitBy(X, Y)) {
      state_.clickedCell = cell;
      return;
    }
  }
}

void TQRNForm::Exit1Click(QObject*) {
  // A second request (e.g. the close button while the first exit unwinds a match) finds the images
  // gone and the end already asked for: nothing is left to do.
  if (exitStarted_) return;
  exitStarted_ = true;
  match_.BeginExit();
  if (ticks_.Ticked(menu_.SaveConfigOnExit1)) SaveSettings();
  renderer_.Release();
  RequestApplicationEnd();
}

void TQRNForm::FormClose(QObject*) { Exit1Click(menu_.Exit1); }

void TQRNForm::closeEvent(QCloseEvent* event) {
  FormClose(this);
  event->accept();
}

}  // namespace quarnel
