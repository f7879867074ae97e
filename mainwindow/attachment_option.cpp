/*
 * Wires the attachments option's box, picture, Settings item and pop-up item to handlers that
 * either open the attachments dialog or copy the box into g_AddAttachments. The pop-up item does
 * not open the dialog itself: it arms Timer2, and the tick opens it.
 * Install_Attachment_Option_Handlers connects all five under one named context.
 */
#include "mainwindow/attachment_option.h"

#include "dialogs/attachments_dialog.h"
#include "forms/forms.h"
#include "foundation/settings_values.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "mainwindow/option_boxes.h"
#include "mainwindow/startup.h"

namespace ostrevin::mainwindow {

using namespace ostrevin::forms;

namespace {

const char* const kHandlersName = "attachmentOptionHandlers";
constexpr int kPopupDelayMs = 10;

// What a release over the box or its picture does.
void release(int button) {
  // Button 2 is the right one; left, middle and any other button copy the box.
  if (button == 2)
    dialogs::Show_Attachments_Dialog();
  else
    foundation().g_AddAttachments = Int_To_Bool(windows().Startform.chk_AddAttachments->value());
}

}  // namespace

void chk_AddAttachments_MouseUp(int button) {
  if (!foundation().g_FormReady) return;
  release(button);
  Default_Run();
}

void pic_AddAttachments_MouseUp(int button) { release(button); }

void mnu_Attachments_Click() { dialogs::Show_Attachments_Dialog(); }

void mnu_PopupACA1_Click() {
  Timer& timer = *windows().Startform.Timer2;
  timer.setInterval(kPopupDelayMs);
  timer.setTimerEnabled(true);
}

void Timer2_Timer() {
  // Off before the modal dialog opens, so the tick runs once.
  windows().Startform.Timer2->setTimerEnabled(false);
  Pump_Messages();
  dialogs::Show_Attachments_Dialog();
}

void Install_Attachment_Option_Handlers() {
  StartformModel& f = windows().Startform;
  QObject* context = Fresh_Handler_Context(kHandlersName);
  On_Release(f.chk_AddAttachments, context, &chk_AddAttachments_MouseUp);
  // Only the button of mouseUp's four arguments is passed on.
  QObject::connect(f.pic_AddAttachments, &Control::mouseUp, context,
                   [](int button, int, int, int) { pic_AddAttachments_MouseUp(button); });
  QObject::connect(f.mnu_Attachments, &Control::click, context, &mnu_Attachments_Click);
  QObject::connect(f.mnu_PopupACA1, &Control::click, context, &mnu_PopupACA1_Click);
  QObject::connect(f.Timer2, &Timer::timer, context, &Timer2_Timer);
}

}  // namespace ostrevin::mainwindow
