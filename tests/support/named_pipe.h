#pragma once
// A named pipe that a test puts where the program looks for a file, with a
// bound on any wait for it: code that opens it and waits for the other end
// would hold the test for ever, so after a while the pipe's ends are opened
// here (which ends such a wait: a reader then meets the pipe's end, a
// writer's bytes are read away) and the test learns that they had to be
// (opened()), and fails instead of hanging.

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace ostrevin::test {

class NamedPipe {
 public:
  // Makes the pipe at path; made() tells whether it could be.
  explicit NamedPipe(const QString& path, std::chrono::seconds bound = std::chrono::seconds(20))
      : m_path(QFile::encodeName(path)) {
    m_made = ::mkfifo(m_path.constData(), 0600) == 0;
    if (!m_made) return;
    m_watch = std::thread([this, bound] {
      std::unique_lock<std::mutex> lock(m_mutex);
      if (m_done.wait_for(lock, bound, [this] { return m_finished; })) return;
      // Its reading end, held, which lets a writer that waits go on and reads
      // away what it writes; and again and again for a moment its writing
      // end, which lets a reader that waits go on to the pipe's end.
      m_opened = true;
      m_held = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      char drained[4096];
      do {
        const int writer = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
        while (m_held >= 0 && ::read(m_held, drained, sizeof drained) > 0) {
        }
      } while (!m_done.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_finished; }));
    });
  }
  ~NamedPipe() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_finished = true;
    }
    m_done.notify_all();
    if (m_watch.joinable()) m_watch.join();
    if (m_held >= 0) ::close(m_held);
  }
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;

  bool made() const { return m_made; }
  // The pipe's other end had to be opened: something waited on it.
  bool opened() const { return m_opened; }
  // Still a named pipe under its name.
  bool stands() const {
    struct stat info {};
    return ::lstat(m_path.constData(), &info) == 0 && S_ISFIFO(info.st_mode);
  }

 private:
  QByteArray m_path;
  bool m_made = false;
  std::atomic<bool> m_opened{false};
  int m_held = -1;
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_finished = false;
  std::thread m_watch;
};

}  // namespace ostrevin::test
