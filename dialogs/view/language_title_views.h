#pragma once
// The windows of the custom language filter dialog and the custom title
// dialog, made once at start and registered for their modal shows.
//
// In the filter dialog's two lists a language moves when the user clicks it,
// or presses Space on it: moving the keyboard's current row (the arrow keys,
// or the list taking the focus) moves nothing.
//
// The title dialog hides when another window becomes the active one; its own
// context menu, tool tips and an input method's windows do not count.

class QWidget;

namespace ostrevin::dialogs {

void Install_Custom_Filter_View(QWidget* owner);
void Install_Custom_Title_View(QWidget* owner);

}  // namespace ostrevin::dialogs
