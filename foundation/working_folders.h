#pragma once
// The five working folders of the main window (video, audio, subtitles,
// chapters, target): checking them against the file system and showing the
// outcome in their folder boxes; folders and files taken from a drop; and the
// numbered error boxes for a dropped path that cannot be used.

#include <QString>

class QMimeData;

namespace ostrevin {

// Checks one working folder or all five ("All", "VideosPath", "AudioPath",
// "SubsPath", "ChaptersPath", "TargetPath"; any other text checks none) in the
// order video, audio, subtitles, chapters, target. A folder that exists is
// kept, ends with "/" and is shown in its path label; a missing one is cleared
// and shown as unset. The target is also refused when it is the video folder
// (Same_Folder): its box then says so (Target_Fault_Caption),
// g_TargetIsVideoFolder is set and the refused folder is kept in
// g_RefusedTarget, so that later checks, while no other target is set, say the
// same as long as it is the video folder. Answers the outcome of the last
// folder checked (false when none was).
bool Validate_Paths(const QString& which);

// Why a folder cannot be the target while videos is the video folder: it is
// not there, or it is the video folder itself (however it is reached).
enum class Target_Fault { None, Not_Found, Video_Folder };
Target_Fault Target_Fault_Of(const QString& target, const QString& videos);

// What the target box's fault label shows for a refused target: "Target Path
// Not Set" for a missing one, "It CANNOT be the same as the Video Files path."
// for the video folder; "" for None.
QString Target_Fault_Caption(Target_Fault fault);
// The line of error box 405 that says what is wrong with a dropped target.
QString Target_Fault_Reason(Target_Fault fault);

// True when the two texts name the same folder: the same device and inode on
// disk (so a symbolic link to the folder, a bind mount or a second mount of
// its volume count as the folder itself); when either is not there, texts
// equal once each ends with "/". Empty texts never match.
bool Same_Folder(const QString& a, const QString& b);

// The folder of a drop: its first local file, cut to its folder when it is a
// file, ending with "/". While a run is in progress the drop is refused (false,
// folder left as it was); a drop without local files gives "" and false. The
// caller checks that the folder exists.
bool Get_Dropped_Folder(const QMimeData* data, QString& folder);

// The first local file of a drop when it is an existing file; otherwise "" and false.
bool Get_Dropped_File(const QMimeData* data, QString& file);

// The title and text of a numbered error box ("" for a code the program does
// not raise). For the folder codes (401 to 405) reason, when given, takes the
// place of the last line ("The selected path cannot be found.").
QString Error_Box_Title(int code);
QString Error_Box_Text(int code, const QString& reason = {});

// Shows the numbered error box (codes 401 to 405 and 440) after bringing the
// main window to the front, then sets code to 0. A code of 0 or less shows
// nothing; so does a code the program does not raise.
void Show_Error(int& code, const QString& reason = {});

}  // namespace ostrevin
