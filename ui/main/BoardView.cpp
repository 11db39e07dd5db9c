#include "ui/main/BoardView.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace quarnel {

namespace {

// The board as assistive technology sees it: a drawing area whose name and description are the words of
// the last frame, made when asked for.
class BoardAccessible final : public QAccessibleWidget {
 public:
  explicit BoardAccessible(BoardView* view) : QAccessibleWidget(view, QAccessible::Canvas), view_(view) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return view_->Speech().Name();
    if (t == QAccessible::Description) return view_->Speech().Description();
    return QAccessibleWidget::text(t);
  }

 private:
  BoardView* view_;
};

QAccessibleInterface* BoardAccessibleFactory(const QString&, QObject* object) {
  auto* view = dynamic_cast<BoardView*>(object);
  return view != nullptr ? new BoardAccessible(view) : nullptr;
}

}  // namespace

BoardView::BoardView(QWidget& parent, Handlers handlers) : QWidget(&parent), handlers_(std::move(handlers)) {
  [[maybe_unused]] static const bool factoryInstalled = [] {
    QAccessible::installFactory(&BoardAccessibleFactory);
    return true;
  }();
  setMouseTracking(true);  // moves without a pressed button decide the pointer shape too
  setAttribute(Qt::WA_OpaquePaintEvent);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(false);
  // The one thing in the window that can hold the keyboard focus, so that a screen reader lands on the
  // board and reads what it says; keys it does not use go on to the window.
  setFocusPolicy(Qt::StrongFocus);
}

void BoardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  handlers_.paint(painter);
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
  handlers_.pointerMoved(event->modifiers(), event->position().toPoint());
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
  handlers_.pointerReleased(event->button(), event->modifiers(), event->position().toPoint());
}

}  // namespace quarnel
