#pragma once
// Applies a window model's window-level state to its top-level widget: the
// keep-on-top state (changed only when it changes, without moving or sizing
// the window), the window state (normal, minimized, maximized), bringing it
// to the front, and the size limits of a hooked window (minimum and maximum
// size; unhooking restores the window's own). The window's own events reach
// the model: activate() and deactivate() when it becomes or stops being the
// active window, resize() when its size or state changes (which the model's
// window state follows).
// While the window is shown, the model's Left and Top follow where it lies on
// the screen (the position of its menu bar and client area, in twips), so that
// code placing other windows over it reads where it really is.

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <optional>

#include "forms/form.h"

namespace ostrevin::platform {

// Sets or clears Qt::WindowStaysOnTopHint on a top-level widget when it differs
// from the wanted state; a shown window stays shown, where it is, at its size.
// A window owned by another (its parent's window) stays on top while its
// owner does, whatever it asks for itself, so that a topmost window never
// covers its own dialogs, viewers and boxes: a change of the owner's state
// reaches every window it owns, and a shown one is raised above it again.
// Returns true when the window's own hint was changed.
bool applyKeepOnTop(QWidget* window, bool onTop);
// A window made after its owner's state was set (a message box, a picker)
// takes it before it shows.
void takeOwnersKeepOnTop(QWidget* window);

class WindowBinder : public QObject {
  Q_OBJECT
 public:
  WindowBinder(forms::Form& form, QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void trackPosition();
  void applyState();
  void applySizeLimits();

  forms::Form& m_form;
  QPointer<QWidget> m_window;
  struct OwnLimits {
    QSize minimum;
    QSize maximum;
  };
  std::optional<OwnLimits> m_own;  // the window's own limits while it is hooked
  bool m_trackingHandle = false;   // following the native window's position
};

// Installs the primary screen's available geometry as the desktop work area,
// its whole geometry as the desktop screen, and the rectangle around every
// screen as the virtual desktop.
void installQtWorkArea();

}  // namespace ostrevin::platform
