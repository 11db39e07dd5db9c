/*
 * Centres a window on its screen's work area, and leaves it where it is when there is no screen.
 */
#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quarnel {

QPoint PlacedTopLeft(QRect frame, QRect available) {
  frame.moveCenter(available.center());
  // On an area from 0 to 999, a frame 1200 wide centres with its left at -100, which becomes 0.
  return {std::max(frame.left(), available.left()), std::max(frame.top(), available.top())};
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  window.move(PlacedTopLeft(window.frameGeometry(), screen->availableGeometry()));
}

}  // namespace quarnel
