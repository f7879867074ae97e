#pragma once
// The program from its application object to its end: the signals it relies
// on (platform/signal_dispositions.h), the program folder's lock, the Qt
// seams, measurer and screen facts, the load step, the main window, the
// answer to the system's requests to end, and the event loop.
// main() calls it; whole-process tests call it in a process of their own with
// their own seams.

#include <QString>
#include <functional>

namespace ostrevin::platform {
class Seams;
}
namespace ostrevin::mainwindow {
class StartformView;
}

namespace ostrevin {

struct Program_Options {
  // The seams to install; null for the Qt ones (real boxes and pickers).
  platform::Seams* seams = nullptr;
  // Runs once the main window has been shown.
  std::function<void(mainwindow::StartformView&)> shown;
};

// Needs a QApplication. Returns the program's exit code: 0 after the close
// path, also when a terminate or interrupt signal or the end of the desktop
// session asked for the end; 0 at once when another copy holds the folder.
int Run_Program(const QString& programFolder, const Program_Options& options = {});

}  // namespace ostrevin
