#include "mainwindow/close_path.h"

#include <QTimer>

#include "forms/forms.h"
#include "foundation/settings_writer.h"
#include "foundation/shared_state.h"
#include "foundation/window_helpers.h"
#include "mainwindow/edited_field.h"
#include "mainwindow/run_button.h"
#include "mainwindow/shared_state.h"
#include "foundation/twips.h"

namespace ostrevin::mainwindow {
namespace {

// The Run handler pumps events from its first checks on: a request that
// comes in then would close the window while a run goes on behind it.
bool closeRefused(Unload_Mode mode) {
  return (mode == Unload_Mode::Window_Manager && foundation().g_Busy) || mainwin().runHandlerActive;
}

}  // namespace

void Form_QueryUnload(bool& cancel, Unload_Mode mode) {
  FoundationState& s = foundation();
  if (closeRefused(mode)) {
    cancel = true;
    return;
  }
  Commit_Field_Being_Edited();
  Save_Settings(false);
  Pump_Messages();
  if (s.g_KeepTopmost) Set_Main_Topmost(false);
}

void Form_Unload() {
  foundation().g_Unloading = true;
  UnloadAllForms(forms::windows().Startform.name());
}

void UnloadAllForms(const QString& keep) {
  forms::Forms& w = forms::windows();
  forms::Form* const all[] = {&w.Startform,       &w.frm_Locations,  &w.frm_Attachments,
                              &w.frm_SourceMRU,   &w.frm_TargetMRU,  &w.frm_ProcessLog,
                              &w.frm_ViewVFI,     &w.frm_VideoFormatOptions, &w.frm_VideoFrameRate,
                              &w.frm_Splash};
  for (forms::Form* form : all)
    if (form->name() != keep) form->setVisible(false);
}

bool Run_Close_Path(Unload_Mode mode) {
  if (foundation().g_Unloading) return true;
  bool cancel = false;
  Form_QueryUnload(cancel, mode);
  if (cancel) return false;
  Form_Unload();
  return true;
}

bool Unload_Startform() {
  if (!Run_Close_Path(Unload_Mode::Code)) return false;
  if (const auto& close = mainwin().closeMainWindow) close();
  return true;
}

void Request_Termination() {
  MainWindowState& m = mainwin();
  if (m.loadStepActive) {
    // Saving now would store what the load step has not set yet.
    m.quitAfterLoad = true;
    return;
  }
  if (m.runHandlerActive) {
    m.quitAfterRun = true;
    // Before the run is marked busy the Run handler halts it itself.
    if (foundation().g_Busy && !foundation().g_Halt) btn_Halt_MouseUp();
    return;
  }
  Unload_Startform();
}

bool End_After_Load_Step() {
  MainWindowState& m = mainwin();
  if (!m.quitAfterLoad) return false;
  m.quitAfterLoad = false;
  return Unload_Startform();
}

void Finish_Run_Handler() {
  MainWindowState& m = mainwin();
  m.runHandlerActive = false;
  if (!m.quitAfterRun) return;
  m.quitAfterRun = false;
  // The handler's own frame must be gone before the window closes.
  QTimer::singleShot(0, forms::windows().Startform.img_Quit, [] { Unload_Startform(); });
}

void img_Quit_Click() {
  FoundationState& s = foundation();
  // A quit the close path refuses leaves the keep-on-top state as it is.
  if (closeRefused(Unload_Mode::Code)) return;
  if (s.g_KeepTopmost) {
    Set_Main_Topmost(false);
    s.g_KeepTopmost = false;
    Pump_Messages();
  }
  Unload_Startform();
}

void img_Quit_MouseDown() {
  forms::StartformModel& f = forms::windows().Startform;
  f.img_Quit->setLeft(-f.pic_QuitButton->width());
}

void img_Quit_MouseUp() { forms::windows().Startform.img_Quit->setLeft(0); }

}  // namespace ostrevin::mainwindow
