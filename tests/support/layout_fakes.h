#pragma once
// Test doubles for the main window's layout code: a text measurer with fixed,
// easily followed sizes and fixed screen metrics, each installed for the life
// of the object.
//
// The measurer: every text is perChar layout pixels per character at size 10
// unless the test names a width for it, a caption line is lineHeight pixels
// high at size 10, both scaled linearly with the point size; a font named in
// heightByFont ("family/size", for example "Tahoma/8") has exactly that line
// height. The check glyph allowance is glyph pixels, the bare square bare
// pixels, and a text box needs padding pixels beside its text.

#include <QHash>
#include <QString>
#include <cmath>

#include "platform/screen_metrics.h"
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
  int textHeight(const platform::FontSpec& font) override {
    const QString key = font.family + QLatin1Char('/') + QString::number(font.pointSize);
    return heightByFont.contains(key) ? heightByFont.value(key) : scaled(lineHeight, font);
  }
  int checkBoxGlyphWidth(const platform::FontSpec&) override { return glyph; }
  int checkBoxIndicatorWidth(const platform::FontSpec&) override { return bare; }
  int textBoxPadding(const platform::FontSpec&) override { return padding; }

  // Text widths in pixels at size 10 for named texts.
  QHash<QString, int> widths;
  int perChar = 6;
  int lineHeight = 13;
  // Exact line heights in pixels for chosen fonts, not scaled.
  QHash<QString, int> heightByFont;
  int glyph = 24;
  int bare = 12;
  int padding = 0;

 private:
  static int scaled(int atTen, const platform::FontSpec& font) {
    return static_cast<int>(std::lround(atTen * font.pointSize / 10.0));
  }
  platform::TextMeasurer* m_previous;
};

class FakeScreenMetrics final : public platform::ScreenMetrics {
 public:
  int dpi = 96;
  int menuBar = 19;
  int logicalDpiX() override { return dpi; }
  int menuBarHeight() override { return menuBar; }
};

// A FakeMeasurer and FakeScreenMetrics, both installed for the scope's life.
class FakeLayoutScope {
 public:
  FakeLayoutScope() : m_metrics(platform::setScreenMetrics(&metrics)) {}
  ~FakeLayoutScope() { platform::setScreenMetrics(m_metrics); }
  FakeLayoutScope(const FakeLayoutScope&) = delete;
  FakeLayoutScope& operator=(const FakeLayoutScope&) = delete;

  FakeMeasurer measurer;
  FakeScreenMetrics metrics;

 private:
  platform::ScreenMetrics* m_metrics;
};

}  // namespace ostrevin::test
