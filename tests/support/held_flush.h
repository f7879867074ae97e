#pragma once
// A disk flush that does not end before the test lets it: for its scope, the
// flush of the file writers (Replace_Data_Flush) waits until release() is
// called, which a test does from an event (a zero timer). A save that waits
// for its flush in the event loop then finishes, and the event ran during
// that wait; a save that held the thread through its flush would never see
// the event, so the flush gives up after a long while (with EIO, making the
// save fail) rather than let the test hang.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "foundation/paths.h"

namespace ostrevin::test {

class HeldFlush {
 public:
  HeldFlush() : m_replaced(Replace_Data_Flush(&heldFlush)) { released() = false; }
  ~HeldFlush() { Replace_Data_Flush(m_replaced); }
  HeldFlush(const HeldFlush&) = delete;
  HeldFlush& operator=(const HeldFlush&) = delete;

  // Lets every flush, waiting or to come, go on.
  static void release() { released() = true; }

 private:
  static std::atomic<bool>& released() {
    static std::atomic<bool> flag{false};
    return flag;
  }
  // Runs on the flush's own thread (or in the call, when the save waits there).
  static int heldFlush(int fd) {
    using namespace std::chrono_literals;
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    while (!released() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(1ms);
    if (!released()) return EIO;
    return ::fdatasync(fd) == 0 ? 0 : errno;
  }
  Data_Flush m_replaced;
};

}  // namespace ostrevin::test
