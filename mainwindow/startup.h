#pragma once
// The main window's start-up: the load step that brings the whole program up
// in one fixed order (run flags, screen units, paths, the settings file, the
// outside tools, the working folders, the language table, the choice lists of
// two dialogs, the run-time layout and the images), the activation that fixes
// the window's size and marks it ready, and the size guard of the ready window.

#include <QString>
#include <QStringList>

namespace ostrevin::mainwindow {

// Names and texts of the start-up.
inline constexpr const char* kSettingsFileName = "Ostrevin.ini";
inline constexpr const char* kHelpFileName = "Ostrevin 2.5.5 Help.chm";
inline constexpr const char* kMainCaptionTail = "Runs a batch of files through MKVmerge";

// "Ostrevin ver " and the program's version (major.minor.revision).
QString Program_Version_Text();
// The notes of the attachments dialog, as the load step writes them.
QString Attachments_Notes_Text();
// The frame-rate and aspect-ratio choices, "NONE" first.
QStringList Frame_Rate_List();
QStringList Aspect_Ratio_List();

// The load step. programFolder is the program's own folder (the executable's;
// tests pass a folder of their own): the settings file, the logs, the help
// file and a local mkvmerge live there. The second-instance test comes
// before it (platform/instance_lock.h); everything else of the start-up is here.
// While it runs, mainwin().loadStepActive is set: a request to end that comes
// in meanwhile waits for its end (End_After_Load_Step, close_path.h).
void Form_Load(const QString& programFolder);

// Every activation: parks two measuring controls and centres the video
// information picture on the Run button's height; the first one also fixes
// the window's size, lines the Run button up with the Subtitles frame, centres
// the window on a first run and marks the window ready.
void Form_Activate();

// Keeps the ready window at g_FormWidth × g_FormHeight; a minimized window, or
// one not ready yet, is left alone.
void Form_Resize();

// Centres the main window on the screen (whole twips).
void Centre_Main_Window();

// Hands the focus to the hidden button btn_NOP, so that no option control
// keeps it. The main window's handlers end with it. The button, parked
// outside the window, takes it in the window's model alone: the keyboard
// stays on the control the user is at (FormBinder::focusByProgram).
void Default_Run();

}  // namespace ostrevin::mainwindow
