#pragma once
// Units of the main window's layout code: a constant of n layout pixels is
// n × g_TwipsPerPixelX twips horizontally and n × g_TwipsPerPixelY vertically;
// values stored as whole twips are rounded to the nearest twip, halves to the
// even neighbour. Measuring captions is in mainwindow/layout_measure.h.

namespace ostrevin::mainwindow {

// n layout pixels in twips, horizontally and vertically.
double pxX(double n);
double pxY(double n);

// The nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundHalfEven(double value);
// A twips value as the controls store it.
inline int roundTwips(double twips) { return roundHalfEven(twips); }

// Lets pending window events run (repaints, the Halt button, the Esc key).
void Pump_Messages();

}  // namespace ostrevin::mainwindow
