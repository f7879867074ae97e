// Companion discovery for the videos of a folder of 10,000 files: the real
// Get_Audio_Files and Get_Subtitle_Files (folder listing, mask and base-name
// tests, probing, options-file step), with a fake ffprobe, a shell script that
// prints one stream line at once, so the figures show the discovery and not
// ffprobe's own work. Run by hand: build/bench/companion_discovery_bench.
//
// The folder holds 2,000 videos, each with two audio companions (.eng.ac3,
// .fre.aac) and two subtitle companions (.eng.srt, .ger.ass): 10,000 files.
//
// BM_Walk_*: discovery as a merge walk does it, video after video with the
// folder's listing kept for the walk (foundation/folder_listing.h) and the
// walk's 2,000 videos published for the companion rule, each
// iteration one video, set against plain scans of the folder (QDirIterator,
// names only) timed in the same run: per_video_ms_ratio is the cost of one
// video's discovery in plain scans (aim: far below 1, the listing costing
// once per walk and not once per video). The first video's discovery, which
// reads the folder, is timed apart (first_video_ms).
// BM_Fresh_*: the same discovery without a kept listing (every question reads
// the folder), as outside a walk.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/harness/bench_harness.h"
#include "engine/companions.h"
#include "engine/shared_state.h"
#include "engine/video_files.h"
#include "forms/forms.h"
#include "foundation/folder_listing.h"
#include "foundation/languages.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_tools.h"

using namespace ostrevin;

namespace {

constexpr int kVideos = 2000;
constexpr int kFiles = kVideos * 5;

QString baseName(int i) { return QStringLiteral("Some Show E%1 [1080p]").arg(i, 4, 10, QLatin1Char('0')); }

struct Fixture {
  QTemporaryDir dir;
  QString folder;
  Fixture() {
    folder = dir.path() + QStringLiteral("/videos/");
    QStringList names;
    for (int i = 0; i < kVideos; ++i)
      for (const char* ext : {".mkv", ".eng.ac3", ".fre.aac", ".eng.srt", ".ger.ass"})
        names << baseName(i) + QString::fromLatin1(ext);
    bench::Make_Empty_Files(folder, names);
    test::FakeToolSpec spec;
    spec.lines = {QStringLiteral("stream|index=0|codec_name=ac3|codec_type=audio|disposition:default=1|"
                                 "disposition:forced=0|tag:language=eng|tag:handler_name=Stereo")};
    const QString ffprobe = dir.path() + QStringLiteral("/ffprobe");
    if (!test::FakeTools::write(ffprobe, spec)) qFatal("cannot write the fake ffprobe");
    foundation().g_FFProbePath = ffprobe;
    if (!Load_Language_Table()) qFatal("no language table");
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void setOptions(int useOptions) {
  auto& form = forms::windows().Startform;
  form.chk_UseAudioOpts->setValue(useOptions);
  form.chk_UseSubOpts->setValue(useOptions);
  form.pic_ProcessFailed->setVisible(false);
}

// One video's discovery; the number of companions found.
qsizetype discoverOne(const QString& base) {
  QVector<Track_Options_Record> audio(1), subs(1), missing(1);
  bool defaultAudio = false;
  Get_Audio_Files(fixture().folder, base, audio, defaultAudio);
  Get_Subtitle_Files(fixture().folder, base, subs, missing);
  benchmark::DoNotOptimize(audio);
  return (audio[0].Found ? audio.size() : 0) + (subs[0].Found ? subs.size() : 0);
}

// The reference: one plain scan of the folder, names only.
double plainScanMs(const QString& folder) {
  QElapsedTimer t;
  t.start();
  int count = 0;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    count += it.fileName().isEmpty() ? 0 : 1;
  }
  benchmark::DoNotOptimize(count);
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Discovery of one video per iteration, with a plain scan timed beside every
// video: as a walk does it (the folder's listing kept; the first video's
// discovery, which reads the folder, timed apart), or without a kept listing.
void discover(benchmark::State& state, int useOptions, bool companions, bool inAWalk) {
  Fixture& f = fixture();
  setOptions(useOptions);
  const auto base = [companions](int i) { return companions ? baseName(i % kVideos) : QStringLiteral("No Such Video"); };
  std::unique_ptr<Folder_Listing_Reuse> keptListings;
  std::unique_ptr<Walk_Videos_Published> walkVideos;
  int i = 0;
  qsizetype found = 0;
  if (inAWalk) {
    keptListings = std::make_unique<Folder_Listing_Reuse>();
    // The walk's videos, as a merge walk publishes them.
    QStringList videoNames;
    for (int v = 0; v < kVideos; ++v) videoNames << baseName(v) + QStringLiteral(".mkv");
    walkVideos = std::make_unique<Walk_Videos_Published>(videoNames);
    QElapsedTimer first;
    first.start();
    found = discoverOne(base(i++));
    state.counters["first_video_ms"] = static_cast<double>(first.nsecsElapsed()) / 1e6;
  }
  double videoMs = 0;
  double scanMs = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    found = discoverOne(base(i++));
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1000.0);
    videoMs += ms;
    scanMs += plainScanMs(f.folder);
  }
  const double videos = static_cast<double>(state.iterations());
  state.counters["files"] = kFiles;
  state.counters["companions"] = static_cast<double>(found);
  if (inAWalk) state.counters["folder_reads"] = Folder_Listing_Reuse::Folder_Reads();
  bench::Report_Ratio(state, "per_video_ms", videoMs / videos, "plain_scan_ms", scanMs / videos);
}

// A video without companions: the listings and the tests alone.
void BM_Walk_NoCompanions(benchmark::State& state) { discover(state, 0, false, true); }
void BM_Fresh_NoCompanions(benchmark::State& state) { discover(state, 0, false, false); }
// Options files off: listing, tests and four probes per video.
void BM_Walk_FourCompanions_OptionsOff(benchmark::State& state) { discover(state, 0, true, true); }
void BM_Fresh_FourCompanions_OptionsOff(benchmark::State& state) { discover(state, 0, true, false); }
// Options files on, none present: each companion also looks for its options
// file in another letter case, which lists the folder's ".opt" files.
void BM_Walk_FourCompanions_OptionsOn_NoOptFiles(benchmark::State& state) { discover(state, 1, true, true); }
void BM_Fresh_FourCompanions_OptionsOn_NoOptFiles(benchmark::State& state) { discover(state, 1, true, false); }

BENCHMARK(BM_Walk_NoCompanions)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fresh_NoCompanions)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk_FourCompanions_OptionsOff)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fresh_FourCompanions_OptionsOff)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk_FourCompanions_OptionsOn_NoOptFiles)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fresh_FourCompanions_OptionsOn_NoOptFiles)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
