#pragma once
// The two recent-folder drop-downs (frm_SourceMRU for the video folder,
// frm_TargetMRU for the target folder) and the rules by which their lists
// change. Each list holds folders, newest first, without the current folder
// (g_VideosPath or g_TargetPath), without empty entries; entries are compared
// exactly, with case. Handlers on the window models; no widget is touched.

#include <QString>

namespace ostrevin::forms {
class ListControl;
class Recent_Folders_Form;
}  // namespace ostrevin::forms

namespace ostrevin::dialogs {

enum class Recent_List { Source, Target };

// The drop-down of a list, and the current folder it goes with.
forms::Recent_Folders_Form& Recent_Folders_Window(Recent_List which);
QString& Recent_Current_Folder(Recent_List which);

// The most entries a change recorded by the main window leaves (one entry is
// taken off the end per change, so a list loaded with one more keeps it).
inline constexpr int kRecentFoldersKept = 14;

// Records a folder set by browsing or dropping, after newFolder has become the
// current folder: the entries equal to newFolder and to previousFolder go,
// previousFolder (when not empty) goes to the top, and when the list then
// holds more than kRecentFoldersKept entries its last entry goes.
void Record_Recent_Folder(forms::ListControl& list, const QString& newFolder, const QString& previousFolder);

// First use: the combo box takes the font of the main window's path label;
// the arrow image is shown.
void Recent_Folders_Load(Recent_List which);

// Every activation: the window lies over its folder box of the main window
// (the edit line exactly over the box, the list below), the arrow at the right
// end of the edit line; the combo box takes the focus.
void Recent_Folders_Activate(Recent_List which);

// A pick in the list (the combo's Click: a click on an entry, or Enter or
// Space on the entry browsed with the keys, which alone pick nothing):
// the picked entry leaves the list and becomes the current folder; the former
// current folder (when not empty) goes to the top. The window hides. Whether
// the folder still exists is checked when a run starts.
void Recent_Folders_Pick(Recent_List which);

// A character typed into the combo box: discarded. Esc (27) hides the window
// without change. Answers the character that stands (always 0).
int Recent_Folders_KeyPress(Recent_List which, int keyAscii);

// A click on the arrow, or the window losing the focus: hides without change.
void Recent_Folders_Dismiss(Recent_List which);

// Connects the handlers to both windows' controls (pick on the combo's Click,
// dismissal on the arrow's Click and the combo's loss of focus) and runs their
// first-use step. Running it again replaces the connections it made before.
void Install_Recent_Folders_Handlers();

}  // namespace ostrevin::dialogs
