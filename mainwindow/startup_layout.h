#pragma once
// The layout share of the main window's start-up. The load step
// (mainwindow/startup.h) calls these steps in its order, between its other
// work. Also installs what the batch engine calls back into the main window
// for (captioned frames, progress bar, title line).

namespace ostrevin::mainwindow {

// Screen units: g_DpiScale and the twips per layout pixel.
void Set_Screen_Units();
// The window's border and menu-bar allowances: g_HideMenuOffsetA and B (half of
// the outer width less the inner width), g_MenuBarShift (the menu bar's height)
// and g_CaptionShift (0: the window manager's title bar lies outside the
// window's outer size here).
void Set_Window_Shifts();
// The cover over the menu bar during a run: disabled, as wide as
// fram_WholeForm, as high as the menu bar, at the left edge, at the back.
void Prepare_Menu_Cover();
// The Run button centred between the video-information picture and the quit
// picture; the Halt button 25 px below it, hidden until a run.
void Place_Run_And_Halt_Buttons();
// The measuring label takes the video-information button's font and caption;
// the picture and the button get their fixed widths; the failure picture hides.
void Prepare_Button_Measuring();

// The run-time layout of the load step, once the settings are read: the font
// size the layout supports, the option frames, the folder boxes with their
// captioned frames, the progress bar, the images, the Run and Halt buttons and
// the button sizes with the frames below them.
void Layout_Main_Window_Controls();
// The sizing of the first activation: the window's fixed outer size (kept in
// g_FormWidth and g_FormHeight) from the option frames, fram_WholeForm as wide
// as the frames and as high as the client area, the Run button's right edge on
// the Subtitles frame's right edge.
void Size_Main_Window_At_First_Activation();

// Installs engine().hooks.Draw_Box, .Progress_Update and .Set_Title on the
// main window's model (the captions and the title line taken once per pass of
// the event loop, mainwindow/walk_captions.h), and
// foundation().Write_Run_Log_Now on the engine's process-log writer.
void Install_Engine_Hooks();

}  // namespace ostrevin::mainwindow
