// Window latency during a batch. The program runs as it runs for a user
// (Run_Program: the load step, the real main window, the event loop) from a
// program folder whose settings name a folder of generated short videos, each
// with its subtitle companion ("<base>.srt", "Add Subtitles" on), and a target
// folder: on the offscreen platform in this process, and in a child on a
// virtual X server when xvfb-run is installed (each benchmark's label names
// the platform). A 5 ms timer ticks in the program all along and every gap
// between two ticks is kept: once while a click on Run puts the videos and
// their companions through the real ffprobe and mkvmerge, and once, as the
// reference, with the window idle for as long as the batch took; twice each,
// alternating, in the same run. Run by hand:
//
//   build/bench/window_latency_gui_bench                (20 videos)
//   OSTREVIN_BENCH_VIDEOS=50 build/bench/window_latency_gui_bench
//   OSTREVIN_BENCH_OTHER_FILES=20000 build/bench/window_latency_gui_bench
// (the last adds to the folder that many files that are no videos, which the
// walk meets after the last video)
//
// Counters: the gaps' median, 99th percentile and largest, in milliseconds,
// during the batches (batch_*) and idle (idle_*), and their ratios; late_p99_ms
// is how far past its 5 ms the 99th percentile tick came; walk_start_max_ms is
// the longest gap that began before the walk reached its first file (the Run
// handler's checks, the listing of the video folder, and what the walk takes
// of it before its first file), the largest of the batches. The aim:
// late_p99_ms under 5, batch_max_ms at most 30, and with 20,000 other files
// walk_start_max_ms under 30.
//
// On a virtual X server it needs xvfb-run (Debian's package xvfb, which
// scripts/setup.sh installs when asked for the benchmarks' needs:
// scripts/setup.sh --bench).

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "bench/harness/bench_harness.h"
#include "bench/harness/tick_gaps.h"
#include "bench/harness/window_run.h"
#include "engine/shared_state.h"

using namespace ostrevin;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

constexpr int kTickMs = bench::Tick_Gaps::kTickMs;

struct Figures {
  QString platform;
  QVector<double> batch;
  QVector<double> idle;
  double walkStartMax = 0;

  QByteArray toJson() const {
    return QJsonDocument(QJsonObject{{S("platform"), platform},
                                     {S("batch"), bench::Json_Numbers(batch)},
                                     {S("idle"), bench::Json_Numbers(idle)},
                                     {S("walk_start"), walkStartMax}})
        .toJson(QJsonDocument::Compact);
  }
  static Figures fromJson(const QByteArray& json) {
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    return {root[S("platform")].toString(), bench::Numbers_From_Json(root[S("batch")]),
            bench::Numbers_From_Json(root[S("idle")]), root[S("walk_start")].toDouble()};
  }
};

// The measuring rounds: batch, idle, batch, idle.
Figures measure(int videoCount, int otherFiles) {
  QTemporaryDir dir;
  const QString program = dir.path() + S("/program/");
  const QString videos = dir.path() + S("/videos/");
  const QString target = dir.path() + S("/target/");
  QDir().mkpath(target);
  bench::Make_Subtitle_Companions(videos, bench::Make_Videos(videos, videoCount));
  bench::Make_Empty_Files(videos, bench::Other_File_Names(otherFiles));
  bench::Write_Program_Settings(program, videos, target, S("[Subtitles]\r\nAdd Subtitles=On\r\n"));

  Figures figures;
  bench::Run_Window(program, [&figures](mainwindow::StartformView& window) {
    figures.platform = bench::Window_Platform();
    // The walk gives the title line the name of every file it comes to: the
    // first one marks that it reached its first file.
    const auto setTitle = engine().hooks.Set_Title;
    qint64 firstFile = -1;
    const bench::Tick_Gaps* clock = nullptr;
    engine().hooks.Set_Title = [&firstFile, &clock, setTitle](const QString& text) {
      if (firstFile < 0 && clock) firstFile = clock->now();
      if (setTitle) setTitle(text);
    };
    for (int round = 0; round < 2; ++round) {
      bench::Tick_Gaps batch;
      firstFile = -1;
      clock = &batch;
      batch.start();
      bench::Click_Run(window);
      const double batchMs = batch.stop();
      clock = nullptr;
      if (firstFile < 0) qFatal("the walk reached no file");
      figures.batch += batch.gaps();
      figures.walkStartMax = std::max(figures.walkStartMax, batch.longestBefore(firstFile));

      bench::Tick_Gaps idle;
      QEventLoop loop;
      QTimer::singleShot(static_cast<int>(batchMs), &loop, &QEventLoop::quit);
      idle.start();
      loop.exec();
      idle.stop();
      figures.idle += idle.gaps();
    }
  });
  return figures;
}

// In a child on the virtual X server: the counts of videos and other files;
// the figures go to the standard output.
const bool kChild = bench::Register_Child_Main([](const QStringList& args) {
  if (args.size() != 2) return 2;
  const QByteArray json = measure(args[0].toInt(), args[1].toInt()).toJson();
  std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
  return 0;
});

void BM_WindowLatency_BatchAgainstIdle(benchmark::State& state, bool virtualX) {
  const int videos = bench::Count_From_Env("OSTREVIN_BENCH_VIDEOS", 20);
  const int others = qEnvironmentVariableIntValue("OSTREVIN_BENCH_OTHER_FILES");
  Figures figures;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    figures = virtualX ? Figures::fromJson(bench::Run_Child_On_Virtual_X({QString::number(videos), QString::number(others)}))
                       : measure(videos, others);
    state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
  }
  state.SetLabel(figures.platform.toStdString());
  state.counters["videos"] = videos;
  state.counters["other_files"] = others;
  state.counters["batch_ticks"] = static_cast<double>(figures.batch.size());
  state.counters["idle_ticks"] = static_cast<double>(figures.idle.size());
  bench::Report_Ratio(state, "batch_p50_ms", bench::Percentile(figures.batch, 50), "idle_p50_ms",
                      bench::Percentile(figures.idle, 50));
  bench::Report_Ratio(state, "batch_p99_ms", bench::Percentile(figures.batch, 99), "idle_p99_ms",
                      bench::Percentile(figures.idle, 99));
  bench::Report_Ratio(state, "batch_max_ms", bench::Percentile(figures.batch, 100), "idle_max_ms",
                      bench::Percentile(figures.idle, 100));
  state.counters["late_p99_ms"] = bench::Percentile(figures.batch, 99) - kTickMs;
  state.counters["walk_start_max_ms"] = figures.walkStartMax;
}

// Offscreen always; on a virtual X server when xvfb-run is installed.
const bool kRegistered = [] {
  for (const bool virtualX : {false, true}) {
    if (virtualX && bench::Xvfb_Run().isEmpty()) continue;
    benchmark::RegisterBenchmark(virtualX ? "BM_WindowLatency_BatchAgainstIdle/virtual_x"
                                          : "BM_WindowLatency_BatchAgainstIdle/offscreen",
                                 BM_WindowLatency_BatchAgainstIdle, virtualX)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
  return true;
}();

}  // namespace
