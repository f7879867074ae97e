#include "mainwindow/handlers.h"

#include "dialogs/recent_folders_dropdown.h"
#include "forms/forms.h"
#include "mainwindow/close_path.h"
#include "mainwindow/folder_boxes.h"
#include "mainwindow/keys.h"
#include "mainwindow/run_button.h"
#include "mainwindow/startup.h"
#include "mainwindow/startup_layout.h"

namespace ostrevin::mainwindow {

void Install_Main_Window_Handlers() {
  forms::StartformModel& f = forms::windows().Startform;
  using forms::Control;

  // The Run handler runs a whole batch while it pumps events. It starts once
  // the mouse release has been delivered, so that the window is not in the
  // middle of that release (with the Run button holding the mouse) while the
  // batch runs and the Halt button waits for its own press.
  QObject::connect(f.btn_RunOstrevin, &Control::mouseUp, f.btn_RunOstrevin, &btn_RunOstrevin_MouseUp,
                   Qt::QueuedConnection);
  QObject::connect(f.btn_Halt, &Control::mouseUp, f.btn_Halt, [](int, int, int, int) { btn_Halt_MouseUp(); });
  QObject::connect(f.btn_ViewVidInfo, &Control::click, f.btn_ViewVidInfo, &btn_ViewVidInfo_Click);
  QObject::connect(f.pic_ViewVidInfo, &Control::click, f.pic_ViewVidInfo, &pic_ViewVidInfo_Click);
  QObject::connect(f.img_ProcessFailed, &Control::click, f.img_ProcessFailed, &img_ProcessFailed_Click);

  // The quit picture: the press effect while a button is down, then the click.
  QObject::connect(f.img_Quit, &Control::mouseDown, f.img_Quit, [](int, int, int, int) { img_Quit_MouseDown(); });
  QObject::connect(f.img_Quit, &Control::mouseUp, f.img_Quit, [](int, int, int, int) { img_Quit_MouseUp(); });
  QObject::connect(f.img_Quit, &Control::click, f.img_Quit, &img_Quit_Click);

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

  // The five folder boxes and their recent-folder drop-downs.
  Install_Folder_Box_Handlers();
  dialogs::Install_Recent_Folders_Handlers();

  Install_Engine_Hooks();
}

}  // namespace ostrevin::mainwindow
