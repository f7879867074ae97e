#pragma once
// Units of the main window's layout code: a constant of n layout pixels is
// n × g_TwipsPerPixelX twips horizontally and n × g_TwipsPerPixelY vertically;
// values stored as whole twips are rounded to the nearest twip, halves to the
// even neighbour. A self-sizing label takes the measured size of its caption.

#include "forms/control.h"
#include "platform/text_measurer.h"

namespace ostrevin::mainwindow {

// n layout pixels in twips, horizontally and vertically.
double pxX(double n);
double pxY(double n);

// The nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundHalfEven(double value);
// A twips value as the controls store it.
inline int roundTwips(double twips) { return roundHalfEven(twips); }

// The font a control draws its caption in, as the text measurer takes it.
platform::FontSpec fontOf(const forms::Control& control);

// What a refresh does to a self-sizing label: it becomes as wide and as high
// as its caption in its font.
void Size_Label_To_Caption(forms::Label& label);

// Lets pending window events run (repaints, the Halt button, the Esc key).
void Pump_Messages();

}  // namespace ostrevin::mainwindow
