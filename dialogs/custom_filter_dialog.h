#pragma once
// The custom language filter dialog (frm_CustomFilter): the languages whose
// tracks a run keeps (keep mode) or drops (cut mode), for audio or for
// subtitles. It works on the working record foundation().g_CustomFilterEdit
// only, which the main window's opener copies in from g_AudioFilter or
// g_SubsFilter (Kind 1 audio, 2 subtitles) and back when the dialog hides
// (mainwindow/language_filters.h).
//
// The chosen languages (at most ten) stand in the selection list, the rest of
// the language table in the available list; both are sorted without regard
// to letter case, so that Done writes the list in the order the settings file
// keeps. Each list's list index is its highlighted row, which the keys move
// without moving a language; its Click (a click on a row, Space, assistive
// technology's selection or Toggle of a row) moves the highlighted language
// from one list to the other. Every way out leaves Count equal to the number
// of items of Languages. Handlers on the model; no widget is touched.

namespace ostrevin::dialogs {

// The most languages the dialog lets a user choose.
inline constexpr int kMaxFilterLanguages = 10;

// The load step: lays the controls out from the lists' measured text and
// places the dialog (centred over the main window, or where the working
// record says when it holds a placement that fits the screen).
void Custom_Filter_Load();

// The opening's set-up, at its first activation: the captions of the kind,
// the mode of the record selected (its caption bold), the selection list
// filled from Languages as stored (also items the table does not hold, and
// items held twice), the available list with every table language whose
// display form is not chosen (compared without regard to case), the count
// label, the place (the record's Left and Top pulled onto the screen, or
// centred when the record holds no placement) and the focus on Done. Without
// a language table the available list stays empty and the stored list is
// shown as it is, so Done cannot lose it.
void Custom_Filter_Activate();

// A click in the available list: the highlighted (clicked) language moves
// into the selection list while fewer than ten are chosen; with ten nothing
// moves. The highlight goes to the entry that takes the moved one's row (the
// last one when it was the last), so that Space can go on; the other list's
// highlight stays on its entry.
void lst_LanguageList_Click();
// A click in the selection list: the highlighted (clicked) language goes
// back; the highlights move as above.
void lst_LanguageSelection_Click();
// Clear: every chosen language goes back.
void btn_CustomClear_Click();
// A mode chosen (0 cut, 1 keep): Keep_Only follows, the chosen mode's caption is bold.
void opt_CustomFilter_Click(int index);

// Done: Languages is the selection list joined by ":", Count its number of
// items, the dialog's rectangle the record's placement (Placement_Saved).
void Custom_Filter_Done();
// Cancel (the button, Esc): the languages and the mode as they came in; the
// dialog's rectangle is stored as the placement.
void Custom_Filter_Cancel();
// The window manager's close: the record as it came in, placement included.
void Custom_Filter_Close();

// A key pressed in the window (Qt::Key values): F12 centres it over the main
// window and gives Done the focus, Esc cancels, Enter and the Select key are
// Done. In a list that has the focus, Space (also with Ctrl) is a click on
// its highlighted language, and in the selection list Delete too. A key it
// acts on is used up (keyCode 0).
void Custom_Filter_KeyDown(int& keyCode, int shift);

// Shows the dialog modally; it returns when the dialog has hidden.
void Show_Custom_Filter_Dialog();

// Connects the handlers to the model's events. Running it again replaces the
// connections it made.
void Install_Custom_Filter_Handlers();

}  // namespace ostrevin::dialogs
