// Opening the options editor's list on a folder of 5,000 audio files, each
// with its options file (10,000 files): the real Build_File_List (one folder
// listing, the pairing of media and options files, the sort and the fill of
// the list's model), alone and with the editor's widgets bound to the model
// (the list widget made again from the rows), against a plain listing of the
// same folder's names. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/options_list_gui_bench
// The time per iteration is one opening's list.

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "platform/gui/form_binder.h"
#include "trackoptions/options_file_list.h"
#include "trackoptions/shared_state.h"

using namespace ostrevin;

namespace {

constexpr int kAudioFiles = 5000;
const char* const kExtensions[] = {".ac3", ".mp3", ".aac", ".flac", ".dts"};

struct Fixture {
  QTemporaryDir dir;
  QString folder;
  Fixture() {
    folder = dir.path() + QStringLiteral("/audio/");
    QDir().mkpath(folder);
    for (int i = 0; i < kAudioFiles; ++i) {
      const QString name = QStringLiteral("Some Show E%1 [1080p].eng").arg(i, 4, 10, QLatin1Char('0')) +
                           QString::fromLatin1(kExtensions[i % 5]);
      QFile media(folder + name);
      QFile options(folder + name + QStringLiteral(".opt"));
      if (!media.open(QIODevice::WriteOnly) || !options.open(QIODevice::WriteOnly) ||
          options.write("Title=Commentary\r\nLanguage=English (eng)\r\nDefault=no\r\n") < 0)
        qFatal("cannot make %s", qPrintable(media.fileName()));
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void prepareEditor() {
  Fixture& f = fixture();
  TrackOptionsState& t = trackopts();
  t.g_OptEditFolder = f.folder;
  t.g_OptEditMediaPatterns = QString::fromLatin1(trackoptions::kAudioMediaMasks);
  t.g_OptEditOptPatterns = QString::fromLatin1(trackoptions::kAudioOptMasks);
  foundation().g_OptEditSettings.Folder = f.folder;
}

void checkList(benchmark::State& state) {
  const forms::ListControl& list = *forms::windows().frm_OptionsFiles.lvw_Files;
  if (list.listCount() != kAudioFiles || list.subItem(0, 1).isEmpty()) state.SkipWithError("wrong list");
  state.counters["rows"] = list.listCount();
}

// The list's model alone.
void BM_OptionsList_Model(benchmark::State& state) {
  prepareEditor();
  for (auto _ : state) {
    trackoptions::Build_File_List(false);
    benchmark::DoNotOptimize(forms::windows().frm_OptionsFiles.lvw_Files->listCount());
  }
  checkList(state);
}
BENCHMARK(BM_OptionsList_Model)->Unit(benchmark::kMillisecond);

// The list as the window shows it: the editor's widgets bound to its model.
void BM_OptionsList_Window(benchmark::State& state) {
  prepareEditor();
  forms::frm_OptionsFilesModel& editor = forms::windows().frm_OptionsFiles;
  editor.lvw_Files->move(210, 301, 9000, 5000);
  QWidget root;
  root.resize(700, 600);
  platform::FormBinder binder(editor, &root);
  auto* tree = qobject_cast<QTreeWidget*>(binder.widgetFor(editor.lvw_Files));
  if (!tree) state.SkipWithError("no list widget");
  for (auto _ : state) {
    trackoptions::Build_File_List(false);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(tree->topLevelItemCount());
  }
  if (tree && tree->topLevelItemCount() != kAudioFiles) state.SkipWithError("the widget does not show the rows");
  checkList(state);
}
BENCHMARK(BM_OptionsList_Window)->Unit(benchmark::kMillisecond);

// The reference: the folder's names, no more.
void BM_PlainListing(benchmark::State& state) {
  Fixture& f = fixture();
  qsizetype count = 0;
  for (auto _ : state) {
    QStringList names;
    QDirIterator it(f.folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) names << it.nextFileInfo().fileName();
    count = names.size();
    benchmark::DoNotOptimize(names);
  }
  state.counters["files"] = static_cast<double>(count);
}
BENCHMARK(BM_PlainListing)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
