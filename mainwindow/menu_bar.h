#pragma once
// The main window's menu bar: the switches of the File, Process_Log and
// Settings menus (each item's check mark, mirrored where the program reads a
// variable), the log verbosity, Save Settings Now, Clear the log and Exit.
// The menus are hidden during a run, so none of these runs then. Items that
// open a dialog are connected where the dialog is built; Help is connected
// with the window's keys (mainwindow/keys.h).

#include <QString>

namespace ostrevin::mainwindow {

// Toggles: the check mark turns over and its variable follows it. "Keep this
// program topmost" applies the new state to the window first.
void mnu_KeepTopmost_Click();     // g_KeepTopmost
void mnu_SaveOnQuit_Click();      // g_SaveOnExit
void mnu_DeleteAncillaryFiles_Click();  // g_DeleteSundryFiles
void mnu_KeepEnglishTitledAudio_Click();  // g_KeepEnglishTitledAudio
void mnu_KeepEnglishTitledSubs_Click();   // g_KeepEnglishTitledSubs
void mnu_AppendLogs_Click();      // the check mark alone, which the log writer reads

// A verbosity item (levels 0 to 7; 7's item is hidden): g_LogVerbosity, the
// status item's caption and the Process_Log menu's title.
void mnu_Verbosity_Click(int level);
// The captions a level's item sets.
QString Verbosity_Status_Caption(int level);
QString Process_Log_Menu_Caption(int level);

// Save Settings Now: the field being edited commits what it shows
// (Commit_Field_Being_Edited), then the settings writer runs with
// g_SaveOnExit as its reset flag (with the switch on the viewers' text sizes
// go back to 10 and the whole file is written; with it off only the switch
// itself).
void mnu_SaveNow_Click();
// Clear the log: the current process log moves into the rotation, when it exists.
void mnu_ClearLog_Click();
// Exit: the one close path (settings saved once, keep-on-top dropped, the
// other windows closed), then the window closes.
void mnu_Quit_Click();

// Connects every handler above. Running it again replaces the connections it
// made before.
void Install_Menu_Bar_Handlers();

}  // namespace ostrevin::mainwindow
