#pragma once
// Every pass of the event loop that a task makes (a wait for a child, a
// flush, a pump, a slice of long work) goes through these. Each first
// delivers the events already queued for the thread: a task that runs inside
// the delivery of a queued event (the Run handler is one, queued behind the
// mouse release) would otherwise leave the events queued behind that one (an
// accessibility query, a queued call) waiting until some new event arrives,
// since Qt's GLib event dispatcher counted their wake-up as taken when it
// began that delivery. So no wait sleeps while an event that has woken the
// thread is still queued.

#include <functional>

namespace ostrevin::platform {

// Delivers the events queued for the thread now.
void Deliver_Queued_Events();
// One pass: the queued events, then what is ready; nothing is waited for.
void Let_Events_Through();
// Sleeps in the event loop until an event arrives (a child's output or end,
// a click, a timer, a queued event), after the queued events; does not sleep
// when what the caller waits for (ended) holds once they have run.
//
// A queued event may run a wait of its own (a modal window, another task's
// wait) whose passes take the very wake-up that the caller's work left for
// the event loop (a descriptor read once, a timer that fired). Sleeping
// after that without looking would sleep with the work done until some
// unrelated event came, or for ever; so ended is asked between the queued
// events and the sleep. Whatever makes ended hold must also wake the event
// loop (a descriptor, a timer, a queued or posted event), so that a sleep
// begun before it held ends when it does.
void Wait_For_Events(const std::function<bool()>& ended);

}  // namespace ostrevin::platform
