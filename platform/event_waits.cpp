#include "platform/event_waits.h"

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
// loops running then) and the tasks that wait for its end.
struct Delivery {
  int loopLevel;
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
  return Delivering_Input() ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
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

Input_Delivery::Input_Delivery() { deliveries().push_back({loopLevel(), {}}); }

Input_Delivery::~Input_Delivery() {
  std::vector<Waiting_Task> waiting = std::move(deliveries().back().waiting);
  deliveries().pop_back();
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
