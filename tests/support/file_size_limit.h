#pragma once
// Lowers the test process's limit on the size of a file it writes
// (RLIMIT_FSIZE) for a scope; the old limit comes back afterwards. Children
// started meanwhile inherit it. A write past the limit fails with the
// system's "File too large" (EFBIG) only because the program ignores SIGXFSZ
// from its start (platform/signal_dispositions.h), as the test process does.

#include <sys/resource.h>

namespace ostrevin::test {

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    m_lowered = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    m_lowered = m_lowered && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~ScopedFileSizeLimit() {
    if (m_lowered) ::setrlimit(RLIMIT_FSIZE, &m_old);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  // The limit is in force.
  bool lowered() const { return m_lowered; }

 private:
  rlimit m_old{};
  bool m_lowered = false;
};

}  // namespace ostrevin::test
