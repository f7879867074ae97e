/*
 * Converts pixel counts to twips with the foundation's twips-per-pixel values and rounds them to
 * whole twips. It sizes controls through the platform text measurer. Widths are measured by
 * writing the text into a measuring label, which is then resized. The glyph widths come from two
 * test check boxes.
 */
#include "mainwindow/layout_measure.h"

#include <cmath>

#include "forms/forms.h"
#include "foundation/shared_state.h"

namespace ostrevin::mainwindow::layout {

float pxX(float n) { return n * static_cast<float>(foundation().g_TwipsPerPixelX); }
float pxY(float n) { return n * static_cast<float>(foundation().g_TwipsPerPixelY); }

// std::lrint rounds to nearest in the current rounding mode, by default ties to even: 2.5 gives 2
// and 3.5 gives 4.
int roundTwips(double twips) { return static_cast<int>(std::lrint(twips)); }

platform::FontSpec fontOf(const forms::Control& control) {
  platform::FontSpec spec;
  spec.family = control.fontName();
  // A font size of zero or less is measured as 10 points.
  spec.pointSize = control.fontSize() > 0 ? control.fontSize() : 10;
  spec.bold = control.fontBold();
  return spec;
}

void refreshLabel(forms::Label& label) {
  const platform::FontSpec font = fontOf(label);
  label.setWidth(roundTwips(pxX(static_cast<float>(platform::measurer().textWidth(label.caption(), font)))));
  label.setHeight(roundTwips(pxY(static_cast<float>(platform::measurer().textHeight(font)))));
}

// Overwrites the label's caption and size, so whatever it showed before is lost.
int measureWidth(forms::Label& measuringLabel, const QString& text) {
  measuringLabel.setCaption(text);
  refreshLabel(measuringLabel);
  return measuringLabel.width();
}

int glyphAllowance() {
  forms::CheckBox& check = *forms::windows().Startform.chk_TestCheck;
  check.setWidth(roundTwips(pxX(static_cast<float>(platform::measurer().checkBoxGlyphWidth(fontOf(check))))));
  return check.width();
}

int bareGlyph() {
  forms::CheckBox& check = *forms::windows().Startform.chk_BareTestCheck;
  check.setWidth(roundTwips(pxX(static_cast<float>(platform::measurer().checkBoxIndicatorWidth(fontOf(check))))));
  return check.width();
}

int lineHeight(const forms::Control& control) {
  return roundTwips(pxY(static_cast<float>(platform::measurer().textHeight(fontOf(control)))));
}

void fitHeightToCaption(forms::Control& control) {
  const int line = lineHeight(control);
  if (control.height() < line) control.setHeight(line);
}

void widenToFit(forms::Control& container, int marginTwips) {
  const forms::Form* form = container.form();
  if (!form) return;
  for (const forms::Control* c : form->childrenOf(&container)) {
    // Skips hidden controls and those parked at Left -5000 or further; lines and shapes never
    // count. With Left 3000, Width 1200 and a margin of 60, a child needs 4260, so a 4000-wide
    // container grows to 4260. The width only grows.
    if (!c->visible() || c->left() <= -5000) continue;
    if (c->kind() == forms::ControlKind::Line || c->kind() == forms::ControlKind::Shape) continue;
    const int needed = c->left() + c->width() + marginTwips;
    if (needed > container.width()) container.setWidth(needed);
  }
}

}  // namespace ostrevin::mainwindow::layout
