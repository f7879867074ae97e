#pragma once
// What the program asks of the window system besides the seams: the desktop's
// work area and the size limits of resizable windows. Both are headless here;
// the GUI installs the real work area and applies the limits to the widgets.

#include <QHash>
#include <QObject>
#include <functional>
#include <optional>

namespace ostrevin::platform {

// A rectangle in pixels; Right and Bottom lie just past the last pixel.
struct PixelRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const PixelRect&) const = default;
};

// The desktop's work area (the screen without panels and docks), in pixels.
// Until a source is installed, a plain 1920 x 1080 desktop answers.
PixelRect desktopWorkArea();
// Installs the source of the work area; an empty function restores the default.
void setDesktopWorkAreaSource(std::function<PixelRect()> source);

// The whole primary screen, in pixels (what centring a window on the screen
// measures against). Until a source is installed, a plain 1920 x 1080 screen answers.
PixelRect desktopScreen();
// Installs the source of the screen rectangle; an empty function restores the default.
void setDesktopScreenSource(std::function<PixelRect()> source);

// The virtual desktop: the rectangle around every screen, in the same pixels
// as the screen and the windows' positions. A second screen left of or above
// the primary one gives it a negative Left or Top. Until a source is
// installed, the primary screen's rectangle answers (one screen).
PixelRect desktopVirtualScreen();
// Installs the source of the virtual desktop; an empty function restores the default.
void setDesktopVirtualScreenSource(std::function<PixelRect()> source);

// Minimum and maximum size of a window, in pixels. A value of 0 or less sets
// no limit on that side.
struct SizeLimits {
  int minWidth = 0;
  int minHeight = 0;
  int maxWidth = 0;
  int maxHeight = 0;
  bool operator==(const SizeLimits&) const = default;
};

// The size limits of hooked windows, one entry per window (a window model or
// any other object standing for one). Views watch limitsChanged and apply or
// drop the limits; an entry goes away with its window.
class SizeLimitTable : public QObject {
  Q_OBJECT
 public:
  // Gives the window the limits (replacing earlier ones of that window).
  void set(const QObject* window, const SizeLimits& limits);
  // Drops the window's limits; returns false when it had none.
  bool remove(const QObject* window);
  std::optional<SizeLimits> limitsOf(const QObject* window) const;
  bool contains(const QObject* window) const { return m_limits.contains(window); }
  int count() const { return static_cast<int>(m_limits.size()); }

 Q_SIGNALS:
  void limitsChanged(const QObject* window);

 private:
  QHash<const QObject*, SizeLimits> m_limits;
  QHash<const QObject*, QMetaObject::Connection> m_watch;
};

SizeLimitTable& sizeLimits();

}  // namespace ostrevin::platform
