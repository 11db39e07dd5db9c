#include "platform/WindowRole.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace quarnel {

namespace {

constexpr const char* AnnouncedAsWindow = "quarnelAnnouncedAsWindow";

// Asked for every class of an object from the most derived up; it answers only at QWidget itself, so
// a subclass Qt knows better (QMainWindow, QDialog) has been described before it is reached.
QAccessibleInterface* WindowInterface(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || className != QLatin1String("QWidget") || !widget->isWindow() ||
      !widget->property(AnnouncedAsWindow).toBool()) {
    return nullptr;
  }
  // The name of a window's interface is its title.
  return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void AnnounceAsWindow(QWidget& window) {
  static const bool installed = [] {
    QAccessible::installFactory(&WindowInterface);
    return true;
  }();
  static_cast<void>(installed);
  window.setProperty(AnnouncedAsWindow, true);
}

}  // namespace quarnel
