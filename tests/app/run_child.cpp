// A whole program for the whole-process tests: the program itself on the
// offscreen platform, run from the program folder given as the first
// argument, with the test seams (every box answered at once) and one press of
// the Run button once the window shows. A second argument, a number of
// minutes, ticks the split option with that part length first (the program
// does not keep the option between starts). Its exit code is the program's.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/program.h"
#include "forms/forms.h"
#include "mainwindow/view/startform_view.h"
#include "platform/gui/form_binder.h"
#include "tests/support/fake_seams.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 2 && argc != 3) return 64;
  const QString splitMinutes = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
  ostrevin::test::FakeSeams seams;
  ostrevin::Program_Options options;
  options.seams = &seams;
  options.shown = [splitMinutes](ostrevin::mainwindow::StartformView& window) {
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
