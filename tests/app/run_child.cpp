// A whole program for the whole-process tests: the program itself on the
// offscreen platform, run from the program folder given as the only argument,
// with the test seams (every box answered at once) and one press of the Run
// button once the window shows. Its exit code is the program's.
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
  if (argc != 2) return 64;
  ostrevin::test::FakeSeams seams;
  ostrevin::Program_Options options;
  options.seams = &seams;
  options.shown = [](ostrevin::mainwindow::StartformView& window) {
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowExposed(&window)) return;
    QTimer::singleShot(0, &window, [&window] {
      QWidget* run = window.binder().widgetFor(ostrevin::forms::windows().Startform.btn_RunOstrevin);
      if (run) QTest::mouseClick(run, Qt::LeftButton);
    });
  };
  return ostrevin::Run_Program(QString::fromLocal8Bit(argv[1]), options);
}
