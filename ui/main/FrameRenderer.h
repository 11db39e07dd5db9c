#pragma once
// Draws the main window's frames: a match state in, an image out. Every frame is built from nothing:
// black, the grid, the marks of the board, one status line, and, when switched on, the statistics and
// the frame counter. Nothing here knows of the window, the match flow or events; the window decides
// when a frame is drawn and shows it.

#include <cstdint>

#include <QFont>
#include <QImage>
#include <QSize>

#include "game/Board.h"
#include "game/MatchState.h"
#include "ui/main/BoardLayout.h"
#include "ui/main/TextPainter.h"

class QPainter;

namespace quarnel {

class FrameRenderer {
 public:
  // board: where the grid and the cells lie; the grid picture is enlarged to boardRect, and each mark
  // picture is stretched into its cell's rectangle.
  explicit FrameRenderer(const BoardLayout& board);

  // Draws state as a whole frame of size window pixels into backBuffer, at ratio device pixels per window
  // pixel (ratio > 0): text and lines at that density, the 16-colour pictures enlarged as pixel art; at
  // ratio 1 nothing is scaled at all. framesDrawn is the number the frame counter shows. Must not be
  // called after Release.
  void Draw(const MatchState& state, std::int32_t framesDrawn, QSize size, qreal ratio);

  // Frees backBuffer and gridBitmap for good.
  void Release();
  bool Released() const { return released_; }

  QImage backBuffer;  // the last frame: size x ratio device pixels, 32 bits per pixel
  QImage gridBitmap;  // the grid enlarged to the board's size, white transparent

 private:
  // Fits the mark pictures to the cells at ratio device pixels per window pixel.
  void FitMarkPictures(qreal ratio);
  // opaque: whether texts fill their box with black first; a result turns it off to the end of the frame.
  void DrawStatus(QPainter& painter, const MatchState& state, bool& opaque);
  void DrawStatistics(QPainter& painter, const MatchState& state, int clientHeight, bool opaque);

  Rect board_;
  Rect cells_[CellCount];
  QImage xPicture_;  // already fitted to the cells at the last frame's pixel ratio, white transparent
  QImage oPicture_;
  QFont font8_;  // the stand-in face at 8, 10 and 14 points
  QFont font10_;
  QFont font14_;
  TextPainter text_;
  bool released_ = false;
};

}  // namespace quarnel
