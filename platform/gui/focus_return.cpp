#include "platform/gui/focus_return.h"

#include <QApplication>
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

FocusReturn::FocusReturn() : m_had(focusedControl()) {}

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
