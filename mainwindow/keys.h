#pragma once
// The keys the main window answers whatever control has the focus, and its
// help file. Key codes are Qt::Key values; shift is 1 Shift, 2 Ctrl, 4 Alt.

#include <QString>

namespace ostrevin::mainwindow {

// A key let go. During a run only Esc (no modifier) acts: it asks for a halt
// once ("HALTING"; the Halt button stays enabled). Otherwise F12 (no modifier)
// centres the window and Alt+F4 (Alt alone) quits through the close path.
// Neither argument is changed.
void Form_KeyUp(int& keyCode, int& shift);
// A key pressed: F1 (no modifier) is the Help menu item's shortcut and acts
// while that item and its menu are shown and enabled (not during a run); the
// key is then used up (keyCode 0).
void Form_KeyDown(int& keyCode, int shift);

// The Help menu item: opens the help file of the program folder with the
// desktop's program for it; a box says so when the file is missing.
void mnu_Help_Click();
// The text and title of that box.
QString Help_Missing_Text();
inline constexpr const char* kHelpMissingTitle = "Can't find the current Help File!";

}  // namespace ostrevin::mainwindow
