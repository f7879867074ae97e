/*
 * Lets the event loop run at most once per kEventSliceMs of held work.
 */
#include "foundation/event_slices.h"
#include "platform/event_waits.h"


namespace ostrevin {

void Events_Every_Slice::letThrough() {
  if (m_since.elapsed() < kEventSliceMs) return;
  platform::Let_Events_Through();
  m_since.restart();
}

}  // namespace ostrevin
