#pragma once
// What every dialog and viewer shares on its way onto the screen and off it:
// its modal show through the seams, the main window's keep-on-top state
// dropped while it is open, and a close request of the window manager that
// runs the window's own Cancel or Done road instead of closing it behind its
// handlers' back. The windows' handlers work on their models only.

#include <QObject>
#include <functional>

#include "forms/form.h"

namespace ostrevin {

// Shows the window modally through the seams and returns when it has hidden.
// Its load step runs first when it has not run yet; the main window leaves
// the always-on-top state for the time the window is open and takes it back
// afterwards while g_KeepTopmost is set, however the window was closed.
void Show_Dialog(forms::Form& dialog);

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

}  // namespace ostrevin
