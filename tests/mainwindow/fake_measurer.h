#pragma once
// A text measurer with fixed, easily followed sizes for the layout tests:
// every text is 6 layout pixels per character at size 10 unless the test
// names a width for it, a caption line is 13 pixels high at size 10, both
// scaled linearly with the point size; the check glyph allowance is 24
// pixels and the bare square 12. Installed for the life of the object.

#include <QHash>
#include <QString>
#include <cmath>

#include "platform/text_measurer.h"

namespace ostrevin::test {

class FakeMeasurer final : public platform::TextMeasurer {
 public:
  FakeMeasurer() : m_previous(platform::setMeasurer(this)) {}
  ~FakeMeasurer() override { platform::setMeasurer(m_previous); }
  FakeMeasurer(const FakeMeasurer&) = delete;
  FakeMeasurer& operator=(const FakeMeasurer&) = delete;

  int textWidth(const QString& text, const platform::FontSpec& font) override {
    const int atTen = widths.contains(text) ? widths.value(text) : perChar * static_cast<int>(text.size());
    return scaled(atTen, font);
  }
  int textHeight(const platform::FontSpec& font) override { return scaled(lineHeight, font); }
  int checkBoxGlyphWidth(const platform::FontSpec&) override { return glyph; }
  int checkBoxIndicatorWidth(const platform::FontSpec&) override { return bare; }
  int textBoxPadding(const platform::FontSpec&) override { return padding; }

  // Text widths in pixels at size 10 for named texts.
  QHash<QString, int> widths;
  int perChar = 6;
  int lineHeight = 13;
  int glyph = 24;
  int bare = 12;
  int padding = 0;

 private:
  static int scaled(int atTen, const platform::FontSpec& font) {
    return static_cast<int>(std::lround(atTen * font.pointSize / 10.0));
  }
  platform::TextMeasurer* m_previous;
};

}  // namespace ostrevin::test
