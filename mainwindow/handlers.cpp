#include "mainwindow/handlers.h"

#include "forms/forms.h"
#include "mainwindow/close_path.h"
#include "mainwindow/keys.h"
#include "mainwindow/run_button.h"
#include "mainwindow/startup.h"
#include "mainwindow/startup_layout.h"

namespace ostrevin::mainwindow {

bool Released_Inside(const forms::Control& control, int button, int x, int y) {
  if (button != 1) return false;
  if (x < 0 || y < 0 || x > control.width() || y > control.height()) return false;
  if (const forms::Control* box = control.container()) {
    const int bx = control.left() + x;
    const int by = control.top() + y;
    if (bx < 0 || by < 0 || bx > box->width() || by > box->height()) return false;
  }
  return true;
}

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
  QObject::connect(f.pic_ViewVidInfo, &Control::mouseUp, f.pic_ViewVidInfo, [&f](int button, int, int x, int y) {
    if (Released_Inside(*f.pic_ViewVidInfo, button, x, y)) pic_ViewVidInfo_Click();
  });
  QObject::connect(f.img_ProcessFailed, &Control::mouseUp, f.img_ProcessFailed, [&f](int button, int, int x, int y) {
    if (Released_Inside(*f.img_ProcessFailed, button, x, y)) img_ProcessFailed_Click();
  });

  // The quit picture: the press effect, then the click when the button was
  // let go over the picture.
  QObject::connect(f.img_Quit, &Control::mouseDown, f.img_Quit, [](int, int, int, int) { img_Quit_MouseDown(); });
  QObject::connect(f.img_Quit, &Control::mouseUp, f.img_Quit, [&f](int button, int, int x, int y) {
    const bool click = Released_Inside(*f.img_Quit, button, x, y);
    img_Quit_MouseUp();
    if (click) img_Quit_Click();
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

  // FOLDER BOXES: the browse, drop and recent-folder handlers of the five
  // folder boxes are installed here, once their module is in
  // (mainwindow/folder_boxes.h).

  Install_Engine_Hooks();
}

}  // namespace ostrevin::mainwindow
