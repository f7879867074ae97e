/*
 * Gives every dialog the same way onto the screen and off it. Show_Dialog loads the form, takes
 * the main window off the top, shows the form modally through the seams, hides it, and then puts
 * the main window back on top while g_KeepTopmost is set. Close_Request_Runs turns a window
 * manager close into the dialog's own road. Dialog_KeyDown sorts keys through Dialog_Key.
 * Handler_Context gives each set of handlers one context object, so that installing them again
 * replaces the old connections.
 */
#include "foundation/dialog_windows.h"

#include <QtCore/qnamespace.h>

#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/window_helpers.h"
#include "platform/seams.h"

namespace ostrevin {

void Show_Dialog(forms::Form& dialog) {
  dialog.ensureLoaded();
  // The main window leaves the always-on-top state before the dialog becomes visible, so it does
  // not stay above the dialog while the modal show lasts.
  Set_Main_Topmost(false);
  dialog.setVisible(true);
  platform::seams().showModal(dialog.name());
  // The modal show has ended: whatever ended it, the window is gone.
  dialog.setVisible(false);
  // The main window goes back on top only while g_KeepTopmost is set; otherwise it stays off the
  // top.
  if (foundation().g_KeepTopmost) Set_Main_Topmost(true);
}

void Show_Dialog(forms::Form& dialog, Placement_Member member) {
  dialog.ensureLoaded();
  Place_At_First_Show(member, dialog);
  // Placement happens before the shared show, so the window first appears at its place; the load
  // in the shared show then has already run.
  Show_Dialog(dialog);
}

void Close_Request_Runs(forms::Form& dialog, QObject* context, std::function<void()> road) {
  QObject::connect(&dialog, &forms::Form::queryUnload, context,
                   [road = std::move(road)](bool* cancel, int unloadMode) {
                     // Only an unload from the window manager is intercepted; unloads from the
                     // program's own code pass on uncancelled.
                     if (unloadMode != forms::unload::WindowManager) return;
                     // cancel may be null; when it is set, the request is refused before the road
                     // runs.
                     if (cancel) *cancel = true;
                     road();
                   });
}

Dialog_Key_Action Dialog_Key(int keyCode) {
  switch (keyCode) {
    case Qt::Key_F12: return Dialog_Key_Action::Place;
    case Qt::Key_Escape: return Dialog_Key_Action::Cancel;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select: return Dialog_Key_Action::Done;
    default: return Dialog_Key_Action::None;
  }
}

void Dialog_KeyDown(Placement_Member member, forms::Form& dialog, int& keyCode, int shift,
                    const std::function<void()>& cancel, const std::function<void()>& done) {
  switch (Dialog_Key(keyCode)) {
    case Dialog_Key_Action::Place:
      Placement_Key(member, dialog, keyCode, shift);
      break;
    case Dialog_Key_Action::Cancel:
      cancel();
      break;
    case Dialog_Key_Action::Done:
      done();
      break;
    case Dialog_Key_Action::None:
      // An unhandled key returns before keyCode is cleared, so it still reaches the focused
      // control.
      return;
  }
  keyCode = 0;
}

void Popup_Menu_At(forms::Form& window, forms::MenuItem* menu, forms::MenuItem* item, double x, double y) {
  platform::PopupPlace place;
  place.formName = window.name();
  place.x = roundTwips(x);
  place.y = roundTwips(y);
  // The menu holds just the item's caption, and an answer of 0 from the seam counts as that item
  // chosen; any other answer leaves the item unclicked.
  if (platform::seams().popupMenuAt(menu->name(), {item->caption()}, place) == 0) item->doClick();
}

QObject* Handler_Context(QObject& owner, const char* name) {
  const QString objectName = QString::fromUtf8(name);
  // On the first install nothing is found and deleting null does nothing; later, deleting the old
  // context removes every connection made with it.
  delete owner.findChild<QObject*>(objectName, Qt::FindDirectChildrenOnly);
  auto* context = new QObject(&owner);
  context->setObjectName(objectName);
  return context;
}

}  // namespace ostrevin
