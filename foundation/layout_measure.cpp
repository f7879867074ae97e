/*
 * Sizes window controls to fit their captions. Each routine builds the control's font with fontOf,
 * asks platform::measurer() for a size in pixels, and converts it with pxX or pxY and roundTwips.
 * The measuring helpers work by resizing the hidden Startform controls and reading the width back,
 * so those controls keep the size of the last measurement.
 */
#include "foundation/layout_measure.h"

#include <algorithm>

#include "forms/forms.h"

namespace ostrevin {

platform::FontSpec fontOf(const forms::Control& control) {
  platform::FontSpec spec;
  spec.family = control.fontName();
  // A font size of zero or less falls back to 10 points.
  spec.pointSize = control.fontSize() > 0 ? control.fontSize() : 10;
  spec.bold = control.fontBold();
  return spec;
}

void Size_Label_To_Caption(forms::Label& label) {
  const platform::FontSpec font = fontOf(label);
  platform::TextMeasurer& m = platform::measurer();
  label.setWidth(roundTwips(pxX(m.textWidth(label.caption(), font))));
  label.setHeight(roundTwips(pxY(m.textHeight(font))));
}

int measureWidth(forms::Label& measuringLabel, const QString& text) {
  measuringLabel.setCaption(text);
  Size_Label_To_Caption(measuringLabel);
  return measuringLabel.width();
}

int glyphAllowance() {
  forms::CheckBox& check = *forms::windows().Startform.chk_TestCheck;
  check.setWidth(roundTwips(pxX(platform::measurer().checkBoxGlyphWidth(fontOf(check)))));
  return check.width();
}

int bareGlyph() {
  forms::CheckBox& check = *forms::windows().Startform.chk_BareTestCheck;
  check.setWidth(roundTwips(pxX(platform::measurer().checkBoxIndicatorWidth(fontOf(check)))));
  return check.width();
}

int lineHeight(const forms::Control& control) {
  return roundTwips(pxY(platform::measurer().textHeight(fontOf(control))));
}

void fitHeightToCaption(forms::Control& control) {
  const int line = lineHeight(control);
  if (control.height() < line) control.setHeight(line);
}

int neededCaptionWidth(const forms::Control& control, const QStringList& captions) {
  const platform::FontSpec font = fontOf(control);
  platform::TextMeasurer& m = platform::measurer();
  int widest = 0;
  // With no captions given, the control's own caption is measured alone.
  for (const QString& caption : captions.isEmpty() ? QStringList{control.caption()} : captions)
    widest = std::max(widest, m.textWidth(caption, font));
  // The padding is added once to the widest text, in pixels, before the conversion.
  if (control.kind() == forms::ControlKind::CommandButton) widest += m.buttonPadding(font);
  return roundTwips(pxX(widest));
}

void fitWidthToCaptions(forms::Control& control, const QStringList& captions) {
  const bool button = control.kind() == forms::ControlKind::CommandButton;
  const int needed = neededCaptionWidth(control, captions);
  const int growth = needed - control.width();
  if (growth <= 0) return;
  const auto* label = qobject_cast<const forms::Label*>(&control);
  const int align = label ? label->alignment() : button ? int(forms::Label::AlignCenter) : int(forms::Label::AlignLeft);
  int left = control.left();
  if (align == forms::Label::AlignRight) left -= growth;
  // Example: width 1000, needed 1301, left 500 gives growth 301; half of it, 150.5, rounds
  // half-even to 150, so left becomes 350.
  if (align == forms::Label::AlignCenter) left -= roundHalfEven(growth / 2.0);
  control.move(left, control.top(), needed, control.height());
}

void widenToFit(forms::Control& container, int marginTwips) {
  const forms::Form* form = container.form();
  if (!form) return;
  for (const forms::Control* c : form->childrenOf(&container)) {
    // Hidden controls and those parked at a left of -5000 or less are skipped, and so are lines
    // and shapes.
    if (!c->visible() || c->left() <= -5000) continue;
    if (c->kind() == forms::ControlKind::Line || c->kind() == forms::ControlKind::Shape) continue;
    const int needed = c->left() + c->width() + marginTwips;
    if (needed > container.width()) container.setWidth(needed);
  }
}

}  // namespace ostrevin
