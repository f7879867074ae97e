#include "platform/gui/window_binder.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "platform/gui/form_binder.h"
#include "platform/window_system.h"

namespace ostrevin::platform {

namespace {

// What the window asked for itself, beside what its owner gives it.
constexpr const char* kOwnKeepOnTop = "ostrevinOwnKeepOnTop";

bool staysOnTop(const QWidget* window) { return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// The window that owns a top-level widget: its parent's window.
const QWidget* ownerOf(const QWidget* window) {
  return window->parentWidget() ? window->parentWidget()->window() : nullptr;
}

bool setOnTopHint(QWidget* window, bool onTop) {
  Qt::WindowFlags flags = window->windowFlags();
  if (flags.testFlag(Qt::WindowStaysOnTopHint) == onTop) return false;
  flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
  if (QWindow* handle = window->windowHandle()) {
    // The native window exists: tell it in place rather than recreating it,
    // which would hide it and could move it.
    window->overrideWindowFlags(flags);
    handle->setFlags(flags);
  } else {
    window->setWindowFlags(flags);
  }
  return true;
}

// The windows the window owns follow it: on top while it is (or while they
// ask to be themselves), a shown one raised above it again.
void ownedWindowsFollow(const QWidget* owner) {
  for (QObject* child : owner->children()) {
    auto* window = qobject_cast<QWidget*>(child);
    if (!window || !window->isWindow() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
      continue;
    if (setOnTopHint(window, window->property(kOwnKeepOnTop).toBool() || staysOnTop(owner)) && window->isVisible())
      window->raise();
    ownedWindowsFollow(window);
  }
}

}  // namespace

bool applyKeepOnTop(QWidget* window, bool onTop) {
  if (!window) return false;
  window->setProperty(kOwnKeepOnTop, onTop);
  if (!setOnTopHint(window, onTop || staysOnTop(ownerOf(window)))) return false;
  ownedWindowsFollow(window);
  return true;
}

void takeOwnersKeepOnTop(QWidget* window) {
  if (window && window->isWindow()) setOnTopHint(window, window->property(kOwnKeepOnTop).toBool() || staysOnTop(ownerOf(window)));
}

WindowBinder::WindowBinder(forms::Form& form, QWidget* window) : QObject(window), m_form(form), m_window(window) {
  connect(&form, &forms::Form::changed, this, &WindowBinder::applyState);
  connect(&form, &forms::Form::broughtToFront, this, [this] {
    if (!m_window) return;
    m_window->raise();
    m_window->activateWindow();
  });
  connect(&sizeLimits(), &SizeLimitTable::limitsChanged, this, [this](const QObject* w) {
    if (w == &m_form) applySizeLimits();
  });
  applyState();
  applySizeLimits();
  if (m_window) m_window->installEventFilter(this);
}

bool WindowBinder::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window) {
    switch (event->type()) {
      case QEvent::WindowActivate:
        Q_EMIT m_form.activate();
        break;
      case QEvent::WindowDeactivate:
        Q_EMIT m_form.deactivate();
        break;
      case QEvent::WindowStateChange:
        m_form.setWindowState(m_window->isMinimized() ? 1 : m_window->isMaximized() ? 2 : 0);
        Q_EMIT m_form.resize();
        break;
      case QEvent::Resize:
        Q_EMIT m_form.resize();
        break;
      default:
        break;
    }
  }
  if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Show)) {
    // The window system may still adjust the place of a window it has just
    // shown (its frame) without a move reaching the widget: follow the native
    // window as well.
    if (event->type() == QEvent::Show && m_window->windowHandle() && !m_trackingHandle) {
      m_trackingHandle = true;
      connect(m_window->windowHandle(), &QWindow::xChanged, this, &WindowBinder::trackPosition);
      connect(m_window->windowHandle(), &QWindow::yChanged, this, &WindowBinder::trackPosition);
    }
    trackPosition();
  }
  return QObject::eventFilter(watched, event);
}

void WindowBinder::trackPosition() {
  if (!m_window || !m_window->isVisible()) return;
  // The native window's client area where there is one: it learns of a new
  // place before the widget does.
  const QWindow* handle = m_window->windowHandle();
  const QPoint at = handle ? handle->geometry().topLeft() : m_window->geometry().topLeft();
  m_form.move(pixelsToTwips(at.x()), pixelsToTwips(at.y()));
}

void WindowBinder::applyState() {
  applyKeepOnTop(m_window, m_form.keepOnTop());
  // The model's window state (a placement restores a minimized or maximized
  // window to the normal state), applied while the window is shown.
  if (!m_window || !m_window->isVisible()) return;
  const int shown = m_window->isMinimized() ? 1 : m_window->isMaximized() ? 2 : 0;
  if (shown == m_form.windowState()) return;
  switch (m_form.windowState()) {
    case 1: m_window->showMinimized(); break;
    case 2: m_window->showMaximized(); break;
    default: m_window->showNormal(); break;
  }
}

void WindowBinder::applySizeLimits() {
  if (!m_window) return;
  const std::optional<SizeLimits> limits = sizeLimits().limitsOf(&m_form);
  if (limits) {
    if (!m_own) m_own = OwnLimits{m_window->minimumSize(), m_window->maximumSize()};
    m_window->setMinimumSize(std::max(0, limits->minWidth), std::max(0, limits->minHeight));
    m_window->setMaximumSize(limits->maxWidth > 0 ? limits->maxWidth : QWIDGETSIZE_MAX,
                             limits->maxHeight > 0 ? limits->maxHeight : QWIDGETSIZE_MAX);
  } else if (m_own) {
    m_window->setMinimumSize(m_own->minimum);
    m_window->setMaximumSize(m_own->maximum);
    m_own.reset();
  }
}

void installQtWorkArea() {
  setDesktopWorkAreaSource([]() -> PixelRect {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return PixelRect{0, 0, 1920, 1080};
    const QRect r = screen->availableGeometry();
    return PixelRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  });
  setDesktopScreenSource([]() -> PixelRect {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return PixelRect{0, 0, 1920, 1080};
    const QRect r = screen->geometry();
    return PixelRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  });
  setDesktopVirtualScreenSource([]() -> PixelRect {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return desktopScreen();
    const QRect r = screen->virtualGeometry();
    return PixelRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  });
}

}  // namespace ostrevin::platform
