// Opening the process-log viewer's whole-log view on a log of 40,000 lines
// (OSTREVIN_BENCH_LOG_LINES changes the count) in the viewer's real window on
// the offscreen platform: the window opened in the whole-log view, the log's
// first 32,767 lines read into its list, the list widget filled and painted,
// against a plain read of the same file's lines measured in the same
// iteration; and the switch from 500 lines to the whole log in the open
// window. Run by hand: build/bench/process_log_gui_bench. The time per
// iteration is one opening (or one switch); open_ms_ratio sets it against
// the plain read.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>

#include "bench/harness/bench_harness.h"
#include "dialogs/process_log_viewer.h"
#include "engine/process_log.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "platform/gui/dialog_view.h"

using namespace ostrevin;

namespace {

struct Fixture {
  QTemporaryDir dir;
  QString log;
  int lines = bench::Count_From_Env("OSTREVIN_BENCH_LOG_LINES", 40000);
  Fixture() {
    foundation().g_AppFolder = dir.path() + QLatin1Char('/');
    log = foundation().g_AppFolder + QString::fromLatin1(kProcessLogName);
    QByteArray bytes;
    for (int i = 0; i < lines; ++i) {
      // Log-like lines: headings, items and mkvmerge's own lines.
      switch (i % 4) {
        case 0: bytes += "        Processing Video File: Some Show E" + QByteArray::number(i) + " [1080p].mkv"; break;
        case 1: bytes += "            -- Adding Audio Track: Some Show.eng.ac3 (English (eng))"; break;
        case 2: bytes += "              Progress: 100%"; break;
        default: break;  // an empty line
      }
      bytes += "\r\n";
    }
    QFile f(log);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write the log");
    forms::StartformModel& main = forms::windows().Startform;
    main.move(1500, 1500, 12000, 9000);
    main.setFontSize(10);
    dialogs::Install_Process_Log_Handlers();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The reference: the file's lines, read and split, no more.
double plainReadMs(const QString& path) {
  QElapsedTimer timer;
  timer.start();
  QFile f(path);
  QStringList lines;
  if (f.open(QIODevice::ReadOnly)) lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
  benchmark::DoNotOptimize(lines);
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct Window {
  platform::DialogView view;
  QListWidget* list;
  Window()
      : view(forms::windows().frm_ProcessLog, nullptr, style()),
        list(qobject_cast<QListWidget*>(view.widgetFor(forms::windows().frm_ProcessLog.lst_ProcessLog))) {
    forms::windows().frm_ProcessLog.ensureLoaded();
  }
  static platform::DialogView::Style style() {
    platform::DialogView::Style s;
    s.resizable = true;
    s.maximizeButton = false;
    return s;
  }
};

void report(benchmark::State& state, double openMs, double plainMs, const QListWidget* list) {
  const int expected = std::min(fixture().lines, dialogs::kLogLinesMax);
  if (!list || list->count() != expected) state.SkipWithError("the list does not show the whole log");
  const double n = static_cast<double>(state.iterations());
  state.counters["rows"] = list ? list->count() : 0;
  bench::Report_Ratio(state, "open_ms", openMs / n, "plain_read_ms", plainMs / n);
}

// Runs then once the opening's set-up has ended (the size hook is taken
// last): the set-up lets events run while it reads the log.
void whenSetUp(QObject* context, const std::function<void()>& then) {
  QTimer::singleShot(0, context, [context, then] {
    if (!forms::windows().frm_ProcessLog.hooked) return whenSetUp(context, then);
    then();
  });
}

// The viewer opened in the whole-log view: from the modal show until the
// filled list has been painted.
void BM_ProcessLog_OpenWholeLog(benchmark::State& state) {
  Fixture& f = fixture();
  Window window;
  forms::frm_ProcessLogModel& viewer = forms::windows().frm_ProcessLog;
  double openMs = 0, plainMs = 0;
  for (auto _ : state) {
    viewer.fullLog = true;
    viewer.lineLimit = dialogs::kLogLinesMax;
    QElapsedTimer timer;
    double ms = 0;
    whenSetUp(&window.view, [&] {
      window.list->viewport()->repaint();
      ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
      dialogs::ProcessLog_Done();
    });
    timer.start();
    window.view.runModal();
    openMs += ms;
    plainMs += plainReadMs(f.log);
    state.SetIterationTime(ms / 1000.0);
  }
  report(state, openMs, plainMs, window.list);
}
BENCHMARK(BM_ProcessLog_OpenWholeLog)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// In the open window, the switch from 500 lines to the whole log.
void BM_ProcessLog_SwitchToWholeLog(benchmark::State& state) {
  Fixture& f = fixture();
  Window window;
  forms::frm_ProcessLogModel& viewer = forms::windows().frm_ProcessLog;
  double openMs = 0, plainMs = 0;
  viewer.fullLog = false;
  viewer.lineLimit = dialogs::kLogLinesDefaultLimit;
  whenSetUp(&window.view, [&] {
    for (auto _ : state) {
      state.PauseTiming();
      dialogs::Load_vProcessLog(dialogs::kLogLinesDefaultLimit);
      viewer.fullLog = false;
      QCoreApplication::processEvents();
      state.ResumeTiming();
      QElapsedTimer timer;
      timer.start();
      dialogs::btn_LoadFullLog_Click();
      window.list->viewport()->repaint();
      const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
      openMs += ms;
      plainMs += plainReadMs(f.log);
      state.SetIterationTime(ms / 1000.0);
    }
    dialogs::ProcessLog_Done();
  });
  window.view.runModal();
  report(state, openMs, plainMs, window.list);
}
BENCHMARK(BM_ProcessLog_SwitchToWholeLog)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
