/*
 * A size grip that keeps itself square, growing unequal sides to the largest of its width, its
 * height and its size hint.
 */
#include "platform/gui/shangle.h"

#include <QResizeEvent>
#include <algorithm>

namespace ostrevin::platform {

Shangle::Shangle(QWidget* parent) : QSizeGrip(parent) { setObjectName(QStringLiteral("Shangle")); }

void Shangle::resizeEvent(QResizeEvent* event) {
  QSizeGrip::resizeEvent(event);
  if (m_resizing) return;
  const QSize size = event->size();
  if (size.width() == size.height()) return;
  // The resize below comes back into this handler; the flag stops it recursing.
  m_resizing = true;
  const QSize hint = sizeHint();
  const int side = std::max({size.width(), size.height(), hint.width(), hint.height()});
  resize(side, side);
  m_resizing = false;
}

}  // namespace ostrevin::platform
