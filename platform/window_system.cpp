#include "platform/window_system.h"

namespace ostrevin::platform {
namespace {

std::function<PixelRect()>& workAreaSource() {
  static std::function<PixelRect()> source;
  return source;
}

}  // namespace

PixelRect desktopWorkArea() {
  if (const auto& source = workAreaSource()) return source();
  return PixelRect{0, 0, 1920, 1080};
}

void setDesktopWorkAreaSource(std::function<PixelRect()> source) { workAreaSource() = std::move(source); }

namespace {

std::function<PixelRect()>& screenSource() {
  static std::function<PixelRect()> source;
  return source;
}

}  // namespace

PixelRect desktopScreen() {
  if (const auto& source = screenSource()) return source();
  return PixelRect{0, 0, 1920, 1080};
}

void setDesktopScreenSource(std::function<PixelRect()> source) { screenSource() = std::move(source); }

void SizeLimitTable::set(const QObject* window, const SizeLimits& limits) {
  if (!window) return;
  if (!m_watch.contains(window))
    m_watch.insert(window, connect(window, &QObject::destroyed, this, [this, window] { remove(window); }));
  const auto it = m_limits.constFind(window);
  if (it != m_limits.constEnd() && *it == limits) return;
  m_limits.insert(window, limits);
  Q_EMIT limitsChanged(window);
}

bool SizeLimitTable::remove(const QObject* window) {
  if (const auto it = m_watch.find(window); it != m_watch.end()) {
    disconnect(*it);
    m_watch.erase(it);
  }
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
