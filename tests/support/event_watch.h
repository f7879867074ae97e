#pragma once
// An event filter that calls back whenever a watched object is about to take
// an event of one type (a widget painted, shown), and lets the event through.

#include <QEvent>
#include <QObject>
#include <functional>
#include <utility>

namespace ostrevin::test {

class EventWatch : public QObject {
 public:
  EventWatch(QEvent::Type type, std::function<void()> seen) : m_type(type), m_seen(std::move(seen)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == m_type) m_seen();
    return QObject::eventFilter(watched, event);
  }

 private:
  QEvent::Type m_type;
  std::function<void()> m_seen;
};

}  // namespace ostrevin::test
