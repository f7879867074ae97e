#pragma once
// A question that arrives on a socket, as a screen reader's comes over the
// accessibility bus: asked from any thread, answered by the event loop of
// the thread that made it. A test asks it from a short-lived thread the
// program holds (a tool's start, a look at the target) and waits there for
// the answer: the answer can only come while the window's thread runs its
// events.

#include <QSocketNotifier>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace ostrevin::test {

class Socket_Question {
 public:
  Socket_Question() {
    if (::pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_notifier = std::make_unique<QSocketNotifier>(m_fds[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
      char byte = 0;
      while (::read(m_fds[0], &byte, 1) > 0) {
      }
      m_answered = true;
    });
  }
  ~Socket_Question() {
    m_notifier.reset();
    for (const int fd : m_fds)
      if (fd >= 0) ::close(fd);
  }
  Socket_Question(const Socket_Question&) = delete;
  Socket_Question& operator=(const Socket_Question&) = delete;

  bool ok() const { return m_notifier != nullptr; }
  // Asks, then waits (at most 10 s) for the answer: true when it came.
  bool askAndAwait() {
    m_answered = false;
    const char byte = 'q';
    if (::write(m_fds[1], &byte, 1) != 1) return false;
    for (int i = 0; i < 1000 && !m_answered.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return m_answered.load();
  }

 private:
  int m_fds[2] = {-1, -1};
  std::atomic<bool> m_answered{false};
  std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace ostrevin::test
