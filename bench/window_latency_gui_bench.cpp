// Window latency during a batch. The program runs in this process as it runs
// for a user (Run_Program: the load step, the real main window on the
// offscreen platform, the event loop) from a program folder whose settings
// name a folder of generated short videos and a target folder. A 5 ms timer
// ticks in the program all along and every gap between two ticks is kept:
// once while a click on Run puts the videos through the real ffprobe and
// mkvmerge, and once, as the reference, with the window idle for as long as
// the batch took; twice each, alternating, in the same run. Run by hand:
//
//   build/bench/window_latency_gui_bench                (20 videos)
//   OSTREVIN_BENCH_VIDEOS=50 build/bench/window_latency_gui_bench
//
// Counters: the gaps' median, 99th percentile and largest, in milliseconds,
// during the batches (batch_*) and idle (idle_*), and their ratios; late_p99_ms
// is how far past its 5 ms the 99th percentile tick came. The aim: late_p99_ms
// under 5 and batch_max_ms at most 30.

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "app/program.h"
#include "bench/harness/bench_harness.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/close_path.h"
#include "mainwindow/view/startform_view.h"
#include "platform/gui/form_binder.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;

namespace {

constexpr int kTickMs = 5;

// The gaps between the ticks of a 5 ms timer of the program.
class TickGaps {
 public:
  TickGaps() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.nsecsElapsed();
      if (m_last >= 0) m_gaps << static_cast<double>(now - m_last) / 1e6;
      m_last = now;
    });
  }
  void start() {
    m_last = -1;
    m_clock.start();
    m_timer.start();
  }
  // Stops and answers how long it ran, in milliseconds.
  double stop() {
    m_timer.stop();
    return static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
  }
  const QVector<double>& gaps() const { return m_gaps; }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = -1;
  QVector<double> m_gaps;
};

struct Figures {
  QVector<double> batch;
  QVector<double> idle;
  int videos = 0;
  bool finished = true;
};

// The measuring rounds, run once the window shows: batch, idle, batch, idle.
void measure(mainwindow::StartformView& window, Figures& figures) {
  forms::StartformModel& f = forms::windows().Startform;
  QWidget* run = window.binder().widgetFor(f.btn_RunOstrevin);
  for (int round = 0; round < 2; ++round) {
    TickGaps batch;
    batch.start();
    QTest::mouseClick(run, Qt::LeftButton);
    QCoreApplication::processEvents();  // the Run handler starts once the release is delivered, and runs to the end
    const double batchMs = batch.stop();
    figures.batch += batch.gaps();
    figures.finished = figures.finished && f.btn_RunOstrevin->visible() && !foundation().g_Busy;

    TickGaps idle;
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(batchMs), &loop, &QEventLoop::quit);
    idle.start();
    loop.exec();
    idle.stop();
    figures.idle += idle.gaps();
  }
  mainwindow::Run_Close_Path(mainwindow::Unload_Mode::Code);
  QCoreApplication::quit();
}

void BM_WindowLatency_BatchAgainstIdle(benchmark::State& state) {
  QTemporaryDir dir;
  const QString program = dir.path() + QStringLiteral("/program/");
  const QString videos = dir.path() + QStringLiteral("/videos/");
  const QString target = dir.path() + QStringLiteral("/target/");
  QDir().mkpath(program);
  QDir().mkpath(target);
  Figures figures;
  figures.videos = static_cast<int>(bench::Make_Videos(videos, bench::Count_From_Env("OSTREVIN_BENCH_VIDEOS", 20)).size());
  QFile ini(program + QStringLiteral("Ostrevin.ini"));
  if (!ini.open(QIODevice::WriteOnly)) qFatal("cannot write the settings file");
  ini.write(QStringLiteral("[Menu]\r\nAppend Logs=False\r\nLog Verbosity =2\r\nDelete Processed File=False\r\n"
                           "[Most Recently Used Sources]\r\nMRU Sources=%1\r\n"
                           "[Most Recently Used Destinations]\r\nMRU Targets=%2\r\n")
                .arg(videos, target)
                .toUtf8());
  ini.close();

  for (auto _ : state) {
    test::FakeSeams seams;
    Program_Options options;
    options.seams = &seams;
    options.shown = [&figures](mainwindow::StartformView& window) {
      QTimer::singleShot(0, &window, [&figures, &window] { measure(window, figures); });
    };
    QElapsedTimer t;
    t.start();
    Run_Program(program, options);
    state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
    if (!seams.callsOf(QStringLiteral("messageBox")).isEmpty()) qFatal("the program showed a message box");
  }
  if (!figures.finished) qFatal("a batch did not end in the idle state");
  state.counters["videos"] = figures.videos;
  state.counters["batch_ticks"] = static_cast<double>(figures.batch.size());
  state.counters["idle_ticks"] = static_cast<double>(figures.idle.size());
  bench::Report_Ratio(state, "batch_p50_ms", bench::Percentile(figures.batch, 50), "idle_p50_ms",
                      bench::Percentile(figures.idle, 50));
  bench::Report_Ratio(state, "batch_p99_ms", bench::Percentile(figures.batch, 99), "idle_p99_ms",
                      bench::Percentile(figures.idle, 99));
  bench::Report_Ratio(state, "batch_max_ms", bench::Percentile(figures.batch, 100), "idle_max_ms",
                      bench::Percentile(figures.idle, 100));
  state.counters["late_p99_ms"] = bench::Percentile(figures.batch, 99) - kTickMs;
}

BENCHMARK(BM_WindowLatency_BatchAgainstIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
