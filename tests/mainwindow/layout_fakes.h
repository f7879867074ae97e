#pragma once
// Test doubles for the main window's layout code: a text measurer with fixed
// widths and heights, and fixed screen metrics, each installed for a scope.

#include <QHash>
#include <QString>

#include "platform/screen_metrics.h"
#include "platform/text_measurer.h"

namespace ostrevin::test {

// Every character is charWidth pixels wide; a line is lineHeight pixels high,
// except for fonts whose "family/size" has its own height in heightByFont
// (for example "Tahoma/8" -> 13).
class FakeMeasurer final : public platform::TextMeasurer {
 public:
  int charWidth = 7;
  int lineHeight = 16;
  int glyph = 20;
  QHash<QString, int> heightByFont;
  QHash<QString, int> widthByText;  // exact widths for chosen texts

  int textWidth(const QString& text, const platform::FontSpec&) override {
    return widthByText.contains(text) ? widthByText.value(text) : static_cast<int>(text.size()) * charWidth;
  }
  int textHeight(const platform::FontSpec& font) override {
    return heightByFont.value(font.family + QLatin1Char('/') + QString::number(font.pointSize), lineHeight);
  }
  int checkBoxGlyphWidth(const platform::FontSpec&) override { return glyph; }
};

class FakeScreenMetrics final : public platform::ScreenMetrics {
 public:
  int dpi = 96;
  int menuBar = 19;
  int logicalDpiX() override { return dpi; }
  int menuBarHeight() override { return menuBar; }
};

// Installs a FakeMeasurer (and FakeScreenMetrics) for the scope's life.
class FakeLayoutScope {
 public:
  FakeLayoutScope() : m_measurer(platform::setMeasurer(&measurer)), m_metrics(platform::setScreenMetrics(&metrics)) {}
  ~FakeLayoutScope() {
    platform::setMeasurer(m_measurer);
    platform::setScreenMetrics(m_metrics);
  }
  FakeLayoutScope(const FakeLayoutScope&) = delete;
  FakeLayoutScope& operator=(const FakeLayoutScope&) = delete;

  FakeMeasurer measurer;
  FakeScreenMetrics metrics;

 private:
  platform::TextMeasurer* m_measurer;
  platform::ScreenMetrics* m_metrics;
};

}  // namespace ostrevin::test
