// Ostrevin: puts whole folders of video files through mkvmerge.

#include <QApplication>

#include "dialogs/recent_folders_dropdown.h"
#include "dialogs/view/recent_folders_view.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/folder_boxes.h"
#include "mainwindow/run_lock.h"
#include "mainwindow/startup_layout.h"
#include "mainwindow/view/startform_view.h"
#include "platform/gui/qt_measurer.h"
#include "platform/gui/qt_screen_metrics.h"
#include "platform/gui/qt_seams.h"
#include "platform/gui/window_binder.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ostrevin"));
  QApplication::setApplicationVersion(QStringLiteral(OSTREVIN_VERSION_TEXT));

  ostrevin::platform::setSeams(&ostrevin::platform::qtSeams());
  ostrevin::platform::QtMeasurer measurer;
  ostrevin::platform::setMeasurer(&measurer);
  ostrevin::platform::installQtWorkArea();
  ostrevin::platform::QtScreenMetrics metrics;
  ostrevin::platform::setScreenMetrics(&metrics);

  ostrevin::foundation().g_AppFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');

  // The layout share of the main window's start-up; the window then shows the
  // laid-out model, and the engine's callbacks reach it.
  ostrevin::mainwindow::Layout_Main_Window_At_Load();
  ostrevin::mainwindow::Install_Engine_Hooks();
  ostrevin::mainwindow::Install_Escape_Halt();
  ostrevin::mainwindow::Install_Folder_Box_Handlers();
  ostrevin::dialogs::Install_Recent_Folders_Handlers();
  ostrevin::mainwindow::StartformView window(ostrevin::forms::windows().Startform);
  ostrevin::dialogs::Install_Recent_Folders_Views(&window);
  ostrevin::mainwindow::Size_Main_Window_At_First_Activation();
  window.show();
  const int rc = QApplication::exec();
  ostrevin::platform::setSeams(nullptr);
  ostrevin::platform::setMeasurer(nullptr);
  ostrevin::platform::setScreenMetrics(nullptr);
  return rc;
}
