#pragma once
// The main window's client area, 392 x 346 below the menu bar. It only shows the last finished frame,
// says in words what that frame shows (for assistive technology), and passes paint requests and
// pointer events on to the window through the handlers it was given; it knows nothing else of it.

#include <functional>

#include <QPoint>
#include <QWidget>

#include "ui/main/BoardSpeech.h"

class QPainter;

namespace quarnel {

class BoardView final : public QWidget {
 public:
  // What the view hands on, each in its own event. at is in the view's coordinates.
  struct Handlers {
    std::function<void(QPainter& painter)> paint;
    std::function<void(Qt::KeyboardModifiers shift, QPoint at)> pointerMoved;
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at)> pointerReleased;
  };

  // parent: the window that shows the view and answers its handlers.
  BoardView(QWidget& parent, Handlers handlers);

  // The words of the last finished frame; DrawFrame keeps it up to date.
  BoardSpeech& Speech() { return speech_; }
  const BoardSpeech& Speech() const { return speech_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Handlers handlers_;
  BoardSpeech speech_;
};

}  // namespace quarnel
