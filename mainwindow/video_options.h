#pragma once
// The video and split options of the main window's Other Options frame: the
// split box with its minutes field, and the frame-rate and video format boxes,
// whose right-click pop-ups open their dialogs (the Settings menu's items use
// the same openers). Handlers on the models; no widget is touched.

namespace ostrevin::mainwindow {

// The split box, released with any button (once the window is ready): the
// minutes field (picture and text box) is usable, with the window background
// colour, exactly while the box is ticked; otherwise greyed with the menu
// background colour.
void chk_SplitVideos_MouseUp(int button, int shift, int x, int y);

// The minutes field's filter, at every change of its text (also when code sets
// it): it holds at most three characters, digits with an optional leading
// minus sign. "", "-", "--" and "---" stand while typing; "-0" becomes "10",
// "0" and "00" become "1"; a whole number of up to three characters is taken
// and becomes the last accepted text; anything else (a letter, a fourth
// character, a pasted longer number) brings the last accepted text back. The
// caret stays where the typing left it, a refused keystroke takes it back by
// one.
void txt_SplitVideosValue_Change();
// Keys in the minutes field (Qt::Key values): Esc shows the settled minutes
// again ("30" when there are none); Backspace settles the text once the
// deletion is done; Enter settles it, a value below 10 (or none) as "10".
void txt_SplitVideosValue_KeyDown(int keyCode, int shift);
// Leaving the minutes field settles its text; a value below 10 (or none) as "30".
void txt_SplitVideosValue_LostFocus();

// A click on the frame-rate or the video format box (once the window is
// ready): its value is the setting; the focus goes to the hidden button.
void chk_VideoFrameRate_Click();
void chk_VideoFormatOptions_Click();

// A release of the right button over the frame-rate or video format box or its
// picture, whether the window is ready or not: its one-item pop-up opens at
// the picture's top-left corner, 3 pixels higher; its item opens the dialog.
void Frame_Rate_Box_MouseUp(int button);
void Video_Format_Box_MouseUp(int button);

// The openers (the pop-up items, and the Settings menu's "Set Video Frame
// Rate" and "&Video Format Options"): the dialog is shown modally; afterwards
// the box is enabled exactly when the dialog left a usable choice
// (g_SetFrameRate, g_FormatOptionChosen).
void mnu_PopupSFR1_Click();
void mnu_PopupVFO1_Click();

// Connects these handlers to the main window's controls. Running it again
// replaces the connections it made.
void Install_Video_Option_Handlers();

}  // namespace ostrevin::mainwindow
