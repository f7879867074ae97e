#include "bench/harness/bench_harness.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

#include "tests/support/media.h"

namespace ostrevin::bench {

int Count_From_Env(const char* name, int fallback) {
  const int value = qEnvironmentVariableIntValue(name);
  return value > 0 ? value : fallback;
}

void Make_Empty_Files(const QString& folder, const QStringList& names) {
  if (!QDir().mkpath(folder)) qFatal("cannot make %s", qPrintable(folder));
  for (const QString& name : names) {
    QFile f(folder + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot make %s", qPrintable(f.fileName()));
  }
}

QStringList Make_Videos(const QString& folder, int count, double seconds, const QString& stem) {
  if (!QDir().mkpath(folder) || !test::Media::available()) qFatal("ffmpeg and a folder for the videos are needed");
  const auto name = [&stem](int i) { return stem + QStringLiteral(" %1.mp4").arg(i, 3, 10, QLatin1Char('0')); };
  test::VideoSpec spec;
  spec.seconds = seconds;
  QString error;
  const QString first = folder + QLatin1Char('/') + name(1);
  if (!test::Media::video(first, spec, &error)) qFatal("%s", qPrintable(error));
  QStringList names{name(1)};
  for (int i = 2; i <= count; ++i) {
    if (!QFile::copy(first, folder + QLatin1Char('/') + name(i))) qFatal("cannot copy %s", qPrintable(first));
    names << name(i);
  }
  return names;
}

double Percentile(QVector<double> values, double p) {
  if (values.isEmpty()) return 0;
  std::sort(values.begin(), values.end());
  const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size() - 1);
  const auto below = static_cast<qsizetype>(std::floor(rank));
  const auto above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (rank - static_cast<double>(below));
}

void Report_Ratio(benchmark::State& state, const std::string& measure, double value, const std::string& reference,
                  double referenceValue) {
  state.counters[measure] = value;
  state.counters[reference] = referenceValue;
  state.counters[measure + "_ratio"] = referenceValue > 0 ? value / referenceValue : 0;
}

namespace {
Child_Main& childMain() {
  static Child_Main main;
  return main;
}
}  // namespace

bool Register_Child_Main(Child_Main main) {
  childMain() = std::move(main);
  return true;
}

// Used by the shared main().
int Run_Child_Main(const QStringList& args) { return childMain() ? childMain()(args) : 2; }

}  // namespace ostrevin::bench
