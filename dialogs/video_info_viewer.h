#pragma once
// The video-information viewer (frm_ViewVFI): the video folder's video files
// in a list and the program-folder mkvmerge's verbose identification of one
// of them (a click on its name, or a file dropped onto the text), the
// codec-data switch, the text saved beside the video, the font buttons. The
// main window's View Video File Info button opens it. What it shares with
// the process-log viewer is foundation/viewer_windows.h. Handlers on
// windows().frm_ViewVFI.

#include <QString>
#include <QStringList>

class QMimeData;

namespace ostrevin::dialogs {

// The captions of the codec-data switch.
inline constexpr const char* kShowCodecCaption = "Show Codec Private Data";
inline constexpr const char* kHideCodecCaption = "Hide Codec Private Data";

// Shows the viewer modally.
void Show_Video_Info_Viewer();

// The text shown for identification lines: every non-empty line followed by
// five blanks, the lines joined by CR LF; empty lines add nothing.
QString Video_Info_Text(const QStringList& lines);
// The text file the shown information of the video is saved in: the video's
// path without the extension of its file name (the whole path when the name
// has no ".") followed by " Video Info.txt".
QString Video_Info_File_Name(const QString& videoPath);

// One identification runs at a time. A click, drop or switch that comes
// while one runs (it lets events run while it waits for mkvmerge) waits for
// it; the latest one replaces an earlier one that has not run yet, and an
// answer that a later request replaced, or that comes after Done, is not
// shown. The text, the file it belongs to and Save thus always name one file.

// A click on the list: the chosen file identified (after the local mkvmerge
// has answered its version question). When there is no accepted local copy,
// or it cannot run on this system, the click says so with the message of the
// main window's picture beside the View Video File Info button.
void lst_VideoFiles_Click();
// A drop onto the text: its first file identified (without a local copy, the
// picture's message); anything else gives the numbered box 440 and changes
// nothing.
void txt_VideoInfo_OLEDragDrop(const QMimeData* data);
// The codec-data switch: the shown file identified again with the codec
// private data shown or masked. When that identification fails, the switch
// and its caption go back to what they were, so that the caption always
// describes the text shown.
void btn_ShowCodecData_Click();
// Save: the shown text and a final CR LF, in UTF-8, written in one step
// into the video information file (an earlier one is replaced). A file that
// cannot be written is named in a box; nothing else changes.
void btn_SaveToFile_Click();
// Done (also Esc, Enter, the Select key and the close box).
void ViewVFI_Done();
void ViewVFI_FontInc();
void ViewVFI_FontDec();
void ViewVFI_FontReset();

// The window's load step (once), its opening set-up and its resize layout.
void ViewVFI_Load();
void ViewVFI_Activate();
void ViewVFI_Resize();
void ViewVFI_KeyDown(int& keyCode, int shift);

// Connects the viewer's handlers (installing again replaces them).
void Install_Video_Info_Handlers();

}  // namespace ostrevin::dialogs
