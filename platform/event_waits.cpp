#include "platform/event_waits.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <utility>
#include <vector>

namespace ostrevin::platform {

namespace {

// A task waiting for the end of a delivery of input.
struct Waiting_Task {
  QPointer<QObject> context;
  std::function<void()> task;
};

// A delivery of input under way: the event loop it began in (the number of
// loops running then), whether a pass left input queued meanwhile, and the
// tasks that wait for its end.
struct Delivery {
  int loopLevel;
  bool heldInput = false;
  std::vector<Waiting_Task> waiting;
};

// The deliveries under way, innermost last. Input is delivered on the GUI
// thread alone.
std::vector<Delivery>& deliveries() {
  static std::vector<Delivery> list;
  return list;
}

int loopLevel() { return QThread::currentThread()->loopLevel(); }

}  // namespace

void Deliver_Queued_Events() { QCoreApplication::sendPostedEvents(); }

QEventLoop::ProcessEventsFlags Pass_Flags() {
  if (!Delivering_Input()) return QEventLoop::AllEvents;
  deliveries().back().heldInput = true;
  return QEventLoop::ExcludeUserInputEvents;
}

void Let_Events_Through() {
  Deliver_Queued_Events();
  QCoreApplication::processEvents(Pass_Flags());
}

void Wait_For_Events(const std::function<bool()>& ended) {
  Deliver_Queued_Events();
  if (ended && ended()) return;
  QCoreApplication::processEvents(Pass_Flags() | QEventLoop::WaitForMoreEvents);
}

Input_Delivery::Input_Delivery() { deliveries().push_back({loopLevel(), false, {}}); }

Input_Delivery::~Input_Delivery() {
  const bool heldInput = deliveries().back().heldInput;
  std::vector<Waiting_Task> waiting = std::move(deliveries().back().waiting);
  deliveries().pop_back();
  // The input a pass left queued is taken up by the next pass only once
  // something wakes the event loop (the X connection's events that a pass
  // left are not looked at again until more come): woken here, and again at
  // the end of the delivery this one ran in, should a pass of that one take
  // the wake-up first.
  if (heldInput) {
    if (!deliveries().empty() && deliveries().back().loopLevel == loopLevel()) deliveries().back().heldInput = true;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
  }
  for (Waiting_Task& w : waiting)
    if (w.context) Queue_Outside_Input(w.context, std::move(w.task));
}

bool Delivering_Input() {
  const std::vector<Delivery>& list = deliveries();
  return !list.empty() && list.back().loopLevel == loopLevel();
}

void Queue_Outside_Input(QObject* context, std::function<void()> task) {
  QMetaObject::invokeMethod(
      context, [context = QPointer<QObject>(context), task = std::move(task)]() mutable {
        if (context) Run_Outside_Input(context, std::move(task));
      },
      Qt::QueuedConnection);
}

void Run_Outside_Input(QObject* context, std::function<void()> task) {
  if (!Delivering_Input()) {
    task();
    return;
  }
  deliveries().back().waiting.push_back({context, std::move(task)});
}

}  // namespace ostrevin::platform
