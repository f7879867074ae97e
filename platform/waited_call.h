#pragma once
// A blocking system call that shares nothing with the program (a file's
// flush, the close that frees a large replaced file, the making of a tool's
// process) made on a short-lived thread of its own while the calling thread's
// event loop runs, until the call has ended.

#include <functional>

namespace ostrevin::platform {

// Makes the call on a thread of its own and lets the calling thread's events
// run until it has ended; where the calling thread has no event loop (or no
// thread can be had), in the call. The call touches no Qt object and no
// program variable. Answers the call's answer (0 or an errno). The events
// that run may enter the caller again: for callers that guard themselves
// against that.
//
// The end of the call wakes the event loop once (its descriptor is read and
// no longer watched), so a wait that runs inside this one after the call has
// ended (a modal window, another waited call) sleeps between its events. And
// should such a wait take that one wake-up, this wait still sees the end:
// it looks for it before every sleep.
int Wait_With_Events(const std::function<int()>& call);

}  // namespace ostrevin::platform
