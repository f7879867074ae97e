#include "mainwindow/run_lock.h"

#include <Qt>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/shared_state.h"
#include "foundation/twips.h"

namespace ostrevin::mainwindow {

namespace {

// What moves with the menu bar's height as it goes and comes: the frame that
// holds the options and folders, and the two controls beside it.
void Move_Content(int by) {
  forms::StartformModel& f = forms::windows().Startform;
  for (forms::Control* c : {static_cast<forms::Control*>(f.fram_WholeForm), static_cast<forms::Control*>(f.btn_RunOstrevin),
                            static_cast<forms::Control*>(f.pic_QuitButton)})
    c->setTop(c->top() + by);
}

}  // namespace

void Lock_UI_For_Run() {
  forms::StartformModel& f = forms::windows().Startform;
  // The subtitle frame is not hidden and shown again around the move, as a
  // window that paints its disabled frames late needs: here it would only
  // flicker, and tell assistive technology of every control in it that it
  // went and came back. Nor does the lock pump events between its steps: a
  // menu shown for one more pass would take a click.
  f.fram_WholeForm->setEnabled(false);
  for (forms::MenuItem* menu : {f.mnu_File, f.mnu_Process_Log, f.mnu_Settings, f.mnu_HiThere1}) menu->setVisible(false);
  f.fram_HideMenu->setTop(0);
  Move_Content(foundation().g_MenuBarShift);
}

void Unlock_UI_After_Run() {
  forms::StartformModel& f = forms::windows().Startform;
  f.btn_Halt->setVisible(false);
  Pump_Messages();
  for (forms::MenuItem* menu : {f.mnu_File, f.mnu_Process_Log, f.mnu_Settings, f.mnu_HiThere1}) menu->setVisible(true);
  Move_Content(-foundation().g_MenuBarShift);
  f.fram_WholeForm->setEnabled(true);
  Pump_Messages();
}

RunUiLock::RunUiLock(Taken taken) {
  if (taken == Taken::Now) Lock_UI_For_Run();
  m_locked = true;
}

RunUiLock::~RunUiLock() { unlock(); }

void RunUiLock::unlock() {
  if (!m_locked) return;
  m_locked = false;
  Unlock_UI_After_Run();
}

bool Halt_Stands() {
  return foundation().g_Busy ||
         (mainwin().runHandlerActive && forms::windows().Startform.btn_Halt->visible());
}

bool Halt_On_Escape(int keyCode, int shift) {
  FoundationState& fs = foundation();
  if (!Halt_Stands() || keyCode != Qt::Key_Escape || (shift & 7) != 0) return false;
  if (!fs.g_Halt) {
    fs.g_Halt = true;
    forms::windows().Startform.btn_Halt->setCaption(QStringLiteral("HALTING"));
  }
  return true;
}

}  // namespace ostrevin::mainwindow
