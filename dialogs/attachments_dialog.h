#pragma once
// The attachments dialog (frm_Attachments): the folder whose fonts and
// pictures every output of a run gets attached (g_AttachmentsPath), set by
// dropping it (or a file in it) on the drop box or by browsing from the box's
// pop-up; Clear forgets it and Restore brings back what the last Clear took.
// Its check box makes the runs take each video's titled subfolder instead
// (g_AttachTitledSubfolders). The dialog keeps the main window's "Add
// Attachments" box in step: its caption says whether a path is set, its width
// follows the caption, and it is usable only with a folder set. Handlers on
// the model; no widget is touched.

class QMimeData;

namespace ostrevin::forms {
class Control;
}

namespace ostrevin::dialogs {

// The main window's box's two captions.
inline constexpr const char* kAttachmentsPathSet = "Add Attachments (path set)";
inline constexpr const char* kAttachmentsPathNotSet = "Add Attachments (path not set)";

// The load step: the pop-up hidden, the measuring label parked, the layout.
void Attachments_Load();
// The layout: the drop box, the subfolder frame centred between Restore and
// Done, the buttons fitted to their captions, the path or the fault text.
void Attachments_Arrange_Controls();

// An activation: once per opening, the path label decides the display (the
// path, or the fault text with Clear off and the subfolder option greyed) and
// the window takes its size.
void Attachments_Activate();

// Clear: the folder is kept for Restore and forgotten; the main window's box
// is greyed, unticked and reads "(path not set)".
void Attachments_Clear();
// Restore: the folder the last Clear took comes back; the main window's box is
// usable again (unticked) and reads "(path set)".
void Attachments_Restore();
// Done: the main window's box's caption follows the folder shown. A folder
// that has gone meanwhile is forgotten by the display, and the main window's
// box is greyed and unticked.
void Attachments_Done();
// Esc (and the window manager's close): the window hides, nothing else.
void Attachments_Escape();
// Keys: F12 centres the dialog over the main window, Esc is Attachments_Escape,
// Enter and the Select key are Done. A key it acts on is used up (keyCode 0).
void Attachments_KeyDown(int& keyCode, int shift);

// A drop on the drop box or its fault text: an existing folder (or the folder
// of a dropped file) becomes the attachments folder and the main window's box
// becomes usable and reads "(path set)". Anything else changes nothing.
void Set_Attachments_Path_From_Drop(const QMimeData* data);
// The pop-up's item: the folder browser; the folder chosen becomes the
// attachments folder and the main window's box usable (its caption follows at
// Done). A cancel changes nothing.
void mnu_PopupAttachBrowse1_Click();
// A mouse release over the drop box, its path or its fault text (x, y in
// twips within the control): the dialog comes to the front; the right button
// opens the box's pop-up.
void Attachments_Box_MouseUp(const forms::Control* control, int button, int x, int y);
// The subfolder box, whenever its value changes: g_AttachTitledSubfolders.
void chk_UseSubfolders_Click();
// A click or a double-click on the box's label turns the box over.
void lbl_UseSubfolders_Click();

// The main window's box fitted to its caption (and its picture to the box).
void Refit_Add_Attachments_Box();

// Shows the dialog modally (centred over the main window the first time).
void Show_Attachments_Dialog();

// Connects the handlers to the dialog's model. Running it again replaces the
// connections it made.
void Install_Attachments_Handlers();

}  // namespace ostrevin::dialogs
