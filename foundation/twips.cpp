/*
 * Converts layout pixels to twips with the shared per-axis factors, rounds halves to the even
 * neighbour, and lets queued events run once an application object exists.
 */
#include "foundation/twips.h"

#include <QCoreApplication>
#include <cmath>

#include "foundation/shared_state.h"
#include "platform/event_waits.h"

namespace ostrevin {

double pxX(double n) { return n * foundation().g_TwipsPerPixelX; }
double pxY(double n) { return n * foundation().g_TwipsPerPixelY; }

int roundHalfEven(double value) {
  double r = std::round(value);
  // 2.5 rounds to 3, but it is exactly half, so 2 × round(1.25) gives 2.
  if (std::fabs(value - std::trunc(value)) == 0.5) r = 2.0 * std::round(value / 2.0);
  return static_cast<int>(r);
}

void Pump_Messages() {
  if (QCoreApplication::instance()) platform::Let_Events_Through();
}

}  // namespace ostrevin
