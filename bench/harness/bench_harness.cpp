/*
 * Shared helpers for the benchmarks. They build fixture folders (empty files, videos copied from
 * one encoded clip, subtitle companions, a settings file), write and time a shell script that
 * makes the same tool calls as a merge, and reduce timings to percentiles, a mean with a 95 %
 * interval and ratio counters. They also measure gaps in the event loop and run a registered child
 * main on a virtual X server. Write_Merge_Loop probes and builds through the engine, so the
 * foundation's tool paths, videos folder and target must be set before it is called.
 */
#include "bench/harness/bench_harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numeric>

#include "engine/merge_args.h"
#include "engine/probes.h"
#include "engine/shared_state.h"
#include "foundation/shared_state.h"
#include "tests/support/media.h"

namespace ostrevin::bench {

// qEnvironmentVariableIntValue gives 0 for a variable that is unset or not a number, so that case
// and any zero or negative value fall back: unset gives the fallback, such as 50, while "10" gives
// 10.
int Count_From_Env(const char* name, int fallback) {
  const int value = qEnvironmentVariableIntValue(name);
  return value > 0 ? value : fallback;
}

void Make_Empty_Files(const QString& folder, const QStringList& names) {
  if (!QDir().mkpath(folder)) qFatal("cannot make %s", qPrintable(folder));
  for (const QString& name : names) {
    // Opening for writing makes the file empty, and an existing one is truncated; each QFile
    // closes at the end of its turn, so 20,000 names never hold 20,000 handles.
    QFile f(folder + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot make %s", qPrintable(f.fileName()));
  }
}

QStringList Make_Videos(const QString& folder, int count, double seconds, const QString& stem) {
  if (!QDir().mkpath(folder) || !test::Media::available()) qFatal("ffmpeg and a folder for the videos are needed");
  // Three zero-padded digits: i = 7 gives "<stem> 007.mp4".
  const auto name = [&stem](int i) { return stem + QStringLiteral(" %1.mp4").arg(i, 3, 10, QLatin1Char('0')); };
  test::VideoSpec spec;
  spec.seconds = seconds;
  QString error;
  const QString first = folder + QLatin1Char('/') + name(1);
  // Only the first video is encoded, and the rest are byte copies of it. A count below 2 still
  // yields that one video, since the copy loop starts at 2.
  if (!test::Media::video(first, spec, &error)) qFatal("%s", qPrintable(error));
  QStringList names{name(1)};
  for (int i = 2; i <= count; ++i) {
    if (!QFile::copy(first, folder + QLatin1Char('/') + name(i))) qFatal("cannot copy %s", qPrintable(first));
    names << name(i);
  }
  return names;
}

QStringList Other_File_Names(int count) {
  static const char* const kinds[] = {"Extra %1.srt", "Still %1.jpg", "Note %1.txt"};
  QStringList names;
  // The kind cycles by i % 3 and the number is padded to five digits: i = 4 gives "Still
  // 00004.jpg".
  for (int i = 0; i < count; ++i) names << QString::fromLatin1(kinds[i % 3]).arg(i, 5, 10, QLatin1Char('0'));
  return names;
}

void Make_Subtitle_Companions(const QString& folder, const QStringList& videoNames) {
  QString first;
  for (const QString& video : videoNames) {
    // The companion takes the video's name up to its last dot: "Show 001.mp4" gives "Show
    // 001.srt". A name without a dot keeps the whole name, because left(-1) returns the whole
    // string.
    const QString path = folder + QLatin1Char('/') + video.left(video.lastIndexOf(QLatin1Char('.'))) +
                         QStringLiteral(".srt");
    // Only the first subtitle file is written by the media helper; every later one is a copy of
    // it.
    if (first.isEmpty()) {
      if (!test::Media::srt(path, {QStringLiteral("One"), QStringLiteral("Two")})) qFatal("cannot make %s", qPrintable(path));
      first = path;
    } else if (!QFile::copy(first, path)) {
      qFatal("cannot copy %s", qPrintable(first));
    }
  }
}

void Write_Program_Settings(const QString& programFolder, const QString& videos, const QString& target,
                            const QString& moreSections) {
  QDir().mkpath(programFolder);
  QFile ini(programFolder + QStringLiteral("/Ostrevin.ini"));
  if (!ini.open(QIODevice::WriteOnly)) qFatal("cannot write the settings file");
  // WriteOnly truncates any earlier settings. The videos and target folders become the remembered
  // sources and destinations, and the lines end in CRLF.
  ini.write(QStringLiteral("[Menu]\r\nAppend Logs=False\r\nLog Verbosity =2\r\nDelete Processed File=False\r\n"
                           "[Most Recently Used Sources]\r\nMRU Sources=%1\r\n"
                           "[Most Recently Used Destinations]\r\nMRU Targets=%2\r\n")
                .arg(videos, target)
                .toUtf8());
  // The extra sections are appended as given, so the caller supplies their headers and line ends.
  ini.write(moreSections.toUtf8());
}

namespace {

// Single-quotes a text for the shell.
QString shellQuote(const QString& s) {
  QString out = s;
  // Each single quote becomes quote, backslash-quote, quote, closing and reopening the quoted
  // text: it's becomes 'it'\''s'.
  out.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// One call of the script, its output thrown away.
QString shellLine(const QString& tool, const QStringList& args) {
  QString line = shellQuote(tool);
  for (const QString& a : args) line += QLatin1Char(' ') + shellQuote(a);
  // Standard input comes from /dev/null, so no call can wait on the terminal.
  return line + QStringLiteral(" </dev/null >/dev/null 2>&1\n");
}

}  // namespace

QString Write_Merge_Loop(const QString& folder, const QStringList& videoPaths, bool runCheck) {
  const FoundationState& f = foundation();
  const EngineState& e = engine();
  // Every call in the script runs under the C.UTF-8 locale.
  QString text = QStringLiteral("#!/bin/sh\nexport LC_ALL=C.UTF-8\n");
  // With runCheck, a single "ffprobe -version" call runs ahead of the per-video calls.
  if (runCheck) text += shellLine(f.g_FFProbePath, {QStringLiteral("-version")});
  int n = 0;
  for (const QString& path : videoPaths) {
    // The engine's own probe and builder run first, in this order. The lines below read what they
    // leave in the engine state: the mkvmerge arguments and the audio and subtitle companion
    // records. Any result other than 1 stops the bench.
    if (Probe_Video_File(path) != 1) qFatal("cannot probe %s", qPrintable(path));
    if (Build_Mkvmerge_CommandLine(f.g_TargetPath, f.g_VideosPath, path) != 1) qFatal("cannot build %s", qPrintable(path));
    // There is one option file per video, numbered from 1 (args-1.json, args-2.json, …), and each
    // is handed to mkvmerge as "@file".
    const QString json = folder + QStringLiteral("/args-%1.json").arg(++n);
    QFile args(json);
    if (!args.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(json));
    args.write(QJsonDocument(QJsonArray::fromStringList(e.g_MkvmergeArgs)).toJson(QJsonDocument::Compact));
    text += shellLine(f.g_FFProbePath, FFProbe_Format_Args(path));
    text += shellLine(f.g_FFProbePath, FFProbe_Streams_Args(path));
    // Each companion the builder found gets a streams probe, except a VobSub one.
    for (const QVector<Track_Options_Record>* companions : {&e.g_AudioTracks, &e.g_SubsTracks})
      for (const Track_Options_Record& r : *companions)
        if (r.Found && !r.Is_VobSub) text += shellLine(f.g_FFProbePath, FFProbe_Streams_Args(r.Folder + r.File_Name));
    // The identification the merge builder asks for (engine/track_ids.h, Identify_Tracks_Json).
    text += shellLine(f.g_SystemMkvmergePath, {QStringLiteral("--ui-language"), QStringLiteral("en_US"),
                                                QStringLiteral("--identification-format"), QStringLiteral("json"),
                                                QStringLiteral("--identify"), path});
    text += shellLine(f.g_SystemMkvmergePath, {QLatin1Char('@') + json});
  }
  // This clears the file messages that the probing and building above collected.
  foundation().g_FileMessages.Clear();
  const QString script = folder + QStringLiteral("/loop.sh");
  QFile out(script);
  if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0) qFatal("cannot write %s", qPrintable(script));
  return script;
}

double Loop_Seconds(const QString& script) {
  QProcess p;
  p.setStandardInputFile(QProcess::nullDevice());
  QElapsedTimer t;
  t.start();
  p.start(QStringLiteral("/bin/sh"), {script});
  // A wait of -1 has no time limit; a crash or a nonzero exit status ends the bench.
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    qFatal("the shell loop failed");
  // The time includes starting /bin/sh itself.
  return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

double Thread_Cpu_Seconds() {
  timespec now{};
  // This is CPU time of the calling thread only, not wall time, and it excludes other threads and
  // child processes.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// values is taken by copy, so sorting leaves the caller's vector alone. An empty vector gives 0,
// and p is clamped to 0..100. The result interpolates linearly between neighbouring ranks:
// {4,1,3,2} at p = 50 sorts to 1,2,3,4, giving rank 1.5 and 2 + (3 − 2)·0.5 = 2.5.
double Percentile(QVector<double> values, double p) {
  if (values.isEmpty()) return 0;
  std::sort(values.begin(), values.end());
  const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size() - 1);
  const auto below = static_cast<qsizetype>(std::floor(rank));
  // For a single value, or p = 100, above stays on the last index instead of running past it.
  const auto above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (rank - static_cast<double>(below));
}

Mean_Interval Mean_With_Interval(const QVector<double>& values) {
  Mean_Interval out;
  const auto n = values.size();
  if (n == 0) return out;
  out.mean = std::accumulate(values.cbegin(), values.cend(), 0.0) / static_cast<double>(n);
  // A single value gives the mean alone, and half stays as Mean_Interval makes it.
  if (n < 2) return out;
  double squares = 0;
  for (double v : values) squares += (v - out.mean) * (v - out.mean);
  // This is the sample deviation, dividing by n − 1. For {1,2,3} the mean is 2, the squares sum to
  // 2 and sd is 1.
  const double sd = std::sqrt(squares / static_cast<double>(n - 1));
  // Two-sided 95 % quantiles of Student's t for 1..30 degrees of freedom; the normal one beyond.
  static constexpr double kT[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                                  2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                                  2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};
  const auto df = n - 1;
  // The table starts at one degree of freedom, hence df − 1. For {1,2,3}, df = 2 gives t = 4.303
  // and half = 4.303 / √3 ≈ 2.484.
  const double t = df <= 30 ? kT[df - 1] : 1.96;
  out.half = t * sd / std::sqrt(static_cast<double>(n));
  return out;
}

void Report_Ratio(benchmark::State& state, const std::string& measure, double value, const std::string& reference,
                  double referenceValue) {
  state.counters[measure] = value;
  state.counters[reference] = referenceValue;
  // The counter is named "<measure>_ratio", such as "engine_s_ratio". A reference of zero or less
  // gives 0 instead of a division by zero.
  state.counters[measure + "_ratio"] = referenceValue > 0 ? value / referenceValue : 0;
}

// The precise timer ticks at the given interval, but only while an event loop runs, so a blocked
// loop shows as a gap longer than the interval.
Longest_Gap::Longest_Gap(int intervalMs) {
  m_timer.setTimerType(Qt::PreciseTimer);
  m_timer.setInterval(intervalMs);
  QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
  m_clock.start();
  m_timer.start();
}

// The next gap is measured from now, and earlier gaps are forgotten.
void Longest_Gap::reset() {
  m_last = m_clock.nsecsElapsed();
  m_longest = 0;
}

double Longest_Gap::longestMs() {
  // Ticking first counts the gap from the last tick up to this call, such as a block still going
  // on.
  tick();
  return static_cast<double>(m_longest) / 1e6;
}

void Longest_Gap::tick() {
  const qint64 now = m_clock.nsecsElapsed();
  m_longest = std::max(m_longest, now - m_last);
  m_last = now;
}

namespace {
// The function-local static is made on first use, so a registration made while another file's
// statics are initialised still finds it built.
Child_Main& childMain() {
  static Child_Main main;
  return main;
}
}  // namespace

bool Register_Child_Main(Child_Main main) {
  childMain() = std::move(main);
  return true;
}

QString Xvfb_Run() { return QStandardPaths::findExecutable(QStringLiteral("xvfb-run")); }

QByteArray Run_Child_On_Virtual_X(const QStringList& args) {
  const QString xvfbRun = Xvfb_Run();
  if (xvfbRun.isEmpty()) qFatal("xvfb-run is not installed");
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  child.setProcessEnvironment(env);
  child.setStandardInputFile(QProcess::nullDevice());
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // A screen of the size of a usual desktop; -a takes a free display number.
  child.start(xvfbRun, QStringList{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1920x1080x24"),
                                   QCoreApplication::applicationFilePath(), QStringLiteral("--child")} +
                           args);
  if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
    qFatal("the child on the virtual X server failed");
  return child.readAllStandardOutput();
}

// Used by the shared main().
int Run_Child_Main(const QStringList& args) { return childMain() ? childMain()(args) : 2; }

QJsonArray Json_Numbers(const QVector<double>& values) {
  QJsonArray out;
  for (double v : values) out << v;
  return out;
}

QVector<double> Numbers_From_Json(const QJsonValue& array) {
  QVector<double> out;
  // A value that is not an array reads as empty, and an element that is not a number reads as 0.
  for (const QJsonValue& v : array.toArray()) out << v.toDouble();
  return out;
}

}  // namespace ostrevin::bench
