/*
 * Creates the window set lazily on the first windows() call; resetWindows() destroys it and
 * rebuilds it.
 */
#include "forms/forms.h"

#include <memory>

namespace ostrevin::forms {
namespace {
std::unique_ptr<Forms> g_forms;
}

Forms& windows() {
  if (!g_forms) g_forms = std::make_unique<Forms>();
  return *g_forms;
}

void resetWindows() { g_forms = std::make_unique<Forms>(); }

}  // namespace ostrevin::forms
