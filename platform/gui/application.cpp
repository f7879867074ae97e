#include "platform/gui/application.h"

#include "platform/event_waits.h"

namespace ostrevin::platform {

namespace {

// The user's input: what a press, a release, a key or the focus that one of
// them moves delivers. A press moves the focus before the widget takes the
// press, so a focus change counts too, whatever made it.
bool isInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::FocusAboutToChange:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      return true;
    default:
      return false;
  }
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  if (!isInput(event->type())) return QApplication::notify(receiver, event);
  const Input_Delivery delivering;
  return QApplication::notify(receiver, event);
}

}  // namespace ostrevin::platform
