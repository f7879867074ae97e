#include "platform/gui/form_binder.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFocusFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>
#include <cmath>

#include "platform/gui/accessible_windows.h"
#include "platform/gui/form_keys.h"
#include "platform/gui/list_widget.h"
#include "platform/gui/shangle.h"

namespace ostrevin::platform {

using namespace ostrevin::forms;

int twipsToPixels(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }
int pixelsToTwips(int pixels) { return pixels * 15; }

// The edges are rounded, not the sizes: controls that touch or line up in
// twips touch or line up on screen.
QRect pixelRect(const Control* c) {
  const int left = twipsToPixels(c->left());
  const int top = twipsToPixels(c->top());
  return {left, top, twipsToPixels(c->left() + c->width()) - left, twipsToPixels(c->top() + c->height()) - top};
}

QColor toQColor(quint32 value) {
  if (value & 0x80000000u) {
    const QPalette p = QApplication::palette();
    switch (value & 0xFFu) {
      case 0x05: return p.color(QPalette::Base);
      case 0x08: return p.color(QPalette::Text);
      case 0x0D: return p.color(QPalette::Highlight);
      case 0x0E: return p.color(QPalette::HighlightedText);
      case 0x11: return p.color(QPalette::Disabled, QPalette::Text);
      case 0x12: return p.color(QPalette::ButtonText);
      case 0x0F: return p.color(QPalette::Button);
      case 0x10: return p.color(QPalette::Dark);  // button shadow
      default: return p.color(QPalette::Window);
    }
  }
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

namespace {

QFont fontFor(const Control* c) {
  QFont f = QApplication::font();
  if (!c->fontName().isEmpty()) f.setFamily(c->fontName());
  f.setPointSizeF(c->fontSize() > 0 ? c->fontSize() : 10);
  f.setBold(c->fontBold());
  f.setUnderline(c->fontUnderline());
  return f;
}

int vbButton(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

// A check box or option button that tells a change of its state made without
// a click: setChecked() or toggle() from outside the widget (assistive
// technology's toggle action). A click (the mouse, Space, a shortcut, press)
// changes the state inside click(), where Qt does not call checkStateSet().
template <typename Button>
class ToggleWidget : public Button {
 public:
  using Button::Button;
  // True once after the state was set without a click, up to its toggled().
  bool takeSetWithoutClick() { return std::exchange(m_setWithoutClick, false); }

 protected:
  void checkStateSet() override {
    Button::checkStateSet();
    m_setWithoutClick = !this->signalsBlocked();
  }

 private:
  bool m_setWithoutClick = false;
};
using CheckBoxWidget = ToggleWidget<QCheckBox>;
using RadioWidget = ToggleWidget<QRadioButton>;

// A combo box that reports its list opening to its model, and whose open
// list keeps the keys it takes.
class ComboWidget : public QComboBox {
 public:
  ComboWidget(ListControl* model, QWidget* parent) : QComboBox(parent), m_model(model) {}
  // The list takes Enter, Esc, Alt+Down and F4 as the key is announced (its
  // shortcut check), and closes then: the key's press comes to the box
  // afterwards. It was the open list's key, and neither the box (Alt+Down
  // would open the list again) nor its window (Enter is a dialog's Done, Esc
  // its Cancel) takes it. Watches the list's view.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == view()) {
      if (event->type() == QEvent::ShortcutOverride && view()->isVisible())
        m_listKey = static_cast<QKeyEvent*>(event)->key();
      else if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        m_listKey = 0;
    }
    return QComboBox::eventFilter(watched, event);
  }
  // True once for the press of the key that the open list took and closed on.
  bool keyWasTheLists(const QKeyEvent* key) {
    return key->type() == QEvent::KeyPress && std::exchange(m_listKey, 0) == key->key() && !view()->isVisible();
  }
  void showPopup() override {
    // A combo box that takes no action opens no list (assistive technology's
    // press would open it over a modal window or pop-up, or in a closed
    // window), nor does a disabled one.
    if (takesNoAction(this) || !isEnabled()) return;
    if (m_model) Q_EMIT m_model->dropDown();
    const QScopedValueRollback<bool> showing(m_showingPopup, true);
    QComboBox::showPopup();
    // The open list highlights the entry the box's text shows, none when the
    // text is none of them.
    if (m_model && view()->isVisible() && currentIndex() != m_model->listIndex()) {
      const QModelIndex entry = model()->index(m_model->listIndex(), modelColumn(), rootModelIndex());
      if (entry.isValid()) {
        view()->selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
        view()->scrollTo(entry);
      } else {
        view()->selectionModel()->clear();
      }
    }
  }
  // True while the list opens (it highlights the box's entry then).
  bool showingPopup() const { return m_showingPopup; }
  // The entry the box stands on: its model's, the one its text shows.
  int entry() const { return m_model ? m_model->listIndex() : currentIndex(); }

 protected:
  // A key the list was told of whose press came nowhere (a shortcut took
  // it) is done with once it is let go.
  void keyReleaseEvent(QKeyEvent* event) override {
    m_listKey = 0;
    QComboBox::keyReleaseEvent(event);
  }
  // The arrows and the page keys on the closed box, and the wheel, step from
  // the entry the box's text shows (QComboBox steps from its own current
  // entry, which the view leaves where it was while typed text shows none).
  void keyPressEvent(QKeyEvent* event) override {
    const Qt::KeyboardModifiers mods = event->modifiers();
    int step = 0;
    if ((event->key() == Qt::Key_Up && !(mods & Qt::ControlModifier)) || event->key() == Qt::Key_PageUp)
      step = -1;
    else if ((event->key() == Qt::Key_Down && !(mods & (Qt::ControlModifier | Qt::AltModifier))) ||
             event->key() == Qt::Key_PageDown)
      step = 1;
    if (step != 0 && !view()->isVisible() && !standOnEntry(step)) {
      event->accept();
      return;
    }
    QComboBox::keyPressEvent(event);
  }
  void wheelEvent(QWheelEvent* event) override {
    const int delta = event->angleDelta().y();
    if (delta != 0 && !view()->isVisible() && !standOnEntry(delta > 0 ? -1 : 1)) {
      event->accept();
      return;
    }
    QComboBox::wheelEvent(event);
  }

 private:
  // Before a step from the entry: the box stands on it (its text is replaced
  // by the step's entry at once). False when there is no entry to step to.
  bool standOnEntry(int step) {
    const int from = entry();
    if (from + step < 0 || from + step >= count()) return false;
    if (currentIndex() != from) {
      const QSignalBlocker quiet(lineEdit());
      setCurrentIndex(from);
    }
    return true;
  }

  QPointer<ListControl> m_model;
  bool m_showingPopup = false;
  int m_listKey = 0;  // the key the open list was told of last
};

}  // namespace

ContainerWidget::ContainerWidget(Form* form, Control* model, QWidget* parent)
    : QWidget(parent), m_form(form), m_model(model) {}

void ContainerWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (auto* frame = qobject_cast<Frame*>(m_model)) {
    const QFontMetrics fm(font());
    const int top = fm.height() / 2;
    if (frame->borderStyle()) {
      p.setPen(palette().color(QPalette::Mid));
      p.drawRect(0, top, width() - 1, height() - top - 1);
    }
    if (!frame->caption().isEmpty()) {
      const QRect textRect(8, 0, fm.horizontalAdvance(frame->caption()), fm.height());
      p.fillRect(textRect, palette().color(QPalette::Window));
      p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
      p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, frame->caption());
    }
  }
  // Lines and shapes, back to front.
  QVector<Control*> drawn;
  for (Control* c : m_form->childrenOf(m_model))
    if ((c->kind() == ControlKind::Line || c->kind() == ControlKind::Shape) && c->visible()) drawn << c;
  std::sort(drawn.begin(), drawn.end(), [](Control* a, Control* b) { return a->zOrder() < b->zOrder(); });
  for (Control* c : drawn) {
    if (auto* line = qobject_cast<Line*>(c)) {
      p.setPen(QPen(toQColor(line->borderColor()), std::max(1, line->borderWidth())));
      p.drawLine(twipsToPixels(line->x1()), twipsToPixels(line->y1()), twipsToPixels(line->x2()),
                 twipsToPixels(line->y2()));
    } else if (auto* shape = qobject_cast<Shape*>(c)) {
      const QRect r = pixelRect(shape);
      if (shape->filled()) p.fillRect(r, toQColor(shape->fillColor()));
      if (shape->borderVisible()) {
        p.setPen(QPen(toQColor(shape->borderColor()), std::max(1, shape->borderWidth())));
        p.drawRect(r.adjusted(0, 0, -1, -1));
      }
    }
  }
  // A picture box's border lies outside its drawing area: nothing inside covers it.
  if (auto* pic = qobject_cast<PictureBox*>(m_model); pic && pic->borderStyle()) {
    p.setClipping(false);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(0, 0, width() - 1, height() - 1);
  }
}

FormBinder::FormBinder(Form& form, QWidget* root) : QObject(root), m_form(form), m_root(root) {
  m_root->installEventFilter(this);
  if (m_root->window() != m_root) m_root->window()->installEventFilter(this);
  for (Control* c : form.controls()) createWidget(c);
  for (Control* c : form.controls()) refresh(c);
  connect(&form, &Form::controlAdded, this, [this](Control* c) {
    createWidget(c);
    refresh(c);
  });
  connect(&form, &Form::controlRemoved, this, [this](Control* c) { removeWidget(c); });
}

FormBinder::~FormBinder() = default;

QWidget* FormBinder::parentWidgetFor(const Control* control) const {
  if (!control->container()) return m_root;
  QWidget* w = m_widgets.value(control->container(), nullptr).data();
  return w ? w : m_root;
}

void FormBinder::createWidget(Control* control) {
  QWidget* parent = parentWidgetFor(control);
  QWidget* w = nullptr;
  switch (control->kind()) {
    case ControlKind::MenuItem:
    case ControlKind::Timer:
      return;
    case ControlKind::Line:
    case ControlKind::Shape:
      connect(control, &Control::changed, this, [this, control] { repaintContainerOf(control); });
      return;
    case ControlKind::OptionButtonArray: {
      // The buttons of an array exclude each other: one exclusive group of
      // radio buttons, for the mouse, the keys and assistive technology alike
      // (whose toggle action checks a button without clicking it). A button
      // turned on by any of them turns its model on, which clears the others.
      auto* array = static_cast<OptionButtonArray*>(control);
      auto* group = new QButtonGroup(parent);
      for (OptionButton* item : array->items()) {
        auto* radio = new RadioWidget(parent);
        group->addButton(radio);
        connect(radio, &QRadioButton::toggled, item, [this, radio, item, array](bool on) {
          const bool withoutClick = radio->takeSetWithoutClick();
          if (!on || m_refreshing) return;
          // A button turned on without a click (assistive technology's
          // toggle) takes the click's road, then the release Space stands for;
          // a locked button keeps what its model holds, and so does every
          // button that takes no action and that neither the mouse nor the
          // keys turned on (a press or toggle over the bus).
          if ((withoutClick && !radio->isEnabled()) || refusedAction(radio, !withoutClick)) {
            refresh(array);
            return;
          }
          QPointer<OptionButton> alive(item);
          item->setValue(true);
          if (alive) refresh(alive);
          if (withoutClick && alive) actedAsSpace(radio, alive, true);
        });
        bind(item, radio);
      }
      return;
    }
    case ControlKind::CheckBox: {
      auto* box = new CheckBoxWidget(parent);
      box->setTristate(true);
      // A check box's back colour fills its whole rectangle (buttons paint on the Button role by default).
      box->setBackgroundRole(QPalette::Window);
      auto* model = static_cast<CheckBox*>(control);
      connect(box, &QCheckBox::clicked, model, [this, box, model] {
        if (refusedAction(box, true)) {
          refresh(model);
          return;
        }
        model->userToggle();
        refresh(model);
      });
      // A change without a click (assistive technology's toggle action) is a
      // click too, followed by the release that Space stands for; a locked
      // box keeps what its model holds.
      connect(box, &QCheckBox::toggled, model, [this, box, model] {
        if (!box->takeSetWithoutClick() || m_refreshing) return;
        if (!box->isEnabled() || refusedAction(box, false)) {
          refresh(model);
          return;
        }
        QPointer<CheckBox> alive(model);
        model->userToggle();
        if (alive) refresh(alive);
        if (alive) actedAsSpace(box, alive, true);
      });
      w = box;
      break;
    }
    case ControlKind::CommandButton: {
      auto* button = new QPushButton(parent);
      // A click that came through neither the mouse nor the keys (assistive
      // technology's press, a shortcut) is followed by the release Space
      // stands for, as a click with the mouse or Space is.
      connect(button, &QPushButton::clicked, control, [this, button, control] {
        const bool elsewhere = m_inputAt != button;
        if (refusedAction(button, true)) return;
        QPointer<Control> alive(control);
        control->doClick();
        if (elsewhere && alive) actedAsSpace(button, alive, true);
      });
      w = button;
      break;
    }
    case ControlKind::PictureBox:
    case ControlKind::Frame:
      w = new ContainerWidget(&m_form, control, parent);
      break;
    case ControlKind::Image:
    case ControlKind::Label:
    case ControlKind::UnicodeLabel: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      w = label;
      break;
    }
    case ControlKind::TextBox: {
      auto* model = static_cast<TextBox*>(control);
      if (model->multiLine()) {
        // Lines end with CR LF in the model and with LF on the screen.
        auto* text = new QPlainTextEdit(parent);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        connect(text, &QPlainTextEdit::textChanged, model, [this, model, text] {
          if (m_refreshing) return;
          if (text->isReadOnly() || !text->isEnabled() || takesNoAction(text)) {
            // Changed where no user may edit it (also in a widget that takes
            // no action): it shows its model's text again once the change
            // has ended.
            QMetaObject::invokeMethod(this, [this, model = QPointer<TextBox>(model)] {
              if (model) refresh(model);
            }, Qt::QueuedConnection);
            return;
          }
          QString t = text->toPlainText();
          t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
          model->userEdit(t, static_cast<int>(t.size()));
        });
        // Drops and the mouse arrive at the text's viewport: they are the text box's.
        text->viewport()->installEventFilter(this);
        m_controlOf.insert(text->viewport(), control);
        w = text;
        break;
      }
      auto* edit = new QLineEdit(parent);
      followLineEdit(edit, model, [model, edit](const QString& t) { model->userEdit(t, edit->cursorPosition()); });
      connect(edit, &QLineEdit::cursorPositionChanged, model, [model](int, int now) { model->setSelStart(now); });
      w = edit;
      break;
    }
    case ControlKind::OptionButton:
      return;  // created with its array
    case ControlKind::ComboBox: {
      auto* model = static_cast<ListControl*>(control);
      auto* combo = new ComboWidget(model, parent);
      auto* rows = new ListView(combo);
      combo->setView(rows);
      rows->installEventFilter(combo);
      // A pick from the list: the entry is selected and its text stands in the edit line.
      const auto pick = [combo, model](int i) {
        model->setListIndex(i);
        if (model->editable()) model->setText(combo->itemText(i));
      };
      connect(combo, qOverload<int>(&QComboBox::activated), model, pick);
      // An entry made current by other means (assistive technology) is a pick
      // too, but in a box that takes no action or is disabled.
      connect(combo, &QComboBox::currentIndexChanged, model, [this, combo, model, pick](int i) {
        if (m_refreshing || i == model->listIndex()) return;
        if (takesNoAction(combo) || !combo->isEnabled())
          refreshLater(model);
        else
          pick(i);
      });
      // A row of the list selected by neither the mouse nor the keys
      // (assistive technology's Toggle of an entry, its row selection) is
      // picked as a click on it picks it, whether the list is open or not.
      // The mouse and the keys only move the highlight over the open list,
      // and the box itself selects its current entry there.
      connect(rows->selectionModel(), &QItemSelectionModel::selectionChanged, model,
              [this, combo, rows, model, pick] {
                if (m_refreshing || rows->takingInput() || combo->showingPopup()) return;
                const QModelIndexList chosen = rows->selectionModel()->selectedRows(combo->modelColumn());
                if (chosen.size() != 1 || chosen.front().row() == combo->entry()) return;
                if (takesNoAction(combo) || !combo->isEnabled()) {
                  refreshLater(model);
                  return;
                }
                const int row = chosen.front().row();
                if (rows->isVisible()) combo->hidePopup();
                pick(row);
              });
      w = combo;
      break;
    }
    case ControlKind::ListBox: {
      auto* list = new ListWidget(parent);
      list->setUniformItemSizes(true);
      auto* model = static_cast<ListControl*>(control);
      connect(list, &QListWidget::currentRowChanged, model, [this, list, model](int i) {
        // Made current by another road in a list that takes no action: the
        // list shows its model's row again.
        if (!list->takingInput() && takesNoAction(list))
          refreshLater(model);
        else
          model->setListIndex(i);
      });
      connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, model, [this, list, model] {
        if (m_refreshing) return;
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        const int row = rows.size() == 1 ? rows.front().row() : -1;
        if (list->takingInput()) {
          // The mouse and the keys make a row current before they select
          // it. A press whose handlers let events run selects its row
          // after them: the list shows the model's row again.
          if (row >= 0 && row != model->listIndex()) showModelRowLater(list, model);
        } else if (row >= 0 && row != list->currentRow()) {
          // Selected by another road (assistive technology's selection,
          // which leaves the current row alone): the row becomes current,
          // as a click makes it.
          if (list->isEnabled() && !takesNoAction(list))
            list->setCurrentRow(row);
          else
            refresh(model);
        } else if (rows.isEmpty() && model->listIndex() >= 0) {
          // Emptied by another road, which may select a row right after.
          showModelRowLater(list, model);
        }
      });
      connect(model, &ListControl::scrollRequested, list, [list](int i) {
        if (QListWidgetItem* item = list->item(i)) list->scrollToItem(item);
      });
      w = list;
      break;
    }
    case ControlKind::SizeGrip:
      w = new Shangle(parent);
      break;
    case ControlKind::ListView: {
      auto* tree = new TreeWidget(parent);
      tree->setRootIsDecorated(false);
      tree->setUniformRowHeights(true);
      tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
      tree->setAllColumnsShowFocus(true);
      auto* model = static_cast<ListControl*>(control);
      connect(tree, &QTreeWidget::itemSelectionChanged, model, [this, tree, model] {
        if (takesNoAction(tree)) {
          refreshLater(model);
          return;
        }
        QVector<bool> selected(tree->topLevelItemCount(), false);
        for (const QModelIndex& index : tree->selectionModel()->selectedRows()) selected[index.row()] = true;
        model->setSelection(selected);
      });
      // Selected or deselected by another road than the mouse and the keys
      // (assistive technology's row selection or Toggle, which add a row to
      // the selection or take one from it, as a Ctrl+click does): a row added
      // becomes current as under the click, and the list's Click runs once
      // the selection has settled, as after a click, so that what the list
      // shows selected is what its handlers take.
      connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, model,
              [this, tree, model](const QItemSelection& added) {
                if (m_refreshing || tree->takingInput() || takesNoAction(tree)) return;
                if (!added.isEmpty())
                  tree->selectionModel()->setCurrentIndex(added.indexes().front(), QItemSelectionModel::NoUpdate);
                clickLater(model);
              });
      connect(model, &ListControl::scrollRequested, tree, [tree](int i) {
        if (QTreeWidgetItem* item = tree->topLevelItem(i)) tree->scrollToItem(item);
      });
      // A click anywhere in the list (also on its empty part) is the list's
      // Click, once the list has settled its selection for it.
      tree->viewport()->installEventFilter(this);
      m_listViewOf.insert(tree->viewport(), model);
      w = tree;
      break;
    }
  }
  if (w) bind(control, w);
}

void FormBinder::showModelRowLater(QListWidget* list, ListControl* model) {
  QMetaObject::invokeMethod(this, [this, list = QPointer<QListWidget>(list), model = QPointer<ListControl>(model)] {
    if (!list || !model) return;
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    const int shown = rows.size() == 1 ? rows.front().row() : -1;
    if (shown != model->listIndex()) refresh(model);
  }, Qt::QueuedConnection);
}

void FormBinder::clickLater(Control* control) {
  if (m_clicksDue.contains(control)) return;
  m_clicksDue.insert(control);
  QMetaObject::invokeMethod(this, [this, control = QPointer<Control>(control)] {
    if (!control) return;
    m_clicksDue.remove(control);
    if (!takesNoAction(m_widgets.value(control, nullptr))) control->doClick();
  }, Qt::QueuedConnection);
}

void FormBinder::refreshLater(Control* control) {
  QMetaObject::invokeMethod(this, [this, control = QPointer<Control>(control)] {
    if (control) refresh(control);
  }, Qt::QueuedConnection);
}

bool FormBinder::refusedAction(const QWidget* widget, bool clicked) const {
  if (m_inputAt == widget) return false;
  return takesNoAction(widget) || (clicked && m_refusedPresses.contains(widget));
}

void FormBinder::followLineEdit(QLineEdit* edit, Control* control, std::function<void(const QString&)> edited) {
  // A line tells assistive technology where its caret stands whenever the
  // caret moves, and the first time also when it stays where it stood: in a
  // line whose text was never set (an empty field) that first time is the
  // moment it takes the focus, and a caret event told before the focus makes
  // a screen reader enter the field without a word. Placed once here, the
  // caret is told then only when it moves, as in a field that shows a text.
  edit->setCursorPosition(edit->cursorPosition());
  // Set by textEdited for the textChanged that follows it at once.
  auto typed = std::make_shared<bool>(false);
  connect(edit, &QLineEdit::textEdited, control, [typed, edited](const QString& t) {
    *typed = true;
    edited(t);
  });
  connect(edit, &QLineEdit::textChanged, control, [this, typed, edit, control, edited](const QString& t) {
    if (std::exchange(*typed, false) || m_refreshing) return;
    if (edit->isReadOnly() || !edit->isEnabled() || takesNoAction(edit)) {
      refresh(control);
      return;
    }
    auto* box = qobject_cast<TextBox*>(control);
    if (!box || m_form.activeControl() == box) {
      edited(t);
      return;
    }
    // Set in a text box that the user is not in: the road of a user who goes
    // into the field, puts the text there and goes back, so that the field
    // commits it as it is left. The keyboard focus stays where it was.
    const QPointer<QWidget> focused = m_root->window()->focusWidget();
    const QPointer<Control> before = m_form.activeControl();
    const QPointer<TextBox> alive(box);
    m_form.focusTo(box);
    if (alive) edited(t);
    if (alive && m_form.activeControl() == alive) m_form.focusTo(before);
    keepKeyboardFocus(focused);
  });
}

namespace {

// A list box lays its rows out as rows of one size, so that a list of tens of
// thousands of rows is laid out at once: the size of its widest row (its
// first and last rows carry it), so that the horizontal scroll bar reaches
// the end of every row. The widest row is one of the rows with the most
// characters.
void sizeListRows(QListWidget* list) {
  const int count = list->count();
  if (count == 0) return;
  list->item(0)->setSizeHint(QSize());
  list->item(count - 1)->setSizeHint(QSize());
  constexpr int kCandidates = 256;
  QVector<int> rows(count);
  std::iota(rows.begin(), rows.end(), 0);
  const int candidates = std::min(count, kCandidates);
  std::partial_sort(rows.begin(), rows.begin() + candidates, rows.end(), [list](int a, int b) {
    return list->item(a)->text().size() > list->item(b)->text().size();
  });
  const QFontMetrics metrics(list->font());
  int widestRow = rows[0];
  int widest = -1;
  for (int i = 0; i < candidates; ++i) {
    const int width = metrics.horizontalAdvance(list->item(rows[i])->text());
    if (width > widest) {
      widest = width;
      widestRow = rows[i];
    }
  }
  const QSize size = list->sizeHintForIndex(list->model()->index(widestRow, 0));
  list->item(0)->setSizeHint(size);
  list->item(count - 1)->setSizeHint(size);
  // The rows' size is taken afresh.
  list->setUniformItemSizes(false);
  list->setUniformItemSizes(true);
  list->doItemsLayout();
}

}  // namespace

void FormBinder::bind(Control* control, QWidget* widget) {
  widget->setObjectName(control->index() >= 0 ? control->name() + QStringLiteral("(%1)").arg(control->index())
                                                : control->name());
  m_widgets.insert(control, widget);
  m_controlOf.insert(widget, control);
  widget->setProperty("ostrevinFocusPolicy", static_cast<int>(widget->focusPolicy()));
  // A press or release belongs to the control under the mouse alone; the
  // containers around it do not see it as well.
  widget->setAttribute(Qt::WA_NoMousePropagation);
  widget->installEventFilter(this);
  connect(control, &Control::changed, this, [this, control] { refresh(control); });
  // A press is judged as it is made, whatever road made it (its click may
  // land later: refusedAction).
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    connect(button, &QAbstractButton::pressed, this, [this, button] {
      if (takesNoAction(button))
        m_refusedPresses.insert(button);
      else
        m_refusedPresses.remove(button);
    });
  // Assistive technology's press or menu request on a picture, label or image
  // that acts as a button takes the road of its keys.
  setAccessibleActionRoad(widget, [binder = QPointer<FormBinder>(this), widget = QPointer<QWidget>(widget),
                                   control = QPointer<Control>(control)](const QString& action) {
    if (!binder || !widget || !control) return;
    if (action == QAccessibleActionInterface::showMenuAction())
      binder->actedAsContextKey(widget, control);
    else
      binder->actedAsSpace(widget, control, false);
  });
  connect(control, &Control::focusRequested, widget, [this, widget] { focusByProgram(widget); });
}

void FormBinder::removeWidget(Control* control) {
  m_labelsOf.remove(control);
  m_followedLabels.remove(control);
  if (QWidget* w = m_widgets.take(control)) {
    m_controlOf.remove(w);
    m_refusedPresses.remove(w);
    if (auto* text = qobject_cast<QPlainTextEdit*>(w)) m_controlOf.remove(text->viewport());
    if (m_pressed == control) m_pressed = nullptr;
    w->deleteLater();
    w->hide();
  }
  repaintContainerOf(control);
}

void FormBinder::repaintContainerOf(const Control* control) {
  QWidget* w = control->container() ? m_widgets.value(control->container(), nullptr).data() : m_root;
  if (w) w->update();
}

void FormBinder::refresh(Control* control) {
  if (auto* array = qobject_cast<OptionButtonArray*>(control)) {
    for (OptionButton* item : array->items()) refresh(item);
    return;
  }
  QWidget* w = m_widgets.value(control, nullptr);
  if (!w) return;
  const QSignalBlocker block(w);
  // What the widget's parts (a list's selection, a combo box's edit line)
  // report while it follows its model is no user's action.
  const QScopedValueRollback<bool> following(m_refreshing, true);
  w->setGeometry(pixelRect(control));
  w->setEnabled(control->enabled());
  refreshFocusPolicy(control, w);
  // A control that is disabled itself takes no mouse input: a press or click
  // over it goes to what lies beneath, its picture box or frame (whose handlers
  // may answer it). Containers keep theirs, so that their controls stay covered.
  if (control->kind() != ControlKind::PictureBox && control->kind() != ControlKind::Frame)
    w->setAttribute(Qt::WA_TransparentForMouseEvents, !control->enabled());
  w->setAcceptDrops(control->oleDropMode());
  w->setToolTip(control->toolTipText());
  w->setFont(fontFor(control));
  QPalette pal = w->palette();
  const QColor fore = toQColor(control->foreColor());
  const QColor back = toQColor(control->backColor());
  // A control that is disabled itself shows its text in the style's disabled
  // colour, so that a user sees it takes no input; one that is only inside a
  // disabled frame (the window locked during a run) keeps its own colours.
  const QPalette styleDefaults = QApplication::palette(w);
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
    pal.setColor(QPalette::Active, role, fore);
    pal.setColor(QPalette::Inactive, role, fore);
    pal.setColor(QPalette::Disabled, role, control->enabled() ? fore : styleDefaults.color(QPalette::Disabled, role));
  }
  pal.setColor(QPalette::Window, back);
  if (control->kind() == ControlKind::TextBox || control->kind() == ControlKind::ListBox ||
      control->kind() == ControlKind::ComboBox || control->kind() == ControlKind::ListView)
    pal.setColor(QPalette::Base, back);
  w->setPalette(pal);

  switch (control->kind()) {
    case ControlKind::CheckBox: {
      auto* box = static_cast<QCheckBox*>(w);
      box->setText(control->caption());
      const int v = static_cast<CheckBox*>(control)->value();
      box->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
      box->setAutoFillBackground(true);
      break;
    }
    case ControlKind::CommandButton:
      static_cast<QPushButton*>(w)->setText(control->caption());
      break;
    case ControlKind::OptionButton: {
      auto* radio = static_cast<QRadioButton*>(w);
      radio->setText(control->caption());
      const bool on = static_cast<OptionButton*>(control)->value();
      if (radio->isChecked() != on) {
        // The model may have none of its buttons on, which an exclusive group
        // refuses; each button follows its own model, the others are left
        // to theirs.
        QButtonGroup* group = radio->group();
        if (group) group->setExclusive(false);
        radio->setChecked(on);
        if (group) group->setExclusive(true);
      }
      break;
    }
    case ControlKind::Label:
    case ControlKind::UnicodeLabel: {
      auto* label = static_cast<QLabel*>(w);
      auto* model = static_cast<Label*>(control);
      label->setText(control->caption());
      label->setWordWrap(model->wordWrap());
      label->setAlignment((model->alignment() == Label::AlignRight    ? Qt::AlignRight
                           : model->alignment() == Label::AlignCenter ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft) |
                          Qt::AlignTop);
      label->setAutoFillBackground(model->backStyleOpaque());
      break;
    }
    case ControlKind::Image: {
      auto* label = static_cast<QLabel*>(w);
      auto* model = static_cast<Image*>(control);
      QPixmap pix(model->picture());
      label->setScaledContents(model->stretch());
      label->setPixmap(pix);
      break;
    }
    case ControlKind::PictureBox: {
      auto* model = static_cast<PictureBox*>(control);
      w->setAutoFillBackground(true);
      if (!model->picture().isEmpty()) {
        QPalette p = w->palette();
        p.setBrush(QPalette::Window, QPixmap(model->picture()));
        w->setPalette(p);
      }
      w->update();
      break;
    }
    case ControlKind::Frame:
      w->setAutoFillBackground(true);
      w->update();
      break;
    case ControlKind::TextBox: {
      auto* model = static_cast<TextBox*>(control);
      if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
        text->setReadOnly(model->locked());
        text->viewport()->setAcceptDrops(control->oleDropMode());
        QString shown = model->text();
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (text->toPlainText() != shown) text->setPlainText(shown);
        break;
      }
      auto* edit = static_cast<QLineEdit*>(w);
      // Setting the length limit sets the text again (the caret goes to its
      // end): only a changed limit is set, and before the text and the caret.
      const int limit = model->maxLength() > 0 ? model->maxLength() : 32767;
      if (edit->maxLength() != limit) edit->setMaxLength(limit);
      edit->setReadOnly(model->locked());
      if (edit->text() != model->text()) edit->setText(model->text());
      if (edit->cursorPosition() != model->selStart()) edit->setCursorPosition(model->selStart());
      break;
    }
    case ControlKind::ComboBox: {
      auto* combo = static_cast<QComboBox*>(w);
      auto* model = static_cast<ListControl*>(control);
      QStringList current;
      for (int i = 0; i < combo->count(); ++i) current << combo->itemText(i);
      if (current != model->list()) {
        combo->clear();
        combo->addItems(model->list());
      }
      if (combo->isEditable() != model->editable()) {
        combo->setEditable(model->editable());
        if (QLineEdit* edit = combo->lineEdit()) {
          // Typed text goes to the model; nothing completes it or adds it to the list.
          combo->setCompleter(nullptr);
          combo->setInsertPolicy(QComboBox::NoInsert);
          followLineEdit(edit, model, [combo, model](const QString& t) {
            // The box puts the text of the entry it makes current into its
            // line before it tells of the new entry: that is the pick itself
            // (a click on the open list, the arrows on the closed box, Enter
            // on the list), not typed text, and the entry is taken with its
            // text. Otherwise the text is what the user typed or put there.
            const int shown = combo->currentIndex();
            if (shown >= 0 && shown != model->listIndex() && t == combo->itemText(shown)) model->setListIndex(shown);
            model->setText(t);
          });
        }
      }
      // The box stands on its model's entry, the one its text shows. Setting
      // the entry puts its text into the line, also when it is the entry
      // shown already: it is set only when it changed, so that text typed
      // over it stays as typed (and its caret where it stands); and where the
      // line shows typed text that is none of the entries, the box stays
      // where it was (setting none would empty the line, its caret and its
      // undo steps with it): its keys and its list step from its model's
      // entry all the same.
      const int entry = model->listIndex();
      QLineEdit* line = combo->lineEdit();
      const bool typed = entry < 0 && line && !line->text().isEmpty() && line->text() == model->text();
      if (combo->currentIndex() != entry && !typed) combo->setCurrentIndex(entry);
      if (combo->isEditable() && combo->currentText() != model->text()) combo->setEditText(model->text());
      break;
    }
    case ControlKind::ListBox: {
      auto* list = static_cast<QListWidget*>(w);
      auto* model = static_cast<ListControl*>(control);
      // The rows are made again only when they changed, in one step.
      const QVariant revision = list->property("ostrevinItemsRevision");
      const bool rowsChanged = !revision.isValid() || revision.toULongLong() != model->itemsRevision();
      if (rowsChanged) {
        list->clear();
        list->addItems(model->list());
        list->setProperty("ostrevinItemsRevision", QVariant::fromValue(model->itemsRevision()));
      }
      if (rowsChanged || list->property("ostrevinRowFont").value<QFont>() != list->font()) {
        sizeListRows(list);
        list->setProperty("ostrevinRowFont", list->font());
      }
      list->setCurrentRow(model->listIndex());
      break;
    }
    case ControlKind::ListView: {
      auto* tree = static_cast<QTreeWidget*>(w);
      auto* model = static_cast<ListControl*>(control);
      const QStringList& headers = model->columnHeaders();
      tree->setColumnCount(std::max<int>(2, static_cast<int>(headers.size())));
      tree->setHeaderLabels(headers);
      for (int c = 0; c < tree->columnCount(); ++c)
        if (model->columnWidth(c) > 0) tree->header()->resizeSection(c, twipsToPixels(model->columnWidth(c)));
      // The rows are made again only when they changed, in one step; the
      // selection follows the model's.
      const QVariant revision = tree->property("ostrevinItemsRevision");
      if (!revision.isValid() || revision.toULongLong() != model->itemsRevision()) {
        tree->clear();
        QList<QTreeWidgetItem*> items;
        items.reserve(model->listCount());
        for (int i = 0; i < model->listCount(); ++i)
          items << new QTreeWidgetItem(QStringList{model->item(i), model->subItem(i, 1)});
        tree->addTopLevelItems(items);
        tree->setProperty("ostrevinItemsRevision", QVariant::fromValue(model->itemsRevision()));
      }
      QItemSelection selection;
      QVector<bool> wanted(model->listCount(), false);
      for (int i = 0; i < model->listCount(); ++i) {
        if (!model->selected(i)) continue;
        int last = i;
        while (last + 1 < model->listCount() && model->selected(last + 1)) ++last;
        selection.select(tree->model()->index(i, 0), tree->model()->index(last, tree->columnCount() - 1));
        std::fill(wanted.begin() + i, wanted.begin() + last + 1, true);
        i = last;
      }
      QVector<bool> shown(model->listCount(), false);
      for (const QModelIndex& index : tree->selectionModel()->selectedRows())
        if (index.row() < shown.size()) shown[index.row()] = true;
      if (shown != wanted) {
        tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        // Rows the program selected (those chosen again once the list was
        // made anew, Ctrl+A) take the current row with them unless it is
        // one of them: the keys start from a row the user sees selected
        // (Space on it keeps it the one row chosen), not from the first row,
        // which the list makes current as it takes the focus.
        const QModelIndex current = tree->currentIndex();
        if (!selection.isEmpty() && !(current.isValid() && wanted.value(current.row())))
          tree->selectionModel()->setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
      }
      break;
    }
    default:
      break;
  }

  restack(w);
  w->setVisible(control->visible());
  refreshAccessibility(control, w);
}

// Stacking among siblings follows the models' order. A widget that moves in
// the stack is painted again, so only widgets out of that order move: the one
// whose order changed (brought to the front, sent to the back) takes its
// place alone, and the others stay where they are.
void FormBinder::restack(QWidget* w) {
  QWidget* parent = w->parentWidget();
  if (!parent) return;
  // The bound siblings as they stand now, from the bottom up.
  QVector<QPair<int, QWidget*>> siblings;
  for (QObject* o : parent->children())
    if (auto* sw = qobject_cast<QWidget*>(o))
      if (Control* c = m_controlOf.value(sw, nullptr)) siblings.push_back({c->zOrder(), sw});
  const auto lower = [](const QPair<int, QWidget*>& a, const QPair<int, QWidget*>& b) { return a.first < b.first; };
  if (std::is_sorted(siblings.cbegin(), siblings.cend(), lower)) return;

  QVector<QPair<int, QWidget*>> others;
  int order = 0;
  for (const auto& s : std::as_const(siblings)) {
    if (s.second == w)
      order = s.first;
    else
      others.push_back(s);
  }
  if (others.size() < siblings.size() && std::is_sorted(others.cbegin(), others.cend(), lower)) {
    const auto above = std::find_if(others.cbegin(), others.cend(), [order](const auto& s) { return s.first > order; });
    if (above == others.cend())
      w->raise();
    else
      w->stackUnder(above->second);
    return;
  }
  std::stable_sort(siblings.begin(), siblings.end(), lower);
  for (const auto& s : std::as_const(siblings)) s.second->raise();
}

bool FormBinder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress)
    if (auto* combo = dynamic_cast<ComboWidget*>(watched); combo && combo->keyWasTheLists(static_cast<QKeyEvent*>(event)))
      return true;
  if (event->type() == QEvent::MouseButtonRelease) {
    if (ListControl* list = m_listViewOf.value(watched, nullptr)) {
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && static_cast<QWidget*>(watched)->isEnabled())
        QMetaObject::invokeMethod(list, &Control::doClick, Qt::QueuedConnection);
      return QObject::eventFilter(watched, event);
    }
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      Control* c = m_controlOf.value(watched, nullptr);
      if (!c && watched == m_root) {
        // The window's own client area: a left press and release over it is its Click.
        auto* me = static_cast<QMouseEvent*>(event);
        const bool left = me->button() == Qt::LeftButton;
        if (event->type() == QEvent::MouseButtonPress) {
          m_rootPressed = left;
        } else if (event->type() == QEvent::MouseButtonRelease) {
          const bool click = left && m_rootPressed && m_root->rect().contains(me->position().toPoint());
          m_rootPressed = false;
          if (click) Q_EMIT m_form.click();
        }
        break;
      }
      if (!c) break;
      auto* me = static_cast<QMouseEvent*>(event);
      auto* widget = static_cast<QWidget*>(watched);
      // A disabled control, or one inside a disabled frame (the locked window
      // during a run), takes no mouse input: Qt still shows such events to
      // event filters, so they stop here.
      if (!widget->isEnabled()) break;
      const int button = vbButton(me->button());
      const int shift = vbShift(me->modifiers());
      const int x = pixelsToTwips(static_cast<int>(me->position().x()));
      const int y = pixelsToTwips(static_cast<int>(me->position().y()));
      // Labels, images, picture boxes and frames raise Click for a left
      // press and release over them, after the release itself.
      const bool clickable = c->kind() == ControlKind::Label || c->kind() == ControlKind::UnicodeLabel ||
                             c->kind() == ControlKind::Image || c->kind() == ControlKind::PictureBox ||
                             c->kind() == ControlKind::Frame;
      if (event->type() == QEvent::MouseButtonPress) {
        m_pressed = clickable && button == 1 ? c : nullptr;
        Q_EMIT c->mouseDown(button, shift, x, y);
      } else if (event->type() == QEvent::MouseButtonRelease) {
        // A check box or option button takes the release first (its value
        // changes and Click runs), so that MouseUp sees the new value.
        // A button takes it after its MouseUp, still as the mouse's release
        // (its click is no other road's).
        bool handled = false;
        if (c->kind() == ControlKind::CheckBox || c->kind() == ControlKind::OptionButton) {
          deliverInput(widget, event);
          handled = true;
        }
        const bool click = clickable && button == 1 && m_pressed == c && widget->rect().contains(me->position().toPoint());
        m_pressed = nullptr;
        QPointer<Control> alive(c);
        QPointer<QWidget> target(widget);
        Q_EMIT c->mouseUp(button, shift, x, y);
        if (click && alive) c->doClick();
        if (c->kind() == ControlKind::CommandButton && target) {
          deliverInput(target, event);
          handled = true;
        }
        if (handled) return true;
      } else {
        Q_EMIT c->dblClick();
      }
      break;
    }
    case QEvent::Show:
      keyboardEvent(watched, event);
      refreshParked(watched);
      break;
    case QEvent::Move:
    case QEvent::Resize:
      refreshParked(watched);
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
      // A control that takes drops takes any data; its handler decides what
      // it can use. A disabled one (also inside a disabled frame) takes none.
      Control* c = m_controlOf.value(watched, nullptr);
      if (!c || !c->oleDropMode()) break;
      auto* de = static_cast<QDropEvent*>(event);
      if (!static_cast<QWidget*>(watched)->isEnabled()) {
        de->ignore();
        return true;
      }
      de->acceptProposedAction();
      if (event->type() == QEvent::Drop) Q_EMIT c->oleDragDrop(de->mimeData());
      return true;
    }
    case QEvent::Hide:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
    case QEvent::FocusIn:
    case QEvent::ContextMenu:
      if (keyboardEvent(watched, event)) return true;
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// Menu captions mark their access keys with "&", as Qt's do: they are used as they are.
void FormBinder::buildMenuBar(QMenuBar* bar, const QVector<MenuItem*>& topMenus) {
  for (MenuItem* top : topMenus) {
    QMenu* menu = bar->addMenu(top->caption());
    menu->setObjectName(top->name());
    m_menus.insert(top, menu);
    m_actions.insert(top, menu->menuAction());
    setAccessibleMenuItem(menu->menuAction());
    addMenuItems(menu, top);
    connect(top, &Control::changed, this, [this, top] { refreshAction(top); });
    refreshAction(top);
  }
}

void FormBinder::addMenuItems(QMenu* menu, MenuItem* parentItem) {
  for (MenuItem* item : parentItem->items()) {
    QAction* action = nullptr;
    if (item->isSeparator()) {
      action = menu->addSeparator();
    } else if (!item->items().isEmpty()) {
      QMenu* sub = menu->addMenu(item->caption());
      sub->setObjectName(item->name());
      m_menus.insert(item, sub);
      action = sub->menuAction();
      addMenuItems(sub, item);
    } else {
      action = menu->addAction(item->caption());
      // An item out of reach (hidden or disabled, or in a menu that is: the
      // menus a run hides) takes no action, whatever road triggered it, nor
      // does one that takes none (takesNoAction: its window covered by a
      // modal window or a pop-up).
      connect(action, &QAction::triggered, item, [this, item, action] {
        refreshAction(item);
        if (item->withinReach() && !takesNoAction(action)) item->doClick();
      });
    }
    action->setObjectName(item->name());
    setAccessibleMenuItem(action);
    m_actions.insert(item, action);
    connect(item, &Control::changed, this, [this, item] { refreshAction(item); });
    refreshAction(item);
  }
}

void FormBinder::refreshAction(MenuItem* item) {
  QAction* action = m_actions.value(item, nullptr);
  if (!action) return;
  const QSignalBlocker block(action);
  if (!item->isSeparator()) action->setText(item->caption());
  if (item->checked()) action->setCheckable(true);
  action->setChecked(item->checked());
  action->setIcon(item->picture().isEmpty() ? QIcon() : QIcon(item->picture()));
  action->setEnabled(item->enabled());
  action->setVisible(item->visible());
  // A menu that goes out of reach while it is open (a run hides the menu
  // bar) closes.
  if (QMenu* menu = m_menus.value(item, nullptr); menu && menu->isVisible() && !item->withinReach()) menu->hide();
}

}  // namespace ostrevin::platform
