#include "dialogs/view/language_title_views.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QInputMethod>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "forms/forms.h"
#include "platform/gui/accessible_windows.h"
#include "platform/gui/dialog_view.h"
#include "platform/gui/list_widget.h"

namespace ostrevin::dialogs {

namespace {

// A filter list's selection. A change that another road than the mouse and
// the keys asks of it (assistive technology's Toggle of a row, the table's
// row selection or deselection; a row selected by a program) is not made: it
// is handed on as the addressed row's click (take). The mouse, the keys, the
// list following its model (the form binder blocks the list's signals then)
// and the view showing its model's row (following) select as ever.
class Row_Taking_Selection : public QItemSelectionModel {
 public:
  Row_Taking_Selection(platform::ListWidget* list, const bool* following, std::function<void(int)> take)
      : QItemSelectionModel(list->model(), list), m_list(list), m_following(following), m_take(std::move(take)) {}

  using QItemSelectionModel::select;
  void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override {
    const QModelIndexList rows = selection.indexes();
    if (rows.isEmpty() || m_list->takingInput() || m_list->signalsBlocked() || *m_following) {
      QItemSelectionModel::select(selection, command);
      return;
    }
    m_take(rows.front().row());
  }

 private:
  platform::ListWidget* m_list;
  const bool* m_following;
  std::function<void(int)> m_take;
};

// How a filter list reaches its model. Its highlighted row is the model's
// list index, which the keys move (the arrows, Home, End, the page keys, a
// first letter; the list taking the focus makes its first row current) with
// no Click; the list shows it as its one selected row. A click on a row is
// the row's Click, and so is a change that another road asks of a row's
// selection (Row_Taking_Selection), taken once the call that asked it has
// been answered (the Click rebuilds the list's rows, and so the objects that
// assistive technology called), while the list takes actions and its rows
// are those the call was made on. So that the Toggle of the highlighted row,
// selected already, asks for its deselection (Qt's single selection keeps
// its last row and asks nothing), the list takes extended selections; the
// mouse's and the keys' extended selections give way to the highlighted row
// once the events of the moment have been handled. The keys that take a row
// (Space, Delete) are the window's (Custom_Filter_KeyDown).
class Language_List_Roads : public QObject {
 public:
  Language_List_Roads(platform::ListWidget* list, forms::ListControl* model)
      : QObject(list), m_list(list), m_model(model) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QItemSelectionModel* before = list->selectionModel();
    list->setSelectionModel(new Row_Taking_Selection(list, &m_following, [this](int row) { clickLater(row); }));
    delete before;
    QObject::disconnect(list, &QListWidget::currentRowChanged, model, nullptr);
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
      if (!m_model) return;
      // Made current by another road in a list that takes no action: it
      // shows its model's row again.
      if (!m_list->takingInput() && platform::takesNoAction(m_list))
        showModelRowLater();
      else
        m_model->highlightRow(row);
    });
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { click(m_list->row(item)); });
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
      if (!m_following) showModelRowLater();
    });
    // The last language moved out of the list that has the keys: the row
    // told focused has gone, so the list itself is told focused again (a
    // screen reader says its name, the count of the selection list).
    connect(list->model(), &QAbstractItemModel::modelReset, this, [this] {
      QMetaObject::invokeMethod(this, [this] {
        if (m_list->count() != 0 || !m_list->hasFocus()) return;
        QAccessibleEvent focus(m_list, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
      }, Qt::QueuedConnection);
    });
  }

 private:
  // The row's Click: it becomes the highlighted row and is taken.
  void click(int row) {
    if (!m_model || row < 0 || row >= m_model->listCount()) return;
    m_model->highlightRow(row);
    m_model->doClick();
  }
  void clickLater(int row) {
    if (!m_model || !m_list->isEnabled() || platform::takesNoAction(m_list)) return;
    const quint64 rows = m_model->itemsRevision();
    QMetaObject::invokeMethod(this, [this, row, rows] {
      if (m_model && m_model->itemsRevision() == rows && m_list->isEnabled() && !platform::takesNoAction(m_list))
        click(row);
    }, Qt::QueuedConnection);
  }

  // Once the events of the moment have been handled, the list shows one
  // selected row, its model's highlighted row, and has it current.
  void showModelRowLater() {
    if (m_showQueued) return;
    m_showQueued = true;
    QMetaObject::invokeMethod(this, [this] {
      m_showQueued = false;
      if (!m_model) return;
      QItemSelectionModel* selection = m_list->selectionModel();
      const QModelIndex row = m_list->model()->index(m_model->listIndex(), 0);
      const QModelIndexList shown = selection->selectedIndexes();
      if (selection->currentIndex() == row && (row.isValid() ? shown == QModelIndexList{row} : shown.isEmpty())) return;
      const QScopedValueRollback<bool> following(m_following, true);
      const QSignalBlocker block(m_list);
      // Current first, so that the selection that follows is the current row's.
      selection->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
      if (row.isValid())
        selection->select(row, QItemSelectionModel::ClearAndSelect);
      else
        selection->clearSelection();
    }, Qt::QueuedConnection);
  }

  platform::ListWidget* m_list;
  QPointer<forms::ListControl> m_model;
  bool m_showQueued = false;
  bool m_following = false;  // the view shows its model's row
};

// Whether the focus stays with the dialog: its own window has it, or a
// pop-up (its context menu), a tool tip or an input method at work.
bool focusStaysWithDialog(const QWidget* dialog) {
  if (dialog->isActiveWindow() || QApplication::activePopupWidget()) return true;
  if (const QInputMethod* im = QGuiApplication::inputMethod(); im && im->isVisible()) return true;
  if (const QWindow* focus = QGuiApplication::focusWindow()) {
    if (focus == dialog->windowHandle()) return true;
    const Qt::WindowType type = focus->type();
    if (type == Qt::Popup || type == Qt::ToolTip) return true;
  }
  return false;
}

// Raises the title dialog's windowLostFocus() once another window has taken
// the focus from it, looked at once the change has settled. Only a dialog
// that has had the focus in this opening can lose it: the window system's
// answers may come late (a key typed ahead closes the dialog before its
// activation arrives), so an activation or a change of focus that comes while
// the dialog is not open counts for no opening, and a look asked for in one
// opening does nothing in the next.
class Title_Focus_Watch : public QObject {
 public:
  Title_Focus_Watch(QWidget* dialog, forms::frm_CustomTitleModel* model)
      : QObject(dialog), m_dialog(dialog), m_model(model) {
    dialog->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
      if (!open()) return;
      if (now && now == m_dialog->windowHandle())
        m_hadFocus = true;
      else if (m_hadFocus)
        lookSoon();
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_dialog) {
      switch (event->type()) {
        case QEvent::WindowActivate:
          if (open()) m_hadFocus = true;
          break;
        case QEvent::WindowDeactivate:
          if (m_hadFocus && open()) lookSoon();
          break;
        case QEvent::Hide:
          m_hadFocus = false;
          ++m_opening;
          break;
        default: break;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool open() const { return m_model && m_dialog && m_model->visible() && m_dialog->isVisible(); }
  void lookSoon() {
    QTimer::singleShot(0, this, [this, opening = m_opening] {
      if (opening == m_opening && open() && !focusStaysWithDialog(m_dialog)) Q_EMIT m_model->windowLostFocus();
    });
  }

  QPointer<QWidget> m_dialog;
  QPointer<forms::frm_CustomTitleModel> m_model;
  bool m_hadFocus = false;
  int m_opening = 0;  // counts the hides: an opening ends with one
};

}  // namespace

void Install_Custom_Filter_View(QWidget* owner) {
  forms::frm_CustomFilterModel& f = forms::windows().frm_CustomFilter;
  auto* view = new platform::DialogView(f, owner);
  for (forms::ListControl* list : {f.lst_LanguageList, f.lst_LanguageSelection})
    if (auto* widget = dynamic_cast<platform::ListWidget*>(view->widgetFor(list))) new Language_List_Roads(widget, list);
}

void Install_Custom_Title_View(QWidget* owner) {
  forms::frm_CustomTitleModel& f = forms::windows().frm_CustomTitle;
  // No close button of its own; the window manager's close still runs Cancel.
  auto* view = new platform::DialogView(f, owner, platform::DialogView::Style{false, false});
  new Title_Focus_Watch(view, &f);
}

}  // namespace ostrevin::dialogs
