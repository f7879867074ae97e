/*
 * Keeps the process's one FoundationState: foundation() creates it on first use,
 * resetFoundationState() replaces it whole.
 */
#include "foundation/shared_state.h"

namespace ostrevin {
namespace {
std::unique_ptr<FoundationState> g_state;
}

FoundationState& foundation() {
  if (!g_state) g_state = std::make_unique<FoundationState>();
  return *g_state;
}

void resetFoundationState() { g_state = std::make_unique<FoundationState>(); }

}  // namespace ostrevin
