#pragma once
// Shangle: the size grip in a resizable window's bottom-right corner. A press
// on it starts a resize drag of the window's bottom-right corner; it keeps
// itself square. Its window places it (left, top, visible, in front).

#include <QSizeGrip>

namespace ostrevin::platform {

class Shangle : public QSizeGrip {
  Q_OBJECT
 public:
  explicit Shangle(QWidget* parent);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool m_resizing = false;  // guards against its own resizing
};

}  // namespace ostrevin::platform
