/*
 * Simulates mouse and keyboard input at the window-system level for widget tests, and runs single
 * test cases under a virtual X server. The mouse and key helpers turn a widget point into window
 * and screen coordinates. They then post events through QWindowSystemInterface with asynchronous
 * delivery, so nothing is processed until the event loop runs. Run_On_Virtual_Display starts this
 * same test binary again under xvfb-run with a gtest filter, and collects its exit code and merged
 * output.
 */
#include "tests/support/display_input_gui.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace ostrevin::test {

namespace {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

// The window the widget shows in.
QWindow* windowOf(QWidget* widget) { return widget->window()->windowHandle(); }

// The text a key types, as the display gives it with the key.
QString textOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // With Control, Alt or Meta held, a key types nothing, so shortcut keys are delivered with empty
  // text.
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  if (key == Qt::Key_Space) return QStringLiteral(" ");
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return QStringLiteral("\r");
  if (key == Qt::Key_Escape) return QString(QChar(0x1b));
  if (key == Qt::Key_Tab) return QStringLiteral("\t");
  // Printable ASCII keys share their code with the character. For example, Qt::Key_A (0x41)
  // becomes "a", or "A" with Shift.
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
    const QChar c(static_cast<char16_t>(key));
    return (modifiers & Qt::ShiftModifier) ? QString(c.toUpper()) : QString(c.toLower());
  }
  return {};
}

}  // namespace

namespace {

// The widget's window, and the point in the window's and the screen's coordinates.
struct Place {
  QWindow* window;
  QPointF local;
  QPointF global;
};

Place placeOf(QWidget* widget, QPoint at) {
  // (-1, -1) is the default meaning no point was given, so a click at exactly that widget point
  // cannot be asked for.
  if (at == QPoint(-1, -1)) at = widget->rect().center();
  // The local point is relative to the top-level widget, whose window handle is the one that
  // receives the event.
  return {windowOf(widget), widget->mapTo(widget->window(), at), widget->mapToGlobal(at)};
}

}  // namespace

void Queue_Press(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  const Place p = placeOf(widget, at);
  // The move goes first, so the pointer is over the widget when the press arrives.
  QWindowSystemInterface::handleMouseEvent<Queued>(p.window, p.local, p.global, Qt::NoButton, Qt::NoButton,
                                                   QEvent::MouseMove, modifiers);
  QWindowSystemInterface::handleMouseEvent<Queued>(p.window, p.local, p.global, button, button,
                                                   QEvent::MouseButtonPress, modifiers);
}

void Queue_Release(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  const Place p = placeOf(widget, at);
  // For a release the held-buttons argument is empty, while the changed button is the one let go.
  QWindowSystemInterface::handleMouseEvent<Queued>(p.window, p.local, p.global, Qt::NoButton, button,
                                                   QEvent::MouseButtonRelease, modifiers);
}

void Queue_Click(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  Queue_Press(widget, at, button, modifiers);
  Queue_Release(widget, at, button, modifiers);
}

void Queue_Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWindow* window = windowOf(widget);
  const QString text = textOf(key, modifiers);
  // Press and release carry the same text and a repeat count of 1. The native scan code, virtual
  // key and native modifiers are left 0.
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
    QWindowSystemInterface::handleExtendedKeyEvent(window, type, key, modifiers, 0, 0, 0, text, false, 1, false);
}

Display_Child Run_On_Virtual_Display(const char* childTest, int timeoutMs, const QStringList& inside,
                                     QProcessEnvironment env) {
  Display_Child result;
  const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  // Without xvfb-run the result comes back with started false, and nothing is run.
  if (xvfbRun.isEmpty()) return result;
  QProcess child;
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // -a picks a free display number and -s passes the screen geometry to the X server. The programs
  // in inside come next and wrap this test binary. The binary is given the flag that allows
  // disabled tests and a filter that selects only the named case.
  child.start(xvfbRun, QStringList{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24")} +
                           inside +
                           QStringList{QCoreApplication::applicationFilePath(),
                                       QStringLiteral("--gtest_also_run_disabled_tests"),
                                       QStringLiteral("--gtest_filter=") + QString::fromUtf8(childTest)});
  result.started = child.waitForStarted(10000);
  if (!result.started) return result;
  // On timeout the child is asked to terminate, killed if it is still running after 5 s, and
  // waited on once more before its exit code and output are read.
  result.ended = child.waitForFinished(timeoutMs);
  if (!result.ended) {
    child.terminate();
    if (!child.waitForFinished(5000)) child.kill();
    child.waitForFinished(5000);
  }
  result.exitCode = child.exitCode();
  result.said = child.readAll();
  return result;
}

}  // namespace ostrevin::test
