#include "dialogs/view/recent_folders_view.h"

#include <QEventLoop>
#include <algorithm>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include "forms/forms.h"
#include "platform/gui/accessible_windows.h"
#include "platform/gui/focus_return.h"
#include "platform/gui/form_binder.h"
#include "platform/gui/qt_seams.h"

namespace ostrevin::dialogs {

using platform::pixelRect;
using platform::twipsToPixels;

RecentFoldersView::RecentFoldersView(Recent_List which, QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint),
      m_which(which),
      m_model(Recent_Folders_Window(which)),
      m_combo(new QWidget(this)),
      m_edit(new QLineEdit(m_combo)),
      m_list(new platform::ListWidget(m_combo)),
      m_arrowBox(new QWidget(this)),
      m_arrowImage(new QLabel(m_arrowBox)) {
  setObjectName(m_model.name());
  setWindowModality(Qt::ApplicationModal);
  platform::setAccessibleWindowRole(this, QAccessible::Dialog);
  m_combo->setObjectName(m_model.cmbo_MRU->name());
  m_edit->setReadOnly(true);
  m_edit->setObjectName(QStringLiteral("edit"));
  m_list->setObjectName(QStringLiteral("list"));
  m_arrowBox->setObjectName(m_model.pic_Combo->name());
  m_arrowImage->setObjectName(m_model.img_Combo->name());
  m_arrowImage->setScaledContents(true);
  for (QWidget* w : {static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_list), m_list->viewport(), m_arrowBox,
                     static_cast<QWidget*>(m_arrowImage)})
    w->installEventFilter(this);

  // A click on an entry is a pick. (The list's own current row is not
  // followed: the list moves it by itself when it takes the focus, and the
  // keys only browse.)
  connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pick(m_list->row(item)); });
  // A row selected by another road than the mouse and the keys (assistive
  // technology's row selection, which leaves the current row alone) is
  // picked as a click on it is. A selection emptied by such a road (which
  // may select a row right after) gives way to the browsed entry again.
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (m_following || m_list->takingInput() || !m_model.visible()) return;
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (platform::takesNoAction(m_list)) {
      // The list takes no action (a box over it): no pick; it shows the
      // browsed entry again.
      QMetaObject::invokeMethod(this, [this] {
        if (m_model.visible()) showBrowsed();
      }, Qt::QueuedConnection);
    } else if (rows.size() == 1) {
      pick(rows.front().row());
    } else if (rows.isEmpty() && m_browsed >= 0) {
      QMetaObject::invokeMethod(this, [this] {
        if (m_model.visible() && m_list->selectionModel()->selectedRows().isEmpty()) showBrowsed();
      }, Qt::QueuedConnection);
    }
  });
  connect(m_model.cmbo_MRU, &forms::Control::focusRequested, this, [this] { m_list->setFocus(Qt::OtherFocusReason); });
  connect(&m_model, &forms::Form::changed, this, &RecentFoldersView::syncFromModel);
  for (forms::Control* c : {static_cast<forms::Control*>(m_model.cmbo_MRU), static_cast<forms::Control*>(m_model.pic_Combo),
                            static_cast<forms::Control*>(m_model.img_Combo)})
    connect(c, &forms::Control::changed, this, &RecentFoldersView::syncFromModel);

  platform::qtSeams().registerModal(m_model.name(), [this] { runModal(); });
  syncFromModel();
}

RecentFoldersView::~RecentFoldersView() { platform::qtSeams().unregisterModal(m_model.name()); }

void RecentFoldersView::syncFromModel() {
  const QScopedValueRollback<bool> following(m_following, true);
  const forms::ListControl& combo = *m_model.cmbo_MRU;
  // The window: one rounding step from twips, edges first.
  const int left = twipsToPixels(m_model.left());
  const int top = twipsToPixels(m_model.top());
  const QRect frame(left, top, twipsToPixels(m_model.left() + m_model.width()) - left,
                    twipsToPixels(m_model.top() + m_model.height()) - top);
  if (frame.width() > 0 && frame.height() > 0 && geometry() != frame) setGeometry(frame);

  QFont font = this->font();
  if (!combo.fontName().isEmpty()) font.setFamily(combo.fontName());
  font.setPointSizeF(combo.fontSize() > 0 ? combo.fontSize() : 10);
  m_combo->setFont(font);

  // The edit line is as high as the folder box it covers (the arrow box and a
  // pixel above and below it); the list fills the rest.
  const QRect area = pixelRect(&combo);
  m_combo->setGeometry(area);
  const int editHeight = std::min(area.height(), twipsToPixels(m_model.pic_Combo->height()) + 2);
  m_edit->setGeometry(0, 0, area.width(), editHeight);
  m_list->setGeometry(0, editHeight, area.width(), std::max(0, area.height() - editHeight));
  if (m_edit->text() != combo.text()) m_edit->setText(combo.text());
  m_edit->setCursorPosition(0);
  {
    const QSignalBlocker block(m_list);
    QStringList shown;
    for (int i = 0; i < m_list->count(); ++i) shown << m_list->item(i)->text();
    if (shown != combo.list()) {
      m_list->clear();
      m_list->addItems(combo.list());
    }
  }
  if (m_browsed >= m_list->count()) m_browsed = m_list->count() - 1;
  showBrowsed();

  m_arrowBox->setGeometry(pixelRect(m_model.pic_Combo));
  m_arrowBox->setVisible(m_model.pic_Combo->visible());
  m_arrowImage->setGeometry(pixelRect(m_model.img_Combo));
  m_arrowImage->setVisible(m_model.img_Combo->visible());
  if (m_arrowImage->property("picture").toString() != m_model.img_Combo->picture()) {
    m_arrowImage->setProperty("picture", m_model.img_Combo->picture());
    m_arrowImage->setPixmap(QPixmap(m_model.img_Combo->picture()));
  }
  // The arrow lies in front of the combo box when the model says so.
  if (m_model.pic_Combo->zOrder() > m_model.cmbo_MRU->zOrder())
    m_arrowBox->raise();
  else
    m_combo->raise();

  if (!m_model.visible() && isVisible()) hide();
}

void RecentFoldersView::runModal() {
  // It has no title bar; assistive technology names it as the caption of the
  // folder box it lies over.
  const forms::Control* boxCaption = forms::windows().Startform.control(
      m_which == Recent_List::Source ? QStringLiteral("framlbl_VideosPath2") : QStringLiteral("framlbl_TargetPath2"));
  if (boxCaption) setWindowTitle(boxCaption->caption().trimmed());
  // Its edit line and list are named alike.
  m_edit->setAccessibleName(windowTitle());
  m_list->setAccessibleName(windowTitle());
  const platform::FocusReturn focusBack;
  m_model.setVisible(true);
  m_activated = false;
  // The box's folder is kept apart from its list, so the list opens with
  // none browsed (the first Down takes the newest entry); were the folder
  // among the entries, it would open on it, shown and announced as the
  // browsed entry, so that what is seen and heard is what Enter takes.
  const QString boxFolder = m_model.cmbo_MRU->text();
  m_browsed = boxFolder.isEmpty() ? -1 : static_cast<int>(m_model.cmbo_MRU->list().indexOf(boxFolder));
  // Placed before it shows; placed again at every activation.
  Recent_Folders_Activate(m_which);
  syncFromModel();
  show();
  raise();
  activateWindow();
  if (m_model.visible()) {
    QEventLoop loop;
    connect(&m_model, &forms::Form::changed, &loop, [this, &loop] {
      if (!m_model.visible()) loop.quit();
    });
    loop.exec();
  }
  m_activated = false;
  hide();
}

bool RecentFoldersView::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate:
      if (m_model.visible()) {
        m_activated = true;
        Recent_Folders_Activate(m_which);
      }
      break;
    case QEvent::WindowDeactivate:
      // Losing the focus to another window closes the drop-down unchanged.
      if (m_activated && m_model.visible()) Q_EMIT m_model.cmbo_MRU->lostFocus();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

// A close request of the window manager (Alt+F4 on the drop-down) is a
// dismissal: the model hides with the window, so the modal show ends.
void RecentFoldersView::closeEvent(QCloseEvent* event) {
  if (m_model.visible()) Recent_Folders_Dismiss(m_which);
  QWidget::closeEvent(event);
}

void RecentFoldersView::showBrowsed() {
  const QScopedValueRollback<bool> following(m_following, true);
  const QSignalBlocker block(m_list);
  m_list->setCurrentRow(m_browsed);
  if (m_browsed >= 0) m_list->scrollToItem(m_list->item(m_browsed));
}

bool RecentFoldersView::browse(const QKeyEvent* key) {
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  const int count = m_list->count();
  const int page = std::max(1, m_list->viewport()->height() / std::max(1, m_list->sizeHintForRow(0)));
  int row = 0;
  switch (key->key()) {
    case Qt::Key_Down: row = m_browsed + 1; break;
    case Qt::Key_Up: row = m_browsed - 1; break;
    case Qt::Key_PageDown: row = m_browsed + page; break;
    case Qt::Key_PageUp: row = m_browsed - page; break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = count - 1; break;
    default: return false;
  }
  if (count > 0) {
    m_browsed = std::clamp(row, 0, count - 1);
    showBrowsed();
  }
  return true;
}

void RecentFoldersView::pick(int row) {
  forms::ListControl& combo = *m_model.cmbo_MRU;
  if (row < 0 || row >= combo.listCount()) return;
  // The model's Click picks; an index it already holds is picked all the same.
  if (combo.listIndex() == row)
    combo.doClick();
  else
    combo.setListIndex(row);
}

bool RecentFoldersView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && watched == m_list) {
    // The list makes its first entry current as it takes the focus; the
    // browsed entry stands (the box's folder when the drop-down opens).
    {
      const QScopedValueRollback<bool> following(m_following, true);
      static_cast<QObject*>(m_list)->event(event);
    }
    showBrowsed();
    return true;
  }
  if (event->type() == QEvent::KeyPress && (watched == m_list || watched == m_edit)) {
    auto* ke = static_cast<QKeyEvent*>(event);
    if (browse(ke)) return true;
    const bool plain = (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Space)) {
      // The browsed entry is picked; with none, the drop-down closes unchanged.
      if (m_browsed >= 0)
        pick(m_browsed);
      else
        Recent_Folders_Dismiss(m_which);
      return true;
    }
    // Characters are not typed into the box; Esc closes it.
    const QString text = ke->text();
    const int ascii = ke->key() == Qt::Key_Escape ? 27 : text.size() == 1 ? text.at(0).unicode() : 0;
    if (ascii != 0) {
      Recent_Folders_KeyPress(m_which, ascii);
      return true;
    }
    // No other key moves the list's own current entry: only Tab leaves it.
    return watched == m_list && ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Backtab;
  }
  if (event->type() == QEvent::MouseButtonRelease && (watched == m_arrowBox || watched == m_arrowImage)) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() == Qt::LeftButton) {
      if (watched == m_arrowImage)
        m_model.img_Combo->doClick();
      else
        m_model.pic_Combo->doClick();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Install_Recent_Folders_Views(QWidget* owner) {
  new RecentFoldersView(Recent_List::Source, owner);
  new RecentFoldersView(Recent_List::Target, owner);
}

}  // namespace ostrevin::dialogs
