#pragma once
// What every benchmark program shares: its main() (the benchmark library run
// inside an application object, as the program has one; a QApplication on the
// offscreen platform for the window benchmarks), a child mode for benchmarks
// that time a process of their own, folders filled with files, counts that an
// environment variable may change, and the figures of a measure set against a
// reference measured in the same run.

#include <QString>
#include <QStringList>
#include <QVector>
#include <benchmark/benchmark.h>
#include <functional>

namespace ostrevin::bench {

// The value of the environment variable when it is set to a number above 0,
// else the fallback.
int Count_From_Env(const char* name, int fallback);

// Makes an empty file of each name in folder (made first); ends the program
// with a message when one cannot be made.
void Make_Empty_Files(const QString& folder, const QStringList& names);

// Makes count short videos in folder: one generated ("<stem> 001.mp4", of the
// given length), the others copies of it, as a folder of episodes. Returns
// their names in order; ends the program when ffmpeg cannot make them.
QStringList Make_Videos(const QString& folder, int count, double seconds = 2, const QString& stem = QStringLiteral("Episode"));

// The value at the p-th percentile (0..100) of the values; 0 for none.
double Percentile(QVector<double> values, double p);

// The counters of a measure and of its reference, and the measure's ratio to it.
void Report_Ratio(benchmark::State& state, const std::string& measure, double value, const std::string& reference,
                  double referenceValue);

// A benchmark program that times processes of its own starts copies of itself
// with "--child" as the first argument; the function registered here then
// runs instead of the benchmarks, with the arguments that follow, and its
// answer is the exit code.
using Child_Main = std::function<int(const QStringList& args)>;
bool Register_Child_Main(Child_Main main);

}  // namespace ostrevin::bench
