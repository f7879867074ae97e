#pragma once
// Four small operations of the main window's start-up: the screen's
// resolution, parking the spare and measuring controls, the common back colour
// of the option frames and boxes, and the size of the Run, Halt and View Video
// File Info buttons with the option frames below them.

namespace ostrevin::mainwindow {

// File-title and video-title group colours (&H00BBGGRR&).
inline constexpr unsigned kFileTitleColour = 0x80C0FF;   // light orange
inline constexpr unsigned kVideoTitleColour = 0x8080FF;  // light red

// The desktop's horizontal logical pixels per inch (96 at the standard setting).
int Get_Screen_Metrics();
// Moves btn_Halt, btn_NOP, pic_Eye, the three optional folder boxes and the
// measuring controls lbl_TestLabel and chk_TestCheck out of sight (Left -5000).
void Hide_Test_Controls();
// Gives the back colour of fram_WholeForm to the option frames and option
// boxes, light orange to the file-title options and light red to the
// video-title options.
void Apply_Back_Colors();
// Sizes btn_ViewVidInfo (and pic_ViewVidInfo) to 1.4 times its measured
// caption, the Run button to 1.3 times its caption's width and twice its height
// plus 6 px at the top of the client area, the Halt button like the Run
// button, and puts the Audio, Subtitles and Chapters frames 6 px below it.
void Layout_Buttons_And_Frames();

}  // namespace ostrevin::mainwindow
