#include "platform/event_waits.h"

#include <QCoreApplication>

namespace ostrevin::platform {

void Deliver_Queued_Events() { QCoreApplication::sendPostedEvents(); }

void Let_Events_Through() {
  Deliver_Queued_Events();
  QCoreApplication::processEvents();
}

void Wait_For_Events() {
  Deliver_Queued_Events();
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace ostrevin::platform
