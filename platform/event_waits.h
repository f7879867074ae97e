#pragma once
// Every pass of the event loop that a task makes (a wait for a child, a
// flush, a pump, a slice of long work) goes through these. Each first delivers the events already queued for the thread: a task
// that runs inside the delivery of a queued event (the Run handler is one,
// queued behind the mouse release) would otherwise leave the events queued
// behind that one (an accessibility query, a queued call) waiting until some
// new event arrives, since Qt's GLib event dispatcher counted their wake-up
// as taken when it began that delivery. So no wait sleeps while an event
// that has woken the thread is still queued.

namespace ostrevin::platform {

// Delivers the events queued for the thread now.
void Deliver_Queued_Events();
// One pass: the queued events, then what is ready; nothing is waited for.
void Let_Events_Through();
// Sleeps in the event loop until an event arrives (a child's output or end,
// a click, a timer, a queued event), after the queued events.
void Wait_For_Events();

}  // namespace ostrevin::platform
