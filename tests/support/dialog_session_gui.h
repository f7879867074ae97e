#pragma once
// What the window tests do with the real dialogs and viewers: a modal show
// answered by the real window, in which the test acts as a user once the
// window has set itself up; and drops of files or other data onto a widget,
// as the window system delivers them.

#include <QMimeData>
#include <functional>
#include <memory>

#include "platform/gui/dialog_view.h"
#include "tests/support/fake_seams.h"

namespace ostrevin::test {

// Waits, 20 s at most, until the window is shown and is itself the one the
// keys go to (the focus window). Qt's own wait for an active window is met
// while the window it belongs to is active, before the window system has
// activated the dialog: a key sent then may close it before its activation
// arrives.
bool Wait_Until_Active(QWidget* window, int ms = 20000);

// The modal show of the view's window (registered under its model's name)
// brings up the real window. Once the window itself is the focus window and
// ready() holds (both asked every 5 ms, for 20 s at most; no ready means the
// first) act runs in it; a window still open 30 s after its show fails the
// test and is hidden.
void Answer_Modal_With_View(FakeSeams& seams, platform::DialogView* view, std::function<bool()> ready,
                            std::function<void(platform::DialogView&)> act);

// Drags data onto the widget and drops it there: true when the widget took
// the drop (its enter and its drop accepted).
bool dropOn(QWidget* widget, const QMimeData& data);
// Drag data that carries the local file or folder.
std::unique_ptr<QMimeData> filesOf(const QString& path);

}  // namespace ostrevin::test
