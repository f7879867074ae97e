#include "foundation/event_slices.h"

#include <QCoreApplication>

namespace ostrevin {

void Events_Every_Slice::letThrough() {
  if (m_since.elapsed() < kEventSliceMs) return;
  QCoreApplication::processEvents();
  m_since.restart();
}

}  // namespace ostrevin
