#pragma once
// The main window's " Audio " frame: the boxes that decide how audio is
// treated in a run, kept consistent by small cascades of enabled states, the
// audio-delay field with its input filter, keys and commit on leaving, and
// the right-click pop-ups. The batch engine reads the boxes as they stand
// when it builds each video's arguments, and the settings writer stores them
// as they stand, so what the frame shows is what a run does and what is saved.
// Handlers of windows().Startform's models; nothing here touches a widget.
//
// Release handlers take the mouse button (1 left, 2 right, 4 middle); Space
// on a focused box counts as a left release, the context-menu key as a right
// one (mainwindow/option_boxes.h). Click handlers run whenever the box's value
// changes, by the mouse, the keyboard or the program. Handlers marked "ready"
// do nothing until the window is ready; most end by handing the focus back to
// the hidden button (Default_Run).

#include <QtGlobal>

namespace ostrevin::mainwindow {

// The delay field's back colours: usable, and greyed.
inline constexpr quint32 kDelayFieldOn = 0x80000005;
inline constexpr quint32 kDelayFieldOff = 0x80000004;

// "Add Audio Files" released (ready): ticked, the ".opt" box becomes usable
// and, when it is ticked, "Apply Default Audio Options" too; unticked, both
// are greyed. The connector lines follow.
void chk_AddAudio_MouseUp(int button);
// The ".opt" box released (ready): see Options_Box_Released; the right button
// opens the options-files pop-up over the box.
void chk_UseAudioOpts_MouseUp(int button);
// "Apply Default Audio Options" and "Strip Existing Audio Title" changed
// (ready): nothing but the focus.
void chk_ApplyDefaultAudioOpts_Click();
void chk_StripOrigAudioTitle_Click();
// "Strip Existing Audio" released (ready): ticked, it greys the title, filter
// and delay boxes and the delay field; unticked, they become usable again
// (the custom filter only with languages, the delay field only while its box
// is ticked). Then the two filters exclude each other and the filter mode.
void chk_StripOrigAudio_MouseUp(int button);
// "Filter out NON-English Audio" changed (ready): English_Only_Changed.
void chk_EngAudioOnly_Click();
// The custom filter box changed (ready): Custom_Filter_Changed.
void chk_CustomAudioFilter_Click();
// "Audio Delay Adjust" changed (ready): the field is usable exactly while the
// box is ticked, and g_AudioDelayAdjust follows the box; a greyed box greys
// the field and leaves the rest.
void chk_AudioDelayAdjust_Click();
// A right release over the custom filter box or its picture: the pop-up of
// the custom filter. A right release over the options picture: the pop-up of
// the options files. Any time, also before the window is ready.
void chk_CustomAudioFilter_MouseUp(int button);
void pic_CustomAudioFilter_MouseUp(int button);
void pic_AudioOptionFiles_MouseUp(int button);
// The pop-ups' items run the Settings menu's commands (the language filter
// and the options-files editor).
void mnu_PopupCAF1_Click();
void mnu_PopupAudioOptions1_Click();

// The delay field's filter, run on every change of its text. It keeps only a
// whole number of milliseconds, at most five digits after an optional minus:
// "" and "-" stand; "--" and "-0" become "-", "00" becomes "0"; any other text
// that is not such a number, or is longer, is refused and the last accepted
// text comes back (the caret where it was, or one place before it when the
// refused text was longer); a number is accepted as typed. Nothing is
// committed here.
void txt_AudioDelayValue_Change();
// Keys in the field: Esc brings back the committed delay, Enter commits
// (Commit_Audio_Delay_Field), Backspace commits once the deletion has been
// applied. A lone "-" is never committed.
void txt_AudioDelayValue_KeyDown(int keyCode, int shift);
// Commits the field as leaving it does (txt_AudioDelayValue_LostFocus) while
// the field keeps the focus; when an empty field switched the delay off, the
// delay box takes it. Enter runs it, and so does the commit of the field
// being edited before the settings are stored (mainwindow/edited_field.h).
void Commit_Audio_Delay_Field();
// Leaving the field commits its text into g_AudioDelay. An empty field (a
// lone "-" counts as empty and is cleared) switches the delay off: the box
// unticked, g_AudioDelayAdjust false, the field greyed.
void txt_AudioDelayValue_LostFocus();

// Connects every handler above to the main window's controls. Running it
// again replaces the connections it made before.
void Install_Audio_Option_Handlers();

}  // namespace ostrevin::mainwindow
