#pragma once
// The program's application object: a QApplication that marks the delivery
// of the user's input (a press, a release, a key, a shortcut, a focus
// change), so that no pass of the event loop made meanwhile hands on other
// input before it has ended (platform/event_waits.h). The program and every
// test of the windows run on it.

#include <QApplication>

namespace ostrevin::platform {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ostrevin::platform
