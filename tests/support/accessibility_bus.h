#pragma once
// The screen reader's side of the accessibility bus, for the tests that hear
// the program as a screen reader does. Such a test runs itself again (its
// disabled child test) on a virtual X server (xvfb-run) in a D-Bus session of
// its own (dbus-run-session), where the session's accessibility bus and its
// registry start as they do on a desktop; the child starts the program in its
// own process, connects a listener of its own to that bus, registers for
// object events as a screen reader does and reads the values back over the
// bus. Skipped (with the reason) where the virtual X server, the session bus
// or the accessibility bus cannot start; every wait is bounded.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <string>

class QAccessibleInterface;
class QWidget;

namespace ostrevin::test::bus {

// The child's word that the bus could not be had here (the parent skips).
inline constexpr const char* kUnavailable = "ACCESSIBILITY-BUS-UNAVAILABLE: ";

// The parent: runs the disabled test `childTest` of this executable on a
// virtual X server in a D-Bus session of its own and reports its outcome as
// the calling test's (skipped where the bus cannot start there).
void runChildOnTheBus(const char* childTest, int timeoutMs = 240000);

// In the child: starts listening on the bus with `listener`, or ends the test
// there, skipped with kUnavailable and the reason (or failed where listening
// already failed an assertion).
#define OSTREVIN_LISTEN_ON_THE_BUS_OR_SKIP(listener)                                    \
  if (const QString unavailable_ = (listener).listen(); !unavailable_.isEmpty()) {      \
    if (HasFailure()) return;                                                         \
    GTEST_SKIP() << ::ostrevin::test::bus::kUnavailable << unavailable_.toStdString(); \
  }

// One event as it came over the bus.
struct BusEvent {
  QString member;  // PropertyChange, StateChanged, TextCaretMoved, TextSelectionChanged, Focus
  QString kind;    // accessible-description, accessible-value, showing, ...
  int detail1 = 0;
  QVariant data;   // the event's value (a description's text)
  QString path;    // the object it is about
};

// What was heard, for a failure's message.
std::string describe(const QVector<BusEvent>& events);

// A connection of its own to the accessibility bus that has registered for
// the object (property, state, caret and selection) and focus events, as a
// screen reader does, and keeps what arrives.
class Listener : public QObject {
  Q_OBJECT
 public:
  QVector<BusEvent> events;
  QDBusConnection bus{QString()};
  QString appService;  // the program's name on the bus, learnt from its events

  // Connects to this session's accessibility bus, registers as a screen
  // reader and waits until a name change of a widget of this process comes
  // back over the bus. Empty when it did; otherwise why the bus cannot be had
  // here (the child then skips with kUnavailable and the reason). A failure
  // of the program's own side is a test failure.
  QString listen();

  // A property of an object of the program, read over the bus.
  QVariant property(const QString& path, const char* interface, const char* name);

  // What assistive technology does to an object of the program, over the
  // bus; each is true when the program answered the call with success.
  // Runs the object's action of the name the program gives it ("Toggle",
  // "Press", "ShowMenu", "SetFocus"); false when it has none of that name.
  bool doAction(const QString& path, const QString& name);
  // Runs the object's action of the index, whatever the program calls it,
  // also where it offers none (the program then answers false).
  bool doActionAt(const QString& path, int index);
  // The names of the object's actions.
  QStringList actionNames(const QString& path);
  // Sets the whole text of an editable text.
  bool setTextContents(const QString& path, const QString& text);
  // Adds a row to a list's or table's selection, as assistive technology
  // selects a row (the current row stays where it was).
  bool selectRow(const QString& path, int row);
  // Takes a row from a list's or table's selection.
  bool deselectRow(const QString& path, int row);

 public Q_SLOTS:
  void onEvent(const QDBusMessage& message);
};

// Lets events through until done() holds or the time is up.
bool waitFor(const std::function<bool()>& done, int ms);
// Lets run what the program has queued until now (what it does once it has
// answered a call): a call queued behind it has run (a failure after 20 s).
void letQueuedRun();
// A value of the settings file as it was saved ("" when the key is missing).
QString savedValue(const QByteArray& ini, const QString& key);
// The program's windows that show, besides the main window (name and class each).
QStringList otherWindowsShown(QWidget* main);

// A call on the accessibility bus whose answer is awaited with the events let
// through (the program answers from this very thread), for at most ms.
QDBusMessage callOnBus(QDBusConnection& bus, const QDBusMessage& call, int ms = 5000);

// The bus path of a widget's accessible object, as the program names it.
QString pathOf(QWidget* widget);
// The bus path of an accessible object (a menu item has no widget of its own).
QString pathOf(QAccessibleInterface* iface);
// The bus path of a menu bar's item (the action of a top menu, of an item in
// one or in one of its sub-menus), found as assistive technology finds it:
// from the menu bar's accessible object down ("" when it is not there).
QString menuItemPath(QWidget* menuBar, const QObject* action);

}  // namespace ostrevin::test::bus
