#include "ui/main/FrameRenderer.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

#include "platform/Fonts.h"
#include "platform/QtColour.h"
#include "ui/main/FrameTexts.h"
#include "ui/main/Pictures.h"

namespace quarnel {

namespace {

// The frame's colours, by what they paint.
const QColor Background(0, 0, 0);
const QColor Ink(254, 255, 255);  // every text but the counter
const QColor CounterInk = ToQColor(InfoColour);
const QColor Shadow = Background;  // the copy of GAME OVER behind it

// Where the texts go, in window pixels: the top-left corner of each text's box. Along the top, above the
// grid: the counter with the turn under it at the left, and the greeting and the result about in the
// middle of the window's width. The statistics lines have their places in FrameTexts.h.
constexpr QPoint CounterAt(5, 1);
constexpr QPoint WaitingAt(5, 20);
constexpr QPoint ChallengeAt(100, 8);
// The result line's left edge by winner (0 tie, 1 X won, 2 O won): the longer the text, the further left.
constexpr int ResultLeft[3] = {75, 90, 55};
constexpr int ResultTop = 8;
// GAME OVER over the grid, about in the middle of the window's width, on a shadow two pixels up and left
// that keeps it readable over the grid's colours and the marks.
constexpr QPoint GameOverAt(135, 122);
constexpr QPoint GameOverShadowAt(133, 120);

}  // namespace

FrameRenderer::FrameRenderer(const BoardLayout& board)
    : board_(board.boardRect), font8_(StandInFont(8)), font10_(StandInFont(10)), font14_(StandInFont(14)) {
  std::copy(std::begin(board.cellRects), std::end(board.cellRects), cells_);
  backBuffer = QImage(0, 0, QImage::Format_RGB32);
  // The grid is enlarged pixel for pixel (no smoothing), then its white becomes transparent.
  QImage grid(board_.Right - board_.Left, board_.Bottom - board_.Top, QImage::Format_RGB32);
  {
    QPainter painter(&grid);
    painter.drawImage(QRect(0, 0, grid.width(), grid.height()), GridPicture());
  }
  gridBitmap = WithWhiteTransparent(grid);
  FitMarkPictures(1.0);
}

void FrameRenderer::Draw(const MatchState& state, std::int32_t framesDrawn, QSize size, qreal ratio) {
  // Drawn in window pixels at the screen's own density, so on a denser screen text and lines come out
  // sharp rather than as enlarged pixels.
  if (backBuffer.devicePixelRatio() != ratio || backBuffer.deviceIndependentSize() != QSizeF(size)) {
    backBuffer = QImage(qCeil(size.width() * ratio), qCeil(size.height() * ratio), QImage::Format_RGB32);
    backBuffer.setDevicePixelRatio(ratio);
  }
  if (xPicture_.devicePixelRatio() != ratio) FitMarkPictures(ratio);
  backBuffer.fill(Background);
  bool opaque = true;
  QPainter painter(&backBuffer);
  painter.drawImage(board_.Left, board_.Top, gridBitmap);
  for (int cell = 0; cell < CellCount; ++cell) {
    const Mark mark = MarkAt(state.board, cell);
    if (mark == XMark) painter.drawImage(cells_[cell].ToQRect(), xPicture_);
    if (mark == OMark) painter.drawImage(cells_[cell].ToQRect(), oPicture_);
  }
  DrawStatus(painter, state, opaque);
  if (state.display.showStats) DrawStatistics(painter, state, size.height(), opaque);
  if (state.display.showFrames) {
    text_.DrawLabelled(painter, font8_, CounterAt.x(), CounterAt.y(), QString::fromLatin1(FramesDrawnLabel),
                       framesDrawn, CounterInk, opaque);
  }
}

void FrameRenderer::Release() {
  backBuffer = QImage();
  gridBitmap = QImage();
  released_ = true;
}

void FrameRenderer::FitMarkPictures(qreal ratio) {
  // The marks are fitted once per pixel ratio, nearest pixel, keeping their 16 colours: on a denser
  // screen they are enlarged as pixel art, not blurred. Every cell has the same size.
  const int width = qRound((cells_[0].Right - cells_[0].Left) * ratio);
  const int height = qRound((cells_[0].Bottom - cells_[0].Top) * ratio);
  xPicture_ = WithWhiteTransparent(XPicture().scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  oPicture_ = WithWhiteTransparent(OPicture().scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  xPicture_.setDevicePixelRatio(ratio);
  oPicture_.setDevicePixelRatio(ratio);
}

void FrameRenderer::DrawStatus(QPainter& painter, const MatchState& state, bool& opaque) {
  if (state.winner == -1) {
    if (state.matchStarted) {
      text_.Draw(painter, font10_, WaitingAt.x(), WaitingAt.y(),
                 QString::fromLatin1(state.xToMove ? WaitingOnXText : WaitingOnOText), Ink, opaque);
    } else {
      text_.Draw(painter, font14_, ChallengeAt.x(), ChallengeAt.y(), QString::fromLatin1(ChallengeText), Ink, opaque);
    }
    return;
  }
  if (state.winner < 0 || state.winner > 2) return;
  opaque = false;
  text_.Draw(painter, font14_, ResultLeft[state.winner], ResultTop, QString::fromStdString(state.resultText), Ink,
             opaque);
  const QString gameOver = QString::fromLatin1(GameOverText);
  text_.Draw(painter, font14_, GameOverShadowAt.x(), GameOverShadowAt.y(), gameOver, Shadow, opaque);
  text_.Draw(painter, font14_, GameOverAt.x(), GameOverAt.y(), gameOver, Ink, opaque);
}

void FrameRenderer::DrawStatistics(QPainter& painter, const MatchState& state, int clientHeight, bool opaque) {
  for (const StatisticLine& line : StatisticLines) {
    text_.DrawLabelled(painter, font8_, line.x, clientHeight - line.fromBottom, QString::fromLatin1(line.label),
                       state.*line.value, Ink, opaque);
  }
}

}  // namespace quarnel
