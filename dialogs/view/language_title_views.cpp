#include "dialogs/view/language_title_views.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethod>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "forms/forms.h"
#include "platform/gui/dialog_view.h"

namespace ostrevin::dialogs {

namespace {

// A filter list's Click comes from a click on an entry, or Space on the
// current one; the current row alone selects nothing.
class Language_List_Clicks : public QObject {
 public:
  Language_List_Clicks(QListWidget* list, forms::ListControl* model) : QObject(list), m_list(list), m_model(model) {
    QObject::disconnect(list, &QListWidget::currentRowChanged, model, nullptr);
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { take(m_list->row(item)); });
    list->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
        take(m_list->currentRow());
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void take(int row) {
    if (!m_model || row < 0) return;
    m_model->setListIndex(row);
  }

  QListWidget* m_list;
  QPointer<forms::ListControl> m_model;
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
    if (auto* widget = qobject_cast<QListWidget*>(view->widgetFor(list))) new Language_List_Clicks(widget, list);
}

void Install_Custom_Title_View(QWidget* owner) {
  forms::frm_CustomTitleModel& f = forms::windows().frm_CustomTitle;
  // No close button of its own; the window manager's close still runs Cancel.
  auto* view = new platform::DialogView(f, owner, platform::DialogView::Style{false, false});
  new Title_Focus_Watch(view, &f);
}

}  // namespace ostrevin::dialogs
