#include "platform/gui/accessible_windows.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace ostrevin::platform {

namespace {

constexpr const char* kRoleProperty = "ostrevinAccessibleRole";

// Asked first with the most derived class name of every object that gets an
// accessible interface: it answers for the marked windows only, so every
// other widget keeps what Qt gives it.
QAccessibleInterface* markedWindow(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget || className != QLatin1String(object->metaObject()->className())) return nullptr;
  const QVariant role = widget->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  // A window's name is its title (QAccessibleWidget reads it for a window).
  return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void setAccessibleWindowRole(QWidget* window, QAccessible::Role role) {
  static const bool installed = [] {
    QAccessible::installFactory(&markedWindow);
    return true;
  }();
  (void)installed;
  window->setProperty(kRoleProperty, static_cast<int>(role));
}

}  // namespace ostrevin::platform
