// The window's longest answer at the end of a batch's last video with the
// trash on ("Delete Processed File"), while another program flushes 2 GB to
// the same volume. The program runs as it runs for a user (Run_Program: the
// load step, the real main window, the event loop) on the offscreen platform;
// its trash (XDG_DATA_HOME), its video and target folders lie on the volume
// of the temporary folder, and a click on Run puts the videos through the
// real ffprobe and mkvmerge. As the last video's turn begins, "dd
// if=/dev/zero bs=1M count=2048 conv=fsync" starts writing into the same
// folder: its data is being written back, and then flushed, while the last
// video's run ends and its source goes to the trash. A 5 ms timer ticks in
// the program all along; the longest gap between two ticks from the last
// video's turn to the end of the batch is kept. The reference is the same
// batch with the trash off, measured in alternating order in the same run.
// Run by hand:
//
//   build/bench/trash_latency_gui_bench
//   OSTREVIN_BENCH_ROUNDS=8 OSTREVIN_BENCH_VIDEOS=3 build/bench/trash_latency_gui_bench
//
// Counters (the largest over the rounds, in milliseconds): end_max_ms with
// the trash, end_max_ms_no_trash without it, and their ratio; end_p50_ms,
// the median of the rounds' longest gaps with the trash; busy_rounds, the
// rounds (of each kind) in which the writer was still at work when the batch
// ended. The aim: end_max_ms under 30.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/harness/bench_harness.h"
#include "bench/harness/tick_gaps.h"
#include "bench/harness/window_run.h"
#include "engine/shared_state.h"
#include "forms/forms.h"

using namespace ostrevin;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

struct Figures {
  QVector<double> withTrash;     // each round's longest gap at the end
  QVector<double> withoutTrash;
  int busyWithTrash = 0;         // rounds whose writer was at work when the batch ended
  int busyWithoutTrash = 0;
};

// Puts the videos (copies of the originals) into the video folder and empties the target.
void freshFolders(const QString& originals, const QStringList& names, const QString& videos, const QString& target) {
  QDir(videos).removeRecursively();
  QDir(target).removeRecursively();
  QDir().mkpath(videos);
  QDir().mkpath(target);
  for (const QString& name : names)
    if (!QFile::copy(originals + name, videos + name)) qFatal("cannot copy a video");
}

Figures measure(int videoCount, int rounds) {
  QTemporaryDir dir;
  const QString originals = dir.path() + S("/originals/");
  const QString program = dir.path() + S("/program/");
  const QString videos = dir.path() + S("/videos/");
  const QString target = dir.path() + S("/target/");
  const QString flood = dir.path() + S("/flood");
  const QStringList names = bench::Make_Videos(originals, videoCount);
  bench::Write_Program_Settings(program, videos, target);
  freshFolders(originals, names, videos, target);
  // The trash on the same volume.
  qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + S("/data")));

  Figures figures;
  bench::Run_Window(program, [&](mainwindow::StartformView& window) {
    const auto setTitle = engine().hooks.Set_Title;
    QProcess writer;
    bench::Tick_Gaps* clock = nullptr;
    qint64 lastTurn = -1;
    engine().hooks.Set_Title = [&](const QString& text) {
      if (clock && lastTurn < 0 && text == names.last()) {
        lastTurn = clock->now();
        writer.start(S("dd"), {S("if=/dev/zero"), S("of=") + flood, S("bs=1M"), S("count=2048"), S("conv=fsync")});
      }
      if (setTitle) setTitle(text);
    };
    for (int round = 0; round < 2 * rounds; ++round) {
      const bool trash = round % 2 == 0;
      freshFolders(originals, names, videos, target);
      forms::windows().Startform.chk_DeleteVideoAP->setValue(trash ? 1 : 0);
      bench::Tick_Gaps ticks;
      clock = &ticks;
      lastTurn = -1;
      ticks.start();
      bench::Click_Run(window);
      ticks.stop();
      clock = nullptr;
      if (lastTurn < 0) qFatal("the walk did not reach the last video");
      const bool busy = writer.state() != QProcess::NotRunning;
      (trash ? figures.withTrash : figures.withoutTrash) << ticks.longestAfter(lastTurn);
      (trash ? figures.busyWithTrash : figures.busyWithoutTrash) += busy ? 1 : 0;
      if (!writer.waitForFinished(300000)) qFatal("the writer did not end");
      QFile::remove(flood);
      if (trash && QDir(videos).entryList(QDir::Files).size() != 0) qFatal("the trash did not take the videos");
    }
    engine().hooks.Set_Title = setTitle;
  });
  return figures;
}

void BM_TrashAtTheLastVideosEnd_BusyDisk(benchmark::State& state) {
  const int videos = bench::Count_From_Env("OSTREVIN_BENCH_VIDEOS", 3);
  const int rounds = bench::Count_From_Env("OSTREVIN_BENCH_ROUNDS", 4);
  Figures figures;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    figures = measure(videos, rounds);
    state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
  }
  state.SetLabel("offscreen");
  state.counters["videos"] = videos;
  state.counters["rounds"] = rounds;
  bench::Report_Ratio(state, "end_max_ms", bench::Percentile(figures.withTrash, 100), "end_max_ms_no_trash",
                      bench::Percentile(figures.withoutTrash, 100));
  state.counters["end_p50_ms"] = bench::Percentile(figures.withTrash, 50);
  state.counters["busy_rounds"] = figures.busyWithTrash;
  state.counters["busy_rounds_no_trash"] = figures.busyWithoutTrash;
}

BENCHMARK(BM_TrashAtTheLastVideosEnd_BusyDisk)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
