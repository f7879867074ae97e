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
//
// Input reaches its widget whole and in order. A press moves the focus
// before the widget under the mouse takes it, and a handler of that focus
// change (or of the press, a release, a key) may let events through: were
// the press's release delivered then, it would reach the button before its
// press had, and the click would be lost. So while such a delivery is under
// way in the running event loop, the passes below let every other event
// through but the user's input (the mouse, the keys, a close request of the
// window manager), which waits in its queue, in order, until the delivery
// has ended. A modal window's own loop, opened inside a delivery, takes the
// input meant for it as ever.

#include <QEventLoop>
#include <functional>

class QObject;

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

// Marks the delivery of the user's input (a press, a release, a key, a
// shortcut, a focus change) for as long as it lasts; the application object
// makes one around every such event it delivers (platform/gui/application.h).
class Input_Delivery {
 public:
  Input_Delivery();
  ~Input_Delivery();
  Input_Delivery(const Input_Delivery&) = delete;
  Input_Delivery& operator=(const Input_Delivery&) = delete;
};
// True while a delivery of input begun in the running event loop is under
// way: a pass then leaves the user's input queued.
bool Delivering_Input();
// The flags of a pass: every event, or every event but the user's input
// while input is being delivered.
QEventLoop::ProcessEventsFlags Pass_Flags();

// Work that waits for an outside program and takes the user's input while
// it waits (a run, which Halt ends; an identification, which a later click
// replaces) runs outside the delivery of input: queued, and when it comes
// up while input is being delivered (a pass inside that delivery let it
// through), queued again behind the end of that delivery. The task is
// dropped with its context.
void Queue_Outside_Input(QObject* context, std::function<void()> task);
// The same, run at once when no input is being delivered.
void Run_Outside_Input(QObject* context, std::function<void()> task);

}  // namespace ostrevin::platform
