#pragma once
// What assistive technology is told about the program's own windows. Qt knows
// a QMainWindow as a window and a QDialog as a dialog, but a window built on a
// plain QWidget (every dialog and viewer view, the About window, the
// recent-folder drop-downs) would be announced as a nameless filler. A view
// marks its top-level widget here; the widget is then exposed with the given
// role and its window title as its name.

#include <QAccessible>

class QWidget;

namespace ostrevin::platform {

// Exposes the top-level widget to assistive technology with the role
// (QAccessible::Dialog for a dialog or viewer). Call it before the window is
// first shown.
void setAccessibleWindowRole(QWidget* window, QAccessible::Role role);

}  // namespace ostrevin::platform
