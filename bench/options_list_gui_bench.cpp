// Opening the options editor's list on a folder of 5,000 audio files, each
// with its options file (10,000 files; OSTREVIN_BENCH_AUDIO_FILES changes the
// count): the real Build_File_List (one folder listing, the pairing of media
// and options files, the sort and the fill of the list's model), alone and in
// the editor's real window (the list widget made again from the rows and
// painted), each against a plain listing of the same folder's names measured
// in the same iteration. Run by hand: build/bench/options_list_gui_bench.
// The time per iteration is one opening's list; open_ms_ratio is the opening
// against the plain listing.

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <functional>

#include "bench/harness/bench_harness.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "platform/gui/dialog_view.h"
#include "trackoptions/options_file_list.h"
#include "trackoptions/shared_state.h"

using namespace ostrevin;

namespace {

const char* const kExtensions[] = {".ac3", ".mp3", ".aac", ".flac", ".dts"};

struct Fixture {
  QTemporaryDir dir;
  QString folder;
  int audioFiles = bench::Count_From_Env("OSTREVIN_BENCH_AUDIO_FILES", 5000);
  Fixture() {
    folder = dir.path() + QStringLiteral("/audio/");
    QStringList names;
    for (int i = 0; i < audioFiles; ++i) {
      const QString name = QStringLiteral("Some Show E%1 [1080p].eng").arg(i, 4, 10, QLatin1Char('0')) +
                           QString::fromLatin1(kExtensions[i % 5]);
      names << name << name + QStringLiteral(".opt");
    }
    bench::Make_Empty_Files(folder, names);
    TrackOptionsState& t = trackopts();
    t.g_OptEditFolder = folder;
    t.g_OptEditMediaPatterns = QString::fromLatin1(trackoptions::kAudioMediaMasks);
    t.g_OptEditOptPatterns = QString::fromLatin1(trackoptions::kAudioOptMasks);
    foundation().g_OptEditSettings.Folder = folder;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The reference: the folder's names, no more.
double plainListingMs(const QString& folder) {
  QElapsedTimer timer;
  timer.start();
  QStringList names;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  while (it.hasNext()) names << it.nextFileInfo().fileName();
  benchmark::DoNotOptimize(names);
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void measure(benchmark::State& state, const std::function<void()>& open) {
  Fixture& f = fixture();
  const forms::ListControl& list = *forms::windows().frm_OptionsFiles.lvw_Files;
  double openMs = 0, plainMs = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    open();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    openMs += ms;
    plainMs += plainListingMs(f.folder);
    state.SetIterationTime(ms / 1000.0);
  }
  if (list.listCount() != f.audioFiles || list.subItem(0, 1).isEmpty()) state.SkipWithError("wrong list");
  const double n = static_cast<double>(state.iterations());
  state.counters["rows"] = list.listCount();
  bench::Report_Ratio(state, "open_ms", openMs / n, "plain_listing_ms", plainMs / n);
}

// The list's model alone.
void BM_OptionsList_Model(benchmark::State& state) {
  fixture();
  measure(state, [] { trackoptions::Build_File_List(false); });
}
BENCHMARK(BM_OptionsList_Model)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// The list in the editor's real window, shown: the widget made again from the
// rows and painted before the opening counts as done.
void BM_OptionsList_Window(benchmark::State& state) {
  fixture();
  forms::frm_OptionsFilesModel& editor = forms::windows().frm_OptionsFiles;
  editor.move(0, 0, 12000, 9000);
  editor.lvw_Files->move(210, 301, 11580, 6000);
  platform::DialogView::Style style;
  style.resizable = true;
  platform::DialogView view(editor, nullptr, style);
  editor.setVisible(true);
  view.show();
  auto* tree = qobject_cast<QTreeWidget*>(view.widgetFor(editor.lvw_Files));
  if (!tree) {
    state.SkipWithError("no list widget");
    return;
  }
  measure(state, [tree] {
    trackoptions::Build_File_List(false);
    tree->viewport()->repaint();
    QCoreApplication::processEvents();
  });
  if (tree->topLevelItemCount() != fixture().audioFiles) state.SkipWithError("the widget does not show the rows");
  editor.setVisible(false);
}
BENCHMARK(BM_OptionsList_Window)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
