#pragma once
// The tool-paths dialog (frm_Locations): where ffprobe was found and what
// version it reports (read-only), and the mkvmerge the runs use
// (g_SystemMkvmergePath), set by dropping it or its folder on the mkvmerge
// box, by browsing for it from the box's pop-up, by the installed MKVToolNix
// found on PATH (else the accepted copy in the program folder), or cleared.
// The choice label tells how the path came about; the settings file keeps it
// with the path. Handlers on the model; no widget is touched.

#include <QString>

class QMimeData;

namespace ostrevin::forms {
class Control;
}

namespace ostrevin::dialogs {

// The texts of the mkvmerge box and of the browse's boxes.
inline constexpr const char* kMkvmergeNotFoundFault = "mkvmerge can not be found at the given path!";
inline constexpr const char* kMkvmergeNotSetFault = "mkvmerge Path Not set";
inline constexpr const char* kBrowseWrongFileText = "mkvmerge was not the file selected";
inline constexpr const char* kBrowseNoFileText = "mkvmerge can't be found at the given path!";
inline constexpr const char* kBrowseErrorTitle = "An error occurred";
// The name of the program's mkvmerge on this platform, which the browse expects.
inline constexpr const char* kMkvmergeName = "mkvmerge";

// The load step: the pop-up hidden, the path labels emptied, the layout.
void Tool_Paths_Load();
// The layout: every control placed and fitted to its text, the window
// centred over the main window.
void Tool_Paths_Arrange_Controls();
// The window as wide as its version texts need to show whole (never narrower
// than designed), about its own centre; the controls follow its width. Run
// whenever a version text changes.
void Tool_Paths_Fit_Width();

// An activation: once per opening, both tools are asked for their versions
// and the boxes show the paths found, or their fault texts.
void Tool_Paths_Activate();

// Read from Registry: the installed MKVToolNix's mkvmerge found on PATH
// ("Read from Registry"), else the accepted copy in the program folder
// ("Using Local mkvmerge"), else message 53 and nothing changes.
void btn_PathFromRegistry_Click();
// Clear: no mkvmerge is chosen any more; its path, version and choice go.
void btn_Clear_Click();

// Takes an mkvmerge file, or the folder that holds one, as the mkvmerge of
// the runs: it must exist and answer its version question (which also checks
// its bitness). Then path becomes that file, the dialog shows its path and
// version, and the choice reads "Set by Operator"; answers true. Otherwise the
// mkvmerge chosen before stays, the box shows the fault text, and the answer
// is false.
bool Set_MKVMerge_Path(QString& path);

// A drop on the mkvmerge box or its labels: the dropped item's folder goes
// through Set_MKVMerge_Path.
void MKVMerge_Box_OLEDragDrop(const QMimeData* data);
// A mouse release over the mkvmerge box or its labels (x, y in twips within
// the control): the right button opens the box's pop-up.
void MKVMerge_Box_MouseUp(const forms::Control* control, int button, int x, int y);
// The pop-up's item: the open-file picker for one existing file named
// mkvmerge; the file chosen goes through Set_MKVMerge_Path at once. Another
// name, or a name that is no file, gets its box; a cancel changes nothing.
void mnu_PopupMKVMergeBrowse1_Click();

// Done (also Esc, Enter, the Select key and the window manager's close).
void Tool_Paths_Done();
// Keys: F12 centres the dialog over the main window; Esc, Enter and the
// Select key are Done. A key it acts on is used up (keyCode 0).
void Tool_Paths_KeyDown(int& keyCode, int shift);

// The Settings menu's "Set &Executable Paths": the dialog, modally.
void mnu_ExecutablePaths_Click();

// Connects the handlers to the dialog's model and the menu item to the main
// window's. Running it again replaces the connections it made.
void Install_Tool_Paths_Handlers();

}  // namespace ostrevin::dialogs
