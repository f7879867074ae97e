#pragma once
// The process-log viewer (frm_ProcessLog): the process log of the program
// folder, newest entry first, in a resizable window; its first 500 lines or
// the whole log (at most 32,767 lines), the line count, the font buttons.
// The main window's View Log menu item opens it. What it shares with the
// video-information viewer (placement, size limits, font buttons, keys, Done)
// is foundation/viewer_windows.h. Handlers on windows().frm_ProcessLog.

namespace ostrevin::dialogs {

// The lines the whole-log view shows at most.
inline constexpr int kLogLinesMax = 32767;
// The line limit of the default view: the lines counted 0 to 499.
inline constexpr int kLogLinesDefaultLimit = 499;

// The View Log menu item: shows the viewer modally.
void mnu_ViewLog_Click();

// Fills the list from "Ostrevin_Process.log" in the program folder: its lines
// from the first, each one a row (empty lines too), until more than maxLines
// have been read, 32,767 have, or the file ends. The count caption reads
// "<n> Lines". A missing or unreadable log, or anything but a file under its
// name (a named pipe is never opened), gives an empty list, "0 Lines" and a
// disabled switch. Always true.
bool Load_vProcessLog(int maxLines);

// The switch between the first 500 lines and the whole log.
void btn_LoadFullLog_Click();
// Done (also Esc, Enter, the Select key and the close box): the placement
// stored, the size hook given back, the window hidden.
void ProcessLog_Done();
// The font buttons of the list.
void ProcessLog_FontInc();
void ProcessLog_FontDec();
void ProcessLog_FontReset();

// The window's load step (once), its opening set-up (at its first activation
// of an opening) and its resize layout.
void ProcessLog_Load();
void ProcessLog_Activate();
void ProcessLog_Resize();
void ProcessLog_KeyDown(int& keyCode, int shift);

// Connects the viewer's handlers and the main window's View Log item; the
// connections live as long as the models (installing again replaces them).
void Install_Process_Log_Handlers();

}  // namespace ostrevin::dialogs
