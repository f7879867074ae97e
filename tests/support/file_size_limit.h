#pragma once
// Lowers the test process's limit on the size of a file it writes
// (RLIMIT_FSIZE) for a scope, with SIGXFSZ ignored, so that a write past the
// limit fails with the system's "File too large" (EFBIG) instead of ending
// the process; the old limit and signal handling come back afterwards.
// Children started meanwhile inherit both.

#include <csignal>
#include <sys/resource.h>

namespace ostrevin::test {

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) : m_oldHandler(std::signal(SIGXFSZ, SIG_IGN)) {
    m_lowered = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    m_lowered = m_lowered && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~ScopedFileSizeLimit() {
    if (m_lowered) ::setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  // The limit is in force.
  bool lowered() const { return m_lowered; }

 private:
  void (*m_oldHandler)(int);
  rlimit m_old{};
  bool m_lowered = false;
};

}  // namespace ostrevin::test
