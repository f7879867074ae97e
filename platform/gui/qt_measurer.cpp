#include "platform/gui/qt_measurer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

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

// What a check box needs beside its caption: the style's own size for a box
// with an empty caption (square, gap and focus margins), plus 2 pixels for the
// fractions the whole-pixel text width drops.
int QtMeasurer::checkBoxGlyphWidth(const FontSpec& font) {
  QStyle* style = QApplication::style();
  const QFontMetrics fm(fontOf(font));
  QStyleOptionButton option;
  option.text = QStringLiteral("x");
  option.fontMetrics = fm;
  return style->sizeFromContents(QStyle::CT_CheckBox, &option, QSize(0, fm.height()), nullptr).width() + 2;
}

int QtMeasurer::checkBoxIndicatorWidth(const FontSpec&) {
  QStyleOptionButton option;
  return QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth, &option);
}

// A line edit draws its text inside its frame, 2 pixels in from each side,
// and scrolls it once the cursor after the last character would leave that
// room: one pixel for the cursor and one for the fraction the whole-pixel text
// width drops.
int QtMeasurer::textBoxPadding(const FontSpec&) {
  QStyle* style = QApplication::style();
  QStyleOptionFrame option;
  option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, nullptr);
  option.rect = QRect(0, 0, 200, 40);
  const int frame = option.rect.width() - style->subElementRect(QStyle::SE_LineEditContents, &option, nullptr).width();
  return frame + 2 * 2 + 1 + 1;
}

// A push button as the style sizes it around a caption (wide enough that no
// minimum width of the style comes into it), less the caption.
int QtMeasurer::buttonPadding(const FontSpec& font) {
  const QFontMetrics fm(fontOf(font));
  QStyleOptionButton option;
  option.text = QStringLiteral("x");
  option.fontMetrics = fm;
  const QSize caption(400, fm.height());
  return QApplication::style()->sizeFromContents(QStyle::CT_PushButton, &option, caption, nullptr).width() -
         caption.width();
}

}  // namespace ostrevin::platform
