#pragma once
// The options-files editor window (frm_OptionsFiles): its two openers, its
// life from load to hide, its layout, its keys and its font buttons. The file
// list is trackoptions/options_file_list.h, the value boxes, the list click
// and Apply trackoptions/option_boxes.h.
//
// An opener picks the folder, hands the window the kind's captions and masks
// and a working copy of the kind's settings record (g_AudioOptEditSettings or
// g_SubsOptEditSettings), shows the window modally and copies the record
// back when it hides. Close stores the sticky values and the placement in the
// working copy, Esc only the placement; the settings writer stores both
// records. Handlers on windows().frm_OptionsFiles and trackopts().

#include <QString>

namespace ostrevin::trackoptions {

// The captions of the two kinds.
inline constexpr const char* kAudioCaption = "Create and Edit Audio Options Files";
inline constexpr const char* kSubtitleCaption = "Create and Edit Subtitle Options Files";
inline constexpr const char* kAudioPickCaption =
    "Select an Audio File or Options File  (click here to Refresh the List)";
inline constexpr const char* kSubtitlePickCaption =
    "Select a Subtitle File or Options File  (click here to Refresh the List)";
inline constexpr const char* kAudioColumn1 = "Audio Files found";
inline constexpr const char* kAudioColumn2 = "Audio Options Files found";
inline constexpr const char* kSubtitleColumn1 = "Subtitle Files found";
inline constexpr const char* kSubtitleColumn2 = "Subtitle Options Files found";

// The openers. The folder is the alternate audio (subtitle) folder while
// chk_AudioPath (chk_SubsPath) is ticked, else the video folder, also an
// empty one. With the box ticked and its folder empty nothing is shown and
// the answer is false; otherwise the editor is shown modally and the answer
// is true. The argument is not read.
bool Edit_Audio_Options_Files(const QString& unused = QStringLiteral("NOP"));
bool Edit_Subtitle_Options_Files(const QString& unused = QStringLiteral("NOP"));

// The window's load step (once, at start-up, without showing it): never
// smaller than the main window, the controls frame as high as its buttons
// need, the size grip in the corner and the font buttons above the title box.
void OptionsFiles_Load();
// The activation set-up, once per opening: caption and pick caption, size
// limits (at least the main window's size, at most the screen's), the stored
// placement kept inside the work area, the list's column headers, the sticky
// boxes, the file list listed afresh, the focus on Close.
void OptionsFiles_Activate();
// The layout, at every resize of the active window (nothing while it is
// minimized): the controls frame at the bottom, centred; the list above it,
// as wide as the window less its margins (never a negative height); the size
// grip in the corner (hidden while maximized).
void OptionsFiles_Resize();

// Close (the button, Enter, Select, the window's close box): stores the
// sticky boxes and the placement, takes the size limits away and hides; the
// modal show then gives the main window its keep-on-top state back when it is
// wanted.
void btn_Close_Click();
// Esc: the same without storing the sticky boxes.
void OptionsFiles_Escape();
// A key pressed anywhere in the window (the window sees it before its
// controls): F12 alone centres it over the main window, Shift+F12 gives it
// the main window's rectangle; Esc, Enter and Select close it. keyCode
// becomes 0 when used.
void OptionsFiles_KeyDown(int& keyCode, int shift);

// A click on the pick caption: the folder is listed afresh.
void lbl_PickFile_Click();

// Connects the editor's handlers to its model's events, and the main window's
// two menu items (the options-file pop-up items run them) to the openers. The
// load step calls it; the connections live as long as the models.
void Install_Options_Editor_Handlers();

// The font buttons of the list: one point bigger up to 41, one smaller down
// to 4, back to 9. The size lasts while the program runs.
void img_FontInc_MouseUp();
void img_FontDec_MouseUp();
void img_FontReset_MouseUp();

}  // namespace ostrevin::trackoptions
