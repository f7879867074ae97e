// How long one tool start holds the window's thread. The program runs as it
// runs for a user (Run_Program: the load step, the real main window, the
// event loop), so that the process is of the real program's size, on the
// offscreen platform in this process and in a child on a virtual X server
// when xvfb-run is installed (each benchmark's label names the platform).
// Two measures and a reference, taken in turn in the same run, each with
// "ffprobe -version":
//
//   start_*    for comparison, QProcess::start with the settings the runner
//              once started tools with (null input, merged channels, the
//              tool's environment): the call returns only once the new
//              process has had a processor and runs the tool, all that time
//              on the window's thread (the runner makes the process on a
//              short-lived thread while the window's event loop runs);
//   held_*     from outside: a 1 ms timer ticks while the runner asks the
//              question (Run_And_Capture_Large); the runner waits in the event
//              loop while the tool runs, so the longest gap between two ticks
//              (less 1 ms) is what the start and the reading of the end held
//              the thread for, scheduling delays included; idle_* is the same
//              timer with the window idle for as long, the machine's own
//              delays.
//
// Run by hand:
//   build/bench/tool_start_gui_bench
//   OSTREVIN_BENCH_STARTS=200 build/bench/tool_start_gui_bench
//
// Counters: the median (p50), 90th and 99th percentiles (p90, p99) and the
// largest (max) of each, in milliseconds, and rss_mb, the program's resident
// size. The aim: held_p90_ms at most a few milliseconds, held_* close to
// idle_*.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "bench/harness/bench_harness.h"
#include "bench/harness/window_run.h"
#include "engine/console_runner.h"

using namespace ostrevin;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

constexpr int kTickMs = 1;

// The resident size of this process in MB.
double residentMb() {
  QFile status(S("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

struct Figures {
  QString platform;
  QVector<double> start;     // QProcess::start
  QVector<double> held;      // per question
  QVector<double> idle;      // per idle stretch of the same length
  double rssMb = 0;

  QByteArray toJson() const {
    return QJsonDocument(QJsonObject{{S("platform"), platform},
                                     {S("start"), bench::Json_Numbers(start)},
                                     {S("held"), bench::Json_Numbers(held)},
                                     {S("idle"), bench::Json_Numbers(idle)},
                                     {S("rss"), rssMb}})
        .toJson(QJsonDocument::Compact);
  }
  static Figures fromJson(const QByteArray& json) {
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    return {root[S("platform")].toString(), bench::Numbers_From_Json(root[S("start")]),
            bench::Numbers_From_Json(root[S("held")]), bench::Numbers_From_Json(root[S("idle")]),
            root[S("rss")].toDouble()};
  }
};

Figures measure(int starts) {
  const QString ffprobe = QStandardPaths::findExecutable(S("ffprobe"));
  if (ffprobe.isEmpty()) qFatal("ffprobe is not installed");
  QTemporaryDir dir;
  const QString program = dir.path() + S("/program/");
  const QString videos = dir.path() + S("/videos/");
  const QString target = dir.path() + S("/target/");
  bench::Make_Empty_Files(videos, {});
  bench::Make_Empty_Files(target, {});
  bench::Write_Program_Settings(program, videos, target);

  Figures figures;
  bench::Run_Window(program, [&](mainwindow::StartformView&) {
    figures.platform = bench::Window_Platform();
    figures.rssMb = residentMb();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(S("LC_ALL"), S("C.UTF-8"));
    bench::Longest_Gap gaps(kTickMs);
    for (int i = 0; i < starts; ++i) {
      {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setStandardInputFile(QProcess::nullDevice());
        child.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer took;
        took.start();
        child.start(ffprobe, {S("-version")}, QIODevice::ReadOnly);
        figures.start << static_cast<double>(took.nsecsElapsed()) / 1e6;
        if (!child.waitForFinished(60000)) qFatal("ffprobe did not end");
      }

      QString output;
      QElapsedTimer took;
      took.start();
      gaps.reset();
      Run_And_Capture_Large(ffprobe, {S("-version")}, output);
      figures.held << gaps.longestMs() - kTickMs;
      if (!output.startsWith(S("ffprobe version"))) qFatal("ffprobe gave no answer");

      // The idle reference, as long as the question took.
      QEventLoop loop;
      QTimer::singleShot(std::max<qint64>(1, took.elapsed()), Qt::PreciseTimer, &loop, &QEventLoop::quit);
      gaps.reset();
      loop.exec();
      figures.idle << gaps.longestMs() - kTickMs;
    }
  });
  return figures;
}

// In a child on the virtual X server: the number of starts; the figures go to
// the standard output.
const bool kChild = bench::Register_Child_Main([](const QStringList& args) {
  if (args.size() != 1) return 2;
  const QByteArray json = measure(args[0].toInt()).toJson();
  std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
  return 0;
});

void BM_ToolStart_HoldsTheWindow(benchmark::State& state, bool virtualX) {
  const int starts = bench::Count_From_Env("OSTREVIN_BENCH_STARTS", 100);
  Figures figures;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    figures = virtualX ? Figures::fromJson(bench::Run_Child_On_Virtual_X({QString::number(starts)})) : measure(starts);
    state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
  }
  state.SetLabel(figures.platform.toStdString());
  state.counters["starts"] = starts;
  const auto report = [&state](const std::string& name, const QVector<double>& values) {
    for (const auto& [label, percent] : {std::pair{"_p50_ms", 50}, {"_p90_ms", 90}, {"_p99_ms", 99}, {"_max_ms", 100}})
      state.counters[name + label] = bench::Percentile(values, percent);
  };
  report("start", figures.start);
  report("held", figures.held);
  report("idle", figures.idle);
  state.counters["rss_mb"] = figures.rssMb;
}

// Offscreen always; on a virtual X server when xvfb-run is installed.
const bool kRegistered = [] {
  for (const bool virtualX : {false, true}) {
    if (virtualX && bench::Xvfb_Run().isEmpty()) continue;
    benchmark::RegisterBenchmark(virtualX ? "BM_ToolStart_HoldsTheWindow/virtual_x"
                                          : "BM_ToolStart_HoldsTheWindow/offscreen",
                                 BM_ToolStart_HoldsTheWindow, virtualX)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
  return true;
}();

}  // namespace
