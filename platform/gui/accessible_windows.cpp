#include "platform/gui/accessible_windows.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

namespace ostrevin::platform {

namespace {

constexpr const char* kRoleProperty = "ostrevinAccessibleRole";
constexpr const char* kControlRoleProperty = "ostrevinControlRole";
constexpr const char* kParkedProperty = "ostrevinParked";
constexpr const char* kValueProperty = "ostrevinAccessibleValue";
constexpr const char* kValueTextProperty = "ostrevinAccessibleValueText";

std::function<void(QWidget*, const QString&)>& announcementWatcher() {
  static std::function<void(QWidget*, const QString&)> watcher;
  return watcher;
}

bool parked(const QWidget* widget) { return widget->property(kParkedProperty).toBool(); }

// A control's widget as the form binder describes it: its role (or the
// one Qt gives its kind of widget), its name, and for a progress bar its
// value; one that is parked says it is invisible and off the screen.
class ControlAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  ControlAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
      if (auto* label = qobject_cast<const QLabel*>(widget())) return label->text();
    }
    if (t == QAccessible::Value && role() == QAccessible::ProgressBar)
      return widget()->property(kValueTextProperty).toString();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (parked(widget())) {
      s.invisible = true;
      s.offscreen = true;
    }
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface && role() == QAccessible::ProgressBar)
      return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QVariant currentValue() const override { return widget()->property(kValueProperty).toInt(); }
  void setCurrentValue(const QVariant&) override {}  // it shows the run's progress only
  QVariant maximumValue() const override { return 100; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }
};

// Qt's role for a widget whose own interface is replaced because it is parked.
QAccessible::Role ownRole(QWidget* widget) {
  if (widget->inherits("QCheckBox")) return QAccessible::CheckBox;
  if (widget->inherits("QRadioButton")) return QAccessible::RadioButton;
  if (widget->inherits("QAbstractButton")) return QAccessible::Button;
  if (widget->inherits("QLineEdit") || widget->inherits("QPlainTextEdit")) return QAccessible::EditableText;
  if (widget->inherits("QComboBox")) return QAccessible::ComboBox;
  if (widget->inherits("QAbstractItemView")) return QAccessible::List;
  if (widget->inherits("QLabel")) return QAccessible::StaticText;
  return QAccessible::Client;
}

// Asked first with the most derived class name of every object that gets an
// accessible interface: it answers for the marked windows and for the
// controls' widgets with a role of ours or parked, so every other widget
// keeps what Qt gives it.
QAccessibleInterface* markedWidget(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget || className != QLatin1String(object->metaObject()->className())) return nullptr;
  const QVariant role = widget->property(kRoleProperty);
  // A window's name is its title (QAccessibleWidget reads it for a window).
  if (role.isValid()) return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
  const QVariant controlRole = widget->property(kControlRoleProperty);
  if (!controlRole.isValid()) return nullptr;
  const auto r = static_cast<QAccessible::Role>(controlRole.toInt());
  if (r != QAccessible::NoRole) return new ControlAccessible(widget, r);
  if (parked(widget)) return new ControlAccessible(widget, ownRole(widget));
  return nullptr;
}

void installFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(&markedWidget);
    return true;
  }();
  (void)installed;
}

// The interface made for the widget (Qt may have made one as the widget was
// built or named) is dropped: the next question makes it as the widget now is.
void remake(QWidget* widget) {
  if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

}  // namespace

void setAccessibleWindowRole(QWidget* window, QAccessible::Role role) {
  installFactory();
  window->setProperty(kRoleProperty, static_cast<int>(role));
}

void setAccessibleControlRole(QWidget* widget, QAccessible::Role role) {
  installFactory();
  const QVariant now = widget->property(kControlRoleProperty);
  if (now.isValid() && now.toInt() == static_cast<int>(role)) return;
  widget->setProperty(kControlRoleProperty, static_cast<int>(role));
  remake(widget);
}

void setAccessibleParked(QWidget* widget, bool on) {
  if (parked(widget) == on) return;
  widget->setProperty(kParkedProperty, on);
  // Qt's own interface cannot tell it: the widget's interface is made anew
  // (one of ours while parked, Qt's own again once it shows).
  if (widget->property(kControlRoleProperty).toInt() == QAccessible::NoRole) remake(widget);
}

void watchAccessibleAnnouncements(std::function<void(QWidget*, const QString&)> watcher) {
  announcementWatcher() = std::move(watcher);
}

void setAccessibleProgress(QWidget* widget, int value, const QString& text, const QString& endState) {
  if (value < 0) value = widget->property(kValueProperty).toInt();
  const bool changed = widget->property(kValueProperty).toInt() != value ||
                       widget->property(kValueTextProperty).toString() != text;
  widget->setProperty(kValueProperty, value);
  widget->setProperty(kValueTextProperty, text);
  // Told while its window shows (not as the window is built); a caption
  // hidden for the next run is told too, as the value going back to 0.
  const bool told = widget->window()->isVisible();
  if (changed && told) {
    if (announcementWatcher()) announcementWatcher()(widget, text);
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
  }
  // The end state reaches the bus as the description with its change event
  // (the widget sends it as the description changes).
  if (widget->accessibleDescription() != endState) {
    if (told && !endState.isEmpty() && announcementWatcher()) announcementWatcher()(widget, endState);
    widget->setAccessibleDescription(endState);
  }
}

}  // namespace ostrevin::platform
