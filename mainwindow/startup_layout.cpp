#include "mainwindow/startup_layout.h"

#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/captioned_frames.h"
#include "mainwindow/icon_images.h"
#include "mainwindow/layout_frames.h"
#include "mainwindow/layout_path_boxes.h"
#include "mainwindow/progress_bar.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/startup_sizing.h"
#include "mainwindow/walk_captions.h"
#include "foundation/layout_measure.h"
#include "platform/screen_metrics.h"

namespace ostrevin::mainwindow {

void Set_Screen_Units() {
  FoundationState& fs = foundation();
  // Twips per layout pixel = DPI/96 × 1440/DPI: the resolution cancels out,
  // one layout pixel is 15 twips at every DPI.
  const int dpi = Get_Screen_Metrics();
  fs.g_DpiScale = dpi > 0 ? dpi / 96.0 : 1.0;
  fs.g_TwipsPerPixelX = 1440.0 / 96.0;
  fs.g_TwipsPerPixelY = 1440.0 / 96.0;
}

void Set_Window_Shifts() {
  const forms::StartformModel& f = forms::windows().Startform;
  FoundationState& fs = foundation();
  fs.g_HideMenuOffsetA = roundTwips((f.width() - f.scaleWidth()) / 2.0);
  fs.g_HideMenuOffsetB = fs.g_HideMenuOffsetA;
  // The menu bar's height in the window's own units (layout pixels), so that
  // the run's lock can move the contents down by exactly what the bar gave up.
  fs.g_MenuBarShift = roundTwips(platform::screenMetrics().menuBarHeight() * fs.g_TwipsPerPixelY);
  // The window's outer size here is its client area and menu bar; the title
  // bar belongs to the window manager's frame, outside it.
  fs.g_CaptionShift = 0;
}

void Prepare_Menu_Cover() {
  forms::StartformModel& f = forms::windows().Startform;
  f.fram_HideMenu->setEnabled(false);
  f.fram_HideMenu->setWidth(f.fram_WholeForm->width());
  f.fram_HideMenu->setHeight(foundation().g_MenuBarShift);
  f.fram_HideMenu->setLeft(0);
  f.fram_HideMenu->sendToBack();
}

void Place_Run_And_Halt_Buttons() {
  forms::StartformModel& f = forms::windows().Startform;
  const double gap = (f.pic_QuitButton->left() - (f.pic_ViewVidInfo->left() + f.pic_ViewVidInfo->width()) -
                      f.btn_RunOstrevin->width()) /
                     2.0;
  f.btn_RunOstrevin->setLeft(f.pic_ViewVidInfo->left() + f.pic_ViewVidInfo->width() + roundHalfEven(gap));
  f.btn_Halt->setTop(roundTwips(f.btn_RunOstrevin->top() + pxY(25)));
  f.btn_Halt->setLeft(f.btn_RunOstrevin->left());
  f.btn_Halt->setVisible(false);
}

void Prepare_Button_Measuring() {
  forms::StartformModel& f = forms::windows().Startform;
  f.lbl_TestLabel->setFontName(f.btn_ViewVidInfo->fontName());
  f.lbl_TestLabel->setFontSize(f.btn_ViewVidInfo->fontSize());
  f.lbl_TestLabel->setCaption(f.btn_ViewVidInfo->caption());
  Size_Label_To_Caption(*f.lbl_TestLabel);
  f.pic_ViewVidInfo->setWidth(1700);
  f.btn_ViewVidInfo->setWidth(1800);
  f.pic_ProcessFailed->setVisible(false);
}

void Layout_Main_Window_Controls() {
  forms::StartformModel& f = forms::windows().Startform;
  MainWindowState& m = mainwin();

  Clamp_Font_Size();
  f.fram_WholeForm->setBackColor(f.btn_ViewVidInfo->backColor());
  Initialize_PicPositions();

  Create_Path_Labels();
  Pump_Messages();
  Pump_Messages();

  Arrange_Path_Boxes();
  Pump_Messages();

  Progress_Reset();
  Load_Icon_Images();
  Place_Run_And_Halt_Buttons();
  m.g_ProgressBarTravel = f.pic_TargetPath->width() - f.pic_TargetMRU->width();

  Apply_Back_Colors();
  Prepare_Button_Measuring();
  Layout_Buttons_And_Frames();
}

void Size_Main_Window_At_First_Activation() {
  forms::StartformModel& f = forms::windows().Startform;
  MainWindowState& m = mainwin();
  const FoundationState& fs = foundation();
  f.pic_ViewVidInfo->setTop(roundTwips((f.btn_RunOstrevin->height() - f.pic_ViewVidInfo->height()) / 2.0));
  f.fram_WholeForm->setWidth(roundTwips(f.fram_Chaps->left() + f.fram_Chaps->width() + pxX(4)));
  m.g_FormHeight = roundTwips(f.fram_OtherOptions->top() + f.fram_OtherOptions->height() + pxY(5) + fs.g_MenuBarShift +
                              fs.g_CaptionShift + f.fram_Audio->left());
  m.g_FormWidth = roundTwips(f.fram_Chaps->left() + f.fram_Chaps->width() + f.fram_Audio->left() + pxX(5));
  f.move(f.left(), f.top(), m.g_FormWidth, m.g_FormHeight);
  f.setScaleSize(m.g_FormWidth, m.g_FormHeight - fs.g_MenuBarShift - fs.g_CaptionShift);
  // The frame that holds the window's controls covers the whole client area,
  // whatever the font size made of the layout, so that it cuts nothing off.
  f.fram_WholeForm->setHeight(f.scaleHeight());
  f.btn_RunOstrevin->setLeft(f.fram_Subs->left() + f.fram_Subs->width() - f.btn_RunOstrevin->width());
}

void Install_Engine_Hooks() {
  MainWindowHooks& hooks = engine().hooks;
  hooks.Draw_Box = [](const QString& boxName, const QString& caption) { Show_Box_Caption(boxName, caption); };
  hooks.Progress_Update = [](int& percentage, int& total) { Progress_Update(percentage, total); };
  hooks.Set_Title = [](const QString& text) { Show_Title(text); };
  foundation().Write_Run_Log_Now = [] { Write_Process_Log(); };
}

}  // namespace ostrevin::mainwindow
