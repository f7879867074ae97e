// What a screen reader hears of a run, through the real accessibility bus:
// the program runs on a virtual X server (xvfb-run) in a D-Bus session of its
// own (dbus-run-session), where the session's accessibility bus and its
// registry start as they do on a desktop; a listener of the test's own on
// that bus registers for object events as a screen reader does and reads the
// values back over the bus. A finished and a halted run tell their end state
// ("FINISHED", "INTERRUPTED") as the progress bar's description with its
// change event, every run starts at a value of 0, and a run that left a video
// unprocessed shows the failure picture, which the bus names for what it
// means. The recent-folder list opens on the box's folder, told as its
// focused entry, and each Down tells the entry it highlights. Skipped (with the reason) where the virtual X server, the session
// bus or the accessibility bus cannot start; every wait is bounded.
#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QListWidget>

#include "dialogs/view/recent_folders_view.h"
#include "forms/forms.h"
#include "mainwindow/run_button.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/media.h"

using namespace ostrevin;
using ostrevin::test::StartedProgram;

namespace {

const char* kChildTest = "AccessibilityBus.DISABLED_OnTheBus";
// The child's word that the bus could not be had here (the parent skips).
const char* kUnavailable = "ACCESSIBILITY-BUS-UNAVAILABLE: ";
const QString kFailureName = QStringLiteral("Process failed: videos were left unprocessed");

QString u(const char* s) { return QString::fromUtf8(s); }

// One event as it came over the bus.
struct BusEvent {
  QString member;  // PropertyChange, StateChanged
  QString kind;    // accessible-description, accessible-value, showing, ...
  int detail1 = 0;
  QVariant data;   // the event's value (a description's text)
  QString path;    // the object it is about
};

// The screen reader's side: a connection of its own to the accessibility bus
// that has registered for the object events and keeps what arrives.
class Listener : public QObject {
  Q_OBJECT
 public:
  QVector<BusEvent> events;
  QDBusConnection bus{QString()};
  QString appService;  // the program's name on the bus, learnt from its events

 public Q_SLOTS:
  void onEvent(const QDBusMessage& message) {
    BusEvent e;
    e.member = message.member();
    e.path = message.path();
    const QVariantList args = message.arguments();
    if (!args.isEmpty()) e.kind = args.value(0).toString();
    if (args.size() > 1) e.detail1 = args.value(1).toInt();
    if (args.size() > 3) {
      // The value may come wrapped once more (a variant in the variant).
      e.data = args.value(3).value<QDBusVariant>().variant();
      if (e.data.canConvert<QDBusVariant>()) e.data = e.data.value<QDBusVariant>().variant();
      if (e.data.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument inner = e.data.value<QDBusArgument>();
        e.data = inner.currentSignature();
      }
    }
    if (appService.isEmpty() && message.service() != bus.baseService()) appService = message.service();
    events << e;
  }
};

// What was heard, for a failure's message.
std::string describe(const QVector<BusEvent>& events) {
  QStringList lines;
  for (const BusEvent& e : events)
    lines << e.member + QLatin1Char(' ') + e.kind + QLatin1Char(' ') + QString::number(e.detail1) + QLatin1Char(' ') +
                 QString::fromLatin1(e.data.typeName()) + QLatin1Char('=') + e.data.toString() + QLatin1Char(' ') +
                 e.path;
  return lines.join(QLatin1Char('\n')).toStdString();
}

// Lets events through until done() holds or the time is up.
bool waitFor(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A call on the accessibility bus whose answer is awaited with the events let
// through (the program answers from this very thread), for at most ms.
QDBusMessage callOnBus(QDBusConnection& bus, const QDBusMessage& call, int ms = 5000) {
  QDBusPendingCall pending = bus.asyncCall(call, ms);
  waitFor([&] { return pending.isFinished(); }, ms + 500);
  return pending.isFinished() ? pending.reply() : QDBusMessage();
}

// A property of an object of the program, read over the bus.
QVariant busProperty(Listener& l, const QString& path, const char* interface, const char* property) {
  QDBusMessage get = QDBusMessage::createMethodCall(l.appService, path, u("org.freedesktop.DBus.Properties"), u("Get"));
  get << u(interface) << u(property);
  const QDBusMessage reply = callOnBus(l.bus, get);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().front().value<QDBusVariant>().variant();
}

// The bus path of a widget's accessible object, as the program names it.
QString pathOf(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface ? u("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(iface)) : QString();
}

// The parent: the child below on a virtual X server in a D-Bus session.
TEST(AccessibilityBus, RunsTellTheirEndOnTheBus) {
  const QString xvfbRun = QStandardPaths::findExecutable(u("xvfb-run"));
  const QString dbusSession = QStandardPaths::findExecutable(u("dbus-run-session"));
  if (xvfbRun.isEmpty() || dbusSession.isEmpty())
    GTEST_SKIP() << "xvfb-run or dbus-run-session is not installed (scripts/setup.sh installs them)";
  ASSERT_TRUE(test::Media::available()) << "ffmpeg makes the test videos";
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u("QT_QPA_PLATFORM"), u("xcb"));
  env.insert(u("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), u("1"));
  env.remove(u("DBUS_SESSION_BUS_ADDRESS"));
  env.remove(u("AT_SPI_BUS_ADDRESS"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(xvfbRun, {u("-a"), u("-s"), u("-screen 0 1280x1024x24"), dbusSession, u("--"),
                        QCoreApplication::applicationFilePath(), u("--gtest_also_run_disabled_tests"),
                        u("--gtest_filter=") + u(kChildTest)});
  ASSERT_TRUE(child.waitForStarted(10000));
  if (!child.waitForFinished(240000)) {
    child.terminate();
    if (!child.waitForFinished(5000)) child.kill();
    child.waitForFinished(5000);
    FAIL() << "the run on the virtual X server did not end in time: " << child.readAll().toStdString();
  }
  const QByteArray said = child.readAll();
  const qsizetype unavailable = said.indexOf(kUnavailable);
  if (unavailable >= 0 || (child.exitCode() != 0 && said.contains("xvfb-run: error")))
    GTEST_SKIP() << "the accessibility bus cannot start here: "
                 << said.mid(unavailable < 0 ? 0 : unavailable).left(300).trimmed().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
  EXPECT_TRUE(said.contains("[  PASSED  ] 1 test.")) << said.toStdString();
}

// Run by the test above only.
TEST(AccessibilityBus, DISABLED_OnTheBus) {
  ASSERT_EQ(QGuiApplication::platformName(), u("xcb")) << "run by RunsTellTheirEndOnTheBus only";

  // The accessibility bus of this session, as a screen reader finds it.
  QDBusInterface launcher(u("org.a11y.Bus"), u("/org/a11y/bus"), u("org.a11y.Bus"), QDBusConnection::sessionBus());
  launcher.setTimeout(10000);
  const QDBusReply<QString> address = launcher.call(u("GetAddress"));
  if (!address.isValid() || address.value().isEmpty())
    GTEST_SKIP() << kUnavailable << "no accessibility bus: " << address.error().message().toStdString();
  Listener l;
  l.bus = QDBusConnection::connectToBus(address.value(), u("screen-reader"));
  if (!l.bus.isConnected()) GTEST_SKIP() << kUnavailable << "cannot connect to " << address.value().toStdString();
  for (const char* member : {"PropertyChange", "StateChanged"})
    ASSERT_TRUE(l.bus.connect(QString(), QString(), u("org.a11y.atspi.Event.Object"), u(member), &l,
                              SLOT(onEvent(QDBusMessage))));
  ASSERT_TRUE(l.bus.connect(QString(), QString(), u("org.a11y.atspi.Event.Focus"), u("Focus"), &l,
                            SLOT(onEvent(QDBusMessage))));
  // Registered as a screen reader registers: the registry tells the program,
  // which from then on sends these events.
  for (const char* event : {"object:property-change", "object:state-changed", "focus:"}) {
    QDBusMessage reg = QDBusMessage::createMethodCall(u("org.a11y.atspi.Registry"), u("/org/a11y/atspi/registry"),
                                                      u("org.a11y.atspi.Registry"), u("RegisterEvent"));
    reg << u(event) << QStringList() << QString();
    const QDBusMessage reply = callOnBus(l.bus, reg, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage)
      GTEST_SKIP() << kUnavailable << "the registry did not answer: " << reply.errorMessage().toStdString();
  }
  ASSERT_TRUE(waitFor([] { return QAccessible::isActive(); }, 10000)) << "the program's bridge to the bus is active";

  // The round trip: a name change of a shown widget reaches the listener.
  QLabel probe(u("probe"));
  probe.show();
  int round = 0;
  const bool heard = waitFor(
      [&] {
        if (!l.events.isEmpty()) return true;
        probe.setAccessibleName(u("probe ") + QString::number(++round));
        return false;
      },
      15000);
  ASSERT_TRUE(heard) << "a name change reached the bus";
  ASSERT_FALSE(l.appService.isEmpty());
  // The event names the object; the screen reader reads the name over the bus.
  EXPECT_EQ(l.events.front().kind, u("accessible-name")) << describe(l.events);
  EXPECT_TRUE(busProperty(l, l.events.front().path, "org.a11y.atspi.Accessible", "Name").toString().startsWith(u("probe ")));
  probe.hide();

  // The program, with a video folder of one tiny video and a target.
  StartedProgram program;
  const QString videos = program.file(u("videos")) + QLatin1Char('/');
  const QString target = program.file(u("target")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(videos));
  ASSERT_TRUE(QDir().mkpath(target));
  test::VideoSpec small;
  small.seconds = 1;
  small.width = 64;
  small.height = 48;
  ASSERT_TRUE(test::Media::video(videos + u("a.mp4"), small));
  ASSERT_TRUE(program.write(u("Ostrevin.ini"), {u("[Menu]"), u("Delete Processed File=False"),
                                                u("[Most Recently Used Sources]"), u("MRU Sources=") + videos,
                                                u("[Most Recently Used Destinations]"), u("MRU Targets=") + target}));
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  forms::StartformModel& f = program.model();
  const QString progress = pathOf(program.widget(f.lbl_ProgressFinished));
  ASSERT_FALSE(progress.isEmpty());

  // Each run: its value on the bus as it starts, then its events.
  QVector<QVariant> startValues;
  bool haltAtStart = false;
  mainwin().runHandlerPoint = [&](MainWindowState::RunPoint point) {
    if (point != MainWindowState::RunPoint::BeforeBusy) return;
    startValues << busProperty(l, progress, "org.a11y.atspi.Value", "CurrentValue");
    if (haltAtStart) mainwindow::btn_Halt_MouseUp();
  };
  const auto run = [&] {
    l.events.clear();
    Q_EMIT f.btn_RunOstrevin->mouseUp(1, 0, 10, 10);
    QCoreApplication::processEvents();
  };
  // The progress bar's description changed during the run, and reads as the
  // end state over the bus, as a screen reader reads it on hearing the change.
  const auto descriptionHeard = [&](const QString& text) {
    const bool changed = waitFor(
        [&] {
          for (const BusEvent& e : l.events)
            if (e.path == progress && e.kind == u("accessible-description")) return true;
          return false;
        },
        10000);
    if (!changed) {
      ADD_FAILURE() << "no description change of the progress bar; heard:\n" << describe(l.events);
      return false;
    }
    return busProperty(l, progress, "org.a11y.atspi.Accessible", "Description").toString() == text;
  };

  // A finished run.
  run();
  EXPECT_EQ(f.lbl_ProgressFinished->caption(), u("FINISHED"));
  EXPECT_TRUE(descriptionHeard(u("FINISHED"))) << "the finished run's end reached the bus";

  // A halted run (halted as it starts): it starts at 0, not at the last
  // run's 100, and its end reaches the bus.
  haltAtStart = true;
  run();
  haltAtStart = false;
  EXPECT_EQ(f.lbl_ProgressFinished->caption(), u("INTERRUPTED"));
  EXPECT_TRUE(descriptionHeard(u("INTERRUPTED"))) << "the halted run's end reached the bus";

  // A run that leaves a video unprocessed (a file that is no video): the
  // failure picture shows, and the bus says so and what it means.
  ASSERT_TRUE(program.write(u("videos/b.mkv"), {u("not a video")}));
  run();
  EXPECT_TRUE(f.pic_ProcessFailed->visible());
  const QString failure = pathOf(program.widget(f.pic_ProcessFailed));
  const bool shown = waitFor(
      [&] {
        for (const BusEvent& e : l.events)
          if (e.path == failure && e.kind == u("showing") && e.detail1 == 1) return true;
        return false;
      },
      10000);
  EXPECT_TRUE(shown) << "the failure picture's appearance reached the bus; heard:\n" << describe(l.events);
  EXPECT_EQ(busProperty(l, failure, "org.a11y.atspi.Accessible", "Name").toString(), kFailureName);
  EXPECT_TRUE(descriptionHeard(u("FINISHED")));

  mainwin().runHandlerPoint = nullptr;
  ASSERT_EQ(startValues.size(), 3);
  for (const QVariant& value : startValues) EXPECT_EQ(value.toInt(), 0) << "every run starts at 0 on the bus";
  EXPECT_TRUE(startValues[0].isValid() && startValues[1].isValid() && startValues[2].isValid());

  // The recent-folder list, A;B;C with A in the box, opened by its arrow: A
  // is the entry told as focused, each Down tells the entry it highlights,
  // and Esc closes it unchanged.
  auto* dropDown = new dialogs::RecentFoldersView(dialogs::Recent_List::Source, &program.window());
  const QString a = program.file(u("a")) + QLatin1Char('/');
  const QString b = program.file(u("b")) + QLatin1Char('/');
  const QString c = program.file(u("c")) + QLatin1Char('/');
  foundation().g_VideosPath = a;
  f.ulbl_VideosPath->setCaption(a);
  forms::ListControl& list = *forms::windows().frm_SourceMRU.cmbo_MRU;
  list.clear();
  for (const QString& folder : {a, b, c}) list.addItem(folder);
  // The entries told as focused, in order, as read over the bus.
  const auto focusedEntries = [&] {
    QStringList names;
    for (const BusEvent& e : l.events)
      if (e.member == u("StateChanged") && e.kind == u("focused") && e.detail1 == 1)
        names << busProperty(l, e.path, "org.a11y.atspi.Accessible", "Name").toString();
    return names;
  };
  QStringList onOpening, onDowns;
  program.seams().modalHandlers[u("frm_SourceMRU")] = [&] {
    QTimer::singleShot(0, [&] {
      // The window system makes the shown drop-down the active window (there
      // is no window manager on the virtual X server to do it).
      QApplication::setActiveWindow(dropDown);
      waitFor([&] { return QApplication::focusWidget() == dropDown->list(); }, 5000);
      waitFor([&] { return focusedEntries().contains(a); }, 5000);
      onOpening = focusedEntries();
      l.events.clear();
      QTest::keyClick(dropDown->list(), Qt::Key_Down);
      QTest::keyClick(dropDown->list(), Qt::Key_Down);
      waitFor([&] { return focusedEntries().size() >= 2; }, 5000);
      onDowns = focusedEntries();
      QTest::keyClick(dropDown->list(), Qt::Key_Escape);
      // A list that stayed open is closed, so that the test fails instead of hanging.
      if (forms::windows().frm_SourceMRU.visible()) forms::windows().frm_SourceMRU.setVisible(false);
    });
    dropDown->runModal();
  };
  l.events.clear();
  f.img_SourceMRU->doClick();
  // Of the entries, A alone is told as focused as the list opens (the list
  // itself, named after its folder box, is told as well).
  const QString listName = dropDown->list()->accessibleName();
  onOpening.removeAll(listName);
  EXPECT_EQ(onOpening, QStringList{a}) << "the list tells the box's folder as its focused entry on opening";
  EXPECT_EQ(onDowns, (QStringList{b, c})) << describe(l.events);
  // (That Enter then takes C is shown offscreen: folder_boxes_gui_test.)
  EXPECT_EQ(foundation().g_VideosPath, a) << "Esc changed nothing";
}

}  // namespace

#include "accessibility_bus_gui_test.moc"
