// A call made on a thread of its own while the event loop runs: it answers
// the call's answer, and the wait ends once the call has ended, whatever
// wait ran inside it, also one that took the wake-up the end left for the
// event loop.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <future>
#include <gtest/gtest.h>

#include "platform/event_waits.h"
#include "platform/waited_call.h"

using namespace ostrevin::platform;

namespace {

// Sees every socket notifier's activation in the thread (the waited call's
// end is one) before the notifier does.
class SocketActivations : public QObject {
 public:
  SocketActivations() { QCoreApplication::instance()->installEventFilter(this); }
  ~SocketActivations() override { QCoreApplication::instance()->removeEventFilter(this); }
  std::function<void()> onActivation;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::SockAct && onActivation) onActivation();
    return false;
  }
};

TEST(WaitedCall, AnswersTheCallsAnswerWhileEventsRun) {
  bool ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  std::promise<void> eventRan;
  // The call ends only once an event of the calling thread has run.
  QTimer::singleShot(0, [&eventRan] { eventRan.set_value(); });
  const int answer = Wait_With_Events([&eventRan] {
    eventRan.get_future().wait();
    return 42;
  });
  EXPECT_EQ(answer, 42);
  EXPECT_TRUE(ran);
}

// The shape that once slept on with the work done: while the call runs, an
// event queues a wait of its own behind it; that wait is delivered before the
// outer wait's next sleep, the call ends while it runs, and it takes the one
// wake-up the end leaves for the event loop. The outer wait must see the end
// without sleeping again: nothing else would wake it here but the watchdog.
TEST(WaitedCall, EndsWhenAWaitInsideItTookTheWakeUpOfItsEnd) {
  const struct {
    const char* name;
    // Runs the inner wait; letCallEnd lets the outer call end, and the inner
    // wait is to return once the outer's end has woken the event loop
    // (tookWakeUp).
    std::function<void(const std::function<void()>& letCallEnd, std::shared_future<void> tookWakeUp)> wait;
  } inners[] = {
      {"a modal window's loop",
       [](const std::function<void()>& letCallEnd, std::shared_future<void> tookWakeUp) {
         QEventLoop loop;
         SocketActivations activations;
         activations.onActivation = [&loop] { loop.quit(); };
         QTimer fallback;
         fallback.setSingleShot(true);
         QObject::connect(&fallback, &QTimer::timeout, &loop, &QEventLoop::quit);
         fallback.start(30000);
         letCallEnd();
         loop.exec();
         EXPECT_EQ(tookWakeUp.wait_for(std::chrono::seconds(0)), std::future_status::ready);
       }},
      {"another waited call",
       [](const std::function<void()>& letCallEnd, std::shared_future<void> tookWakeUp) {
         letCallEnd();
         EXPECT_EQ(Wait_With_Events([tookWakeUp] {
                     return tookWakeUp.wait_for(std::chrono::seconds(30)) == std::future_status::ready ? 0 : 1;
                   }),
                   0);
       }},
  };
  for (const auto& inner : inners) {
    SCOPED_TRACE(inner.name);
    QObject context;
    // The outer wait's first sleep; from then on the call may queue its event.
    std::promise<void> outerSleeps;
    bool sleepSeen = false;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &context, [&] {
      if (!sleepSeen) outerSleeps.set_value();
      sleepSeen = true;
    });
    std::promise<void> mayEnd;
    std::promise<void> endTaken;
    std::shared_future<void> tookWakeUp = endTaken.get_future().share();
    bool endSeen = false;
    bool innerRan = false;
    // Queued by the event the call queues: delivered by the outer wait's next
    // pass, before it sleeps again.
    const auto innerWait = [&] {
      SocketActivations activations;
      activations.onActivation = [&] {
        if (!endSeen) endTaken.set_value();
        endSeen = true;
      };
      inner.wait([&mayEnd] { mayEnd.set_value(); }, tookWakeUp);
      innerRan = true;
    };
    bool watchdogFired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &context, [&watchdogFired] { watchdogFired = true; });
    watchdog.start(60000);
    const int answer = Wait_With_Events([&] {
      outerSleeps.get_future().wait();
      QMetaObject::invokeMethod(
          &context, [&] { QMetaObject::invokeMethod(&context, innerWait, Qt::QueuedConnection); },
          Qt::QueuedConnection);
      mayEnd.get_future().wait();
      return 7;
    });
    EXPECT_EQ(answer, 7);
    EXPECT_TRUE(innerRan);
    EXPECT_TRUE(endSeen);
    EXPECT_FALSE(watchdogFired) << "the wait slept on after its call had ended";
  }
}

// The pass itself: with what the caller waits for already true once the
// queued events have run (one of them took the wake-up that would have ended
// the sleep), it does not sleep; otherwise it sleeps until an event comes.
TEST(WaitedCall, APassDoesNotSleepOnceWhatItWaitsForHolds) {
  bool ended = false;
  QObject context;
  QMetaObject::invokeMethod(&context, [&ended] { ended = true; }, Qt::QueuedConnection);
  bool watchdogFired = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, &context, [&watchdogFired] { watchdogFired = true; });
  watchdog.start(60000);
  Wait_For_Events([&ended] { return ended; });
  EXPECT_TRUE(ended);
  EXPECT_FALSE(watchdogFired);
  // Not ended: the pass sleeps until the next event (here a short timer).
  bool later = false;
  QTimer::singleShot(10, &context, [&later] { later = true; });
  while (!later && !watchdogFired) Wait_For_Events([] { return false; });
  EXPECT_TRUE(later);
  EXPECT_FALSE(watchdogFired);
}

}  // namespace
