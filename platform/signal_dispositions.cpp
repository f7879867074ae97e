/*
 * Sets the program's inherited dispositions at start, and builds the set of signals a spawned tool
 * starts with at their default.
 */
#include "platform/signal_dispositions.h"

#include <initializer_list>

namespace ostrevin::platform {

void Set_Program_Signal_Dispositions() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);

  // Children are reaped by this program, never by the system; a handler
  // someone installed stays.
  struct sigaction child {};
  if (::sigaction(SIGCHLD, nullptr, &child) != 0) return;
  // With SA_SIGINFO the handler field holds a three-argument handler, so it is compared with
  // SIG_IGN only without that flag.
  const bool ignored = !(child.sa_flags & SA_SIGINFO) && child.sa_handler == SIG_IGN;
  // A real handler without SA_NOCLDWAIT is left alone; a second call finds SIG_DFL without the
  // flag and returns here.
  if (!ignored && !(child.sa_flags & SA_NOCLDWAIT)) return;
  if (ignored) child.sa_handler = SIG_DFL;
  child.sa_flags &= ~SA_NOCLDWAIT;
  ::sigaction(SIGCHLD, &child, nullptr);
}

void Tool_Default_Signals(sigset_t* defaults) {
  sigfillset(defaults);
  for (const int signo : {SIGHUP, SIGINT, SIGTERM}) {
    struct sigaction now {};
    if (::sigaction(signo, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN)
      sigdelset(defaults, signo);
  }
}

}  // namespace ostrevin::platform
