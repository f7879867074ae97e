#pragma once
// The values the video format and frame-rate choices hand to mkvmerge, and
// which of them it can use. Measured against mkvmerge itself: it reads an
// aspect ratio as a number or a fraction, a display size as two whole numbers
// joined by "x" (each from 1 to 2147483647), and a default duration as a
// number or a whole-number fraction followed by a unit; what it cannot read it
// refuses for every video of a batch, and a rate of 0 stops it altogether.

#include <QString>

namespace ostrevin {

// "NONE" in any letter case: the lists' "no choice".
bool Is_None_Choice(const QString& text);

// An aspect ratio mkvmerge can use: a decimal number above 0 (digits with at
// most one ".", such as "2.35", "2" or ".5"), or two of them joined by "/" or
// ":" ("16/9").
bool Is_Aspect_Ratio_Value(const QString& text);

// A display size: width "x" height, digits only, each from 1 to 2147483647.
bool Is_Display_Size_Value(const QString& text);

// A frame rate mkvmerge can use as a video track's default duration: a number
// ("25", "23.976", "25.") or a whole-number fraction ("24000/1001") followed
// by one of its units, in any letter case: fps, p and i (frames or fields per
// second), s, ms, us and ns (the duration itself); worth at least 1 ns and at
// most one hour per frame.
bool Is_Frame_Rate_Value(const QString& text);

// A stored video format choice as the runs may use it: mode 1 with a usable
// aspect ratio, mode 2 with a usable display size; anything else becomes mode
// 0 with an empty value.
void Settle_Video_Format(int& mode, QString& value);

// A stored frame rate as the runs may use it: "none" in any case, or a rate
// mkvmerge cannot read, becomes empty.
void Settle_Frame_Rate(QString& value);

}  // namespace ostrevin
