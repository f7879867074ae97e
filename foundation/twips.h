#pragma once
// Units of the layout code of every window: a constant of n layout pixels is
// n × g_TwipsPerPixelX twips horizontally and n × g_TwipsPerPixelY vertically;
// values stored as whole twips are rounded to the nearest twip, halves to the
// even neighbour. Measuring captions is in foundation/layout_measure.h.

namespace ostrevin {

// n layout pixels in twips, horizontally and vertically.
double pxX(double n);
double pxY(double n);

// The nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundHalfEven(double value);
// A twips value as the controls store it.
inline int roundTwips(double twips) { return roundHalfEven(twips); }

// The designed outer height of a dialog takes in the classic window frame, a
// caption and borders 30 layout pixels high in all. Here a window's size is
// that of its client area (the window manager's frame lies outside it), so the
// dialogs' layout code takes the frame off their designed heights.
inline constexpr int kClassicFrameHeightPx = 30;

// Lets pending window events run (repaints, the Halt button, the Esc key).
void Pump_Messages();

}  // namespace ostrevin
