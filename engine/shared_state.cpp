/*
 * Holds the one EngineState: engine() makes it on first use, and resetEngineState() replaces it
 * whole.
 */
#include "engine/shared_state.h"

#include <memory>

namespace ostrevin {
namespace {
std::unique_ptr<EngineState> g_state;
}

EngineState& engine() {
  if (!g_state) g_state = std::make_unique<EngineState>();
  return *g_state;
}

void resetEngineState() { g_state = std::make_unique<EngineState>(); }

}  // namespace ostrevin
