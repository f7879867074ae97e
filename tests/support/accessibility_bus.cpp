/*
 * This is the screen reader's side of the accessibility bus for the tests. The parent half runs a
 * child test under dbus-run-session on the virtual display and turns the child's output into a
 * pass, a failure or a skip. In the child, a Listener gets the bus address from the session's
 * org.a11y.Bus launcher and opens a connection of its own. It subscribes to the AT-SPI object and
 * focus signals, registers those events with the registry, and then proves a round trip by
 * changing a label's accessible name until an event comes back. The program's service name is
 * learnt from that first event. All later property and action calls go to that service over the
 * same connection through callOnBus. listen() must therefore succeed first, since bus and
 * appService are empty before it.
 */
#include "tests/support/accessibility_bus.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>

#include "tests/support/display_input_gui.h"

namespace ostrevin::test::bus {

namespace {
// Shorthand that turns a UTF-8 literal into a QString.
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

void runChildOnTheBus(const char* childTest, int timeoutMs) {
  const QString dbusSession = QStandardPaths::findExecutable(u("dbus-run-session"));
  if (dbusSession.isEmpty()) GTEST_SKIP() << "dbus-run-session is not installed (scripts/setup.sh installs it)";
  // Accessibility is forced on for the child, and the caller's session and accessibility bus
  // addresses are removed so that the child only sees the fresh session that dbus-run-session
  // starts in front of it.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), u("1"));
  env.remove(u("DBUS_SESSION_BUS_ADDRESS"));
  env.remove(u("AT_SPI_BUS_ADDRESS"));
  const Display_Child child = Run_On_Virtual_Display(childTest, timeoutMs, {dbusSession, u("--")}, env);
  if (!child.started) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it)";
  const QByteArray& said = child.said;
  if (!child.ended) FAIL() << "the run on the virtual X server did not end in time: " << said.toStdString();
  // A child that could not get the bus prints kUnavailable with its reason, and the parent then
  // skips too. The reason quoted is up to 300 characters from the marker, or from the start when
  // the skip comes from an xvfb-run error with a nonzero exit code.
  const qsizetype unavailable = said.indexOf(kUnavailable);
  if (unavailable >= 0 || (child.exitCode != 0 && said.contains("xvfb-run: error")))
    GTEST_SKIP() << "the accessibility bus cannot start here: "
                 << said.mid(unavailable < 0 ? 0 : unavailable).left(300).trimmed().toStdString();
  EXPECT_EQ(child.exitCode, 0) << said.toStdString();
  // The summary line is checked as well as the exit code, because a child that skipped or matched
  // no test also exits with 0.
  EXPECT_TRUE(said.contains("[  PASSED  ] 1 test.")) << said.toStdString();
}

std::string describe(const QVector<BusEvent>& events) {
  QStringList lines;
  // One line per event: member, kind, detail1, the value's type name and value, then the object's
  // path.
  for (const BusEvent& e : events)
    lines << e.member + QLatin1Char(' ') + e.kind + QLatin1Char(' ') + QString::number(e.detail1) + QLatin1Char(' ') +
                 QString::fromLatin1(e.data.typeName()) + QLatin1Char('=') + e.data.toString() + QLatin1Char(' ') +
                 e.path;
  return lines.join(QLatin1Char('\n')).toStdString();
}

void Listener::onEvent(const QDBusMessage& message) {
  BusEvent e;
  e.member = message.member();
  e.path = message.path();
  const QVariantList args = message.arguments();
  if (!args.isEmpty()) e.kind = args.value(0).toString();
  // The AT-SPI event arguments are kind, detail1, detail2 and the value; detail2 at index 2 is not
  // kept.
  if (args.size() > 1) e.detail1 = args.value(1).toInt();
  if (args.size() > 3) {
    // The value may come wrapped once more (a variant in the variant).
    e.data = args.value(3).value<QDBusVariant>().variant();
    if (e.data.canConvert<QDBusVariant>()) e.data = e.data.value<QDBusVariant>().variant();
    // A structured value arrives as a QDBusArgument, which cannot be printed, so only its D-Bus
    // signature is kept.
    if (e.data.userType() == qMetaTypeId<QDBusArgument>()) {
      const QDBusArgument inner = e.data.value<QDBusArgument>();
      e.data = inner.currentSignature();
    }
  }
  // The first event from a sender other than this listener's own connection names the program's
  // service; later events never change it.
  if (appService.isEmpty() && message.service() != bus.baseService()) appService = message.service();
  events << e;
}

QString Listener::listen() {
  if (QGuiApplication::platformName() != u("xcb")) {
    ADD_FAILURE() << "run by the parent test on the virtual X server only";
    return u("not on the virtual X server");
  }
  // The accessibility bus of this session, as a screen reader finds it.
  QDBusInterface launcher(u("org.a11y.Bus"), u("/org/a11y/bus"), u("org.a11y.Bus"), QDBusConnection::sessionBus());
  launcher.setTimeout(10000);
  const QDBusReply<QString> address = launcher.call(u("GetAddress"));
  if (!address.isValid() || address.value().isEmpty()) return u("no accessibility bus: ") + address.error().message();
  bus = QDBusConnection::connectToBus(address.value(), u("screen-reader"));
  if (!bus.isConnected()) return u("cannot connect to ") + address.value();
  bool connected = true;
  // An empty service and path match any sender and object. Because of &=, every connect is still
  // attempted, and any single failure makes the result false.
  for (const char* member : {"PropertyChange", "StateChanged", "TextCaretMoved", "TextSelectionChanged"})
    connected &= bus.connect(QString(), QString(), u("org.a11y.atspi.Event.Object"), u(member), this,
                             SLOT(onEvent(QDBusMessage)));
  connected &=
      bus.connect(QString(), QString(), u("org.a11y.atspi.Event.Focus"), u("Focus"), this, SLOT(onEvent(QDBusMessage)));
  if (!connected) return u("cannot listen for the bus's events");
  // Registered as a screen reader registers: the registry tells the program,
  // which from then on sends these events.
  for (const char* event : {"object:property-change", "object:state-changed", "object:text-caret-moved",
                            "object:text-selection-changed", "focus:"}) {
    // Each event name is registered with the registry together with an empty list and an empty
    // string; a reply that is not a success means the bus cannot be used here.
    QDBusMessage reg = QDBusMessage::createMethodCall(u("org.a11y.atspi.Registry"), u("/org/a11y/atspi/registry"),
                                                      u("org.a11y.atspi.Registry"), u("RegisterEvent"));
    reg << u(event) << QStringList() << QString();
    const QDBusMessage reply = callOnBus(bus, reg, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage) return u("the registry did not answer: ") + reply.errorMessage();
  }
  // QAccessible::isActive() turns true once the program's bridge is up; without it no event could
  // reach the listener.
  if (!waitFor([] { return QAccessible::isActive(); }, 10000)) {
    ADD_FAILURE() << "the program's bridge to the bus did not become active";
    return u("no bridge");
  }
  // The round trip: a name change of a shown widget reaches the listener; the
  // event names the object, and the name is read over the bus.
  QLabel probe(u("probe"));
  probe.show();
  int round = 0;
  // Each poll gives the label a new numbered name so that every attempt is a real change. Polling
  // stops at the first event heard, whatever its kind, which is then checked to be the name
  // change.
  const bool heard = waitFor(
      [&] {
        if (!events.isEmpty()) return true;
        probe.setAccessibleName(u("probe ") + QString::number(++round));
        return false;
      },
      15000);
  if (!heard || appService.isEmpty()) {
    ADD_FAILURE() << "a name change did not reach the bus";
    return u("no round trip");
  }
  EXPECT_EQ(events.front().kind, u("accessible-name")) << describe(events);
  // The name is read back over the bus through the event's path, which proves that the path names
  // the label.
  EXPECT_TRUE(property(events.front().path, "org.a11y.atspi.Accessible", "Name").toString().startsWith(u("probe ")));
  probe.hide();
  // Clearing the events lets each test start with only what happens after the round trip.
  events.clear();
  return {};
}

// Gives an empty QVariant on an error, a timeout or a reply without arguments; otherwise the
// variant that Get answers with is unwrapped.
QVariant Listener::property(const QString& path, const char* interface, const char* name) {
  QDBusMessage get = QDBusMessage::createMethodCall(appService, path, u("org.freedesktop.DBus.Properties"), u("Get"));
  get << u(interface) << u(name);
  const QDBusMessage reply = callOnBus(bus, get);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().front().value<QDBusVariant>().variant();
}

namespace {

// A call of a method of an object of the program whose answer is a truth.
bool answersTrue(Listener& l, const QString& path, const char* interface, const char* method, const QVariantList& args) {
  QDBusMessage call = QDBusMessage::createMethodCall(l.appService, path, u(interface), u(method));
  call.setArguments(args);
  const QDBusMessage reply = callOnBus(l.bus, call);
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() && reply.arguments().front().toBool();
}

}  // namespace

QStringList Listener::actionNames(const QString& path) {
  QStringList names;
  // A failed NActions read gives a count of 0 and so an empty list. A failed GetName gives an
  // empty string in its place, which keeps the list's indexes equal to the action indexes.
  const int count = property(path, "org.a11y.atspi.Action", "NActions").toInt();
  for (int i = 0; i < count; ++i) {
    QDBusMessage call = QDBusMessage::createMethodCall(appService, path, u("org.a11y.atspi.Action"), u("GetName"));
    call << i;
    const QDBusMessage reply = callOnBus(bus, call);
    names << (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                  ? reply.arguments().front().toString()
                  : QString());
  }
  return names;
}

bool Listener::doAction(const QString& path, const QString& name) {
  // The names are fetched again on each call, and the first action of that name is run.
  const qsizetype index = actionNames(path).indexOf(name);
  return index >= 0 && doActionAt(path, static_cast<int>(index));
}

bool Listener::doActionAt(const QString& path, int index) {
  return answersTrue(*this, path, "org.a11y.atspi.Action", "DoAction", {index});
}

bool Listener::setTextContents(const QString& path, const QString& text) {
  return answersTrue(*this, path, "org.a11y.atspi.EditableText", "SetTextContents", {text});
}

bool Listener::selectRow(const QString& path, int row) {
  return answersTrue(*this, path, "org.a11y.atspi.Table", "AddRowSelection", {row});
}

bool Listener::deselectRow(const QString& path, int row) {
  return answersTrue(*this, path, "org.a11y.atspi.Table", "RemoveRowSelection", {row});
}

bool waitFor(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  // done() is tested before the deadline, so a condition that already holds returns true even with
  // ms of 0; each round lets events run for up to 20 ms.
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void letQueuedRun() {
  bool reached = false;
  // The lambda is queued behind everything already posted, so once it has run, all that was queued
  // before it has run too.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
  EXPECT_TRUE(waitFor([&reached] { return reached; }, 20000));
}

QString savedValue(const QByteArray& ini, const QString& key) {
  // The file is split on CRLF only, and the first line starting with key followed by '=' wins; for
  // the key Width, the line "Width=640" gives "640", while "WidthMax=1" does not match.
  for (const QString& line : QString::fromUtf8(ini).split(u("\r\n")))
    if (line.startsWith(key + u("="))) return line.mid(key.size() + 1);
  return {};
}

QStringList otherWindowsShown(QWidget* main) {
  QStringList shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != main && w->isVisible()) shown << w->objectName() + u(" ") + QString::fromLatin1(w->metaObject()->className());
  return shown;
}

QDBusMessage callOnBus(QDBusConnection& bus, const QDBusMessage& call, int ms) {
  QDBusPendingCall pending = bus.asyncCall(call, ms);
  // The wait runs 500 ms past the call's own timeout so that the D-Bus timeout error arrives as
  // the reply. A call still unfinished gives a default QDBusMessage, whose type is not
  // ReplyMessage, so callers treat it as a failure.
  waitFor([&] { return pending.isFinished(); }, ms + 500);
  return pending.isFinished() ? pending.reply() : QDBusMessage();
}

QString pathOf(QWidget* widget) { return pathOf(QAccessible::queryAccessibleInterface(widget)); }

QString menuItemPath(QWidget* menuBar, const QObject* action) {
  // A depth-first walk over the accessible children that returns the first object whose QObject is
  // the action; null children are skipped.
  std::function<QString(QAccessibleInterface*)> walk = [&](QAccessibleInterface* parent) -> QString {
    for (int i = 0; i < parent->childCount(); ++i) {
      QAccessibleInterface* child = parent->child(i);
      if (!child) continue;
      if (child->object() == action) return pathOf(child);
      if (const QString found = walk(child); !found.isEmpty()) return found;
    }
    return {};
  };
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(menuBar);
  return bar ? walk(bar) : QString();
}

QString pathOf(QAccessibleInterface* iface) {
  // The path is built from QAccessible::uniqueId under the AT-SPI accessible prefix; a null
  // interface gives an empty string.
  return iface ? u("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(iface)) : QString();
}

}  // namespace ostrevin::test::bus
