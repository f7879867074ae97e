#include "mainwindow/handlers.h"

#include "dialogs/about_window.h"
#include "dialogs/attachments_dialog.h"
#include "dialogs/custom_filter_dialog.h"
#include "dialogs/custom_title_dialog.h"
#include "dialogs/frame_rate_dialog.h"
#include "dialogs/process_log_viewer.h"
#include "dialogs/recent_folders_dropdown.h"
#include "dialogs/tool_paths_dialog.h"
#include "dialogs/video_format_dialog.h"
#include "dialogs/video_info_viewer.h"
#include "forms/forms.h"
#include "mainwindow/attachment_option.h"
#include "mainwindow/audio_options.h"
#include "mainwindow/chapter_options.h"
#include "mainwindow/close_path.h"
#include "mainwindow/folder_boxes.h"
#include "mainwindow/keys.h"
#include "mainwindow/language_filters.h"
#include "mainwindow/menu_bar.h"
#include "mainwindow/other_options.h"
#include "mainwindow/run_button.h"
#include "mainwindow/startup.h"
#include "mainwindow/startup_layout.h"
#include "mainwindow/subtitle_options.h"
#include "mainwindow/title_options.h"
#include "mainwindow/video_options.h"
#include "platform/event_waits.h"
#include "trackoptions/options_editor.h"

namespace ostrevin::mainwindow {

namespace {

// A control takes a user's input only while it and every container around it
// are shown and enabled (a run's lock disables fram_WholeForm). The view
// reports presses and releases over disabled widgets too; a disabled or
// hidden control raises no event here.
bool Takes_Input(const forms::Control* c) {
  for (; c; c = c->container())
    if (!c->visible() || !c->enabled()) return false;
  return true;
}

}  // namespace

void Install_Main_Window_Handlers() {
  forms::StartformModel& f = forms::windows().Startform;
  using forms::Control;

  // The Run handler runs a whole batch while it pumps events. The release is
  // taken as it is delivered (a release that starts a run locks the window
  // then, before any other event comes through); the handler starts once
  // the release has been delivered, so that the window is not in the middle
  // of that release (with the Run button holding the mouse) while the batch
  // runs and the Halt button waits for its own press. A release over a
  // button that has gone (a run started) or is disabled does nothing.
  QObject::connect(f.btn_RunOstrevin, &Control::mouseUp, f.btn_RunOstrevin,
                   [&f](int button, int shift, int x, int y) {
                     if (!Takes_Input(f.btn_RunOstrevin)) return;
                     switch (Take_Run_Release(button, shift, x, y)) {
                       case Run_Release::Nothing: return;
                       case Run_Release::Outside:
                         QMetaObject::invokeMethod(f.btn_RunOstrevin, &Default_Run, Qt::QueuedConnection);
                         return;
                       case Run_Release::Starts:
                         // Queued, and outside any delivery of input, so
                         // that Halt and Esc reach the run.
                         platform::Queue_Outside_Input(f.btn_RunOstrevin, &Run_Handler);
                         return;
                     }
                   });
  QObject::connect(f.btn_Halt, &Control::mouseUp, f.btn_Halt, [&f](int, int, int, int) {
    if (Takes_Input(f.btn_Halt)) btn_Halt_MouseUp();
  });
  QObject::connect(f.btn_ViewVidInfo, &Control::click, f.btn_ViewVidInfo, &btn_ViewVidInfo_Click);
  QObject::connect(f.pic_ViewVidInfo, &Control::click, f.pic_ViewVidInfo, [&f] {
    if (Takes_Input(f.pic_ViewVidInfo)) pic_ViewVidInfo_Click();
  });
  QObject::connect(f.btn_ViewVidInfo, &Control::changed, f.btn_ViewVidInfo, &Explain_Viewer_Button);
  QObject::connect(f.img_ProcessFailed, &Control::click, f.img_ProcessFailed, [&f] {
    if (Takes_Input(f.img_ProcessFailed)) img_ProcessFailed_Click();
  });

  // The quit picture: the press effect while a button is down, then the click.
  QObject::connect(f.img_Quit, &Control::mouseDown, f.img_Quit, [&f](int, int, int, int) {
    if (Takes_Input(f.img_Quit)) img_Quit_MouseDown();
  });
  QObject::connect(f.img_Quit, &Control::mouseUp, f.img_Quit, [](int, int, int, int) { img_Quit_MouseUp(); });
  QObject::connect(f.img_Quit, &Control::click, f.img_Quit, [&f] {
    if (Takes_Input(f.img_Quit)) img_Quit_Click();
  });

  // Keys of the whole window and the help menu item.
  QObject::connect(&f, &forms::Form::keyUp, &f, [](int* keyCode, int shift) {
    if (keyCode) Form_KeyUp(*keyCode, shift);
  });
  QObject::connect(&f, &forms::Form::keyDown, &f, [](int* keyCode, int shift) {
    if (keyCode) Form_KeyDown(*keyCode, shift);
  });
  QObject::connect(f.mnu_Help, &Control::click, f.mnu_Help, &mnu_Help_Click);

  // The ready window keeps its size.
  QObject::connect(&f, &forms::Form::changed, &f, &Form_Resize);

  // The menu bar and the option frames. The audio ones come before the
  // settings are loaded: the delay field's filter takes the loaded delay as
  // the first text it accepts.
  Install_Menu_Bar_Handlers();
  Install_Audio_Option_Handlers();
  Install_Subtitle_Option_Handlers();
  Install_Chapter_Option_Handlers();
  // The run-wide options of the "Other Options" frame.
  Install_Other_Option_Handlers();

  // The five folder boxes and their recent-folder drop-downs.
  Install_Folder_Box_Handlers();
  dialogs::Install_Recent_Folders_Handlers();

  // The split, frame-rate and video format options and their two dialogs.
  Install_Video_Option_Handlers();
  dialogs::Install_Frame_Rate_Handlers();
  dialogs::Install_Video_Format_Handlers();

  // The attachments option and its dialog, the tool-paths dialog and the
  // About window, with the menu items that open them.
  Install_Attachment_Option_Handlers();
  dialogs::Install_Attachments_Handlers();
  dialogs::Install_Tool_Paths_Handlers();
  dialogs::Install_About_Handlers();

  // The options-files editor and the two menu items that open it.
  trackoptions::Install_Options_Editor_Handlers();

  // The custom language filters and the custom titles, with their dialogs,
  // menu items and pop-ups.
  Install_Language_Filter_Handlers();
  dialogs::Install_Custom_Filter_Handlers();
  Install_Title_Option_Handlers();
  dialogs::Install_Custom_Title_Handlers();
  // The two viewers: the View Log menu item's and the video information's.
  dialogs::Install_Process_Log_Handlers();
  dialogs::Install_Video_Info_Handlers();

  Install_Engine_Hooks();
}

}  // namespace ostrevin::mainwindow
