#pragma once
// The main window's one way out: every close road (the quit picture, the Exit
// menu item, Alt+F4, the window manager's close button) runs the same close
// path once: the settings are written, the keep-on-top state is dropped,
// every other window goes, and the program ends. No road acts during a run.

#include <QString>

namespace ostrevin::mainwindow {

// Where a close request comes from.
enum class Unload_Mode {
  Window_Manager = 0,  // the title bar's close button or the window manager's Alt+F4
  Code = 1,            // the program's own quit: quit picture, Exit menu item, Alt+F4 key handler
};

// Decides a close request: during a run a window manager's request is refused
// (cancel set), and so is every request while the Run handler is at work.
// Otherwise the field being edited commits what it shows
// (Commit_Field_Being_Edited) and the settings are written (Save_Settings
// with false: the save-on-exit switch always, everything else while it is
// on), pending events run and a kept-on-top window drops that state
// (g_KeepTopmost stays).
void Form_QueryUnload(bool& cancel, Unload_Mode mode);
// Marks the program as unloading and closes every other window.
void Form_Unload();
// Closes every window of the program whose name differs from keep (exact).
void UnloadAllForms(const QString& keep);

// The close path, once: Form_QueryUnload then Form_Unload. True when the window
// may close (also when the path ran before); false when the request is refused.
bool Run_Close_Path(Unload_Mode mode);
// The program's own quit: the close path, then the window closes.
bool Unload_Startform();

// The system asks the program to end (a terminate or interrupt signal, the
// desktop session ending). No request is lost. During the load step it is
// kept, and End_After_Load_Step answers it. While the Run handler is at work
// the run is halted the way the Halt button halts it (by the handler itself
// when it marks the run busy, for a request that came before) and the
// program's own quit follows when the handler has finished
// (Finish_Run_Handler). Otherwise the quit happens now.
void Request_Termination();
// Called once the load step is done: runs the program's own quit when an end
// was asked for during the load step; true when it did (the program ends
// without showing its window).
bool End_After_Load_Step();
// Called by the Run handler as it finishes: runs a quit that was asked for
// while it worked, once the handler has returned to the event loop.
void Finish_Run_Handler();

// The quit picture: drops a kept-on-top state first (and clears
// g_KeepTopmost), then quits; its pressed half shows while the button is down.
// While the close path would refuse (the Run handler at work) it does nothing.
void img_Quit_Click();
void img_Quit_MouseDown();
void img_Quit_MouseUp();

}  // namespace ostrevin::mainwindow
