#include "engine/console_runner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "engine/shared_state.h"
#include "engine/tool_child.h"
#include "foundation/shared_state.h"
#include "foundation/text_helpers.h"
#include "platform/event_waits.h"

namespace ostrevin {
namespace {

// How long a stopped child gets to end after it was asked to, before it is killed.
constexpr int kGraceMs = 1200;
// Bytes taken per read: the mkvmerge run and the small reader, and the large reader.
constexpr qint64 kReadSize = 10240;
constexpr qint64 kLargeReadSize = 30720;

const QString kProgress = QStringLiteral("progress");

// Every start is numbered, so that a version question answered later
// (Version_Question) leaves g_ExitCode to a child started after it.
quint64 g_starts = 0;

// One child and what became of it.
struct ChildRun {
  std::unique_ptr<Tool_Child> process = std::make_unique<Tool_Child>();
  quint64 number = 0;       // which start it was
  int exitCode = -1;        // its own exit code once it ended by itself
  bool statusLost = false;  // it ended, but the system gave no exit status for it
};

// Handles the next events, sleeping until one arrives: the child's output or
// its end, a click (Halt, Esc), a timer. There is no fixed-length wait, so
// the window answers at once and a finished child is noticed at once. No
// sleep begins once ended holds: a wait run by one of the events (a modal
// window, a queued call) may have taken the child's output, its end or the
// deadline's timer, the very wake-ups this wait would sleep for.
template <typename Ended>
void waitForEvents(const Ended& ended) {
  platform::Wait_For_Events(ended);
}

// Wakes waitForEvents when a deadline passes. Armed again while the deadline
// has not passed (a timer may fire a little early).
class DeadlineAlarm {
 public:
  void arm(const QDeadlineTimer& deadline) {
    if (deadline.isForever() || m_timer.isActive()) return;
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.start(std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
  }

 private:
  QTimer m_timer;
};

// Handles events until done() holds (true) or the deadline has passed (false).
template <typename Done>
bool waitUntil(const Done& done, const QDeadlineTimer& deadline) {
  DeadlineAlarm alarm;
  while (!done()) {
    if (deadline.hasExpired()) return false;
    alarm.arm(deadline);
    waitForEvents([&] { return done() || deadline.hasExpired(); });
  }
  return true;
}

// The outcome of a child that ended, for the program.
void keepOutcome(const ChildRun& run) {
  engine().g_ExitCode = run.exitCode;
  engine().g_ExitStatusLost = run.statusLost;
}

// Starts the child. Fills g_PipeCreated and g_ProcessResult; true when it runs.
bool startChild(ChildRun& run, const QString& toolPath, const QList<QByteArray>& args, const QString& folder,
                int kept = -1) {
  EngineState& e = engine();
  Tool_Child& process = *run.process;
  run.number = ++g_starts;
  e.g_PipeCreated = 1;
  e.g_ExitCode = -1;
  e.g_ExitStatusLost = false;
  // Only a full path is started: a bare name would otherwise be looked up on PATH.
  if (toolPath.isEmpty() || !QDir::isAbsolutePath(toolPath)) {
    e.g_ProcessResult = ENOENT;
    return false;
  }
  // The events run while the system makes the child.
  if (const int error = process.start(toolPath, args, folder, kept); error != 0) {
    e.g_ProcessResult = error;
    return false;
  }
  e.g_ProcessResult = -1;
  return true;
}

// The log's note on a child that the runner stopped waiting for.
void noteUnendedChild(const Tool_Child& process, int waitedMs) {
  engine().g_DeletionNotes << QStringLiteral("-- Stopped program NOT ENDED, it was still running %1 s after it was "
                                             "killed and is left to end by itself (process %2) - \"%3\"")
                                  .arg(QString::number(waitedMs / 1000.0, 'g', 3))
                                  .arg(process.processId())
                                  .arg(process.program());
}

// Ends the child of this run: asks it to stop, gives it a grace period, then
// kills it. Its end is awaited for at most engine().reapLimitMs after the
// kill; a child still there then is let go (see letGo) and the log says so.
// Output that comes meanwhile is dropped.
void stopChild(ChildRun& run) {
  Tool_Child& process = *run.process;
  const auto gone = [&process] {
    process.skipAll();
    return !process.running();
  };
  if (gone()) return;
  process.terminate();
  if (waitUntil(gone, QDeadlineTimer(kGraceMs))) return;
  EngineState& e = engine();
  if (e.killChild)
    e.killChild(process);
  else
    process.kill();
  const int limitMs = std::max(0, e.reapLimitMs);
  if (waitUntil(gone, QDeadlineTimer(limitMs))) return;
  noteUnendedChild(process, limitMs);
  // Kept until it ends by itself (a child stuck in the kernel, on a hung network drive).
  Tool_Child::letGo(std::move(run.process));
}

// Reads the child's output until it ends, a halt is asked for, or (for a
// child still running) the deadline passes. Returns false when the run was
// halted or ran out of time: the child has then been stopped (or was ended
// by a signal as the halt came in). Otherwise run.exitCode holds its exit
// code (-1 when it crashed, or when the system gave none: run.statusLost).
template <typename OnBytes>
bool readUntilEnd(ChildRun& run, qint64 readSize, const OnBytes& onBytes,
                  const QDeadlineTimer& limit = QDeadlineTimer(QDeadlineTimer::Forever)) {
  Tool_Child& process = *run.process;
  DeadlineAlarm alarm;
  for (;;) {
    const bool running = process.running();
    if (process.bytesAvailable() > 0) {
      onBytes(process.read(readSize));
    } else if (!running) {
      break;
    }
    if (foundation().g_Halt || (running && limit.hasExpired())) {
      stopChild(run);
      return false;
    }
    if (process.bytesAvailable() > 0) {
      platform::Let_Events_Through();  // a flood of output: the window still gets its turn
    } else if (process.running()) {
      alarm.arm(limit);
      waitForEvents([&] {
        return process.bytesAvailable() > 0 || !process.running() || foundation().g_Halt || limit.hasExpired();
      });
    }
  }
  if (process.crashed() || process.statusLost()) {
    // A child ended by a signal may have been ended by the same request that
    // asks this program to end (Ctrl+C in a terminal reaches the whole
    // process group), whose halt is already waiting among the events: it is
    // taken first, and the run counts as halted rather than failed.
    platform::Let_Events_Through();
    if (foundation().g_Halt) return false;
  }
  run.exitCode = process.crashed() ? -1 : process.exitCode();
  run.statusLost = process.statusLost();
  return true;
}

// The capture readers: every line, with CR LF as its end, appended to output.
// False when the child was stopped (a halt, or the limit when there is one);
// output then holds what came before.
bool captureFrom(ChildRun& run, QString& output, qint64 readSize, const QDeadlineTimer& limit) {
  ConsoleLines lines;
  const ConsoleLines::Sink append = [&output](const QString& line) {
    output += line;
    output += QLatin1String("\r\n");
  };
  if (!readUntilEnd(run, readSize, [&](const QByteArray& bytes) { lines.feed(bytes, append); }, limit))
    return false;
  lines.finish([&output](const QString& line) { output += line; });
  return true;
}

// The arguments as the bytes a tool gets.
QList<QByteArray> argumentBytes(const QStringList& args) {
  QList<QByteArray> bytes;
  bytes.reserve(args.size());
  for (const QString& arg : args) bytes << QFile::encodeName(arg);
  return bytes;
}

void capture(const QString& toolPath, const QStringList& args, QString& output, const QString& folder,
             qint64 readSize, bool clearOnStart) {
  ChildRun run;
  if (!startChild(run, toolPath, argumentBytes(args), folder)) return;
  if (clearOnStart) output.clear();
  if (captureFrom(run, output, readSize, QDeadlineTimer(QDeadlineTimer::Forever))) keepOutcome(run);
}

// The folder for mkvmerge's option file: the one TMPDIR names, byte for byte
// (a name that is no UTF-8 included), or /tmp when TMPDIR is not set or
// empty; a relative one is taken from the program's current folder, since
// the tool runs in another.
QByteArray optionFileFolder() {
  QByteArray folder = qgetenv("TMPDIR");
  if (folder.isEmpty()) folder = QByteArrayLiteral("/tmp");
  if (!folder.startsWith('/')) {
    if (char* here = ::getcwd(nullptr, 0)) {
      folder = QByteArray(here) + '/' + folder;
      std::free(here);
    }
  }
  while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
  return folder;
}

// mkvmerge's option file, removed when it goes.
class Option_File {
 public:
  Option_File() = default;
  ~Option_File() {
    if (!m_path.isEmpty()) ::unlink(m_path.constData());
  }
  Option_File(const Option_File&) = delete;
  Option_File& operator=(const Option_File&) = delete;

  // Writes the text in a new file of its own in folder: 0, or the error
  // number (errno) of what failed.
  int write(const QByteArray& folder, const QByteArray& text) {
    QByteArray path = folder + (folder.endsWith('/') ? "" : "/") + QByteArrayLiteral("ostrevin-mkvmerge-XXXXXX.json");
    const int fd = ::mkostemps(path.data(), 5, O_CLOEXEC);
    if (fd < 0) return errno > 0 ? errno : EIO;
    m_path = path;
    int error = 0;
    for (qsizetype at = 0; at < text.size() && error == 0;) {
      const ssize_t written = ::write(fd, text.constData() + at, static_cast<size_t>(text.size() - at));
      if (written > 0)
        at += written;
      else if (written < 0 && errno == EINTR)
        continue;
      else
        error = written < 0 ? errno : EIO;
    }
    if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    return error;
  }
  const QByteArray& path() const { return m_path; }

 private:
  QByteArray m_path;
};

// The folder the program runs from, as the output filter compares it: without its closing "/".
QString programFolderForFilter() {
  QString folder = foundation().g_AppFolder;
  while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

// One line of a mkvmerge run: kept for the log and/or moving the progress bar.
void handleMkvmergeLine(const QString& line, const QString& programFolder,
                        const std::function<QString(const QString&)>& mapLine) {
  const QString kept = mapLine ? mapLine(line) : line;
  if (Keep_Mkvmerge_Line(kept, programFolder)) foundation().g_MkvmergeOutput.AppendLine(kept);
  int percentage = 0;
  if (Progress_Percentage(line, percentage)) {
    int total = 0;
    if (engine().hooks.Progress_Update) engine().hooks.Progress_Update(percentage, total);
  }
}

}  // namespace

void Run_Mkvmerge_With_Progress(const QString& toolPath, const QStringList& args, const QString& folder,
                                const std::function<QString(const QString&)>& mapLine, int kept) {
  EngineState& e = engine();
  // The option file lives until the run has ended, then goes with this object.
  Option_File optionFile;
  const QByteArray json = QJsonDocument(QJsonArray::fromStringList(args)).toJson(QJsonDocument::Compact);
  e.g_OptionFileFolder = optionFileFolder();
  e.g_OptionFileError = optionFile.write(e.g_OptionFileFolder, json);
  if (e.g_OptionFileError != 0) {
    // No tool was started.
    e.g_PipeCreated = 1;
    e.g_ExitCode = -1;
    e.g_ExitStatusLost = false;
    e.g_ProcessResult = e.g_OptionFileError;
    return;
  }

  ChildRun run;
  if (!startChild(run, toolPath, {'@' + optionFile.path()}, folder, kept)) return;
  const QString programFolder = programFolderForFilter();
  ConsoleLines lines;
  NameLineJoiner names(args);
  const ConsoleLines::Sink handle = [&programFolder, &mapLine](const QString& line) {
    handleMkvmergeLine(line, programFolder, mapLine);
  };
  const ConsoleLines::Sink join = [&names, &handle](const QString& line) { names.feed(line, handle); };
  if (readUntilEnd(run, kReadSize, [&](const QByteArray& bytes) { lines.feed(bytes, join); })) {
    lines.finish(join);
    names.finish(handle);
    keepOutcome(run);
  }
}

void Run_And_Capture(const QString& toolPath, const QStringList& args, QString& output, const QString& folder) {
  capture(toolPath, args, output, folder, kReadSize, false);
}

void Run_And_Capture_Large(const QString& toolPath, const QStringList& args, QString& output,
                           const QString& folder) {
  capture(toolPath, args, output, folder, kLargeReadSize, true);
}

// ---- Version questions ----------------------------------------------------

struct Version_Question::Question {
  ChildRun run;
  bool started = false;
  bool answered = false;
  QDeadlineTimer limit;
};

Version_Question::Version_Question() = default;

Version_Question::~Version_Question() {
  // A question that was never answered: its tool is not waited for.
  if (m_question && m_question->started && !m_question->answered) stopChild(m_question->run);
}

void Version_Question::ask(const QString& toolPath, const QStringList& args) {
  m_question = std::make_unique<Question>();
  m_question->limit = QDeadlineTimer(std::max(0, engine().versionProbeLimitMs));
  m_question->started = startChild(m_question->run, toolPath, argumentBytes(args), {});
}

void Version_Question::answer(QString& output) {
  if (!m_question || m_question->answered) return;
  Question& q = *m_question;
  q.answered = true;
  if (!q.started) return;
  output.clear();
  if (!captureFrom(q.run, output, kLargeReadSize, q.limit)) {
    output.clear();
    return;
  }
  // The outcome is this tool's only while no other child was started after it.
  if (q.run.number == g_starts) keepOutcome(q.run);
}

void Run_Version_Probe(const QString& toolPath, const QStringList& args, QString& output) {
  Version_Question question;
  question.ask(toolPath, args);
  question.answer(output);
}

bool Keep_Mkvmerge_Line(const QString& line, const QString& programFolder) {
  if (line.contains(kProgress, Qt::CaseInsensitive)) return false;
  if (!programFolder.isEmpty() && line.contains(programFolder, Qt::CaseSensitive)) return false;
  return line.size() > 16;
}
bool Progress_Percentage(const QString& line, int& percentage) {
  if (!line.contains(kProgress, Qt::CaseInsensitive) || line.size() < 10) return false;
  const double value = std::nearbyint(Val(line.mid(10)));
  if (std::isnan(value)) {
    percentage = 0;
  } else if (value < -32768.0) {
    percentage = -32768;
  } else if (value > 32767.0) {
    percentage = 32767;
  } else {
    percentage = static_cast<int>(value);
  }
  return true;
}

namespace {

// The pieces a text is cut into where ConsoleLines ends a line (LF, CR LF, a lone CR).
QStringList cutAsConsoleLines(const QString& text) {
  QStringList pieces{QString()};
  bool afterCR = false;
  for (const QChar c : text) {
    if (c == u'\n' && afterCR) {
      afterCR = false;
      continue;
    }
    afterCR = c == u'\r';
    if (c == u'\r' || c == u'\n')
      pieces << QString();
    else
      pieces.last() += c;
  }
  return pieces;
}

}  // namespace

NameLineJoiner::NameLineJoiner(const QStringList& texts) {
  for (const QString& text : texts) {
    if (!text.contains(u'\r') && !text.contains(u'\n')) continue;
    if (std::any_of(m_names.cbegin(), m_names.cend(), [&text](const Name& n) { return n.text == text; })) continue;
    m_names.append({text, cutAsConsoleLines(text)});
  }
  // A name that holds another one is tried first.
  std::stable_sort(m_names.begin(), m_names.end(),
                   [](const Name& a, const Name& b) { return a.text.size() > b.text.size(); });
}

int NameLineJoiner::match(const Name& name) const {
  const QStringList& pieces = name.pieces;
  const qsizetype last = pieces.size() - 1;
  for (qsizetype i = 0; i < m_held.size() && i <= last; ++i) {
    const QString& line = m_held[i];
    const bool fits = i == 0      ? line.endsWith(pieces[0])
                      : i == last ? line.startsWith(pieces[last])
                                  : line == pieces[i];
    if (!fits) return 0;
  }
  return m_held.size() > last ? 2 : 1;
}

void NameLineJoiner::settle(const Sink& sink, bool atEnd) {
  while (!m_held.isEmpty()) {
    // The longest name the lines may hold decides: a shorter one is taken
    // only once the longer ones cannot be there.
    bool waiting = false;
    const Name* whole = nullptr;
    for (const Name& name : m_names) {
      const int how = match(name);
      if (how == 2) {
        whole = &name;
        break;
      }
      if (how == 1 && !atEnd) {
        waiting = true;
        break;
      }
    }
    if (whole) {
      // The lines of the name become one; it may end where another name begins.
      const qsizetype last = whole->pieces.size() - 1;
      const QString joined = m_held[0].chopped(whole->pieces[0].size()) + Show_Line_Breaks(whole->text) +
                             m_held[last].mid(whole->pieces[last].size());
      m_held.erase(m_held.begin(), m_held.begin() + last + 1);
      m_held.prepend(joined);
      continue;
    }
    if (waiting) return;
    sink(m_held.takeFirst());
  }
}

void NameLineJoiner::feed(const QString& line, const Sink& sink) {
  if (m_names.isEmpty()) {
    sink(line);
    return;
  }
  m_held << line;
  settle(sink, false);
}

void NameLineJoiner::finish(const Sink& sink) { settle(sink, true); }

void ConsoleLines::feed(const QByteArray& bytes, const Sink& sink) {
  for (const char c : bytes) {
    if (c == '\n') {
      if (m_afterCR) {
        m_afterCR = false;  // the LF of a CR LF pair: the line was already handed on
        continue;
      }
      sink(QString::fromUtf8(m_pending));
      m_pending.clear();
    } else if (c == '\r') {
      sink(QString::fromUtf8(m_pending));
      m_pending.clear();
      m_afterCR = true;
    } else {
      m_afterCR = false;
      m_pending.append(c);
    }
  }
}

void ConsoleLines::finish(const Sink& sink) {
  if (!m_pending.isEmpty()) sink(QString::fromUtf8(m_pending));
  m_pending.clear();
  m_afterCR = false;
}

}  // namespace ostrevin
