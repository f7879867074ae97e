// The passes of the event loop that a task makes: each delivers first what is
// queued for the thread, also when the task itself runs inside the delivery
// of a queued call (as the Run handler does), so that nothing queued behind
// that call waits for some later event.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/event_waits.h"

using namespace ostrevin::platform;

namespace {

struct Pass {
  const char* name;
  std::function<void()> run;
};

TEST(EventWaits, ACallQueuedBehindTheRunningOneIsDeliveredByEveryPass) {
  const Pass passes[] = {
      {"Let_Events_Through", [] { Let_Events_Through(); }},
      {"Deliver_Queued_Events", [] { Deliver_Queued_Events(); }},
      // A timer a little later ends the sleeping pass soon should
      // the queued call be left behind; the call must come first.
      {"Wait_For_Events",
       [] {
         QTimer later;
         later.setSingleShot(true);
         later.start(200);
         Wait_For_Events([] { return false; });
       }},
  };
  for (const Pass& pass : passes) {
    SCOPED_TRACE(pass.name);
    QObject context;
    bool behindDelivered = false;
    bool deliveredInPass = false;
    bool ran = false;
    QMetaObject::invokeMethod(
        &context,
        [&] {
          pass.run();
          deliveredInPass = behindDelivered;
          ran = true;
        },
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(&context, [&behindDelivered] { behindDelivered = true; }, Qt::QueuedConnection);
    const QDeadlineTimer limit(10000);
    while (!ran && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(deliveredInPass);
  }
}

}  // namespace
