// Opening the options editor's list on a folder of 5,000 audio files, each
// with its options file (10,000 files): the real Build_File_List (one folder
// listing, the pairing of media and options files, the sort and the fill of
// the list's model), against a plain listing of the same folder's names. Run
// by hand: build/bench/options_list_bench. The time per iteration is one
// opening's list.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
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

void BM_OptionsList_Open(benchmark::State& state) {
  Fixture& f = fixture();
  TrackOptionsState& t = trackopts();
  t.g_OptEditFolder = f.folder;
  t.g_OptEditMediaPatterns = QString::fromLatin1(trackoptions::kAudioMediaMasks);
  t.g_OptEditOptPatterns = QString::fromLatin1(trackoptions::kAudioOptMasks);
  foundation().g_OptEditSettings.Folder = f.folder;
  forms::ListControl& list = *forms::windows().frm_OptionsFiles.lvw_Files;
  for (auto _ : state) {
    trackoptions::Build_File_List(false);
    benchmark::DoNotOptimize(list.listCount());
  }
  if (list.listCount() != kAudioFiles || list.subItem(0, 1).isEmpty()) state.SkipWithError("wrong list");
  state.counters["rows"] = list.listCount();
}
BENCHMARK(BM_OptionsList_Open)->Unit(benchmark::kMillisecond);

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
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
