#include "platform/event_waits.h"

#include <QCoreApplication>

namespace ostrevin::platform {

void Deliver_Queued_Events() { QCoreApplication::sendPostedEvents(); }

void Let_Events_Through() {
  Deliver_Queued_Events();
  QCoreApplication::processEvents();
}

void Wait_For_Events(const std::function<bool()>& ended) {
  Deliver_Queued_Events();
  if (ended && ended()) return;
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace ostrevin::platform
