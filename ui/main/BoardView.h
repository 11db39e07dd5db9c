#pragma once
// The main window's client area, 392 x 346 below the menu bar. It only shows the last finished frame and
// passes paint requests and pointer events on to the window.

#include <QWidget>

namespace quarnel {

class TQRNForm;

class BoardView final : public QWidget {
 public:
  explicit BoardView(TQRNForm& form);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TQRNForm& form_;
};

}  // namespace quarnel
