/*
 * Keeps one editor state object, made on the first trackopts() call; resetTrackOptionsState()
 * swaps in a fresh one.
 */
#include "trackoptions/shared_state.h"

#include <memory>

namespace ostrevin {
namespace {
std::unique_ptr<TrackOptionsState> g_state;
}

TrackOptionsState& trackopts() {
  if (!g_state) g_state = std::make_unique<TrackOptionsState>();
  return *g_state;
}

// References taken before a reset refer to the destroyed object.
void resetTrackOptionsState() { g_state = std::make_unique<TrackOptionsState>(); }

}  // namespace ostrevin
