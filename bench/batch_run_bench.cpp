// The merge batch against a plain shell loop: the engine (Run_Batch) puts N
// generated videos through ffprobe and mkvmerge, and in the same run a shell
// script makes the same calls with the same arguments (the two ffprobe probes
// of each video, mkvmerge's identification that gives the builder the track
// IDs, then mkvmerge with the same JSON option file contents), one after the
// other. The ratio engine time / loop time is the engine's own cost
// around the tools: listing, parsing, building, reading the children's output
// while pumping events, logging. Run by hand:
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
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/harness/bench_harness.h"
#include "engine/batch_loops.h"
#include "engine/merge_args.h"
#include "engine/probes.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/languages.h"
#include "foundation/shared_state.h"

using namespace ostrevin;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// Single-quotes a text for the shell.
QString shellQuote(const QString& s) {
  QString out = s;
  out.replace(S("'"), S("'\\''"));
  return S("'") + out + S("'");
}

QString shellCommand(const QString& tool, const QStringList& args) {
  QString line = shellQuote(tool);
  for (const QString& a : args) line += S(" ") + shellQuote(a);
  return line;
}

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

    setUpEngine();
    // The same calls for the shell: the probe arguments, and the argument list
    // the builder gives each video, in an option file as the engine passes it.
    QString text = S("#!/bin/sh\nexport LC_ALL=C.UTF-8\n");
    int n = 0;
    for (const QString& name : names) {
      const QString path = videos + name;
      if (Probe_Video_File(path) != 1) qFatal("probe failed");
      if (Build_Mkvmerge_CommandLine(target, videos, path) != 1) qFatal("build failed");
      const QString json = dir.path() + S("/args-%1.json").arg(++n);
      QFile f(json);
      if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write");
      f.write(QJsonDocument(QJsonArray::fromStringList(engine().g_MkvmergeArgs)).toJson(QJsonDocument::Compact));
      f.close();
      text += shellCommand(ffprobe, FFProbe_Format_Args(path)) + S(" </dev/null >/dev/null 2>&1\n");
      text += shellCommand(ffprobe, FFProbe_Streams_Args(path)) + S(" </dev/null >/dev/null 2>&1\n");
      // The identification the merge builder asks for (engine/track_ids.h, Identify_Tracks_Json).
      text += shellCommand(mkvmerge, {S("--ui-language"), S("en_US"), S("--identification-format"), S("json"),
                                      S("--identify"), path}) +
              S(" </dev/null >/dev/null 2>&1\n");
      text += shellCommand(mkvmerge, {S("@") + json}) + S(" </dev/null >/dev/null 2>&1\n");
    }
    foundation().g_FileMessages.Clear();
    script = dir.path() + S("/loop.sh");
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the script");
    f.write(text.toUtf8());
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

  double loopSeconds() {
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(S("/bin/sh"), {script});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) qFatal("the shell loop failed");
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
  }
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
