// Start-up: launch to window shown, with the load step's two version
// questions (ffprobe -version, mkvmerge -V) asked side by side and asked one
// after the other. The program runs as a process of its own (Run_Program in a
// copy of this program, in a program folder of its own, with the real
// ffprobe and mkvmerge found on PATH); the time runs from its launch to the
// first paint of its window (the "ostrevin.startup: window shown" line, as
// scripts/startup_time.py reads it), then it is ended. The two ways take
// turns, in the same run. Run by hand: build/bench/startup_gui_bench.
//
// Counters: the median launch-to-window time of each way, in milliseconds,
// and their ratio side_by_side_ms_ratio.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/program.h"
#include "bench/harness/bench_harness.h"
#include "engine/shared_state.h"

using namespace ostrevin;

namespace {

const QString kSideBySide = QStringLiteral("side-by-side");
const QString kInTurn = QStringLiteral("in-turn");

// The child: the program itself, its questions asked the way named.
const bool g_childRegistered = bench::Register_Child_Main([](const QStringList& args) {
  engine().versionQuestionsSideBySide = args.value(0) != kInTurn;
  return Run_Program(QCoreApplication::applicationDirPath());
});

// Launches the program copy and answers the milliseconds until its window was shown.
double launchToWindow(const QString& program, const QString& way) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ostrevin.startup.info=true"));
  if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR")))
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QFileInfo(program).absolutePath());
  child.setProcessEnvironment(env);
  child.setStandardInputFile(QProcess::nullDevice());
  child.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer t;
  t.start();
  child.start(program, {QStringLiteral("--child"), way});
  child.setReadChannel(QProcess::StandardError);
  double shownMs = -1;
  QByteArray seen;
  while (shownMs < 0 && child.waitForReadyRead(60000)) {
    seen += child.readAllStandardError();
    if (seen.contains("ostrevin.startup: window shown")) shownMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
  }
  child.kill();
  child.waitForFinished();
  if (shownMs < 0) qFatal("the program showed no window: %s", seen.constData());
  return shownMs;
}

void BM_Startup_SideBySideAgainstInTurn(benchmark::State& state) {
  QTemporaryDir dir;
  const QString program = dir.path() + QStringLiteral("/ostrevin");
  if (!QFile::copy(QCoreApplication::applicationFilePath(), program)) qFatal("cannot copy the program");
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  launchToWindow(program, kSideBySide);  // the first start writes the settings file
  QVector<double> sideBySide;
  QVector<double> inTurn;
  bool sideFirst = true;
  for (auto _ : state) {
    const double a = launchToWindow(program, sideFirst ? kSideBySide : kInTurn);
    const double b = launchToWindow(program, sideFirst ? kInTurn : kSideBySide);
    (sideFirst ? sideBySide : inTurn) << a;
    (sideFirst ? inTurn : sideBySide) << b;
    state.SetIterationTime((a + b) / 1000.0);
    sideFirst = !sideFirst;
  }
  state.counters["starts_each"] = static_cast<double>(sideBySide.size());
  bench::Report_Ratio(state, "side_by_side_ms", bench::Percentile(sideBySide, 50), "in_turn_ms",
                      bench::Percentile(inTurn, 50));
}

BENCHMARK(BM_Startup_SideBySideAgainstInTurn)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
