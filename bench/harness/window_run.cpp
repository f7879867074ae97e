/*
 * Runs the real program in this process with fake seams and drives its main window. Run_Window
 * queues the work until the window is exposed, then ends the program through its close path.
 * Click_Run, given the window that work receives, clicks Run and times the batch. Window_Platform
 * names the platform for the output.
 */
#include "bench/harness/window_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include "app/program.h"
#include "bench/harness/bench_harness.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/close_path.h"
#include "mainwindow/view/startform_view.h"
#include "platform/gui/form_binder.h"
#include "tests/support/fake_seams.h"

namespace ostrevin::bench {

void Run_Window(const QString& programFolder, const std::function<void(mainwindow::StartformView&)>& work) {
  test::FakeSeams seams;
  Program_Options options;
  options.seams = &seams;
  options.shown = [&work](mainwindow::StartformView& window) {
    // The zero-delay timer defers the work to the event loop, so the shown callback returns first.
    QTimer::singleShot(0, &window, [&work, &window] {
      if (!QTest::qWaitForWindowExposed(&window)) qFatal("the main window did not show");
      work(window);
      mainwindow::Run_Close_Path(mainwindow::Unload_Mode::Code);
      // Quitting the event loop lets Run_Program return.
      QCoreApplication::quit();
    });
  };
  Run_Program(programFolder, options);
  // The fake seams record every messageBox call, so any recorded call means the program tried to
  // show one.
  if (!seams.callsOf(QStringLiteral("messageBox")).isEmpty()) qFatal("the program showed a message box");
}

Batch_Times Click_Run(mainwindow::StartformView& window) {
  forms::StartformModel& f = forms::windows().Startform;
  QWidget* run = window.binder().widgetFor(f.btn_RunOstrevin);
  Batch_Times times;
  QElapsedTimer clock;
  const double cpuBefore = Thread_Cpu_Seconds();
  clock.start();
  QTest::mouseClick(run, Qt::LeftButton);
  QCoreApplication::processEvents();  // the Run handler starts once the release is delivered, and runs to the end
  times.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  times.cpuSeconds = Thread_Cpu_Seconds() - cpuBefore;
  // The idle state means Run shows again, the busy flag is clear and the progress label reads
  // FINISHED.
  if (!f.btn_RunOstrevin->visible() || foundation().g_Busy ||
      f.lbl_ProgressFinished->caption() != QLatin1String("FINISHED"))
    qFatal("the batch did not end in the idle state with FINISHED");
  return times;
}

QString Window_Platform() {
  const QString name = QGuiApplication::platformName();
  return name == QLatin1String("xcb") ? QStringLiteral("xcb (virtual X server)") : name;
}

}  // namespace ostrevin::bench
