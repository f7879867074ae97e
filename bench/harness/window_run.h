#pragma once
// What the window benchmarks share: the program run in this process as it runs
// for a user (Run_Program: the program folder's settings, the load step, the
// real main window on the platform Qt was started with, the event loop), and a
// batch started by a click on Run.

#include <QString>
#include <functional>

namespace ostrevin::mainwindow {
class StartformView;
}

namespace ostrevin::bench {

// Runs the program from programFolder with test seams; work runs once the main
// window shows on the screen, and the program ends through its close path
// afterwards. Ends this process when the program showed a message box.
void Run_Window(const QString& programFolder, const std::function<void(mainwindow::StartformView&)>& work);

// What a click on Run took until the Run handler had ended: the wall time and
// the processor time of the window's thread, in seconds.
struct Batch_Times {
  double seconds = 0;
  double cpuSeconds = 0;
};
// Clicks Run and returns once the batch has ended. Ends this process when the
// batch did not end in the idle state with "FINISHED".
Batch_Times Click_Run(mainwindow::StartformView& window);

// The platform the window runs on, for the output: "offscreen", or "xcb
// (virtual X server)" in a child started by Run_Child_On_Virtual_X.
QString Window_Platform();

}  // namespace ostrevin::bench
