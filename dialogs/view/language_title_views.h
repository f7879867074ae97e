#pragma once
// The windows of the custom language filter dialog and the custom title
// dialog, made once at start and registered for their modal shows.
//
// In the filter dialog's two lists the keys (the arrows, Home, End, the page
// keys, a first letter) move a highlighted row, the model's list index, and
// move no language. A language moves when the user clicks it, presses Space
// (or Delete in the selection list) on the highlighted one, or assistive
// technology selects or toggles its row.
//
// The title dialog hides when another window becomes the active one; its own
// context menu, tool tips and an input method's windows do not count.

class QWidget;

namespace ostrevin::dialogs {

void Install_Custom_Filter_View(QWidget* owner);
void Install_Custom_Title_View(QWidget* owner);

}  // namespace ostrevin::dialogs
