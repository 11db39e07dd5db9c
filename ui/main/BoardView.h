#pragma once
// The main window's client area, 392 x 346 below the menu bar. It only shows the last finished frame,
// says in words what that frame shows (for assistive technology), and passes paint requests and
// pointer events on to the window.

#include <QWidget>

#include "ui/main/BoardSpeech.h"

namespace quarnel {

class TQRNForm;

class BoardView final : public QWidget {
 public:
  explicit BoardView(TQRNForm& form);

  // The words of the last finished frame; DrawFrame keeps it up to date.
  BoardSpeech& Speech() { return speech_; }
  const BoardSpeech& Speech() const { return speech_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TQRNForm& form_;
  BoardSpeech speech_;
};

}  // namespace quarnel
