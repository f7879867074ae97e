#pragma once
// Program-wide variables of the main window: layout state set once at start
// and read by several parts of the window's code. Reachable as
// mainwin().g_RowPitch; tests replace it with resetMainWindowState().

#include <memory>

namespace ostrevin {

struct MainWindowState {
  // Layout state set once at start.
  int g_FontSize = 10;            // the main window's font size
  int g_RowPitch = 16;            // row pitch in layout pixels (16 at size 10)
  int g_MenuBarShift = 0;         // twips
  int g_CaptionShift = 0;         // twips
  int g_HideMenuOffsetA = 0;      // twips
  int g_HideMenuOffsetB = 0;      // twips
  int g_ProgressBarTravel = 0;    // twips
};

MainWindowState& mainwin();
void resetMainWindowState();

}  // namespace ostrevin
