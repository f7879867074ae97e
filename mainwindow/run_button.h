#pragma once
// The Run and Halt buttons and the video-information button of the main
// window. The Run handler takes a mouse release over the Run button from the
// last-moment tool checks to the restored window: the video and target
// folders (with the log lines of a run that cannot start), the list of video
// files, the three run options copied into flags, the window's running state,
// the merge or the split batch loop, the end state of the progress bar, the
// process log and the idle state again. During the run the Halt button has
// the focus (Space or Enter on it halts); afterwards the Run button takes it
// back when the Halt button still held it.

namespace ostrevin::mainwindow {

// The interim log of the program folder that a run moves to the trash.
inline constexpr const char* kInterimLogName = "OSTRN_Interim.log";

// A release of a mouse button over the Run button (the button's MouseUp)
// comes in two steps. What a release leads to:
enum class Run_Release {
  Nothing,  // another button, a Shift, Ctrl or Alt held, or a Run handler already at work
  Outside,  // released outside the button: only the focus moves (Default_Run follows)
  Starts,   // the Run handler follows (Run_Handler), with the window locked
};
// The first step, taken as the release is delivered (button 1 left, 2 right,
// 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt; x and y in twips relative to the
// button): only the left button without Shift, Ctrl or Alt over the button
// starts a run. A release that starts one marks the Run handler at work
// (runHandlerActive) and locks the window (Lock_UI_For_Run) before any event
// is let through, so that from the click on no menu, option or folder takes
// a change, and a second release starts nothing. The view hands what
// follows to the event loop, so that it runs once the release has been
// delivered.
Run_Release Take_Run_Release(int button, int shift, int x, int y);
// The Run handler after a release that Take_Run_Release found starts a run:
// the tool checks, the folders and videos, the run and the idle state again.
// It unlocks the window and ends the handler's work on every way out.
void Run_Handler();
// A release of any mouse button after a press on the Halt button: asks the
// run to stop ("HALTING", disabled).
void btn_Halt_MouseUp();
// Opens the video-information viewer.
void btn_ViewVidInfo_Click();
// The picture around the video-information button: says why the viewer
// cannot be used (no local mkvmerge copy, or one whose version probe failed).
void pic_ViewVidInfo_Click();
// While the View Video File Info button is disabled, it and the picture
// around it (the Tab stop then) tell assistive technology why, as their
// accessible description: the title of the message the picture's click
// shows. Follows the button's enabled state.
void Explain_Viewer_Button();
// The failed-process image: flashes it again.
void img_ProcessFailed_Click();

// Settles the split-minutes box before a split run: the box's text when it is
// a whole number from 10 to 999, else "30", into g_SplitMinutes and the box.
void Settle_Split_Minutes();

}  // namespace ostrevin::mainwindow
