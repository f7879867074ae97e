// The merge batch against a plain shell loop: the engine (Run_Batch, without
// a window) puts N generated videos, each with its subtitle companion
// ("<base>.srt", "Add Subtitles" on), through ffprobe and mkvmerge, and in the
// same run a shell script makes the same calls with the same arguments (the
// two ffprobe probes of each video, the probe of its companion, mkvmerge's
// identification that gives the builder the track IDs, then mkvmerge with the
// same JSON option file contents), one after the other (Write_Merge_Loop,
// bench/harness). The ratio engine time / loop time is the engine's own cost
// around the tools: listing, parsing, building, reading the children's output
// while pumping events, logging. The same batch in the real window is
// BM_WindowBatchAgainstShellLoop (window_batch_gui_bench). Run by hand:
//
//   build/bench/batch_run_bench                      (50 videos)
//   OSTREVIN_BENCH_VIDEOS=10 build/bench/batch_run_bench
//
// Each iteration runs both, in alternating order; the counters give the total
// seconds of each and their ratio, engine_s_ratio, and the median of the
// iterations' own ratios, pair_ratio_median (aim: 1.02 or better on 50
// videos).

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/harness/bench_harness.h"
#include "engine/batch_loops.h"
#include "forms/forms.h"
#include "foundation/languages.h"
#include "foundation/shared_state.h"

using namespace ostrevin;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

struct Fixture {
  QTemporaryDir dir;
  QString videos, target, app, script;
  QStringList names;
  QString mkvmerge, ffprobe;

  Fixture() {
    const int count = bench::Count_From_Env("OSTREVIN_BENCH_VIDEOS", 50);
    videos = dir.path() + S("/videos/");
    target = dir.path() + S("/target/");
    app = dir.path() + S("/app/");
    for (const QString& f : {videos, target, app}) QDir().mkpath(f);
    mkvmerge = QStandardPaths::findExecutable(S("mkvmerge"));
    ffprobe = QStandardPaths::findExecutable(S("ffprobe"));
    if (mkvmerge.isEmpty() || ffprobe.isEmpty()) qFatal("mkvmerge and ffprobe are needed");
    if (!Load_Language_Table()) qFatal("no language table");
    names = bench::Make_Videos(videos, count);
    bench::Make_Subtitle_Companions(videos, names);
    forms::windows().Startform.chk_AddSubs->setValue(1);

    setUpEngine();
    QStringList paths;
    for (const QString& name : names) paths << videos + name;
    script = bench::Write_Merge_Loop(dir.path(), paths);
  }

  void setUpEngine() {
    FoundationState& f = foundation();
    f.g_AppFolder = app;
    f.g_VideosPath = videos;
    f.g_TargetPath = target;
    f.g_FFProbePath = ffprobe;
    f.g_SystemMkvmergePath = mkvmerge;
    f.g_Halt = false;
  }

  double engineSeconds() {
    setUpEngine();
    QElapsedTimer t;
    t.start();
    if (!Run_Batch(names)) qFatal("the batch did not finish");
    const double s = static_cast<double>(t.nsecsElapsed()) / 1e9;
    foundation().g_RunLog.Clear();
    return s;
  }

  double loopSeconds() { return bench::Loop_Seconds(script); }
};

void BM_BatchAgainstShellLoop(benchmark::State& state) {
  static Fixture fixture;
  double engineTotal = 0;
  double loopTotal = 0;
  QVector<double> pairRatios;
  bool engineFirst = true;
  for (auto _ : state) {
    double e = 0;
    double l = 0;
    if (engineFirst) {
      e = fixture.engineSeconds();
      l = fixture.loopSeconds();
    } else {
      l = fixture.loopSeconds();
      e = fixture.engineSeconds();
    }
    engineFirst = !engineFirst;
    engineTotal += e;
    loopTotal += l;
    pairRatios << e / l;
    state.SetIterationTime(e);
  }
  state.counters["videos"] = static_cast<double>(fixture.names.size());
  bench::Report_Ratio(state, "engine_s", engineTotal, "loop_s", loopTotal);
  // On a machine whose load changes, the two runs of one iteration, made one
  // right after the other, are the fairest pair.
  state.counters["pair_ratio_median"] = bench::Percentile(pairRatios, 50);
}

BENCHMARK(BM_BatchAgainstShellLoop)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace
