#pragma once
// The mouse and the keys as the display delivers them: each press and its
// release go into the window system's queue as events of their own, before
// either is handled, and the event loop hands them on in turn. (QTest's
// clicks on a widget are handled at once, one after the other, so a handler
// that lets events through while the press is delivered never meets the
// release that waits behind it.)

#include <QByteArray>
#include <QPoint>
#include <QProcessEnvironment>
#include <QStringList>
#include <Qt>

class QWidget;

namespace ostrevin::test {

// Queues a press and a release of the button at the point of the widget
// (its centre when none is given), after a move of the mouse there. Nothing
// is handled yet.
void Queue_Click(QWidget* widget, QPoint at = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The press alone (after a move there), and the release alone.
void Queue_Press(QWidget* widget, QPoint at = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Queue_Release(QWidget* widget, QPoint at = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Queues a press and a release of the key to the widget's window (which
// hands them to the widget with the focus). Nothing is handled yet. (No
// shortcut is tried for it: the display's keys try theirs as they come,
// which hands on the input queued before them.)
void Queue_Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A case of this test program run by itself on a virtual X server of its own
// (xvfb-run, the X platform), where the real display delivers the mouse and
// the keys (xdotool makes them there).
struct Display_Child {
  bool started = false;  // false: xvfb-run is not installed
  bool ended = false;    // false: it did not end in time (it was stopped)
  int exitCode = -1;
  QByteArray said;  // its output and errors
};
// Runs the case named (a disabled one, "Suite.DISABLED_Case") so, inside the
// programs given (a D-Bus session, say), with the environment given (the X
// platform is set in it), for at most timeoutMs.
Display_Child Run_On_Virtual_Display(const char* childTest, int timeoutMs, const QStringList& inside = {},
                                     QProcessEnvironment env = QProcessEnvironment::systemEnvironment());

}  // namespace ostrevin::test
