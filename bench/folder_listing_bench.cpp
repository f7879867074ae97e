// Listing a large video folder by the video mask list: a folder of 20,000
// files (videos and their sundry files), listed with Get_Folder_Files. Run by
// hand: build/bench/folder_listing_bench. The time per iteration is the time
// of one listing (the goal is well under 50 ms); the *_Kept ones answer from
// the listing a walk keeps (foundation/folder_listing.h) after its one reading.

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/harness/bench_harness.h"
#include "foundation/folder_listing.h"
#include "foundation/paths.h"

using namespace ostrevin;

namespace {

constexpr int kFiles = 20000;

// The video extension list the Run button and the batch loops use (42 masks).
const QString kVideoMasks = QStringLiteral(
    "*.flv;*.h264;*.m2ts;*.ts;*.mts;*.mpg;*.mkv;*.avi;*.mp4;*.m4v;*.ogv;*.mov;*.m2v;*.webm;*.vob;*.264;*.avc;"
    "*.x264;*.265;*.hevc;*.h265;*.x265;*.ivf;*.mpeg;*.mpv;*.evo;*.evob;*.vob;*.m1v;*.m2v;*.mpv;*.mpls;*.mkv;"
    "*.mk3d;*.webm;*.webmv;*.ogv;*.rm;*.rmvb;*.rv;*.vc1;*.webmv");

// Forty different masks, a few of them with "?" and a "*" inside.
QString fortyMasks() {
  QStringList masks;
  for (const char* ext : {"flv", "h264", "m2ts", "ts", "mts", "mpg", "mkv", "avi", "mp4", "m4v", "ogv", "mov",
                          "m2v", "webm", "vob", "264", "avc", "x264", "265", "hevc", "h265", "x265", "ivf", "mpeg",
                          "mpv", "evo", "evob", "m1v", "mpls", "mk3d", "webmv", "rm", "rmvb", "rv", "vc1"})
    masks << QStringLiteral("*.") + QString::fromLatin1(ext);
  masks << QStringLiteral("*.m?v") << QStringLiteral("video*.mp?") << QStringLiteral("*[sample]*.mkv")
        << QStringLiteral("clip ??.*") << QStringLiteral("*_Track*.mka");
  return masks.join(QLatin1Char(';'));
}

// The folder, made once: a fifth of the files are videos, the rest their
// sundry files (subtitles, audio, chapters, pictures).
const QString& bigFolder() {
  static QTemporaryDir dir;
  static const QString folder = [] {
    const char* extensions[] = {"mkv", "srt", "ac3", "xml", "jpg", "MP4", "ass", "txt", "dts", "m2ts"};
    QStringList names;
    for (int i = 0; i < kFiles; ++i)
      names << QStringLiteral("Some Show S%1E%2 [1080p]_Track%3.%4")
                   .arg(i / 100, 2, 10, QLatin1Char('0'))
                   .arg(i % 100, 2, 10, QLatin1Char('0'))
                   .arg(i % 7)
                   .arg(QString::fromLatin1(extensions[i % 10]));
    bench::Make_Empty_Files(dir.path(), names);
    return dir.path() + QLatin1Char('/');
  }();
  return folder;
}

void listBy(benchmark::State& state, const QString& masks) {
  const QString& folder = bigFolder();
  QStringList names;
  qsizetype found = 0;
  for (auto _ : state) {
    Get_Folder_Files(folder, masks, names);
    found = names.size();
    benchmark::DoNotOptimize(names);
  }
  state.counters["files"] = kFiles;
  state.counters["found"] = static_cast<double>(found);
}

void BM_ListFolder_VideoMasks(benchmark::State& state) { listBy(state, kVideoMasks); }
void BM_ListFolder_FortyMasks(benchmark::State& state) { listBy(state, fortyMasks()); }
void BM_ListFolder_VideoMasks_Kept(benchmark::State& state) {
  const Folder_Listing_Reuse keptListings;
  listBy(state, kVideoMasks);
  state.counters["folder_reads"] = Folder_Listing_Reuse::Folder_Reads();
}
void BM_ListFolder_FortyMasks_Kept(benchmark::State& state) {
  const Folder_Listing_Reuse keptListings;
  listBy(state, fortyMasks());
  state.counters["folder_reads"] = Folder_Listing_Reuse::Folder_Reads();
}

// The matching alone: 20,000 names in memory against the forty masks.
void BM_MatchOnly_FortyMasks(benchmark::State& state) {
  const QStringList names = QDir(bigFolder()).entryList(QDir::Files);
  const File_Spec_List specs(fortyMasks());
  for (auto _ : state) {
    int hits = 0;
    for (const QString& name : names) hits += specs.matches(name) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
}

// The sundry files of one video ("<base>_Track" and any name), as a merge
// walk's clean-up lists them at the video's turn and after its run: from the
// folder, and from the listing the walk keeps.
void sundryOf(benchmark::State& state) {
  const QString& folder = bigFolder();
  const QString prefix = QStringLiteral("Some Show S42E17 [1080p]_Track");
  qsizetype found = 0;
  for (auto _ : state) {
    const QStringList names = Matching_File_Names(folder, prefix, QStringLiteral("*.*"));
    found = names.size();
    benchmark::DoNotOptimize(names);
  }
  state.counters["files"] = kFiles;
  state.counters["found"] = static_cast<double>(found);
}
void BM_SundryNames(benchmark::State& state) { sundryOf(state); }
void BM_SundryNames_Kept(benchmark::State& state) {
  const Folder_Listing_Reuse keptListings;
  sundryOf(state);
  state.counters["folder_reads"] = Folder_Listing_Reuse::Folder_Reads();
}

BENCHMARK(BM_ListFolder_VideoMasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFolder_FortyMasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFolder_VideoMasks_Kept)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFolder_FortyMasks_Kept)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchOnly_FortyMasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SundryNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SundryNames_Kept)->Unit(benchmark::kMillisecond);

}  // namespace
