#pragma once
// Connects the main window's handlers of start-up, shutdown, Run, Halt and
// keys to its model's events, and the engine's callbacks to the window. The
// load step calls it first; the connections live as long as the model.

#include <functional>

namespace ostrevin::forms {
class Control;
}

namespace ostrevin::mainwindow {

void Install_Main_Window_Handlers();

// A click on a picture or an image: the left button let go over the control
// where it is seen (inside its own rectangle and inside its container's).
// x and y are twips relative to the control, as its mouseUp reports them.
bool Released_Inside(const forms::Control& control, int button, int x, int y);

}  // namespace ostrevin::mainwindow
