#include "app/program.h"

#include <QApplication>
#include <QDialog>
#include <QSessionManager>

#include "dialogs/view/dialog_views.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/close_path.h"
#include "mainwindow/startup.h"
#include "mainwindow/view/startform_view.h"
#include "platform/gui/qt_measurer.h"
#include "platform/gui/qt_screen_metrics.h"
#include "platform/gui/qt_seams.h"
#include "platform/gui/window_binder.h"
#include "platform/instance_lock.h"
#include "platform/termination_signals.h"

namespace ostrevin {
namespace {

// The system wants the program to end. A modal window (a message box held by
// the run, a dialog) is dismissed first, the way Esc or its close box would,
// so that the run it holds or the event loop beneath it can go on to the end.
void endOnRequest() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !w->isModal()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(w))
      dialog->reject();
    else
      w->close();
  }
  mainwindow::Request_Termination();
}

}  // namespace

int Run_Program(const QString& programFolder, const Program_Options& options) {
  // One copy per program folder: a second one ends here, showing nothing and
  // leaving the settings file alone.
  platform::Instance_Lock instance;
  if (instance.acquire(programFolder) == platform::Instance_Lock::Outcome::HeldByAnother) return 0;

  QApplication::setApplicationName(QStringLiteral("Ostrevin"));
  QApplication::setApplicationVersion(QStringLiteral(OSTREVIN_VERSION_TEXT));
  platform::setSeams(options.seams ? options.seams : &platform::qtSeams());
  platform::QtMeasurer measurer;
  platform::setMeasurer(&measurer);
  platform::installQtWorkArea();
  platform::QtScreenMetrics metrics;
  platform::setScreenMetrics(&metrics);

  // A terminate, interrupt or hang-up signal takes the program's own way out;
  // one that arrives during the load step is answered once the window shows.
  platform::Termination_Signals terminationSignals;
  terminationSignals.install();
  QObject::connect(&terminationSignals, &platform::Termination_Signals::requested, &terminationSignals, [](int) { endOnRequest(); });
  // The desktop session ending: the same, before the session manager's own quit.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &terminationSignals, [](QSessionManager&) { endOnRequest(); });

  mainwindow::Form_Load(programFolder);
  int rc = 0;
  {
    mainwindow::StartformView window(forms::windows().Startform);
    dialogs::Install_Dialog_Views(&window);
    // A quit that did not come through the close path (the session manager's)
    // still saves the settings.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &window, [] {
      if (!foundation().g_Unloading) mainwindow::Run_Close_Path(mainwindow::Unload_Mode::Code);
    });
    window.show();
    if (options.shown) options.shown(window);
    rc = QApplication::exec();
  }
  platform::setSeams(nullptr);
  platform::setMeasurer(nullptr);
  platform::setScreenMetrics(nullptr);
  return rc;
}

}  // namespace ostrevin
