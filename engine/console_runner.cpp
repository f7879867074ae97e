#include "engine/console_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/shared_state.h"
#include "foundation/shared_state.h"
#include "foundation/system_facts.h"
#include "foundation/text_helpers.h"

namespace ostrevin {
namespace {

// How long one wait for output lasts before events are pumped again.
constexpr int kSliceMs = 20;
// How long a halted child gets to end after it was asked to, before it is killed.
constexpr int kGraceMs = 1200;
// Bytes taken per read: the mkvmerge run and the small reader, and the large reader.
constexpr qint64 kReadSize = 10240;
constexpr qint64 kLargeReadSize = 30720;

const QString kProgress = QStringLiteral("progress");

// Starts the child. Fills g_PipeCreated and g_ProcessResult; true when it runs.
bool startChild(QProcess& process, const QString& toolPath, const QStringList& args, const QString& folder) {
  EngineState& e = engine();
  e.g_PipeCreated = 1;
  e.g_ExitCode = -1;
  // Only a full path is started: a bare name would otherwise be looked up on PATH.
  if (toolPath.isEmpty() || !QDir::isAbsolutePath(toolPath)) {
    e.g_ProcessResult = ENOENT;
    return false;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  process.setProcessEnvironment(env);
  process.setProgram(toolPath);
  process.setArguments(args);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setProcessChannelMode(QProcess::MergedChannels);
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  process.start(QIODevice::ReadOnly);
  if (!process.waitForStarted()) {
    const int error = Process_Start_Error_Number(process);
    e.g_ProcessResult = error != 0 ? error : EIO;
    return false;
  }
  e.g_ProcessResult = -1;
  return true;
}

// Ends the child of this run: asks it to stop, waits a grace period while
// pumping events, then kills it, and waits until it is gone.
void stopChild(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  QElapsedTimer waited;
  waited.start();
  while (process.state() != QProcess::NotRunning && waited.elapsed() < kGraceMs) {
    QCoreApplication::processEvents();
    process.waitForFinished(kSliceMs);
  }
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(-1);
  }
}

// Reads the child's output until it ends or a halt is asked for (or, with a
// limit of 0 or more, until it has run that many milliseconds). Returns false
// when the run was halted or ran out of time (the child has then been stopped).
bool readUntilEnd(QProcess& process, qint64 readSize, const std::function<void(const QByteArray&)>& onBytes,
                  int limitMs = -1) {
  QElapsedTimer running;
  running.start();
  for (;;) {
    QCoreApplication::processEvents();
    if (process.bytesAvailable() > 0) {
      onBytes(process.read(readSize));
    } else if (process.state() == QProcess::NotRunning) {
      break;
    } else {
      process.waitForReadyRead(kSliceMs);
    }
    if (foundation().g_Halt || (limitMs >= 0 && running.elapsed() > limitMs)) {
      stopChild(process);
      return false;
    }
  }
  process.waitForFinished(-1);
  engine().g_ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return true;
}

// The capture readers: every line, with CR LF as its end, appended to output.
// False when the child was stopped (a halt, or the limit when there is one).
bool capture(const QString& toolPath, const QStringList& args, QString& output, const QString& folder,
             qint64 readSize, bool clearOnStart, int limitMs = -1) {
  QProcess process;
  if (!startChild(process, toolPath, args, folder)) return true;
  if (clearOnStart) output.clear();
  ConsoleLines lines;
  const ConsoleLines::Sink append = [&output](const QString& line) {
    output += line;
    output += QLatin1String("\r\n");
  };
  if (!readUntilEnd(process, readSize, [&](const QByteArray& bytes) { lines.feed(bytes, append); }, limitMs))
    return false;
  lines.finish([&output](const QString& line) { output += line; });
  return true;
}

// The folder the program runs from, as the output filter compares it: without its closing "/".
QString programFolderForFilter() {
  QString folder = foundation().g_AppFolder;
  while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

// One line of a mkvmerge run: kept for the log and/or moving the progress bar.
void handleMkvmergeLine(const QString& line, const QString& programFolder) {
  if (Keep_Mkvmerge_Line(line, programFolder)) foundation().g_MkvmergeOutput.AppendLine(line);
  int percentage = 0;
  if (Progress_Percentage(line, percentage)) {
    int total = 0;
    if (engine().hooks.Progress_Update) engine().hooks.Progress_Update(percentage, total);
  }
}

}  // namespace

void Run_Mkvmerge_With_Progress(const QString& toolPath, const QStringList& args, const QString& folder) {
  EngineState& e = engine();
  // The option file lives until the run has ended, then goes with this object.
  // (An unusable TMPDIR gives an empty temporary folder: never write to "/".)
  const QString tempFolder = QDir::tempPath();
  QTemporaryFile optionFile(tempFolder + QStringLiteral("/ostrevin-mkvmerge-XXXXXX.json"));
  const QByteArray json = QJsonDocument(QJsonArray::fromStringList(args)).toJson(QJsonDocument::Compact);
  errno = tempFolder.isEmpty() ? ENOENT : 0;
  if (tempFolder.isEmpty() || !optionFile.open() || optionFile.write(json) != json.size() || !optionFile.flush()) {
    const int error = errno;
    e.g_PipeCreated = 1;
    e.g_ExitCode = -1;
    e.g_ProcessResult = error > 0 ? error : EIO;
    return;
  }
  optionFile.close();

  QProcess process;
  if (!startChild(process, toolPath, {QLatin1Char('@') + optionFile.fileName()}, folder)) return;
  const QString programFolder = programFolderForFilter();
  ConsoleLines lines;
  const ConsoleLines::Sink handle = [&programFolder](const QString& line) { handleMkvmergeLine(line, programFolder); };
  if (readUntilEnd(process, kReadSize, [&](const QByteArray& bytes) { lines.feed(bytes, handle); }))
    lines.finish(handle);
}

void Run_And_Capture(const QString& toolPath, const QStringList& args, QString& output, const QString& folder) {
  capture(toolPath, args, output, folder, kReadSize, false);
}

void Run_And_Capture_Large(const QString& toolPath, const QStringList& args, QString& output,
                           const QString& folder) {
  capture(toolPath, args, output, folder, kLargeReadSize, true);
}

void Run_Version_Probe(const QString& toolPath, const QStringList& args, QString& output) {
  if (!capture(toolPath, args, output, {}, kLargeReadSize, true, std::max(0, engine().versionProbeLimitMs)))
    output.clear();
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
