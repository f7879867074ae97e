#pragma once
// Work that holds the window's thread for long (a walk past thousands of
// files that are no videos, the reading of a large folder) comes in slices:
// between two slices the window's events are let through, so the window
// answers and a halt comes in while the work goes on.

#include <QElapsedTimer>

namespace ostrevin {

// The longest such work holds the thread between two passes of the event loop.
inline constexpr int kEventSliceMs = 2;

// Lets the window's events through once the work has held the thread for a
// slice since it last did (or since this was made): one pass of the event
// loop per slice rather than one per step of the work.
class Events_Every_Slice {
 public:
  Events_Every_Slice() { m_since.start(); }
  void letThrough();

 private:
  QElapsedTimer m_since;
};

}  // namespace ostrevin
