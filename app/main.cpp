// Ostrevin: puts whole folders of video files through mkvmerge.

#include <QApplication>

#include "dialogs/view/dialog_views.h"
#include "forms/forms.h"
#include "mainwindow/startup.h"
#include "mainwindow/view/startform_view.h"
#include "platform/gui/qt_measurer.h"
#include "platform/gui/qt_screen_metrics.h"
#include "platform/gui/qt_seams.h"
#include "platform/gui/window_binder.h"
#include "platform/instance_lock.h"

int main(int argc, char* argv[]) {
  using namespace ostrevin;
  QApplication app(argc, argv);

  // One copy per program folder: a second one ends here, showing nothing and
  // leaving the settings file alone.
  const QString programFolder = QCoreApplication::applicationDirPath();
  platform::Instance_Lock instance;
  if (instance.acquire(programFolder) == platform::Instance_Lock::Outcome::HeldByAnother) return 0;

  QApplication::setApplicationName(QStringLiteral("Ostrevin"));
  QApplication::setApplicationVersion(QStringLiteral(OSTREVIN_VERSION_TEXT));
  platform::setSeams(&platform::qtSeams());
  platform::QtMeasurer measurer;
  platform::setMeasurer(&measurer);
  platform::installQtWorkArea();
  platform::QtScreenMetrics metrics;
  platform::setScreenMetrics(&metrics);

  mainwindow::Form_Load(programFolder);
  int rc = 0;
  {
    mainwindow::StartformView window(forms::windows().Startform);
    dialogs::Install_Dialog_Views(&window);
    window.show();
    rc = QApplication::exec();
  }
  platform::setSeams(nullptr);
  platform::setMeasurer(nullptr);
  platform::setScreenMetrics(nullptr);
  return rc;
}
