// Ostrevin: puts whole folders of video files through mkvmerge.

#include <QApplication>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/view/startform_view.h"
#include "platform/gui/qt_measurer.h"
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

  ostrevin::foundation().g_AppFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');

  ostrevin::mainwindow::StartformView window(ostrevin::forms::windows().Startform);
  window.show();
  const int rc = QApplication::exec();
  ostrevin::platform::setSeams(nullptr);
  ostrevin::platform::setMeasurer(nullptr);
  return rc;
}
