#pragma once
// A list that tells whether the mouse or a key is acting on it. The mouse and
// the keys make a row current before they select it; other roads (assistive
// technology's row selection, which leaves the current row alone) select it
// alone. The binder's list boxes and the recent-folder drop-downs follow a
// selection made by another road as a click.

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>

namespace ostrevin::platform {

class ListWidget : public QListWidget {
 public:
  using QListWidget::QListWidget;
  // True while the mouse or a key is being handled.
  bool takingInput() const { return m_input > 0; }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    const Taking t(this);
    QListWidget::mousePressEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const Taking t(this);
    QListWidget::mouseMoveEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const Taking t(this);
    QListWidget::mouseReleaseEvent(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    const Taking t(this);
    QListWidget::mouseDoubleClickEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    const Taking t(this);
    QListWidget::keyPressEvent(e);
  }

 private:
  // Counts the input being handled (a handler may let another one run).
  struct Taking {
    explicit Taking(ListWidget* taking) : list(taking) { ++taking->m_input; }
    ~Taking() {
      if (list) --list->m_input;
    }
    QPointer<ListWidget> list;
  };
  int m_input = 0;
};

}  // namespace ostrevin::platform
