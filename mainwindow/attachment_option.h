#pragma once
// The "Add Attachments" option of the main window's Other Options frame: its
// box and picture, and the ways to the attachments dialog (a right-click on
// either, the Settings menu's item, and the one-item pop-up whose item opens
// the dialog through the window's one-shot timer once the pop-up has gone).
// The dialog itself sets the box's caption, width and enabled state
// (dialogs/attachments_dialog.h). Handlers on the models; no widget is touched.

namespace ostrevin::mainwindow {

// A release over the box, once the window is ready: the right button opens
// the attachments dialog; any other takes the box's value into
// g_AddAttachments. Then the focus goes to the hidden button.
void chk_AddAttachments_MouseUp(int button);
// A release over the picture, whether the window is ready or not: the same,
// without moving the focus (a left click does not turn the box over).
void pic_AddAttachments_MouseUp(int button);

// The Settings menu's "Add Attachments": the dialog, modally.
void mnu_Attachments_Click();
// The pop-up's item: the one-shot timer (Timer2) armed at 10 ms; its tick
// switches it off, lets pending events run and opens the dialog.
void mnu_PopupACA1_Click();
void Timer2_Timer();

// Connects these handlers. Running it again replaces the connections it made.
void Install_Attachment_Option_Handlers();

}  // namespace ostrevin::mainwindow
