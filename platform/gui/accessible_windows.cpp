#include "platform/gui/accessible_windows.h"

#include <QAbstractItemView>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace ostrevin::platform {

namespace {

constexpr const char* kRoleProperty = "ostrevinAccessibleRole";
constexpr const char* kControlRoleProperty = "ostrevinControlRole";
constexpr const char* kParkedProperty = "ostrevinParked";
constexpr const char* kValueProperty = "ostrevinAccessibleValue";
constexpr const char* kValueTextProperty = "ostrevinAccessibleValueText";
constexpr const char* kStateWithheldProperty = "ostrevinStateWithheld";
constexpr const char* kMenuItemProperty = "ostrevinMenuItem";

std::function<void(QWidget*, const QString&)>& announcementWatcher() {
  static std::function<void(QWidget*, const QString&)> watcher;
  return watcher;
}

bool parked(const QWidget* widget) { return widget->property(kParkedProperty).toBool(); }

QHash<const QWidget*, Accessible_Action_Road>& actionRoads() {
  static QHash<const QWidget*, Accessible_Action_Road> roads;
  return roads;
}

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
  QStringList actionNames() const override {
    // A widget that takes no action offers none, its focus included.
    if (takesNoAction(widget())) return {};
    QStringList names;
    if (widget()->isEnabled() && actionRoads().contains(widget())) {
      switch (role()) {
        case QAccessible::Button:
        case QAccessible::ButtonDropDown:
          names << pressAction();
          break;
        case QAccessible::ButtonMenu:
          names << pressAction() << showMenuAction();
          break;
        default:
          break;
      }
    }
    return names + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (takesNoAction(widget())) return;
    if ((action != pressAction() && action != showMenuAction()) || !actionNames().contains(action)) {
      QAccessibleWidget::doAction(action);
      return;
    }
    // Taken once the call that asked for it has been answered (the action's
    // handlers may open a modal window), unless the widget has come to take
    // no action meanwhile.
    QMetaObject::invokeMethod(
        widget(),
        [w = QPointer<QWidget>(widget()), action] {
          if (!w || !w->isEnabled() || takesNoAction(w)) return;
          if (const Accessible_Action_Road road = actionRoads().value(w); road) road(action);
        },
        Qt::QueuedConnection);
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

// ---- Menu items ----

// The menu or menu bar that shows the action.
QWidget* menuOwner(const QAction* action) {
  for (QObject* o : action->associatedObjects())
    if (qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o)) return static_cast<QWidget*>(o);
  return nullptr;
}

// The item and every menu above it up to the menu bar are shown and enabled.
bool withinReach(QAction* action) {
  while (action) {
    if (!action->isVisible() || !action->isEnabled()) return false;
    auto* menu = qobject_cast<QMenu*>(menuOwner(action));
    action = menu ? menu->menuAction() : nullptr;
  }
  return true;
}

// A caption without its access-key marks ("&&" is an ampersand).
QString withoutAccessKey(const QString& caption) {
  QString out;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    out += caption.at(i);
  }
  return out;
}

// The key of a caption's access key ("Alt+F"), or "".
QString accessKeyOf(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption.at(i) != QLatin1Char('&')) continue;
    if (caption.at(i + 1) != QLatin1Char('&'))
      return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + caption.at(i + 1);
    ++i;
  }
  return {};
}

// A menu item as Qt's own interface tells it (its caption, check mark,
// place and sub-menu), whose actions are taken once the bus's call that
// asked for them has been answered, and only while the item is within reach
// and takes actions (takesNoAction).
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuItemAccessible(QWidget* owner, QAction* action) : m_owner(owner), m_action(action) {}

  bool isValid() const override { return m_owner && m_action; }
  QObject* object() const override { return m_action; }
  QWindow* window() const override {
    for (QWidget* w = m_owner; w; w = w->parentWidget())
      if (QWindow* handle = w->windowHandle()) return handle;
    return nullptr;
  }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_owner); }
  QAccessibleInterface* child(int index) const override {
    QMenu* sub = index == 0 ? QMenu::menuInAction(m_action) : nullptr;
    return sub ? QAccessible::queryAccessibleInterface(sub) : nullptr;
  }
  int childCount() const override { return QMenu::menuInAction(m_action) ? 1 : 0; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->role() == QAccessible::PopupMenu && child->object() == QMenu::menuInAction(m_action) ? 0
                                                                                                                : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* sub = child(0);
    return sub && sub->rect().contains(x, y) ? sub : nullptr;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return withoutAccessKey(m_action->text());
    if (t == QAccessible::Accelerator) {
      const QKeySequence key = m_action->shortcut();
      return key.isEmpty() ? accessKeyOf(m_action->text()) : key.toString();
    }
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    QRect r;
    if (auto* bar = qobject_cast<QMenuBar*>(m_owner.data()))
      r = bar->actionGeometry(m_action).translated(bar->mapToGlobal(QPoint(0, 0)));
    else if (auto* menu = qobject_cast<QMenu*>(m_owner.data()))
      r = menu->actionGeometry(m_action).translated(menu->mapToGlobal(QPoint(0, 0)));
    return r;
  }
  QAccessible::Role role() const override {
    return m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!m_owner->testAttribute(Qt::WA_WState_Visible) || !m_action->isVisible()) s.invisible = true;
    if (auto* menu = qobject_cast<QMenu*>(m_owner.data()); menu && menu->activeAction() == m_action) s.focused = true;
    if (auto* bar = qobject_cast<QMenuBar*>(m_owner.data()); bar && bar->activeAction() == m_action) s.focused = true;
    if (m_owner->style()->styleHint(QStyle::SH_Menu_MouseTracking)) s.hotTracked = true;
    if (m_action->isSeparator() || !m_action->isEnabled()) s.disabled = true;
    if (m_action->isChecked()) s.checked = true;
    if (m_action->isCheckable()) s.checkable = true;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override {
    if (!isValid() || m_action->isSeparator() || !withinReach(m_action) || takesNoAction(m_action.data())) return {};
    return {QMenu::menuInAction(m_action) ? showMenuAction() : pressAction()};
  }
  void doAction(const QString& name) override {
    if (!actionNames().contains(name)) return;
    QMetaObject::invokeMethod(
        m_action,
        [owner = m_owner, action = m_action, name] {
          if (!owner || !action || !withinReach(action) || takesNoAction(action.data())) return;
          if (name == pressAction()) {
            action->trigger();
            return;
          }
          QMenu* sub = QMenu::menuInAction(action);
          if (sub && sub->isVisible())
            sub->hide();
          else if (auto* bar = qobject_cast<QMenuBar*>(owner.data()))
            bar->setActiveAction(action);
          else if (auto* menu = qobject_cast<QMenu*>(owner.data()))
            menu->setActiveAction(action);
        },
        Qt::QueuedConnection);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QWidget> m_owner;
  QPointer<QAction> m_action;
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
// accessible interface: it answers for the marked windows, for the controls'
// widgets with a role of ours or parked and for the menu items of the menu
// bars the binder builds, so every other object keeps what Qt gives it.
QAccessibleInterface* markedWidget(const QString& className, QObject* object) {
  if (auto* action = qobject_cast<QAction*>(object)) {
    if (className != QLatin1String(object->metaObject()->className()) || !action->property(kMenuItemProperty).toBool())
      return nullptr;
    QWidget* owner = menuOwner(action);
    return owner ? new MenuItemAccessible(owner, action) : nullptr;
  }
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

// ---- What goes out to the accessibility bus ----
//
// Every accessibility event of the program passes tell() on its way to Qt's
// bridge to the AT-SPI bus, which sends it as Qt 6.4 has it, except for:
//
// - A name or description change. The bridge sends it with the object itself
//   as the event's value, where a screen reader takes the new text (Orca:
//   "bad content sent to speak()", and says nothing) and the reader's cache
//   of the name takes it too. It goes out here as the bridge's own event, on
//   the bridge's own connection (so that it comes from the program), with the
//   new text as its value.
// - A change of the enabled state of a widget that does not show (hidden, or
//   parked outside its window). A reader cannot meet it, and the lock of a
//   run would otherwise tell it of every hidden and measuring control of the
//   window at once, a flood in which Orca drops what follows. The widget's
//   state is told when it shows again (withheld in between), so that nothing
//   the reader keeps of it stays behind.
// - The focus of a list's row while the keys are at another widget of the
//   list's window, the active one. Qt 6.4's list tells a row's focus
//   whenever its current row changes, also when the program moves it in a
//   list the user is not in (the language filter's other list, whose rows a
//   move rebuilt); a reader would take the focus there, away from the keys.
//   (A list that sets its row before its window is active, as the recent
//   folders' list does as it opens, is told as ever.)
// - A table's model change: Qt has applied it to the table's interface before
//   the event comes here, and the bridge does nothing with it; handed on it
//   would be applied a second time.

constexpr const char* kBusConnection = "a11y";  // the name of the bridge's connection
constexpr const char* kObjectPathRoot = "/org/a11y/atspi/accessible/root";
constexpr const char* kObjectPathPrefix = "/org/a11y/atspi/accessible/";

// An AT-SPI object reference (bus name, object path), as the bridge marshals it.
struct SpiReference {
  QString service;
  QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& argument, const SpiReference& reference) {
  argument.beginStructure();
  argument << reference.service << reference.path;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SpiReference& reference) {
  argument.beginStructure();
  argument >> reference.service >> reference.path;
  argument.endStructure();
  return argument;
}

void tell(QAccessibleEvent* event);

// Hands the event to the platform's bridge as it is.
void handOn(QAccessibleEvent* event) {
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(&tell);
}

// The object's path on the bus, as the bridge names it.
QString busPath(QAccessibleInterface* iface) {
  if (iface->role() == QAccessible::Application) return QString::fromLatin1(kObjectPathRoot);
  return QString::fromLatin1(kObjectPathPrefix) + QString::number(QAccessible::uniqueId(iface));
}

// Sends a name or description change with its new text; false when the
// bridge has no connection to the bus (nothing listens then).
bool sendWithText(QAccessibleEvent* event) {
  QDBusConnection bus(QString::fromLatin1(kBusConnection));
  QAccessibleInterface* iface = event->accessibleInterface();
  if (!bus.isConnected() || !iface || !iface->isValid()) return false;
  const bool name = event->type() == QAccessible::NameChanged;
  QDBusMessage signal = QDBusMessage::createSignal(busPath(iface), QStringLiteral("org.a11y.atspi.Event.Object"),
                                                   QStringLiteral("PropertyChange"));
  signal << QString::fromLatin1(name ? "accessible-name" : "accessible-description") << 0 << 0
         << QVariant::fromValue(QDBusVariant(iface->text(name ? QAccessible::Name : QAccessible::Description)))
         << QVariant::fromValue(SpiReference{bus.baseService(), QDBusObjectPath(QString::fromLatin1(kObjectPathRoot))});
  return bus.send(signal);
}

bool showsToReaders(const QWidget* widget) { return widget->isVisible() && !parked(widget); }

// A change of the enabled state alone, of a widget that does not show.
bool withholds(QAccessibleEvent* event) {
  QAccessible::State enabledOnly;
  enabledOnly.disabled = true;
  if (!(static_cast<QAccessibleStateChangeEvent*>(event)->changedStates() == enabledOnly)) return false;
  auto* widget = qobject_cast<QWidget*>(event->object());
  if (!widget || showsToReaders(widget)) return false;
  widget->setProperty(kStateWithheldProperty, true);
  return true;
}

// A widget that shows again tells the enabled state withheld while it did not.
void tellWithheldState(QWidget* widget) {
  if (!widget || !widget->property(kStateWithheldProperty).toBool() || !showsToReaders(widget)) return;
  widget->setProperty(kStateWithheldProperty, QVariant());
  QAccessible::State enabled;
  enabled.disabled = true;
  QAccessibleStateChangeEvent event(widget, enabled);
  handOn(&event);
}

// A row of a list told focused while the keys are at another widget of the
// list's window, the active one.
bool rowFocusElsewhere(QAccessibleEvent* event) {
  const auto* view = qobject_cast<const QAbstractItemView*>(event->object());
  if (!view || event->child() < 0 || !view->isActiveWindow()) return false;
  const QWidget* keys = QApplication::focusWidget();
  return keys && keys != view;
}

void tell(QAccessibleEvent* event) {
  // Nothing listens (no bridge to the bus): as it is.
  if (!QAccessible::isActive()) {
    handOn(event);
    return;
  }
  switch (event->type()) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
      if (sendWithText(event)) return;
      break;
    case QAccessible::StateChanged:
      if (withholds(event)) return;
      break;
    case QAccessible::ObjectShow:
      handOn(event);
      tellWithheldState(qobject_cast<QWidget*>(event->object()));
      return;
    case QAccessible::Focus:
      if (rowFocusElsewhere(event)) return;
      break;
    case QAccessible::TableModelChanged:
      return;
    default:
      break;
  }
  handOn(event);
}

void installFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(&markedWidget);
    qDBusRegisterMetaType<SpiReference>();
    QAccessible::installUpdateHandler(&tell);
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

bool blockedByModalWindow(const QWidget* widget) {
  const QWindow* modal = QGuiApplication::modalWindow();
  if (!widget || !modal) return false;
  // A pop-up belongs to the window that opened it (Qt never blocks a pop-up
  // itself, so that one opened before the modal window would act).
  const QWidget* top = widget->window();
  while (top->windowType() == Qt::Popup && top->parentWidget()) top = top->parentWidget()->window();
  const QWindow* own = top->windowHandle();
  // Qt asks the modal windows from the newest: the program's are all
  // application-modal, so the newest decides. A window it owns (a box over a
  // dialog) is not covered; one that has no native window yet is, once shown.
  if (own && (own == modal || modal->isAncestorOf(own, QWindow::IncludeTransients))) return false;
  if (modal->modality() == Qt::WindowModal)
    return own && own->isAncestorOf(modal, QWindow::IncludeTransients);
  return true;
}

bool underOpenPopup(const QWidget* widget) {
  const QWidget* popup = QApplication::activePopupWidget();
  if (!widget || !popup) return false;
  // A pop-up's own widgets act (a menu's items, a combo box's list), and so
  // does the widget whose own list is open.
  return widget->window()->windowType() != Qt::Popup && popup->parentWidget() != widget;
}

bool takesNoAction(const QWidget* widget) {
  if (!widget || !widget->isVisible() || parked(widget)) return true;
  return blockedByModalWindow(widget) || underOpenPopup(widget);
}

bool takesNoAction(const QAction* menuItem) {
  // The open menu that shows the item, else the menu bar below its closed menus.
  QWidget* at = menuItem ? menuOwner(menuItem) : nullptr;
  while (auto* menu = qobject_cast<QMenu*>(at)) {
    if (menu->isVisible()) break;
    at = menuOwner(menu->menuAction());
  }
  return takesNoAction(at);
}

void setAccessibleWindowRole(QWidget* window, QAccessible::Role role) {
  installFactory();
  window->setProperty(kRoleProperty, static_cast<int>(role));
}

void setAccessibleActionRoad(QWidget* widget, Accessible_Action_Road road) {
  if (!actionRoads().contains(widget))
    QObject::connect(widget, &QObject::destroyed, [widget] { actionRoads().remove(widget); });
  actionRoads().insert(widget, std::move(road));
}

void setAccessibleMenuItem(QAction* action) {
  installFactory();
  action->setProperty(kMenuItemProperty, true);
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
  if (!on) tellWithheldState(widget);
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
