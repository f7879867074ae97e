#pragma once
// Drag and drop as the window system delivers it to a widget, for the GUI
// tests: the data dragged over the widget and dropped there.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <memory>

namespace ostrevin::test {

// Drags the data over the widget and drops it there. Answers whether the
// widget took the drop.
inline bool dropOn(QWidget* widget, const QMimeData& data) {
  const QPoint at(5, 5);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  return drop.isAccepted();
}

// A drop's data: the local file or folder.
inline std::unique_ptr<QMimeData> filesOf(const QString& path) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl::fromLocalFile(path)});
  return data;
}

}  // namespace ostrevin::test
