#pragma once
// The layout share of the main window's start-up, in the order of the load
// step: screen units and the menu-bar height, parked spare controls, the first
// placement of the option frames, the captioned folder frames, the progress
// bar, the images, the buttons and the back colours; then the fixed window
// size of the first activation. Also installs what the batch engine calls back
// into the main window for (captioned frames, progress bar, title line).

namespace ostrevin::mainwindow {

// The layout steps of the load step, in their order.
void Layout_Main_Window_At_Load();
// The sizing of the first activation: the window's fixed outer size (kept in
// g_FormWidth and g_FormHeight) from the option frames, fram_WholeForm as wide
// as the frames and as high as the client area, the Run button's right edge on
// the Subtitles frame's right edge.
void Size_Main_Window_At_First_Activation();

// Installs engine().hooks.Draw_Box, .Progress_Update and .Set_Title on the
// main window's model.
void Install_Engine_Hooks();

}  // namespace ostrevin::mainwindow
