// The window as another program sees it: the real program (its executable,
// started as a user starts it) on a virtual X server, Run clicked through the
// X server (xdotool), and every 10 ms a question from outside that the
// program's own thread must answer: the Run button's state over the
// accessibility bus, as a screen reader asks it. Each answer's wait (the
// hold) is kept with the moment the question was sent; the accessibility
// events a screen reader follows are registered and taken in. The idle reference is
// the same questions while the window is idle, measured in the same run.
//
//   BM_OutsideClick     small batches (2 videos): the longest hold from the
//                       click until the walk's first video's ffprobe (the Run
//                       handler's tool check, the listing, the walk's start)
//   BM_OutsideWalkStart the same with 20 videos with companions among
//                       20,000 other files (OSTREVIN_BENCH_OTHER_FILES)
//   BM_OutsideBatch     50 videos with companions (OSTREVIN_BENCH_VIDEOS),
//                       each batch paired with a plain shell loop of the same
//                       tool calls, the Run button's tool check among them
//                       (Write_Merge_Loop), in alternating order:
//                       the wall-clock ratio, the children's processor time on
//                       each side, and the holds during the batches (p99, max)
//                       against the holds while the shell loop runs and the
//                       window is idle; the pairs' ratios with their mean and
//                       its 95 % interval (pair_ratio_mean_95_low/_high).
//                       With OSTREVIN_BENCH_TOGETHER=1 each pair's loop runs at
//                       the same time as its batch instead of before or after
//                       it: the machine's speed, which drifts by several per
//                       cent from one minute to the next, is then the same for
//                       both sides, and the pairs' ratios spread far less (the
//                       idle holds and the loop_*_cpu counters are not measured
//                       then). The batches' answers are also parted by
//                       whether a tool (its children, looked at every
//                       millisecond) started or ended within 20 ms of them:
//                       the share of the answers slower than 5 ms that fall
//                       there (over_5ms_near_tool_share) against the share of
//                       all answers (all_near_tool_share), and the p99 of
//                       each part (near_tool_p99_ms, away_p99_ms)
//   BM_OutsideVideoEnd  batches of 4 small videos into a target folder that
//                       holds nothing else, and into one that holds 100,000
//                       other entries (OSTREVIN_BENCH_TARGET_ENTRIES), in
//                       alternating rounds: each video's end, from its
//                       mkvmerge run's exit to the program's next child (the
//                       next video's ffprobe), as its children, looked at
//                       every 200 us, show it (video_end_*_ms, and the
//                       difference of the medians, full_minus_empty_ms)
//   BM_OutsideSplitLook batches of 5 small videos with "Split multiple video
//                       files (minutes)" ticked (clicked through the X
//                       server), into a target folder that holds nothing else
//                       and into one that holds 100,000 other entries
//                       (OSTREVIN_BENCH_TARGET_ENTRIES), in alternating rounds:
//                       each video's look at the target before its mkvmerge
//                       run, from the exit of the child before that run (the
//                       video's ffprobe) to the run's start, as its children,
//                       looked at every 200 us, show it (look_*_ms, the
//                       difference of the medians, full_minus_empty_ms, and
//                       the slowest look in a full target against the median
//                       in an empty one, full_max_minus_empty_median_ms); and
//                       the window's answers from the click to the batch's
//                       end (hold_*_max_ms, hold_*_p99_ms, over_30ms_*)
//   BM_OutsideStoppedRuns batches of 2 videos into a target folder of 20,000
//                       other entries (OSTREVIN_BENCH_OTHER_FILES) where,
//                       every other round, 200 stopped runs
//                       (OSTREVIN_BENCH_STOPPED_RUNS) left their records and
//                       working files: the walk's start (the click to the
//                       first video's ffprobe) with and without them, and how
//                       long after the tool check's end (its last child's
//                       exit) an answer first says the Run button is hidden,
//                       the Halt button shown in its place (halt_after_check_*_ms)
// Every benchmark also gives, per batch (median), the processor time of the
// program itself (program_cpu_s_median), of the X server (x_cpu_s_median)
// and of the accessibility bus with its registry (bus_cpu_s_median); the batch
// benchmark gives the same three while the shell loop runs (loop_program_cpu_s_median,
// loop_bus_cpu_s_median, loop_x_cpu_s_median): what answering the questions costs.
//
// Counters end in _ms or _s; load1_start and load1_end are the machine's
// one-minute load (/proc/loadavg) before and after. Rounds:
// OSTREVIN_BENCH_ROUNDS (default 20, 10 and 10). The program measured is
// build/bin/ostrevin, or the executable OSTREVIN_BENCH_PROGRAM names (to
// measure another build the same way). Needs xvfb-run, xdotool, dbus-run-session
// and the accessibility bus (at-spi2-core): scripts/setup.sh --bench.
//
//   build/bench/window_outside_gui_bench --benchmark_filter=Click

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "bench/harness/bench_harness.h"
#include "bench/harness/window_run.h"
#include "engine/walk_outputs.h"

using namespace ostrevin;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

constexpr int kAskEveryMs = 10;
const QString kA11yBus = S("org.a11y.Bus");
const QString kAccessible = S("org.a11y.atspi.Accessible");

double load1() {
  QFile f(S("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 0).toDouble();
}

// ---- the measuring child (inside dbus-run-session and xvfb-run) -----------

// One question and how long its answer took; times in ms on one clock.
struct Sample {
  double sent = 0;
  double held = 0;
  bool runShown = false;
};

class Asker {
 public:
  Asker(QDBusConnection bus, QString app, QString run) : m_bus(std::move(bus)), m_app(std::move(app)), m_run(std::move(run)) {}
  void start(const QElapsedTimer* clock) {
    m_clock = clock;
    m_thread.reset(QThread::create([this] { loop(); }));
    m_thread->start();
  }
  void stop() {
    m_stop = true;
    m_thread->wait();
  }
  QVector<Sample> samples() const {
    QMutexLocker lock(&m_mutex);
    return m_samples;
  }
  // The last answer, and whether an answer since the sample "from" said the Run button was hidden.
  Sample last(qsizetype from, bool* hiddenSince) const {
    QMutexLocker lock(&m_mutex);
    for (qsizetype i = std::max<qsizetype>(from, m_checked); i < m_samples.size(); ++i)
      if (!m_samples[i].runShown) m_hiddenSince = true;
    m_checked = m_samples.size();
    *hiddenSince = m_hiddenSince;
    return m_samples.isEmpty() ? Sample{} : m_samples.last();
  }
  qsizetype count() const {
    QMutexLocker lock(&m_mutex);
    m_checked = m_samples.size();
    m_hiddenSince = false;
    return m_samples.size();
  }

 private:
  void loop() {
    double next = now();
    while (!m_stop) {
      Sample s;
      s.sent = now();
      const QDBusMessage reply =
          m_bus.call(QDBusMessage::createMethodCall(m_app, m_run, kAccessible, S("GetState")), QDBus::Block, 60000);
      s.held = now() - s.sent;
      if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const auto words = qdbus_cast<QList<uint>>(reply.arguments().at(0));
        s.runShown = !words.isEmpty() && (words[0] & (1u << 30)) != 0;  // ATSPI_STATE_VISIBLE
      }
      {
        QMutexLocker lock(&m_mutex);
        m_samples << s;
      }
      next += kAskEveryMs;
      const double wait = next - now();
      if (wait > 0) QThread::usleep(static_cast<unsigned long>(wait * 1000));
      else next = now();
    }
  }
  double now() const { return static_cast<double>(m_clock->nsecsElapsed()) / 1e6; }

  QDBusConnection m_bus;
  QString m_app;
  QString m_run;
  const QElapsedTimer* m_clock = nullptr;
  std::unique_ptr<QThread> m_thread;
  std::atomic<bool> m_stop{false};
  mutable QMutex m_mutex;
  QVector<Sample> m_samples;
  mutable qsizetype m_checked = 0;
  mutable bool m_hiddenSince = false;
};

// The moments the program's tools start and end, as another program sees
// them: its children, looked at every millisecond.
class Tool_Watcher {
 public:
  void start(qint64 pid, const QElapsedTimer* clock) {
    m_thread = std::thread([this, pid, clock] {
      const QString list = S("/proc/%1/task/%1/children").arg(pid);
      QSet<QByteArray> before;
      while (!m_stop) {
        QSet<QByteArray> now;
        QFile file(list);
        if (file.open(QIODevice::ReadOnly))
          for (const QByteArray& child : file.readAll().split(' '))
            if (!child.trimmed().isEmpty()) now.insert(child.trimmed());
        if (now != before) {
          const double at = static_cast<double>(clock->nsecsElapsed()) / 1e6;
          QMutexLocker lock(&m_mutex);
          for (qsizetype n = (now - before).size() + (before - now).size(); n > 0; --n) m_moments << at;
        }
        before = now;
        QThread::usleep(1000);
      }
    });
  }
  void stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
  }
  // Whether a tool started or ended within margin ms of the answer [from, to].
  bool near(double from, double to, double margin) const {
    QMutexLocker lock(&m_mutex);
    const auto first = std::lower_bound(m_moments.cbegin(), m_moments.cend(), from - margin);
    return first != m_moments.cend() && *first <= to + margin;
  }

 private:
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  mutable QMutex m_mutex;
  QVector<double> m_moments;  // in order
};

// The program's children as another program sees them, looked at every
// 200 us: when each started and ended, and whether it was a mkvmerge run
// (its arguments in an option file, "@...").
class Child_Timeline {
 public:
  struct Event {
    double at = 0;
    bool started = false;
    bool mergeRun = false;
  };
  void start(qint64 pid, const QElapsedTimer* clock) {
    m_thread = std::thread([this, pid, clock] {
      const QString list = S("/proc/%1/task/%1/children").arg(pid);
      // pid -> whether it is a mkvmerge run, and the index of its start event.
      // A child is first seen before it has become its tool (between the
      // fork and the exec its command line is the program's), so one not yet
      // known as a mkvmerge run is looked at again while it lives.
      struct Child {
        bool mergeRun = false;
        qsizetype startEvent = -1;
      };
      QHash<QByteArray, Child> before;
      const auto isMergeRun = [](const QByteArray& id) {
        QFile cmd(S("/proc/%1/cmdline").arg(QString::fromLatin1(id)));
        const QByteArray args = cmd.open(QIODevice::ReadOnly) ? cmd.readAll() : QByteArray();
        return args.contains("mkvmerge") && args.contains(QByteArray("\0@", 2));
      };
      while (!m_stop) {
        QHash<QByteArray, Child> now;
        QFile file(list);
        if (file.open(QIODevice::ReadOnly))
          for (const QByteArray& child : file.readAll().split(' '))
            if (const QByteArray id = child.trimmed(); !id.isEmpty()) now.insert(id, before.value(id));
        const double at = static_cast<double>(clock->nsecsElapsed()) / 1e6;
        QMutexLocker lock(&m_mutex);
        // Those that ended first: a child that ended and one that started
        // between two looks are told in that order.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
          if (!now.contains(it.key())) m_events << Event{at, false, it.value().mergeRun};
        for (auto it = now.begin(); it != now.end(); ++it) {
          if (!before.contains(it.key())) {
            it.value().mergeRun = isMergeRun(it.key());
            it.value().startEvent = m_events.size();
            m_events << Event{at, true, it.value().mergeRun};
          } else if (!it.value().mergeRun && isMergeRun(it.key())) {
            it.value().mergeRun = true;
            m_events[it.value().startEvent].mergeRun = true;
          }
        }
        lock.unlock();
        before = now;
        QThread::usleep(200);
      }
    });
  }
  void stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
  }
  QVector<Event> events() const {
    QMutexLocker lock(&m_mutex);
    return m_events;
  }

 private:
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  mutable QMutex m_mutex;
  QVector<Event> m_events;  // in order
};

// Leaves count stopped runs in the target folder, as a copy of the program
// killed while its mkvmerge wrote leaves them: each run's record (no longer
// held) and its working file.
void Leave_Stopped_Runs(const QString& target, int count) {
  for (int i = 0; i < count; ++i) {
    const Working_Output work(target + S("Stopped %1.mkv").arg(i, 3, 10, QLatin1Char('0')), false);
    if (!work.ok()) qFatal("no working name in %s", qPrintable(target));
    QFile file(target + work.name());
    if (!file.open(QIODevice::WriteOnly) || file.write("part of an output") < 0) qFatal("cannot write a working file");
  }
}

QDBusMessage call(const QDBusConnection& bus, const QString& service, const QString& path, const QString& iface,
                  const QString& method, const QVariantList& args = {}) {
  QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, method);
  m.setArguments(args);
  return bus.call(m, QDBus::Block, 10000);
}

QString nameOf(const QDBusConnection& bus, const QString& app, const QString& path) {
  const QDBusMessage r = call(bus, app, path, S("org.freedesktop.DBus.Properties"), S("Get"), {kAccessible, S("Name")});
  return r.arguments().isEmpty() ? QString() : r.arguments().at(0).value<QDBusVariant>().variant().toString();
}

QStringList childrenOf(const QDBusConnection& bus, const QString& app, const QString& path) {
  const QDBusMessage r = call(bus, app, path, kAccessible, S("GetChildren"));
  QStringList out;
  if (r.arguments().isEmpty()) return out;
  const QDBusArgument arg = r.arguments().at(0).value<QDBusArgument>();
  arg.beginArray();
  while (!arg.atEnd()) {
    QString service;
    QDBusObjectPath child;
    arg.beginStructure();
    arg >> service >> child;
    arg.endStructure();
    out << child.path();
  }
  arg.endArray();
  return out;
}

// The accessible path of the control of that name (and of that role, an
// AtspiRole, when one is given), or "".
QString findNamed(const QDBusConnection& bus, const QString& app, const QString& name, uint role = 0) {
  QStringList stack{S("/org/a11y/atspi/accessible/root")};
  while (!stack.isEmpty()) {
    const QString path = stack.takeLast();
    if (nameOf(bus, app, path) == name &&
        (role == 0 || call(bus, app, path, kAccessible, S("GetRole")).arguments().value(0).toUInt() == role))
      return path;
    stack << childrenOf(bus, app, path);
  }
  return {};
}

// The processor time of the children the process has waited for, in seconds.
double childrenCpuOf(qint64 pid) {
  QFile f(S("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray stat = f.readAll();
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  // After the name: state is field 3; cutime and cstime are fields 16 and 17.
  return (fields.value(13).toDouble() + fields.value(14).toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
// The processor time the process itself has used, in seconds.
double selfCpuOf(qint64 pid) {
  QFile f(S("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray stat = f.readAll();
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  return (fields.value(11).toDouble() + fields.value(12).toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
// The process and its descendants, as they stand.
QVector<qint64> treeOf(qint64 pid) {
  QVector<qint64> all{pid};
  for (qsizetype i = 0; i < all.size(); ++i) {
    QFile list(S("/proc/%1/task/%1/children").arg(all[i]));
    if (!list.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& child : list.readAll().split(' '))
      if (!child.trimmed().isEmpty()) all << child.trimmed().toLongLong();
  }
  return all;
}
double cpuOf(const QVector<qint64>& pids) {
  double sum = 0;
  for (qint64 p : pids) sum += selfCpuOf(p);
  return sum;
}
// The virtual X server of this display.
qint64 xServer() {
  const QByteArray display = qgetenv("DISPLAY");
  for (const QFileInfo& entry : QDir(S("/proc")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const qint64 pid = entry.fileName().toLongLong(&number);
    if (!number) continue;
    QFile cmd(entry.filePath() + S("/cmdline"));
    if (!cmd.open(QIODevice::ReadOnly)) continue;
    const QList<QByteArray> argv = cmd.readAll().split('\0');
    if (!argv.isEmpty() && argv[0].endsWith("Xvfb") && argv.contains(display)) return pid;
  }
  return 0;
}

double ownChildrenCpu() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A child of pid whose command line holds the text.
bool hasChildWith(qint64 pid, const QByteArray& text) {
  QFile list(S("/proc/%1/task/%1/children").arg(pid));
  if (!list.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& child : list.readAll().split(' ')) {
    if (child.trimmed().isEmpty()) continue;
    QFile cmd(S("/proc/%1/cmdline").arg(QString::fromLatin1(child.trimmed())));
    if (cmd.open(QIODevice::ReadOnly) && cmd.readAll().contains(text)) return true;
  }
  return false;
}

QJsonArray numbers(const QVector<double>& v) { return bench::Json_Numbers(v); }

// args: program, videos folder, mode (click|batch|videoend|split|stopped),
// rounds, loop script or "-"; for videoend and split the target folder's
// other entries, for
// stopped the stopped runs of every other round
int outsideChild(const QStringList& args) {
  if (args.size() != 5 && args.size() != 6) return 2;
  const QString program = args[0];
  const QByteArray videos = args[1].toUtf8();
  const bool batchMode = args[2] == S("batch");
  const bool videoEndMode = args[2] == S("videoend");
  const bool splitMode = args[2] == S("split");
  const bool targetMode = videoEndMode || splitMode;  // rounds into an empty and a full target
  const bool stoppedMode = args[2] == S("stopped");
  const int extra = args.size() == 6 ? args[5].toInt() : 0;
  // The target folder stands beside the video folder (measure()).
  const QString targetFolder = QDir::cleanPath(args[1] + S("/../target")) + QLatin1Char('/');
  if ((targetMode || stoppedMode) && !QFileInfo(targetFolder).isDir()) qFatal("no target folder %s", qPrintable(targetFolder));
  const int rounds = args[3].toInt();
  const QString loop = args[4];

  QProcess launcher;
  launcher.start(S("/usr/libexec/at-spi-bus-launcher"), {S("--launch-immediately")});
  QDBusConnection session = QDBusConnection::sessionBus();
  QDeadlineTimer limit(20000);
  while (!session.interface()->isServiceRegistered(kA11yBus) && !limit.hasExpired()) QThread::msleep(20);
  if (limit.hasExpired()) qFatal("no accessibility bus");
  call(session, kA11yBus, S("/org/a11y/bus"), S("org.freedesktop.DBus.Properties"), S("Set"),
       {S("org.a11y.Status"), S("ScreenReaderEnabled"), QVariant::fromValue(QDBusVariant(true))});
  const QString address =
      call(session, kA11yBus, S("/org/a11y/bus"), kA11yBus, S("GetAddress")).arguments().value(0).toString();
  QDBusConnection a11y = QDBusConnection::connectToBus(address, S("outside"));
  // As a screen reader does: the events it follows are registered, and it
  // takes them in (so the program sends them, and the bus carries them).
  for (const char* kind : {"object:", "window:", "focus:"}) {
    const QString event = S(kind);
    if (call(a11y, S("org.a11y.atspi.Registry"), S("/org/a11y/atspi/registry"), S("org.a11y.atspi.Registry"),
             S("RegisterEvent"), {event, QStringList(), QString()})
            .type() == QDBusMessage::ErrorMessage)
      call(a11y, S("org.a11y.atspi.Registry"), S("/org/a11y/atspi/registry"), S("org.a11y.atspi.Registry"),
           S("RegisterEvent"), {event});
    const QString iface = S("org.a11y.atspi.Event.") + event.at(0).toUpper() + event.mid(1).chopped(1);
    call(a11y, S("org.freedesktop.DBus"), S("/org/freedesktop/DBus"), S("org.freedesktop.DBus"), S("AddMatch"),
         {S("type='signal',interface='%1'").arg(iface)});
  }

  QProcess window;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(S("QT_QPA_PLATFORM"), S("xcb"));
  window.setProcessEnvironment(env);
  window.setStandardInputFile(QProcess::nullDevice());
  window.setProcessChannelMode(QProcess::ForwardedChannels);
  window.start(program, {});
  if (!window.waitForStarted()) qFatal("the program did not start");
  const qint64 pid = window.processId();

  QString app;
  QString run;
  limit = QDeadlineTimer(60000);
  while (run.isEmpty() && !limit.hasExpired()) {
    QThread::msleep(100);
    const QDBusMessage names = call(a11y, S("org.freedesktop.DBus"), S("/org/freedesktop/DBus"),
                                    S("org.freedesktop.DBus"), S("ListNames"));
    for (const QString& name : names.arguments().value(0).toStringList()) {
      if (!name.startsWith(QLatin1Char(':'))) continue;
      const QDBusMessage owner = call(a11y, S("org.freedesktop.DBus"), S("/org/freedesktop/DBus"),
                                      S("org.freedesktop.DBus"), S("GetConnectionUnixProcessID"), {name});
      if (owner.arguments().value(0).toLongLong() == pid) app = name;
    }
    if (!app.isEmpty()) run = findNamed(a11y, app, S("Run Ostrevin"));
  }
  if (run.isEmpty()) qFatal("the Run button is not on the accessibility bus");
  const QDBusMessage extents =
      call(a11y, app, run, S("org.a11y.atspi.Component"), S("GetExtents"), {QVariant::fromValue(uint(0))});
  int x = 0, y = 0, w = 0, h = 0;
  {
    const QDBusArgument arg = extents.arguments().value(0).value<QDBusArgument>();
    arg.beginStructure();
    arg >> x >> y >> w >> h;
    arg.endStructure();
  }
  const QStringList click{S("mousemove"), QString::number(x + w / 2), QString::number(y + h / 2), S("click"), S("1")};
  if (splitMode) {
    // "Split multiple video files (minutes)" ticked as a user ticks it.
    const QString box = findNamed(a11y, app, S("Split multiple video files (minutes)"), 7);  // ATSPI_ROLE_CHECK_BOX
    if (box.isEmpty()) qFatal("the split check box is not on the accessibility bus");
    const QDBusArgument where = call(a11y, app, box, S("org.a11y.atspi.Component"), S("GetExtents"),
                                     {QVariant::fromValue(uint(0))})
                                    .arguments()
                                    .value(0)
                                    .value<QDBusArgument>();
    int bx = 0, by = 0, bw = 0, bh = 0;
    where.beginStructure();
    where >> bx >> by >> bw >> bh;
    where.endStructure();
    QProcess::execute(S("xdotool"), {S("mousemove"), QString::number(bx + bw / 2), QString::number(by + bh / 2),
                                     S("click"), S("1")});
    const auto checked = [&] {
      const QDBusMessage state = call(a11y, app, box, kAccessible, S("GetState"));
      const auto words = qdbus_cast<QList<uint>>(state.arguments().value(0));
      return !words.isEmpty() && (words[0] & (1u << 4)) != 0;  // ATSPI_STATE_CHECKED
    };
    limit = QDeadlineTimer(10000);
    while (!checked() && !limit.hasExpired()) QThread::msleep(20);
    if (!checked()) {
      const auto words = qdbus_cast<QList<uint>>(call(a11y, app, box, kAccessible, S("GetState")).arguments().value(0));
      qFatal("the split check box at %d,%d %dx%d did not take the click (state %x)", bx, by, bw, bh,
             words.isEmpty() ? 0u : words[0]);
    }
  }

  QElapsedTimer clock;
  clock.start();
  const auto now = [&clock] { return static_cast<double>(clock.nsecsElapsed()) / 1e6; };
  Asker asker(a11y, app, run);
  asker.start(&clock);
  Tool_Watcher tools;
  tools.start(pid, &clock);
  Child_Timeline timeline;
  if (targetMode || stoppedMode) timeline.start(pid, &clock);
  QThread::msleep(1000);
  QVector<double> lookEmpty, lookFull, holdMaxEmpty, holdMaxFull, holdsFull, holdsEmpty;
  QVector<double> videoEndEmpty, videoEndFull, walkStartWith, walkStartWithout, haltAfterCheckWith,
      haltAfterCheckWithout;
  QStringList fillers;
  if (targetMode)
    for (int i = 0; i < extra; ++i) fillers << S("Other %1.txt").arg(i, 6, 10, QLatin1Char('0'));

  QVector<double> nearToolHolds, awayHolds;
  QVector<double> startHolds, batchHolds, idleHolds, windowSeconds, windowCpu, loopSeconds, loopCpu, programCpu,
      busCpu, xCpu, loopProgramCpu, loopBusCpu, loopXCpu;
  const QVector<qint64> bus = treeOf(launcher.processId());
  const qint64 xPid = xServer();
  // The processor time of the program, the bus and the X server: taken
  // before, and added to the three series as what was used since.
  struct OthersCpu {
    double program, bus, x;
  };
  const auto othersCpu = [&] { return OthersCpu{selfCpuOf(pid), cpuOf(bus), selfCpuOf(xPid)}; };
  const auto addOthersSince = [&](const OthersCpu& before, QVector<double>* toProgram, QVector<double>* toBus,
                                  QVector<double>* toX) {
    const OthersCpu after = othersCpu();
    *toProgram << after.program - before.program;
    *toBus << after.bus - before.bus;
    *toX << after.x - before.x;
  };
  // The holds of the questions answered in [from, to) that were sent before "before".
  const auto holdsBetween = [&asker](double from, double to, double before, QVector<double>* all) {
    double longest = 0;
    for (const Sample& s : asker.samples()) {
      if (s.sent + s.held < from || s.sent >= to) continue;
      if (all) *all << s.held;
      if (s.sent < before) longest = std::max(longest, s.held);
    }
    return longest;
  };
  // While the shell loop runs, the window only answers the questions: what
  // the program, the bus and the X server use then is what the questions cost.
  const auto runLoop = [&] {
    const double from = now();
    const double cpu = ownChildrenCpu();
    const OthersCpu others = othersCpu();
    bench::Loop_Seconds(loop);
    loopCpu << ownChildrenCpu() - cpu;
    addOthersSince(others, &loopProgramCpu, &loopBusCpu, &loopXCpu);
    loopSeconds << (now() - from) / 1000;
    holdsBetween(from, now(), 1e300, &idleHolds);
  };
  // With OSTREVIN_BENCH_TOGETHER=1 the shell loop runs at the same time as the
  // batch (started just before the click), so that both see the machine at
  // the same moment: what the machine's own drift adds to a pair cancels out.
  const bool together = batchMode && qEnvironmentVariableIntValue("OSTREVIN_BENCH_TOGETHER") == 1;
  std::thread alongside;
  const auto startLoopAlongside = [&] {
    alongside = std::thread([&] {
      const double from = now();
      pid_t shell = 0;
      const QByteArray path = loop.toLocal8Bit();
      char* const argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>(path.constData()), nullptr};
      if (posix_spawn(&shell, "/bin/sh", nullptr, nullptr, argv, environ) != 0) qFatal("cannot start the loop");
      int status = 0;
      rusage used{};
      if (wait4(shell, &status, 0, &used) != shell || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("the shell loop failed");
      loopSeconds << (now() - from) / 1000;
      loopCpu << static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                     static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    });
  };
  for (int round = 0; round < rounds; ++round) {
    if (batchMode && !together && round % 2 == 1) runLoop();
    if (!batchMode) {
      // The idle reference: as long as a small batch lasts.
      const double from = now();
      QThread::msleep(1500);
      holdsBetween(from, now(), 1e300, &idleHolds);
    }
    // The target folder of this round: empty or full (videoend); with or without stopped runs (stopped).
    const bool fullRound = round % 2 == 0;
    if (targetMode) {
      for (const QString& name : QDir(targetFolder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        QFile::remove(targetFolder + name);
      if (fullRound) bench::Make_Empty_Files(targetFolder, fillers);
    }
    if (stoppedMode && fullRound) Leave_Stopped_Runs(targetFolder, extra);
    const qsizetype eventsBefore = timeline.events().size();
    const double cpu = childrenCpuOf(pid);
    const OthersCpu others = othersCpu();
    const qsizetype before = asker.count();
    if (together) startLoopAlongside();
    const double clicked = now();
    QProcess::execute(S("xdotool"), click);
    double firstVideo = -1;
    double ended = -1;
    limit = QDeadlineTimer(600000);
    while (ended < 0 && !limit.hasExpired()) {
      if (firstVideo < 0 && hasChildWith(pid, videos)) firstVideo = now();
      bool hidden = false;
      const Sample last = asker.last(before, &hidden);
      if (hidden && last.runShown && last.sent > clicked) ended = last.sent + last.held;
      QThread::usleep(firstVideo < 0 ? 1000 : 10000);
    }
    if (ended < 0 || firstVideo < 0) qFatal("the batch did not end, or its walk started no ffprobe of a video");
    if (targetMode || stoppedMode) {
      const QVector<Child_Timeline::Event> events = timeline.events().mid(eventsBefore);
      if (splitMode) {
        // Each mkvmerge run's start after the exit of the child before it.
        for (qsizetype i = 0; i < events.size(); ++i) {
          if (!events[i].started || !events[i].mergeRun) continue;
          for (qsizetype j = i - 1; j >= 0; --j)
            if (!events[j].started) {
              (fullRound ? lookFull : lookEmpty) << events[i].at - events[j].at;
              break;
            }
        }
        QVector<double> holds;
        holdsBetween(clicked, ended, 1e300, &holds);
        (fullRound ? holdMaxFull : holdMaxEmpty) << bench::Percentile(holds, 100);
        (fullRound ? holdsFull : holdsEmpty) << holds;
      } else if (videoEndMode) {
        // Each mkvmerge run's exit to the next child's start.
        for (qsizetype i = 0; i < events.size(); ++i) {
          if (events[i].started || !events[i].mergeRun) continue;
          for (qsizetype j = i + 1; j < events.size(); ++j)
            if (events[j].started) {
              (fullRound ? videoEndFull : videoEndEmpty) << events[j].at - events[i].at;
              break;
            }
        }
      } else {
        // The first answer that says the Run button is hidden, and the last
        // child's exit before it: the tool check's end.
        double hidden = -1;
        for (const Sample& sample : asker.samples())
          if (sample.sent > clicked && !sample.runShown) {
            hidden = sample.sent + sample.held;
            break;
          }
        double checkEnd = -1;
        for (const Child_Timeline::Event& event : events)
          if (!event.started && event.at < hidden) checkEnd = event.at;
        if (hidden < 0 || checkEnd < 0) qFatal("no tool check's end or hidden Run button was seen");
        (fullRound ? haltAfterCheckWith : haltAfterCheckWithout) << hidden - checkEnd;
        (fullRound ? walkStartWith : walkStartWithout) << firstVideo - clicked;
      }
    }
    windowSeconds << (ended - clicked) / 1000;
    windowCpu << childrenCpuOf(pid) - cpu;
    addOthersSince(others, &programCpu, &busCpu, &xCpu);
    startHolds << holdsBetween(clicked, ended, firstVideo, batchMode ? &batchHolds : nullptr);
    // The batch's answers within 20 ms of a tool's start or end, and the others.
    if (batchMode)
      for (const Sample& sample : asker.samples())
        if (sample.sent + sample.held >= clicked && sample.sent < ended)
          (tools.near(sample.sent, sample.sent + sample.held, 20) ? nearToolHolds : awayHolds) << sample.held;
    // Where the long holds of this batch began, after the click (OSTREVIN_BENCH_SHOW_HOLDS=ms).
    if (const int show = qEnvironmentVariableIntValue("OSTREVIN_BENCH_SHOW_HOLDS"); show > 0) {
      QString line = S("batch %1: first video at %2 ms; holds:").arg(round).arg(firstVideo - clicked, 0, 'f', 0);
      for (const Sample& sample : asker.samples())
        if (sample.sent + sample.held >= clicked && sample.sent < ended && sample.held > show)
          line += S(" %1+%2").arg(sample.sent - clicked, 0, 'f', 0).arg(sample.held, 0, 'f', 0);
      std::fprintf(stderr, "%s\n", qPrintable(line));
    }
    if (together) alongside.join();
    if (batchMode && !together && round % 2 == 0) runLoop();
    QThread::msleep(300);
  }
  asker.stop();
  tools.stop();
  timeline.stop();
  window.terminate();
  window.waitForFinished(10000);
  launcher.terminate();
  launcher.waitForFinished(5000);

  const QByteArray json = QJsonDocument(QJsonObject{{S("start"), numbers(startHolds)},
                                                    {S("batch"), numbers(batchHolds)},
                                                    {S("idle"), numbers(idleHolds)},
                                                    {S("near_tool"), numbers(nearToolHolds)},
                                                    {S("away"), numbers(awayHolds)},
                                                    {S("window_s"), numbers(windowSeconds)},
                                                    {S("window_cpu"), numbers(windowCpu)},
                                                    {S("loop_s"), numbers(loopSeconds)},
                                                    {S("loop_cpu"), numbers(loopCpu)},
                                                    {S("program_cpu"), numbers(programCpu)},
                                                    {S("bus_cpu"), numbers(busCpu)},
                                                    {S("x_cpu"), numbers(xCpu)},
                                                    {S("loop_program_cpu"), numbers(loopProgramCpu)},
                                                    {S("loop_bus_cpu"), numbers(loopBusCpu)},
                                                    {S("loop_x_cpu"), numbers(loopXCpu)},
                                                    {S("video_end_empty"), numbers(videoEndEmpty)},
                                                    {S("look_empty"), numbers(lookEmpty)},
                                                    {S("look_full"), numbers(lookFull)},
                                                    {S("hold_max_empty"), numbers(holdMaxEmpty)},
                                                    {S("hold_max_full"), numbers(holdMaxFull)},
                                                    {S("holds_full"), numbers(holdsFull)},
                                                    {S("holds_empty"), numbers(holdsEmpty)},
                                                    {S("video_end_full"), numbers(videoEndFull)},
                                                    {S("walk_start_with"), numbers(walkStartWith)},
                                                    {S("walk_start_without"), numbers(walkStartWithout)},
                                                    {S("halt_after_check_with"), numbers(haltAfterCheckWith)},
                                                    {S("halt_after_check_without"), numbers(haltAfterCheckWithout)}})
                              .toJson(QJsonDocument::Compact);
  std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
  return 0;
}

const bool kChild = bench::Register_Child_Main(outsideChild);

// ---- the benchmarks -------------------------------------------------------

QString programToMeasure() {
  const QString named = qEnvironmentVariable("OSTREVIN_BENCH_PROGRAM");
  return !named.isEmpty() ? named : QCoreApplication::applicationDirPath() + S("/../bin/ostrevin");
}

bool toolsThere() {
  for (const char* tool : {"xvfb-run", "xdotool", "dbus-run-session"})
    if (QStandardPaths::findExecutable(S(tool)).isEmpty()) return false;
  return QFileInfo::exists(S("/usr/libexec/at-spi-bus-launcher"));
}

struct Outcome {
  QMap<QString, QVector<double>> series;
  double loadStart = 0;
  double loadEnd = 0;
};

enum class Mode { Click, Batch, VideoEnd, Split, Stopped };

// others: the video folder's other files (Click), the target folder's other
// entries (VideoEnd, Split, Stopped); extra: the stopped runs (Stopped).
Outcome measure(int videos, int others, Mode mode, int rounds, int extra = 0) {
  const bool batchMode = mode == Mode::Batch;
  QTemporaryDir dir;
  const QString programFolder = dir.path() + S("/program/");
  const QString videoFolder = dir.path() + S("/videos/");
  const QString target = dir.path() + S("/target/");
  QDir().mkpath(target);
  const QStringList names = bench::Make_Videos(videoFolder, videos);
  bench::Make_Subtitle_Companions(videoFolder, names);
  if (mode == Mode::Click) bench::Make_Empty_Files(videoFolder, bench::Other_File_Names(others));
  if (mode == Mode::Stopped) bench::Make_Empty_Files(target, bench::Other_File_Names(others));
  bench::Write_Program_Settings(programFolder, videoFolder, target, S("[Subtitles]\r\nAdd Subtitles=On\r\n"));
  QString loop = S("-");
  if (batchMode) {
    bench::Run_Window(programFolder, [&](mainwindow::StartformView&) {
      QStringList paths;
      for (const QString& name : names) paths << videoFolder + name;
      loop = bench::Write_Merge_Loop(dir.path(), paths, true);
    });
  }
  const QString copy = programFolder + S("ostrevin");
  QFile::remove(copy);
  if (!QFile::copy(programToMeasure(), copy)) qFatal("cannot copy %s", qPrintable(programToMeasure()));
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  Outcome out;
  out.loadStart = load1();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(S("DBUS_SESSION_BUS_ADDRESS"));
  env.insert(S("QT_QPA_PLATFORM"), S("offscreen"));
  env.insert(S("XDG_DATA_HOME"), dir.path() + S("/data"));  // the program's trash: the bench's own
  child.setProcessEnvironment(env);
  child.setStandardInputFile(QProcess::nullDevice());
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const QString modeName = mode == Mode::Batch      ? S("batch")
                           : mode == Mode::VideoEnd ? S("videoend")
                           : mode == Mode::Split    ? S("split")
                           : mode == Mode::Stopped  ? S("stopped")
                                                    : S("click");
  QStringList childArgs{S("--"), bench::Xvfb_Run(), S("-a"), S("-s"), S("-screen 0 1920x1080x24"),
                        QCoreApplication::applicationFilePath(), S("--child"), copy, videoFolder, modeName,
                        QString::number(rounds), loop};
  if (mode == Mode::VideoEnd || mode == Mode::Split) childArgs << QString::number(others);
  if (mode == Mode::Stopped) childArgs << QString::number(extra);
  child.start(S("dbus-run-session"), childArgs);
  if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
    qFatal("the measuring child failed");
  out.loadEnd = load1();
  const QJsonObject root = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
  for (auto it = root.constBegin(); it != root.constEnd(); ++it)
    out.series[it.key()] = bench::Numbers_From_Json(it.value());
  return out;
}

void reportLoad(benchmark::State& state, const Outcome& o) {
  state.counters["load1_start"] = o.loadStart;
  state.counters["load1_end"] = o.loadEnd;
  state.SetLabel(QFileInfo(programToMeasure()).absoluteFilePath().toStdString());
}

void reportStart(benchmark::State& state, const Outcome& o) {
  const auto& s = o.series;
  state.counters["program_cpu_s_median"] = bench::Percentile(s[S("program_cpu")], 50);
  state.counters["x_cpu_s_median"] = bench::Percentile(s[S("x_cpu")], 50);
  state.counters["bus_cpu_s_median"] = bench::Percentile(s[S("bus_cpu")], 50);
  state.counters["batches"] = static_cast<double>(s[S("start")].size());
  state.counters["start_max_ms"] = bench::Percentile(s[S("start")], 100);
  state.counters["start_median_of_max_ms"] = bench::Percentile(s[S("start")], 50);
  state.counters["over_30ms"] = static_cast<double>(std::count_if(s[S("start")].cbegin(), s[S("start")].cend(), [](double v) { return v > 30; }));
  state.counters["idle_max_ms"] = bench::Percentile(s[S("idle")], 100);
  state.counters["idle_p99_ms"] = bench::Percentile(s[S("idle")], 99);
}

void BM_OutsideClick(benchmark::State& state) {
  const int rounds = bench::Count_From_Env("OSTREVIN_BENCH_ROUNDS", 20);
  Outcome o;
  for (auto _ : state) o = measure(2, 0, Mode::Click, rounds);
  reportLoad(state, o);
  reportStart(state, o);
}

void BM_OutsideWalkStart(benchmark::State& state) {
  const int rounds = bench::Count_From_Env("OSTREVIN_BENCH_ROUNDS", 10);
  const int others = bench::Count_From_Env("OSTREVIN_BENCH_OTHER_FILES", 20000);
  Outcome o;
  for (auto _ : state) o = measure(20, others, Mode::Click, rounds);
  reportLoad(state, o);
  state.counters["other_files"] = others;
  reportStart(state, o);
}

void BM_OutsideBatch(benchmark::State& state) {
  const int rounds = bench::Count_From_Env("OSTREVIN_BENCH_ROUNDS", 10);
  const int videos = bench::Count_From_Env("OSTREVIN_BENCH_VIDEOS", 50);
  Outcome o;
  for (auto _ : state) o = measure(videos, 0, Mode::Batch, rounds);
  reportLoad(state, o);
  const auto& s = o.series;
  state.counters["videos"] = videos;
  reportStart(state, o);
  bench::Report_Ratio(state, "batch_p99_ms", bench::Percentile(s[S("batch")], 99), "idle_p99_ms",
                      bench::Percentile(s[S("idle")], 99));
  state.counters["batch_max_ms"] = bench::Percentile(s[S("batch")], 100);
  // Where the slow answers of the batches fall: within 20 ms of a tool's
  // start or end, against all answers; and the p99 of each kind.
  const auto over = [](const QVector<double>& holds, double ms) {
    return static_cast<double>(std::count_if(holds.cbegin(), holds.cend(), [ms](double v) { return v > ms; }));
  };
  const double nearAll = static_cast<double>(s[S("near_tool")].size());
  const double all = nearAll + static_cast<double>(s[S("away")].size());
  const double slowNear = over(s[S("near_tool")], 5);
  const double slow = slowNear + over(s[S("away")], 5);
  state.counters["batch_over_5ms"] = slow;
  state.counters["idle_over_5ms_share"] = s[S("idle")].isEmpty() ? 0 : over(s[S("idle")], 5) / static_cast<double>(s[S("idle")].size());
  state.counters["batch_over_5ms_share"] = all > 0 ? slow / all : 0;
  state.counters["over_5ms_near_tool_share"] = slow > 0 ? slowNear / slow : 0;
  state.counters["all_near_tool_share"] = all > 0 ? nearAll / all : 0;
  state.counters["near_tool_p99_ms"] = bench::Percentile(s[S("near_tool")], 99);
  state.counters["away_p99_ms"] = bench::Percentile(s[S("away")], 99);
  double window = 0, loop = 0;
  QVector<double> pairs;
  for (qsizetype i = 0; i < s[S("window_s")].size(); ++i) {
    window += s[S("window_s")][i];
    loop += s[S("loop_s")][i];
    pairs << s[S("window_s")][i] / s[S("loop_s")][i];
  }
  bench::Report_Ratio(state, "window_s", window, "loop_s", loop);
  state.counters["pair_ratio_median"] = bench::Percentile(pairs, 50);
  state.counters["pair_ratio_min"] = bench::Percentile(pairs, 0);
  state.counters["pair_ratio_max"] = bench::Percentile(pairs, 100);
  // The pairs' ratios vary with what else the machine runs: their mean with a
  // 95 % interval tells whether a difference is the window's or chance.
  const bench::Mean_Interval mean = bench::Mean_With_Interval(pairs);
  state.counters["pair_ratio_mean"] = mean.mean;
  state.counters["pair_ratio_mean_95_low"] = mean.mean - mean.half;
  state.counters["pair_ratio_mean_95_high"] = mean.mean + mean.half;
  QVector<double> cpuPairs;
  for (qsizetype i = 0; i < s[S("window_cpu")].size() && i < s[S("loop_cpu")].size(); ++i)
    if (s[S("loop_cpu")][i] > 0) cpuPairs << s[S("window_cpu")][i] / s[S("loop_cpu")][i];
  state.counters["pair_children_cpu_ratio_mean"] = bench::Mean_With_Interval(cpuPairs).mean;
  bench::Report_Ratio(state, "window_children_cpu_s", bench::Percentile(s[S("window_cpu")], 50), "loop_children_cpu_s",
                      bench::Percentile(s[S("loop_cpu")], 50));
  // The same three while the shell loop runs and the window only answers.
  state.counters["loop_program_cpu_s_median"] = bench::Percentile(s[S("loop_program_cpu")], 50);
  state.counters["loop_bus_cpu_s_median"] = bench::Percentile(s[S("loop_bus_cpu")], 50);
  state.counters["loop_x_cpu_s_median"] = bench::Percentile(s[S("loop_x_cpu")], 50);
}

void BM_OutsideVideoEnd(benchmark::State& state) {
  const int rounds = bench::Count_From_Env("OSTREVIN_BENCH_ROUNDS", 10);
  const int entries = bench::Count_From_Env("OSTREVIN_BENCH_TARGET_ENTRIES", 100000);
  Outcome o;
  for (auto _ : state) o = measure(4, entries, Mode::VideoEnd, rounds);
  reportLoad(state, o);
  const auto& s = o.series;
  state.counters["target_entries"] = entries;
  state.counters["video_ends"] = static_cast<double>(s[S("video_end_full")].size());
  for (const char* kind : {"empty", "full"}) {
    const QVector<double>& ends = s[S("video_end_") + S(kind)];
    state.counters[std::string("video_end_") + kind + "_median_ms"] = bench::Percentile(ends, 50);
    state.counters[std::string("video_end_") + kind + "_max_ms"] = bench::Percentile(ends, 100);
  }
  state.counters["full_minus_empty_ms"] =
      bench::Percentile(s[S("video_end_full")], 50) - bench::Percentile(s[S("video_end_empty")], 50);
}

void BM_OutsideSplitLook(benchmark::State& state) {
  const int rounds = bench::Count_From_Env("OSTREVIN_BENCH_ROUNDS", 10);
  const int entries = bench::Count_From_Env("OSTREVIN_BENCH_TARGET_ENTRIES", 100000);
  Outcome o;
  for (auto _ : state) o = measure(5, entries, Mode::Split, rounds);
  reportLoad(state, o);
  const auto& s = o.series;
  state.counters["target_entries"] = entries;
  state.counters["looks_full"] = static_cast<double>(s[S("look_full")].size());
  state.counters["looks_empty"] = static_cast<double>(s[S("look_empty")].size());
  for (const char* kind : {"empty", "full"}) {
    const QVector<double>& looks = s[S("look_") + S(kind)];
    const QVector<double>& holds = s[S("holds_") + S(kind)];
    state.counters[std::string("look_") + kind + "_median_ms"] = bench::Percentile(looks, 50);
    state.counters[std::string("look_") + kind + "_p90_ms"] = bench::Percentile(looks, 90);
    state.counters[std::string("look_") + kind + "_max_ms"] = bench::Percentile(looks, 100);
    state.counters[std::string("hold_") + kind + "_max_ms"] = bench::Percentile(s[S("hold_max_") + S(kind)], 100);
    state.counters[std::string("hold_") + kind + "_p99_ms"] = bench::Percentile(holds, 99);
    state.counters[std::string("over_30ms_") + kind] =
        static_cast<double>(std::count_if(holds.cbegin(), holds.cend(), [](double v) { return v > 30; }));
  }
  const double emptyMedian = bench::Percentile(s[S("look_empty")], 50);
  state.counters["full_minus_empty_ms"] = bench::Percentile(s[S("look_full")], 50) - emptyMedian;
  state.counters["full_minus_empty_p90_ms"] =
      bench::Percentile(s[S("look_full")], 90) - bench::Percentile(s[S("look_empty")], 90);
  state.counters["full_max_minus_empty_median_ms"] = bench::Percentile(s[S("look_full")], 100) - emptyMedian;
  state.counters["idle_max_ms"] = bench::Percentile(s[S("idle")], 100);
  state.counters["program_cpu_s_median"] = bench::Percentile(s[S("program_cpu")], 50);
}

void BM_OutsideStoppedRuns(benchmark::State& state) {
  const int rounds = bench::Count_From_Env("OSTREVIN_BENCH_ROUNDS", 10);
  const int others = bench::Count_From_Env("OSTREVIN_BENCH_OTHER_FILES", 20000);
  const int stopped = bench::Count_From_Env("OSTREVIN_BENCH_STOPPED_RUNS", 200);
  Outcome o;
  for (auto _ : state) o = measure(2, others, Mode::Stopped, rounds, stopped);
  reportLoad(state, o);
  const auto& s = o.series;
  state.counters["other_entries"] = others;
  state.counters["stopped_runs"] = stopped;
  for (const char* kind : {"with", "without"}) {
    state.counters[std::string("walk_start_") + kind + "_median_ms"] =
        bench::Percentile(s[S("walk_start_") + S(kind)], 50);
    state.counters[std::string("walk_start_") + kind + "_max_ms"] = bench::Percentile(s[S("walk_start_") + S(kind)], 100);
    state.counters[std::string("halt_after_check_") + kind + "_median_ms"] =
        bench::Percentile(s[S("halt_after_check_") + S(kind)], 50);
    state.counters[std::string("halt_after_check_") + kind + "_max_ms"] =
        bench::Percentile(s[S("halt_after_check_") + S(kind)], 100);
  }
}

const bool kRegistered = [] {
  if (!toolsThere()) return false;
  using Fn = void (*)(benchmark::State&);
  const std::pair<const char*, Fn> all[] = {
      {"BM_OutsideClick", BM_OutsideClick},       {"BM_OutsideWalkStart", BM_OutsideWalkStart},
      {"BM_OutsideBatch", BM_OutsideBatch},       {"BM_OutsideVideoEnd", BM_OutsideVideoEnd},
      {"BM_OutsideSplitLook", BM_OutsideSplitLook}, {"BM_OutsideStoppedRuns", BM_OutsideStoppedRuns}};
  for (const auto& [name, fn] : all) benchmark::RegisterBenchmark(name, fn)->Iterations(1)->Unit(benchmark::kSecond);
  return true;
}();

}  // namespace
