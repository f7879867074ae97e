#pragma once
// The mouse and the keys as the display delivers them: each press and its
// release go into the window system's queue as events of their own, before
// either is handled, and the event loop hands them on in turn. (QTest's
// clicks on a widget are handled at once, one after the other, so a handler
// that lets events through while the press is delivered never meets the
// release that waits behind it.)

#include <QPoint>
#include <Qt>

class QWidget;

namespace ostrevin::test {

// Queues a press and a release of the button at the point of the widget
// (its centre when none is given), after a move of the mouse there. Nothing
// is handled yet.
void Queue_Click(QWidget* widget, QPoint at = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Queues a press and a release of the key to the widget's window (which
// hands them to the widget with the focus). Nothing is handled yet.
void Queue_Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace ostrevin::test
