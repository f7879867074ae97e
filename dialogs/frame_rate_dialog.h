#pragma once
// The frame-rate dialog (frm_VideoFrameRate): whether the runs keep the frame
// rate the probe discovers (mode 1) or force a chosen one (mode 2), which the
// merge builder passes to mkvmerge as the video track's default duration. It
// leaves its result in g_FrameRateMode, g_FrameRateValue and g_SetFrameRate;
// the main window's opener then enables its "Set Video Frame Rate" box
// exactly when g_SetFrameRate is set. Handlers on the model; no widget is
// touched.

#include <QString>

namespace ostrevin::dialogs {

// The title and text of the box that refuses a rate mkvmerge cannot read.
inline constexpr const char* kFrameRateRefusedTitle = "Set Video Frame Rate";
QString Frame_Rate_Refused_Text(const QString& rate);

// The load step: lays the controls out and sizes the window.
void Frame_Rate_Load();

// An activation: the opening's set-up, once per opening: the stored rate in
// the list's edit line, the stored mode selected (0 opens as 2).
void Frame_Rate_Activate();

// A click on option 1 (the discovered rate) or 2 (a chosen rate): the
// dialog's mode follows and the list is usable only for 2. Nothing is stored.
void Frame_Rate_Option(int index);

// Done. Mode 1: the discovered rate is used (g_FrameRateMode 1,
// g_SetFrameRate True; the chosen rate is kept for the next opening). Mode 2:
// "NONE" in any letter case, or nothing, turns the option off (mode 0, no
// rate, g_SetFrameRate False, the main window's box disabled); a rate
// mkvmerge can read becomes the choice; any other text is refused with a box
// and the dialog stays open with the focus in the list's edit line. Answers
// whether it hid.
bool Frame_Rate_Done();
// Cancel: nothing is stored; the window hides.
void Frame_Rate_Cancel();

// A key pressed in the window (Qt::Key values): F12 centres it over the main
// window, Esc cancels, Enter and the Select key are Done. A key it acts on is
// used up (keyCode 0).
void Frame_Rate_KeyDown(int& keyCode, int shift);

// Shows the dialog modally (centred over the main window the first time).
void Show_Frame_Rate_Dialog();

// Connects the handlers to the model's events (a close request of the window
// manager is Cancel). Running it again replaces the connections it made.
void Install_Frame_Rate_Handlers();

}  // namespace ostrevin::dialogs
