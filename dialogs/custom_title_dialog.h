#pragma once
// The custom title dialog (frm_CustomTitle): one line of text, the custom file
// title or the custom video title. The main window hands over the window
// title in foundation().g_CustomTitleCaption and the text in g_CustomTitleText
// and reads g_CustomTitleText back when the modal show returns
// (mainwindow/title_options.h). Done stores the text exactly as typed (blanks,
// quotes, any letters; the empty text too); Cancel, Esc and the loss of the
// focus to another window leave it as it came in. Handlers on the model; no
// widget is touched.

namespace ostrevin::dialogs {

// The load step: lays the controls out (the buttons sized to their captions)
// and centres the dialog over the main window.
void Custom_Title_Load();

// The opening's set-up, at its first activation: the incoming text kept for
// Cancel, the window title and the text shown, the dialog's height fitted to
// its buttons, the focus in the text box. Later activations of the same
// opening (the window regaining the focus) change nothing, so nothing typed is
// lost.
void Custom_Title_Activate();

// Done (the button, Enter, the Select key): g_CustomTitleText = the text box's
// text, unchanged; the window hides.
void Custom_Title_Done();
// Cancel (the button, Esc, the window manager's close): g_CustomTitleText =
// the incoming text; the window hides.
void Custom_Title_Cancel();
// Clear: the text box empties and Done takes the focus; nothing is stored.
void Custom_Title_Clear();
// The window lost the focus to another window: it hides; g_CustomTitleText is
// not touched, so the opener reads the incoming text back.
void Custom_Title_LostFocus();

// A key pressed in the window (Qt::Key values): F12 centres it over the main
// window and gives the text box the focus, Esc cancels, Enter and the Select
// key are Done. A key it acts on is used up (keyCode 0).
void Custom_Title_KeyDown(int& keyCode, int shift);

// Shows the dialog modally; it returns when the dialog has hidden.
void Show_Custom_Title_Dialog();

// Connects the handlers to the model's events. Running it again replaces the
// connections it made.
void Install_Custom_Title_Handlers();

}  // namespace ostrevin::dialogs
