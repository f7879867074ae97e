// Companion discovery for one video in a folder of 10,000 files: the real
// Get_Audio_Files and Get_Subtitle_Files (folder listing, mask and base-name
// tests, probing, options-file step), with a fake ffprobe, a shell script that
// prints one stream line at once, so the figures show the discovery and not
// ffprobe's own work. Run by hand: build/bench/companion_discovery_bench. The
// time per iteration is the time for one video.
//
// The folder holds 2,000 videos, each with two audio companions (.eng.ac3,
// .fre.aac) and two subtitle companions (.eng.srt, .ger.ass): 10,000 files.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "engine/companions.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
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
    QDir().mkpath(folder);
    for (int i = 0; i < kVideos; ++i)
      for (const char* ext : {".mkv", ".eng.ac3", ".fre.aac", ".eng.srt", ".ger.ass"}) {
        QFile f(folder + baseName(i) + QString::fromLatin1(ext));
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot make %s", qPrintable(f.fileName()));
      }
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

void discover(benchmark::State& state, int useOptions, bool companions) {
  Fixture& f = fixture();
  auto& form = forms::windows().Startform;
  form.chk_UseAudioOpts->setValue(useOptions);
  form.chk_UseSubOpts->setValue(useOptions);
  form.pic_ProcessFailed->setVisible(false);
  int i = 0;
  qsizetype found = 0;
  for (auto _ : state) {
    const QString base = companions ? baseName(i++ % kVideos) : QStringLiteral("No Such Video");
    QVector<Track_Options_Record> audio(1), subs(1), missing(1);
    bool defaultAudio = false;
    Get_Audio_Files(f.folder, base, audio, defaultAudio);
    Get_Subtitle_Files(f.folder, base, subs, missing);
    found = (audio[0].Found ? audio.size() : 0) + (subs[0].Found ? subs.size() : 0);
    benchmark::DoNotOptimize(audio);
  }
  state.counters["files"] = kFiles;
  state.counters["companions"] = static_cast<double>(found);
}

// Options files off: listing, tests and four probes per video.
void BM_Discovery_FourCompanions_OptionsOff(benchmark::State& state) { discover(state, 0, true); }
// Options files on, none present: each companion also looks for its options
// file in another letter case, which lists the folder once more.
void BM_Discovery_FourCompanions_OptionsOn_NoOptFiles(benchmark::State& state) { discover(state, 1, true); }
// A video without companions: the two listings and the tests alone.
void BM_Discovery_NoCompanions(benchmark::State& state) { discover(state, 0, false); }

BENCHMARK(BM_Discovery_FourCompanions_OptionsOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Discovery_FourCompanions_OptionsOn_NoOptFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Discovery_NoCompanions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  QCoreApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
