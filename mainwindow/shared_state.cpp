#include "mainwindow/shared_state.h"

#include "mainwindow/captioned_frames.h"

namespace ostrevin {
namespace {
std::unique_ptr<MainWindowState> g_state;
}

// A fresh state draws the folder frames with the window's own frame code.
std::unique_ptr<MainWindowState> freshState() {
  auto state = std::make_unique<MainWindowState>();
  state->frameHooks.Draw_Box = mainwindow::Draw_Box;
  state->frameHooks.Redraw_Path_Boxes = mainwindow::Redraw_Path_Boxes;
  return state;
}

MainWindowState& mainwin() {
  if (!g_state) g_state = freshState();
  return *g_state;
}

void resetMainWindowState() { g_state = freshState(); }

}  // namespace ostrevin
