// A whole program for the whole-process tests: the program itself on the
// offscreen platform, run from the program folder given as the first
// argument, with the test seams (every box answered at once, and written on
// standard error as "box: <title>: <text>", the text's lines joined by " | ")
// and one press of the Run button once the window shows. Its exit code is
// the program's.
//
// Further arguments, in any order:
//  - "idle" leaves the Run button alone;
//  - "begun" or "before-busy" makes the program send itself a terminate
//    signal as the Run handler passes that point: when it has begun, or just
//    before the last event pump ahead of marking the run busy;
//  - "split=<minutes>" ticks the split option with that part length before
//    Run (the program does not keep the option between starts);
//  - "kill-at=<file name>" kills the program (SIGKILL) as a finished run's
//    file is about to take that final name, once the earlier file of that
//    name (if any) has been set aside: a stop between the two renames.
#include "platform/gui/application.h"
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>

#include "app/program.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/view/startform_view.h"
#include "platform/gui/form_binder.h"
#include "tests/support/fake_seams.h"

namespace {

// The test seams, each box also written on standard error.
class TellingSeams : public ostrevin::test::FakeSeams {
 public:
  int messageBoxWithDetails(const QString& prompt, int style, const QString& title, const QString& details) override {
    const QByteArray text = QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral(" | ")).toUtf8();
    std::fprintf(stderr, "box: %s: %s\n", title.toUtf8().constData(), text.constData());
    std::fflush(stderr);
    return FakeSeams::messageBoxWithDetails(prompt, style, title, details);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ostrevin::platform::Application app(argc, argv);
  if (argc < 2 || argc > 5) return 64;
  using Point = ostrevin::MainWindowState::RunPoint;
  QByteArray at;
  QString splitMinutes;
  QString killAt;
  bool idle = false;
  for (int i = 2; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "begun" || arg == "before-busy")
      at = arg;
    else if (arg.startsWith("split="))
      splitMinutes = QString::fromLatin1(arg.mid(6));
    else if (arg.startsWith("kill-at="))
      killAt = QString::fromUtf8(arg.mid(8));
    else if (arg == "idle")
      idle = true;
    else
      return 64;
  }
  const Point signalAt = at == "begun" ? Point::Begun : Point::BeforeBusy;

  if (!killAt.isEmpty())
    ostrevin::engine().finalNameFault = [killAt](const QString& finalName) {
      if (finalName.endsWith(QLatin1Char('/') + killAt)) std::raise(SIGKILL);
      return 0;
    };

  TellingSeams seams;
  ostrevin::Program_Options options;
  options.seams = &seams;
  options.shown = [&at, signalAt, splitMinutes, idle](ostrevin::mainwindow::StartformView& window) {
    if (idle) return;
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
