#pragma once
// Measuring for the layout code of every window, through the one text measurer:
// self-sizing labels, caption widths with the hidden measuring controls
// (lbl_TestLabel, chk_TestCheck, chk_BareTestCheck) and the room a caption
// needs in a box. Units and rounding are in foundation/twips.h.

#include <QString>
#include <QStringList>

#include "forms/control.h"
#include "foundation/twips.h"
#include "platform/text_measurer.h"

namespace ostrevin {

// The font a control draws its caption in, as the text measurer takes it.
platform::FontSpec fontOf(const forms::Control& control);

// What a refresh does to a self-sizing label: it becomes as wide and as high
// as its caption in its font.
void Size_Label_To_Caption(forms::Label& label);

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

// The width in twips the control needs to show its caption whole, or the
// widest of the captions given: the text, and for a push button what this
// platform's buttons need beside their caption as well.
int neededCaptionWidth(const forms::Control& control, const QStringList& captions = {});

// A control too narrow for its caption, or for the widest of the captions it
// shows in turn (captions; its own caption when none are given), grows to it
// and never shrinks: a push button by what this platform's buttons need
// beside their caption as well. A right-aligned label keeps its right edge, a
// centred label and a button their centre, anything else its left edge.
void fitWidthToCaptions(forms::Control& control, const QStringList& captions = {});

// Widens a frame (or picture) so that every visible control in it that is not
// parked out of sight ends at least margin twips before its right edge.
void widenToFit(forms::Control& container, int marginTwips);

}  // namespace ostrevin
