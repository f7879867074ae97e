/*
 * Keeps one main-window state object, made on the first call to mainwin() and replaced with fresh
 * defaults by resetMainWindowState().
 */
#include "mainwindow/shared_state.h"

namespace ostrevin {
namespace {
std::unique_ptr<MainWindowState> g_state;
}

MainWindowState& mainwin() {
  if (!g_state) g_state = std::make_unique<MainWindowState>();
  return *g_state;
}

// Any reference that mainwin() returned earlier refers to the destroyed object after this call.
void resetMainWindowState() { g_state = std::make_unique<MainWindowState>(); }

}  // namespace ostrevin
