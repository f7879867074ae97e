/*
 * Holds the process-wide measurer pointer, starting at a fixed estimate that scales each size
 * linearly with the point size.
 */
#include "platform/text_measurer.h"

#include <cmath>

namespace ostrevin::platform {
namespace {

class EstimateMeasurer final : public TextMeasurer {
 public:
  int textWidth(const QString& text, const FontSpec& font) override {
    // At 12 points, 5 characters give lround(5 * 7 * 1.2) = 42, and the line height is
    // lround(19.2) = 19.
    return static_cast<int>(std::lround(text.size() * 7.0 * font.pointSize / 10.0));
  }
  int textHeight(const FontSpec& font) override {
    return static_cast<int>(std::lround(16.0 * font.pointSize / 10.0));
  }
  int checkBoxGlyphWidth(const FontSpec& font) override {
    return static_cast<int>(std::lround(20.0 * font.pointSize / 10.0));
  }
};

EstimateMeasurer g_estimate;
TextMeasurer* g_current = &g_estimate;

}  // namespace

TextMeasurer& measurer() { return *g_current; }

TextMeasurer* setMeasurer(TextMeasurer* m) {
  // Reported as nullptr while the estimate is in place.
  TextMeasurer* previous = g_current == &g_estimate ? nullptr : g_current;
  g_current = m ? m : &g_estimate;
  return previous;
}

}  // namespace ostrevin::platform
