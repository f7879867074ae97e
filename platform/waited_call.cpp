#include "platform/waited_call.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "platform/event_waits.h"

namespace ostrevin::platform {

int Wait_With_Events(const std::function<int()>& call) {
  if (!QCoreApplication::instance() || !QAbstractEventDispatcher::instance()) return call();
  const int woken = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (woken < 0) return call();
  // The thread touches only the call, this frame's outcome and done flag,
  // and the eventfd that wakes the event loop once it is done.
  int outcome = 0;
  std::atomic<bool> done{false};
  {
    QSocketNotifier ended(woken, QSocketNotifier::Read);
    // The end is taken once: a wait that runs inside this one (a modal
    // window, another write) would otherwise find the descriptor readable on
    // every pass, and never sleep, until it returned here.
    QObject::connect(&ended, &QSocketNotifier::activated, &ended, [woken, &ended] {
      quint64 count = 0;
      (void)::read(woken, &count, sizeof count);
      ended.setEnabled(false);
    });
    std::thread caller;
    try {
      caller = std::thread([woken, &call, &outcome, &done] {
        outcome = call();
        done.store(true, std::memory_order_release);
        const quint64 one = 1;
        (void)::write(woken, &one, sizeof one);
      });
    } catch (const std::system_error&) {
      // No thread to be had: the call waits here.
      outcome = call();
      done = true;
    }
    const auto hasEnded = [&done] { return done.load(std::memory_order_acquire); };
    while (!hasEnded()) Wait_For_Events(hasEnded);
    if (caller.joinable()) caller.join();
  }
  ::close(woken);
  return outcome;
}

}  // namespace ostrevin::platform
