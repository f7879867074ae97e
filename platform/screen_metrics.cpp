/*
 * Keeps one process-wide pointer to the installed ScreenMetrics, first a fixed headless object
 * answering 96 and 20.
 */
#include "platform/screen_metrics.h"

namespace ostrevin::platform {
namespace {

class HeadlessMetrics final : public ScreenMetrics {
 public:
  int logicalDpiX() override { return 96; }
  int menuBarHeight() override { return 20; }
};

HeadlessMetrics g_headless;
ScreenMetrics* g_current = &g_headless;

}  // namespace

ScreenMetrics& screenMetrics() { return *g_current; }

ScreenMetrics* setScreenMetrics(ScreenMetrics* metrics) {
  // The headless object is reported as nullptr, so handing the answer back to setScreenMetrics
  // restores it.
  ScreenMetrics* previous = g_current == &g_headless ? nullptr : g_current;
  g_current = metrics ? metrics : &g_headless;
  return previous;
}

}  // namespace ostrevin::platform
