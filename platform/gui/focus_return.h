#pragma once
// A modal window gives the keyboard focus back to the control that had it
// when the window opened, however it was opened (a menu chosen with the mouse
// or the keys, a pop-up, a button) and however it was closed. The road that
// opened it may still park the focus on a control that is no Tab stop once
// the window has closed; such a focus, or one left on a window that is gone,
// comes back to the control when that road has run to its end. A road that
// gives the focus to another control the keyboard can use keeps it there.

#include <QPointer>
#include <QWidget>

namespace ostrevin::platform {

class FocusReturn {
 public:
  // Remembers the control that has the focus now (a menu bar or pop-up that
  // holds it for a moment does not count). When the active window has none
  // (the About window, which has no control, holds the activation) or no
  // window of the program is active, the control the main window last had
  // focused, where the keyboard can use it.
  FocusReturn();
  // Gives the focus back: at once, and again once the events queued
  // meanwhile (what the opening road does after the window closed) have run.
  // While the program has the activation, the control's window takes it back
  // from the window that closed; a window closed because another program
  // took the activation leaves it there.
  ~FocusReturn();
  FocusReturn(const FocusReturn&) = delete;
  FocusReturn& operator=(const FocusReturn&) = delete;

 private:
  QPointer<QWidget> m_had;
};

// True when the focus of the widget's window stands where the keyboard cannot
// use it: on no control, on a hidden one or one of no size, or on one that is
// no Tab stop.
bool focusParked(const QWidget* focus);

}  // namespace ostrevin::platform
