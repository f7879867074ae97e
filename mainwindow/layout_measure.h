#pragma once
// Helpers shared by the start-up layout of the main window: layout pixels in
// twips, the layout's rounding, and measuring captions with the window's
// hidden measuring controls (lbl_TestLabel, chk_TestCheck, chk_BareTestCheck)
// through the one text measurer.

#include <QString>

#include "forms/control.h"
#include "platform/text_measurer.h"

namespace ostrevin::mainwindow::layout {

// n layout pixels across or down, in twips, in single precision as the layout computes.
float pxX(float n);
float pxY(float n);

// The nearest whole twip, halves to the even neighbour.
int roundTwips(double twips);

// The font a control is drawn in, as the measurer takes it.
platform::FontSpec fontOf(const forms::Control& control);

// Refreshes a self-sizing label: it takes the width and height of its caption.
void refreshLabel(forms::Label& label);

// W(text): sets the measuring label's caption, refreshes it and returns its width in twips.
int measureWidth(forms::Label& measuringLabel, const QString& text);

// The glyph allowance G (the width of chk_TestCheck) and the bare glyph B (the
// width of chk_BareTestCheck), in twips. Both boxes are kept as wide as this
// platform's check box needs: the square and the gap before the caption, and
// the square alone.
int glyphAllowance();
int bareGlyph();

// The height of one line of the control's caption, in twips.
int lineHeight(const forms::Control& control);

// A box lower than one line of its caption grows to that line, so that no
// caption is cut at the top or the bottom.
void fitHeightToCaption(forms::Control& control);

// Widens a frame (or picture) so that every visible control in it that is not
// parked out of sight ends at least margin twips before its right edge.
void widenToFit(forms::Control& container, int marginTwips);

}  // namespace ostrevin::mainwindow::layout
