/*
 * Keeps three replaceable rectangle sources and one process-wide SizeLimitTable; an empty source
 * falls back to a fixed desktop, and each table entry is watched so that it leaves when its window
 * is destroyed.
 */
#include "platform/window_system.h"

namespace ostrevin::platform {
namespace {

using RectSource = std::function<PixelRect()>;

RectSource& workAreaSource() {
  // Function-local statics, made on first use, so the sources exist before any installer runs.
  static RectSource source;
  return source;
}

RectSource& screenSource() {
  static RectSource source;
  return source;
}

RectSource& virtualScreenSource() {
  static RectSource source;
  return source;
}

// The installed source's answer, or a plain 1920 x 1080 desktop.
PixelRect askOrDefault(const RectSource& source) { return source ? source() : PixelRect{0, 0, 1920, 1080}; }

}  // namespace

PixelRect desktopWorkArea() { return askOrDefault(workAreaSource()); }
void setDesktopWorkAreaSource(std::function<PixelRect()> source) { workAreaSource() = std::move(source); }

PixelRect desktopScreen() { return askOrDefault(screenSource()); }
void setDesktopScreenSource(std::function<PixelRect()> source) { screenSource() = std::move(source); }

PixelRect desktopVirtualScreen() {
  const RectSource& source = virtualScreenSource();
  // Unset, this follows desktopScreen(), which itself may fall back to the default.
  return source ? source() : desktopScreen();
}
void setDesktopVirtualScreenSource(std::function<PixelRect()> source) {
  virtualScreenSource() = std::move(source);
}

void SizeLimitTable::set(const QObject* window, const SizeLimits& limits) {
  if (!window) return;
  // One destroyed connection per window, made only on its first set.
  if (!m_watch.contains(window))
    m_watch.insert(window, connect(window, &QObject::destroyed, this, [this, window] { remove(window); }));
  const auto it = m_limits.constFind(window);
  // Equal limits change nothing and emit nothing.
  if (it != m_limits.constEnd() && *it == limits) return;
  m_limits.insert(window, limits);
  Q_EMIT limitsChanged(window);
}

bool SizeLimitTable::remove(const QObject* window) {
  if (const auto it = m_watch.find(window); it != m_watch.end()) {
    // Dropping the watch first keeps a later destroyed signal from calling remove again.
    disconnect(*it);
    m_watch.erase(it);
  }
  // Emits only when the window had limits.
  if (!m_limits.remove(window)) return false;
  Q_EMIT limitsChanged(window);
  return true;
}

std::optional<SizeLimits> SizeLimitTable::limitsOf(const QObject* window) const {
  const auto it = m_limits.constFind(window);
  if (it == m_limits.constEnd()) return std::nullopt;
  return *it;
}

SizeLimitTable& sizeLimits() {
  static SizeLimitTable table;
  return table;
}

}  // namespace ostrevin::platform
