// What a batch costs in the real window beside the tools' own work. The
// program runs in this process as it runs for a user (Run_Program: the load
// step, the real main window, the event loop) on the offscreen platform, and
// again in a child on a virtual X server when xvfb-run is installed (each
// benchmark's label names the platform); a click on Run puts the videos
// through the real ffprobe and mkvmerge. The reference, measured in the same
// run in alternating order, is a plain shell loop that makes the same tool
// calls one after the other (Write_Merge_Loop, bench/harness).
//
// BM_WalkBeyondVideos/<platform>/<N>: a video folder of 10 short generated
// videos and N other files (subtitles, pictures and notes of no video), and,
// as a second reference, a folder of the same 10 videos alone. Counters, each
// the median of the rounds:
//   walk_s, loop_s, walk_s_ratio  the walk of the folder, the loop, their ratio
//   beyond_loop_s                 walk - loop (aim: under 0.5 s at N = 20,000)
//   alone_s                       the walk of the 10 videos alone
//   alone_cpu_s                   the processor time of the window's thread in it
//   per_file_us                   (walk - alone) / N: the wall time one other
//                                 file costs (aim: the same for every N)
//   per_file_cpu_us               the same in processor time of the window's
//                                 thread
//
// BM_WindowBatchAgainstShellLoop/<platform>: 50 videos, each with its subtitle
// companion ("<base>.srt"), with the window's "Add Subtitles" on. Counters:
// window_s, loop_s (sums) and their ratio, pair_ratio_median, the median of
// the rounds' own window/loop ratios (aim: 1.02 or better), and window_cpu_s,
// the processor time of the window's thread in the batches (sum).
//
// Run by hand:
//   build/bench/window_batch_gui_bench
//   OSTREVIN_BENCH_ROUNDS=5 build/bench/window_batch_gui_bench --benchmark_filter=Walk
//   OSTREVIN_BENCH_VIDEOS=20 build/bench/window_batch_gui_bench --benchmark_filter=ShellLoop
// OSTREVIN_BENCH_ROUNDS (default 3, the window batch 6) sets the rounds.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <numeric>

#include "bench/harness/bench_harness.h"
#include "bench/harness/window_run.h"
#include "foundation/shared_state.h"

using namespace ostrevin;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

constexpr int kWalkVideos = 10;

// The figures of the rounds by name, and the platform they were measured on.
struct Rounds {
  QString platform;
  QMap<QString, QVector<double>> series;

  QByteArray toJson() const {
    QJsonObject all;
    for (auto it = series.cbegin(); it != series.cend(); ++it) {
      QJsonArray values;
      for (double v : it.value()) values << v;
      all[it.key()] = values;
    }
    return QJsonDocument(QJsonObject{{S("platform"), platform}, {S("series"), all}}).toJson(QJsonDocument::Compact);
  }
  static Rounds fromJson(const QByteArray& json) {
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    Rounds rounds;
    rounds.platform = root[S("platform")].toString();
    const QJsonObject all = root[S("series")].toObject();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it)
      for (const QJsonValue& v : it.value().toArray()) rounds.series[it.key()] << v.toDouble();
    return rounds;
  }
  double total() const {
    double sum = 0;
    for (const QVector<double>& values : series)
      for (double v : values) sum += v;
    return sum;
  }
};

void copyVideos(const QString& from, const QString& to, const QStringList& names) {
  QDir().mkpath(to);
  for (const QString& name : names)
    if (!QFile::copy(from + name, to + name)) qFatal("cannot copy %s", qPrintable(name));
}

QStringList fullPaths(const QString& folder, const QStringList& names) {
  QStringList paths;
  for (const QString& name : names) paths << folder + name;
  return paths;
}

Rounds walkRounds(int others, int count) {
  QTemporaryDir dir;
  const QString program = dir.path() + S("/program/");
  const QString target = dir.path() + S("/target/");
  const QString alone = dir.path() + S("/alone/");
  const QString walk = dir.path() + S("/walk/");
  QDir().mkpath(target);
  const QStringList videos = bench::Make_Videos(alone, kWalkVideos);
  copyVideos(alone, walk, videos);
  bench::Make_Empty_Files(walk, bench::Other_File_Names(others));
  bench::Write_Program_Settings(program, walk, target);

  Rounds rounds;
  bench::Run_Window(program, [&](mainwindow::StartformView& window) {
    rounds.platform = bench::Window_Platform();
    const QString loop = bench::Write_Merge_Loop(dir.path(), fullPaths(walk, videos), true);
    for (int round = 0; round < count; ++round) {
      // Each of the three goes first in turn.
      for (int step = 0; step < 3; ++step) {
        const int which = (round + step) % 3;
        if (which == 0) {
          rounds.series[S("loop")] << bench::Loop_Seconds(loop);
          continue;
        }
        foundation().g_VideosPath = which == 1 ? walk : alone;
        const bench::Batch_Times times = bench::Click_Run(window);
        rounds.series[which == 1 ? S("walk") : S("alone")] << times.seconds;
        rounds.series[which == 1 ? S("walk_cpu") : S("alone_cpu")] << times.cpuSeconds;
      }
    }
  });
  return rounds;
}

Rounds batchRounds(int videoCount, int count) {
  QTemporaryDir dir;
  const QString program = dir.path() + S("/program/");
  const QString target = dir.path() + S("/target/");
  const QString videos = dir.path() + S("/videos/");
  QDir().mkpath(target);
  const QStringList names = bench::Make_Videos(videos, videoCount);
  bench::Make_Subtitle_Companions(videos, names);
  bench::Write_Program_Settings(program, videos, target, S("[Subtitles]\r\nAdd Subtitles=On\r\n"));

  Rounds rounds;
  bench::Run_Window(program, [&](mainwindow::StartformView& window) {
    rounds.platform = bench::Window_Platform();
    const QString loop = bench::Write_Merge_Loop(dir.path(), fullPaths(videos, names), true);
    for (int round = 0; round < count; ++round) {
      bench::Batch_Times batch;
      double loopSeconds = 0;
      if (round % 2 == 0) {
        batch = bench::Click_Run(window);
        loopSeconds = bench::Loop_Seconds(loop);
      } else {
        loopSeconds = bench::Loop_Seconds(loop);
        batch = bench::Click_Run(window);
      }
      rounds.series[S("window")] << batch.seconds;
      rounds.series[S("window_cpu")] << batch.cpuSeconds;
      rounds.series[S("loop")] << loopSeconds;
    }
  });
  return rounds;
}

// In a child on the virtual X server: "walk <others> <rounds>" or
// "batch <videos> <rounds>"; the figures go to the standard output.
const bool kChild = bench::Register_Child_Main([](const QStringList& args) {
  if (args.size() != 3) return 2;
  const Rounds rounds = args[0] == S("walk")    ? walkRounds(args[1].toInt(), args[2].toInt())
                        : args[0] == S("batch") ? batchRounds(args[1].toInt(), args[2].toInt())
                                                : Rounds{};
  const QByteArray json = rounds.toJson();
  std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
  return rounds.platform.isEmpty() ? 2 : 0;
});

Rounds measure(bool virtualX, const char* kind, int size, int count) {
  if (!virtualX) return QByteArrayView(kind) == "walk" ? walkRounds(size, count) : batchRounds(size, count);
  return Rounds::fromJson(bench::Run_Child_On_Virtual_X({S(kind), QString::number(size), QString::number(count)}));
}

// The median over the rounds of f(round).
template <typename F>
double medianOf(int count, F f) {
  QVector<double> values;
  for (int i = 0; i < count; ++i) values << f(i);
  return bench::Percentile(values, 50);
}

void BM_WalkBeyondVideos(benchmark::State& state, bool virtualX) {
  const int others = static_cast<int>(state.range(0));
  const int count = bench::Count_From_Env("OSTREVIN_BENCH_ROUNDS", 3);
  Rounds rounds;
  for (auto _ : state) {
    rounds = measure(virtualX, "walk", others, count);
    state.SetIterationTime(rounds.total());
  }
  const auto& s = rounds.series;
  state.SetLabel(rounds.platform.toStdString());
  state.counters["other_files"] = others;
  bench::Report_Ratio(state, "walk_s", bench::Percentile(s[S("walk")], 50), "loop_s",
                      bench::Percentile(s[S("loop")], 50));
  state.counters["alone_s"] = bench::Percentile(s[S("alone")], 50);
  state.counters["alone_cpu_s"] = bench::Percentile(s[S("alone_cpu")], 50);
  state.counters["beyond_loop_s"] = medianOf(count, [&](int i) { return s[S("walk")][i] - s[S("loop")][i]; });
  state.counters["per_file_us"] =
      medianOf(count, [&](int i) { return (s[S("walk")][i] - s[S("alone")][i]) / others * 1e6; });
  state.counters["per_file_cpu_us"] =
      medianOf(count, [&](int i) { return (s[S("walk_cpu")][i] - s[S("alone_cpu")][i]) / others * 1e6; });
}

void BM_WindowBatchAgainstShellLoop(benchmark::State& state, bool virtualX) {
  const int videos = bench::Count_From_Env("OSTREVIN_BENCH_VIDEOS", 50);
  const int count = bench::Count_From_Env("OSTREVIN_BENCH_ROUNDS", 6);
  Rounds rounds;
  for (auto _ : state) {
    rounds = measure(virtualX, "batch", videos, count);
    state.SetIterationTime(rounds.total());
  }
  const auto& s = rounds.series;
  state.SetLabel(rounds.platform.toStdString());
  state.counters["videos"] = videos;
  double windowTotal = 0;
  double loopTotal = 0;
  for (int i = 0; i < count; ++i) {
    windowTotal += s[S("window")][i];
    loopTotal += s[S("loop")][i];
  }
  bench::Report_Ratio(state, "window_s", windowTotal, "loop_s", loopTotal);
  state.counters["window_cpu_s"] = std::accumulate(s[S("window_cpu")].cbegin(), s[S("window_cpu")].cend(), 0.0);
  // On a machine whose load changes, the two runs of one round, made one
  // right after the other, are the fairest pair.
  state.counters["pair_ratio_median"] = medianOf(count, [&](int i) { return s[S("window")][i] / s[S("loop")][i]; });
}

// Offscreen always; on a virtual X server when xvfb-run is installed.
const bool kRegistered = [] {
  for (const bool virtualX : {false, true}) {
    if (virtualX && bench::Xvfb_Run().isEmpty()) continue;
    const std::string platform = virtualX ? "virtual_x" : "offscreen";
    benchmark::RegisterBenchmark(("BM_WalkBeyondVideos/" + platform).c_str(), BM_WalkBeyondVideos, virtualX)
        ->Arg(1000)
        ->Arg(5000)
        ->Arg(20000)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark(("BM_WindowBatchAgainstShellLoop/" + platform).c_str(),
                                 BM_WindowBatchAgainstShellLoop, virtualX)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
  return true;
}();

}  // namespace
