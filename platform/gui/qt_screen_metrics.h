#pragma once
// The screen metrics answered by Qt: the primary screen's logical resolution
// and the height the style gives a menu bar in the application's font.

#include "platform/screen_metrics.h"

namespace ostrevin::platform {

class QtScreenMetrics final : public ScreenMetrics {
 public:
  int logicalDpiX() override;
  int menuBarHeight() override;
};

}  // namespace ostrevin::platform
