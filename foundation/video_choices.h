#pragma once
// The values the video format and frame-rate choices hand to mkvmerge, and
// which of them it can use: a value is kept only when mkvmerge writes the
// display size or default duration it means. Measured against mkvmerge
// itself: it reads an aspect ratio as a floating-point number or a fraction
// of two, and computes the display size in 32-bit whole numbers (a width or
// height beyond 2147483647 wraps round or becomes 0, and mkvmerge still ends
// without a complaint); it reads a display size as two whole numbers joined
// by "x" (each from 1 to 2147483647); it reads a default duration as a
// number or a whole-number fraction followed by a unit, its digits exactly
// only up to 18 of them after the point (more give a wrong duration, an
// error or a crash), and writes the duration in whole nanoseconds with the
// fraction cut off. What it cannot read it refuses for every video of a
// batch, and a rate of 0 stops it altogether.

#include <QString>

namespace ostrevin {

// "NONE" in any letter case: the lists' "no choice".
bool Is_None_Choice(const QString& text);

// The largest aspect ratio kept, and its inverse the smallest: for every video
// whose sides are at most 65535 pixels, mkvmerge's display size then stays
// within its 32-bit arithmetic (65535 x 32768 = 2147450880).
inline constexpr double kMaxAspectRatio = 32768;

// An aspect ratio mkvmerge can use: a decimal number above 0 (digits with at
// most one ".", such as "2.35", "2" or ".5"), or two of them joined by "/" or
// ":" ("16/9"), whose value lies from 1/32768 to 32768.
bool Is_Aspect_Ratio_Value(const QString& text);

// A display size: width "x" height, digits only, each from 1 to 2147483647.
bool Is_Display_Size_Value(const QString& text);

// A frame rate mkvmerge can use as a video track's default duration: a number
// of up to 18 digits with up to 18 more after a "." ("25", "23.976", "25.")
// or a fraction of two whole numbers of up to 18 digits each ("24000/1001"),
// followed by one of its units: fps, p and i (frames or fields per second),
// s, ms, us and ns (the duration itself). The units are matched in ASCII
// letter case only ("25P" and "40MS" are kept, "25ſ" is not), and a capital
// "I" is refused: mkvmerge reads "25I" as 80 ms, twice what "25i" gives. The
// duration must come to at least 1 ns, in whole nanoseconds, and to at most
// one hour, computed exactly.
bool Is_Frame_Rate_Value(const QString& text);

// A stored video format choice as the runs may use it: mode 1 with a usable
// aspect ratio, mode 2 with a usable display size; anything else becomes mode
// 0 with an empty value.
void Settle_Video_Format(int& mode, QString& value);

// A stored frame rate as the runs may use it: "none" in any case, or a rate
// mkvmerge cannot read, becomes empty.
void Settle_Frame_Rate(QString& value);

}  // namespace ostrevin
