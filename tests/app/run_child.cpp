// A whole program for the whole-process tests: the program itself on the
// offscreen platform, run from the program folder given as the first
// argument, with the test seams (every box answered at once) and one press of
// the Run button once the window shows. Its exit code is the program's.
//
// Further arguments, in any order:
//  - "begun" or "before-busy" makes the program send itself a terminate
//    signal as the Run handler passes that point: when it has begun, or just
//    before the last event pump ahead of marking the run busy;
//  - "split=<minutes>" ticks the split option with that part length before
//    Run (the program does not keep the option between starts).
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "app/program.h"
#include "forms/forms.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/view/startform_view.h"
#include "platform/gui/form_binder.h"
#include "tests/support/fake_seams.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2 || argc > 4) return 64;
  using Point = ostrevin::MainWindowState::RunPoint;
  QByteArray at;
  QString splitMinutes;
  for (int i = 2; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "begun" || arg == "before-busy")
      at = arg;
    else if (arg.startsWith("split="))
      splitMinutes = QString::fromLatin1(arg.mid(6));
    else
      return 64;
  }
  const Point signalAt = at == "begun" ? Point::Begun : Point::BeforeBusy;

  ostrevin::test::FakeSeams seams;
  ostrevin::Program_Options options;
  options.seams = &seams;
  options.shown = [&at, signalAt, splitMinutes](ostrevin::mainwindow::StartformView& window) {
    if (!at.isEmpty())
      ostrevin::mainwin().runHandlerPoint = [signalAt](Point point) {
        if (point == signalAt) std::raise(SIGTERM);
      };
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowExposed(&window)) return;
    QTimer::singleShot(0, &window, [&window, splitMinutes] {
      ostrevin::forms::StartformModel& f = ostrevin::forms::windows().Startform;
      if (!splitMinutes.isEmpty()) {
        f.chk_SplitVideos->setValue(1);
        f.txt_SplitVideosValue->setText(splitMinutes);
      }
      QWidget* run = window.binder().widgetFor(f.btn_RunOstrevin);
      if (run) QTest::mouseClick(run, Qt::LeftButton);
    });
  };
  return ostrevin::Run_Program(QString::fromLocal8Bit(argv[1]), options);
}
