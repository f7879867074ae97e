#pragma once
// The text measurer built on the application's real fonts.

#include "platform/text_measurer.h"

namespace ostrevin::platform {

class QtMeasurer final : public TextMeasurer {
 public:
  int textWidth(const QString& text, const FontSpec& font) override;
  int textHeight(const FontSpec& font) override;
  int checkBoxGlyphWidth(const FontSpec& font) override;
  int checkBoxIndicatorWidth(const FontSpec& font) override;
  int textBoxPadding(const FontSpec& font) override;
  int buttonPadding(const FontSpec& font) override;
};

}  // namespace ostrevin::platform
