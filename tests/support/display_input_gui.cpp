#include "tests/support/display_input_gui.h"

#include <QKeySequence>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace ostrevin::test {

namespace {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

// The window the widget shows in, and the point in its coordinates.
QWindow* windowOf(QWidget* widget) { return widget->window()->windowHandle(); }

// The text a key types, as the display gives it with the key.
QString textOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return {};
  if (key == Qt::Key_Space) return QStringLiteral(" ");
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return QStringLiteral("\r");
  if (key == Qt::Key_Escape) return QString(QChar(0x1b));
  if (key == Qt::Key_Tab) return QStringLiteral("\t");
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
    const QChar c(static_cast<char16_t>(key));
    return (modifiers & Qt::ShiftModifier) ? QString(c.toUpper()) : QString(c.toLower());
  }
  return {};
}

}  // namespace

void Queue_Click(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (at == QPoint(-1, -1)) at = widget->rect().center();
  QWindow* window = windowOf(widget);
  const QPointF local = widget->mapTo(widget->window(), at);
  const QPointF global = widget->mapToGlobal(at);
  QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::NoButton, Qt::NoButton,
                                                   QEvent::MouseMove, modifiers);
  QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, button, button,
                                                   QEvent::MouseButtonPress, modifiers);
  QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::NoButton, button,
                                                   QEvent::MouseButtonRelease, modifiers);
}

void Queue_Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWindow* window = windowOf(widget);
  const QString text = textOf(key, modifiers);
  QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, key, modifiers, text);
  QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, key, modifiers, text);
}

}  // namespace ostrevin::test
