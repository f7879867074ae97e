#pragma once
// What every dialog and viewer shares on its way onto the screen and off it:
// its modal show through the seams, the main window's keep-on-top state
// dropped while it is open, and a close request of the window manager that
// runs the window's own Cancel or Done road instead of closing it behind its
// handlers' back. The windows' handlers work on their models only.

#include <QObject>
#include <functional>

#include "forms/form.h"
#include "foundation/placement.h"

namespace ostrevin {

// Shows the window modally through the seams and returns when it has hidden.
// Its load step runs first when it has not run yet; the main window leaves
// the always-on-top state for the time the window is open and takes it back
// afterwards while g_KeepTopmost is set, however the window was closed.
void Show_Dialog(forms::Form& dialog);
// The same for a member of the placement family: placed as its window is at
// its first show (Place_At_First_Show) before it is shown.
void Show_Dialog(forms::Form& dialog, Placement_Member member);

// A close request of the window manager (the title bar's close button, Alt+F4
// on the window) runs the road and is refused: the road hides the window as
// its own Cancel or Done does. Requests of the program's own code pass. The
// connection lives as long as context.
void Close_Request_Runs(forms::Form& dialog, QObject* context, std::function<void()> road);

// What the dialogs' key handlers do with a key pressed in them (Qt::Key
// values), whichever control has the focus: F12 places the window, Esc
// cancels (or closes), Enter and the Select key are Done (or Close).
enum class Dialog_Key_Action { None, Place, Cancel, Done };
Dialog_Key_Action Dialog_Key(int keyCode);
// The key handler of a dialog with Done and Cancel roads: F12 places it by
// its member's rule, Esc runs cancel, Enter and the Select key run done. A key
// it acts on is used up (keyCode 0).
void Dialog_KeyDown(Placement_Member member, forms::Form& dialog, int& keyCode, int shift,
                    const std::function<void()>& cancel, const std::function<void()>& done);

// Opens a one-item pop-up menu at a place in the window's client area
// (twips, rounded to whole twips) and runs its item when it is chosen.
void Popup_Menu_At(forms::Form& window, forms::MenuItem* menu, forms::MenuItem* item, double x, double y);

// The object that holds the connections of one set of handlers (found by its
// name among the owner's children): a new one, the old one and its
// connections gone, so that installing the handlers again replaces them.
QObject* Handler_Context(QObject& owner, const char* name);

}  // namespace ostrevin
