#pragma once
// Connects the main window's handlers to its model's events (shutdown, Run,
// Halt, keys, the menu bar, the option frames, the folder boxes and their
// recent-folder drop-downs, the split, frame-rate and video format options
// with their two dialogs) and the engine's callbacks to the window. The load
// step calls it first; the connections live as long as the model.

namespace ostrevin::mainwindow {

void Install_Main_Window_Handlers();

}  // namespace ostrevin::mainwindow
