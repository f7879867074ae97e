#pragma once
// The main window laid out as the load step lays it out, without the rest of
// the start-up (no settings file, no outside tools, no language table), at the
// font size in mainwin().g_FontSize: the screen units, the window's
// allowances, the parked controls and the menu cover, then the run-time layout.

#include "forms/forms.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/startup_layout.h"
#include "mainwindow/startup_sizing.h"

namespace ostrevin::test {

inline void layOutAsAtLoad() {
  mainwindow::Set_Screen_Units();
  mainwindow::Set_Window_Shifts();
  mainwindow::Hide_Test_Controls();
  mainwindow::Prepare_Menu_Cover();
  forms::windows().Startform.setFontSize(mainwin().g_FontSize);
  mainwindow::Layout_Main_Window_Controls();
}

}  // namespace ostrevin::test
