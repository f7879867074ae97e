#pragma once
// What every benchmark program shares: its main() (the benchmark library run
// inside an application object, as the program has one; a QApplication on the
// offscreen platform for the window benchmarks), a child mode for benchmarks
// that time a process of their own, folders filled with files, counts that an
// environment variable may change, and the figures of a measure set against a
// reference measured in the same run.

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QTimer>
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

// Names of count files that belong to no video (subtitles, pictures and
// notes: "Extra 00000.srt", "Still 00001.jpg", "Note 00002.txt", ...), which a
// walk meets after videos named from "A" to "E".
QStringList Other_File_Names(int count);

// Makes beside each video of videoNames in folder its subtitle companion,
// "<base>.srt" (one generated, the others copies of it).
void Make_Subtitle_Companions(const QString& folder, const QStringList& videoNames);

// Writes the settings file "Ostrevin.ini" of a program folder (made first):
// the recent video and target folders, which the load step takes as the
// working folders, then moreSections (INI lines ending with CR LF).
void Write_Program_Settings(const QString& programFolder, const QString& videos, const QString& target,
                            const QString& moreSections = QString());

// Writes folder/loop.sh, a shell script that makes one after the other the
// calls a merge walk makes for each of the videos (full paths): ffprobe's two
// probes of the video, ffprobe's probe of each companion audio and subtitle
// file, mkvmerge's identification of the video (the track IDs), and mkvmerge
// with the argument list the builder gives the video, in an option file as
// the engine passes it. The videos are probed and built with the engine as it
// stands (folders, tools, the window's options), so call it in the state the
// run will have. With runCheck the script first makes the call the Run
// button's tool check makes before every run (ffprobe -version), so that it
// matches a batch started by a click on Run call for call. Returns the
// script's path; ends the program when a video cannot be probed or built.
QString Write_Merge_Loop(const QString& folder, const QStringList& videoPaths, bool runCheck = false);
// Runs such a script and answers its seconds; ends the program when it fails.
double Loop_Seconds(const QString& script);

// The seconds the calling thread has spent on a processor.
double Thread_Cpu_Seconds();

// The value at the p-th percentile (0..100) of the values; 0 for none.
double Percentile(QVector<double> values, double p);

// The mean of the values and the half-width of its 95 % confidence interval
// (Student's t; the half-width is 0 for fewer than two values).
struct Mean_Interval {
  double mean = 0;
  double half = 0;
};
Mean_Interval Mean_With_Interval(const QVector<double>& values);

// The counters of a measure and of its reference, and the measure's ratio to it.
void Report_Ratio(benchmark::State& state, const std::string& measure, double value, const std::string& reference,
                  double referenceValue);

// A benchmark program that times processes of its own starts copies of itself
// with "--child" as the first argument; the function registered here then
// runs instead of the benchmarks, with the arguments that follow, and its
// answer is the exit code.
using Child_Main = std::function<int(const QStringList& args)>;
bool Register_Child_Main(Child_Main main);

// The path of xvfb-run (a virtual X server for one command), or "" when it is
// not installed.
QString Xvfb_Run();
// Runs this benchmark program in its child mode on a virtual X server
// (xvfb-run, Qt's xcb platform) with the arguments and answers what the child
// wrote to its standard output; ends the program when the child fails.
QByteArray Run_Child_On_Virtual_X(const QStringList& args);

// The longest gap between the ticks of a timer of the given interval since
// the last reset: how long the thread's event loop was held (the interval
// included). The timer ticks only while the event loop runs.
class Longest_Gap {
 public:
  explicit Longest_Gap(int intervalMs);
  // Starts a new measure from now.
  void reset();
  // The longest gap since the reset, up to now, in milliseconds.
  double longestMs();

 private:
  void tick();
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0;
  qint64 m_longest = 0;
};

// Figures as a child passes them to its parent: a JSON array of numbers, and back.
QJsonArray Json_Numbers(const QVector<double>& values);
QVector<double> Numbers_From_Json(const QJsonValue& array);

}  // namespace ostrevin::bench
