#pragma once
// Lists that tell whether the mouse or a key is acting on them. The mouse and
// the keys make a row current before they select it; other roads (assistive
// technology's row selection, which leaves the current row alone) select it
// alone. The binder's list boxes and list views, the recent-folder drop-downs
// and the lists of the combo boxes follow a selection made by another road as
// a click.

#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeWidget>

namespace ostrevin::platform {

template <class View>
class Input_Telling_View : public View {
 public:
  using View::View;
  // True while the mouse or a key is being handled.
  bool takingInput() const { return m_input > 0; }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    const Taking t(this);
    View::mousePressEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const Taking t(this);
    View::mouseMoveEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const Taking t(this);
    View::mouseReleaseEvent(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    const Taking t(this);
    View::mouseDoubleClickEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    const Taking t(this);
    View::keyPressEvent(e);
  }

 private:
  // Counts the input being handled (a handler may let another one run).
  struct Taking {
    explicit Taking(Input_Telling_View* taking) : view(taking) { ++taking->m_input; }
    ~Taking() {
      if (view) --view->m_input;
    }
    QPointer<Input_Telling_View> view;
  };
  int m_input = 0;
};

using ListWidget = Input_Telling_View<QListWidget>;
using TreeWidget = Input_Telling_View<QTreeWidget>;
using ListView = Input_Telling_View<QListView>;

}  // namespace ostrevin::platform
