#include "platform/gui/qt_screen_metrics.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <cmath>

namespace ostrevin::platform {

int QtScreenMetrics::logicalDpiX() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchX())) : 96;
}

int QtScreenMetrics::menuBarHeight() {
  // A one-line menu bar as the main window builds it: its height depends on the
  // style and the font, not on the menus' captions.
  QMenuBar bar;
  bar.addMenu(QStringLiteral("&File"));
  return bar.sizeHint().height();
}

}  // namespace ostrevin::platform
