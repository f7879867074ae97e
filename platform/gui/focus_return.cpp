#include "platform/gui/focus_return.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace ostrevin::platform {

namespace {

// The control that has the focus, seen past a menu bar or pop-up menu that
// holds it while a menu is open.
QWidget* focusedControl() {
  QWidget* focus = QApplication::focusWidget();
  if (qobject_cast<QMenuBar*>(focus) || qobject_cast<QMenu*>(focus)) {
    QWidget* window = focus->window();
    if (qobject_cast<QMenu*>(focus)) window = QApplication::activeWindow();
    focus = window ? window->focusWidget() : nullptr;
    if (qobject_cast<QMenuBar*>(focus) || qobject_cast<QMenu*>(focus)) focus = nullptr;
  }
  return focus && focus->isVisible() ? focus : nullptr;
}

// The control the program's main window has focused (its focus stays while
// another window is active), where the keyboard can use it; else nullptr.
QWidget* mainWindowFocus() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!qobject_cast<QMainWindow*>(w) || !w->isVisible()) continue;
    QWidget* focus = w->focusWidget();
    return focus && !focusParked(focus) ? focus : nullptr;
  }
  return nullptr;
}

void giveBack(QWidget* had) {
  if (!had || !had->isVisible() || !had->isEnabled()) return;
  QWidget* now = had->window()->focusWidget();
  if (now == had || !focusParked(now)) return;
  had->setFocus(Qt::OtherFocusReason);
}

}  // namespace

bool focusParked(const QWidget* focus) {
  return !focus || !focus->isVisible() || focus->size().isEmpty() || !(focus->focusPolicy() & Qt::TabFocus);
}

FocusReturn::FocusReturn() : m_had(focusedControl()) {
  if (!m_had) m_had = mainWindowFocus();
}

FocusReturn::~FocusReturn() {
  if (!m_had) return;
  QWidget* window = m_had->window();
  if (!window->isVisible()) return;
  const QWidget* active = QApplication::activeWindow();
  if (QGuiApplication::applicationState() == Qt::ApplicationActive && window != active &&
      (!active || !active->isVisible()))
    window->activateWindow();
  giveBack(m_had);
  QTimer::singleShot(0, m_had, [had = m_had] { giveBack(had); });
}

}  // namespace ostrevin::platform
