#include "platform/gui/qt_measurer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

namespace ostrevin::platform {
namespace {

QFont fontOf(const FontSpec& spec) {
  QFont f = QApplication::font();
  if (!spec.family.isEmpty()) f.setFamily(spec.family);
  f.setPointSizeF(spec.pointSize);
  f.setBold(spec.bold);
  return f;
}

}  // namespace

int QtMeasurer::textWidth(const QString& text, const FontSpec& font) {
  return QFontMetrics(fontOf(font)).horizontalAdvance(text);
}

int QtMeasurer::textHeight(const FontSpec& font) { return QFontMetrics(fontOf(font)).height(); }

int QtMeasurer::checkBoxGlyphWidth(const FontSpec&) {
  QStyle* style = QApplication::style();
  QStyleOptionButton option;
  return style->pixelMetric(QStyle::PM_IndicatorWidth, &option) +
         style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option) + 2;
}

}  // namespace ostrevin::platform
