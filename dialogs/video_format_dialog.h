#pragma once
// The video format dialog (frm_VideoFormatOptions): how the display shape of
// every output's video track is set, by an aspect ratio (picked or typed) or
// by a display width and height. It leaves its result in g_VideoFormatMode
// (0 none, 1 aspect ratio, 2 display size), g_VideoFormatValue and
// g_FormatOptionChosen; the main window's opener then enables its "Use Video
// Format Options" box exactly when a choice was made. Handlers on the model;
// no widget is touched.

#include <QString>

namespace ostrevin::dialogs {

// The load step: lays the controls out by their measured captions and sizes
// the window (the right margin repeats the left one).
void Video_Format_Load();

// An activation: the opening's set-up, once per opening. The choice as it
// stands is kept for Cancel; a value with a lower-case "x" opens as a display
// size; mode 1 puts the ratio into the list's edit line; the option of the
// resulting mode is selected (mode 0 opens as mode 1) and the value is empty
// while the dialog is open.
void Video_Format_Activate();

// A click on option 1 (aspect ratio) or 2 (display size): the mode follows,
// the value empties, the list or the two size boxes become usable.
void Video_Format_Option(int index);

// Typed characters: the ratio's edit line takes digits, Backspace, "." and
// "/"; the width and height boxes digits, Backspace and ".". Answers the
// character that stands (0: discarded).
int Video_Format_Ratio_KeyPress(int keyAscii);
int Video_Format_Size_KeyPress(int keyAscii);

// The title and texts of the box that refuses a ratio or a size mkvmerge
// would not turn into the display size it means.
inline constexpr const char* kVideoFormatRefusedTitle = "Video Format Options";
QString Aspect_Ratio_Refused_Text(const QString& ratio);
QString Display_Size_Refused_Text(const QString& size);

// Done: a ratio or a size that mkvmerge can use becomes the choice
// (g_FormatOptionChosen True) and the window hides; "NONE", an empty ratio,
// or a size with an empty or non-digit side ends with no choice (mode 0,
// empty value, g_FormatOptionChosen False) and the window hides. Any other
// ratio (malformed, or beyond 1/32768 to 32768), or a size of whole numbers
// outside 1 to 2147483647, is refused with a box: nothing changes and the
// dialog stays open with the focus on the text to correct.
void Video_Format_Done();
// Cancel: the choice of the opening's start comes back; g_FormatOptionChosen
// stays as it was. The window hides.
void Video_Format_Cancel();

// A key pressed in the window, whichever control has the focus (Qt::Key
// values): F12 centres it over the main window, Esc cancels, Enter and the
// Select key are Done. A key it acts on is used up (keyCode 0).
void Video_Format_KeyDown(int& keyCode, int shift);

// Shows the dialog modally (centred over the main window the first time).
void Show_Video_Format_Dialog();

// Connects the handlers to the model's events (a close request of the window
// manager is Cancel). Running it again replaces the connections it made.
void Install_Video_Format_Handlers();

}  // namespace ostrevin::dialogs
