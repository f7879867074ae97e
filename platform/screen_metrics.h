#pragma once
// What the layout code asks of the screen and the window system: the
// desktop's logical resolution and the height of a window's menu bar. The GUI
// installs the Qt answers; until then (and in headless tests) fixed values
// stand in: 96 pixels per inch and a 20-pixel menu bar.

namespace ostrevin::platform {

class ScreenMetrics {
 public:
  virtual ~ScreenMetrics() = default;
  // The desktop's horizontal logical pixels per inch (96 at the standard setting).
  virtual int logicalDpiX() = 0;
  // Height of a main window's one-line menu bar, in layout pixels.
  virtual int menuBarHeight() = 0;
};

ScreenMetrics& screenMetrics();
// Installs the given metrics (not owned) and returns the previous ones; nullptr
// restores the headless default.
ScreenMetrics* setScreenMetrics(ScreenMetrics* metrics);

}  // namespace ostrevin::platform
