/*
 * Routes the three end requests through one process-wide socket pair: the handler writes each
 * signal number as one byte, a notifier on the other end has readPending() emit requested() per
 * byte, and uninstall(), run by the destructor too, restores the saved actions and closes the
 * pair.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ostrevin::platform {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
int g_pipe[2] = {-1, -1};  // [0] read by the notifier, [1] written by the handler

// What each signal did before the watcher caught it; caught[i] false for one
// left as it was (ignored at the start).
struct sigaction g_previous[kSignalCount];
bool g_caught[kSignalCount] = {};

extern "C" void onTerminationSignal(int signo) {
  // errno is saved and put back because the write may change it under the interrupted code.
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signo);
  // A full socket already holds a request: the byte may be dropped.
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

bool nonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  // Sets FD_CLOEXEC as well, so tools started later inherit neither end.
  return flags != -1 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != -1 && ::fcntl(fd, F_SETFD, FD_CLOEXEC) != -1;
}

void closePipe() {
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  // Reset to -1 so that a later install() finds no pair and may run again.
  g_pipe[0] = g_pipe[1] = -1;
}

}  // namespace

Termination_Signals::Termination_Signals(QObject* parent) : QObject(parent) {}

Termination_Signals::~Termination_Signals() { uninstall(); }

bool Termination_Signals::install() {
  // g_pipe is shared, so a second watcher is refused while any other holds the pair.
  if (m_installed || g_pipe[0] != -1) return false;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) return false;
  if (!nonBlocking(g_pipe[0]) || !nonBlocking(g_pipe[1])) {
    closePipe();
    return false;
  }
  m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
  connect(m_notifier, &QSocketNotifier::activated, this, &Termination_Signals::readPending);
  // Set before the loop so that uninstall() after a failed sigaction restores the signals already
  // caught and closes the pair.
  m_installed = true;
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kSignalCount; ++i) {
    g_caught[i] = false;
    if (::sigaction(kSignals[i], nullptr, &g_previous[i]) != 0 || g_previous[i].sa_handler == SIG_IGN) continue;
    if (::sigaction(kSignals[i], &action, nullptr) != 0) {
      uninstall();
      return false;
    }
    g_caught[i] = true;
  }
  return true;
}

void Termination_Signals::uninstall() {
  if (!m_installed) return;
  for (int i = 0; i < kSignalCount; ++i)
    if (g_caught[i]) ::sigaction(kSignals[i], &g_previous[i], nullptr);
  delete m_notifier;
  m_notifier = nullptr;
  closePipe();
  m_installed = false;
}

void Termination_Signals::readPending() {
  unsigned char bytes[16];
  for (;;) {
    const ssize_t n = ::read(g_pipe[0], bytes, sizeof bytes);
    // An empty non-blocking socket answers -1 (EAGAIN), which ends the loop.
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i) Q_EMIT requested(bytes[i]);
  }
}

}  // namespace ostrevin::platform
