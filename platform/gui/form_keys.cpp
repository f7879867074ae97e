// The keyboard, focus and accessibility rules of FormBinder (see form_keys.h).
#include "platform/gui/form_keys.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

#include "platform/gui/accessible_windows.h"
#include "platform/gui/form_binder.h"

namespace ostrevin::platform {

using namespace ostrevin::forms;

int vbShift(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

namespace {

// The line edit of an editable combo box, or nullptr.
QLineEdit* comboEdit(QObject* widget) {
  auto* combo = qobject_cast<QComboBox*>(widget);
  return combo && combo->isEditable() ? combo->lineEdit() : nullptr;
}

bool takesFocusByItself(ControlKind kind) { return Control::Takes_Focus_By_Itself(kind); }

// The key alone, with no modifier (a key of the number pad counts as the key).
bool plainKey(const QKeyEvent* key, Qt::Key which) {
  return key->key() == which && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The key that asks for a context menu: the menu key, or Shift+F10.
bool isContextKey(const QKeyEvent* key) {
  return plainKey(key, Qt::Key_Menu) ||
         (key->key() == Qt::Key_F10 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier);
}

bool isEnterKey(const QKeyEvent* key) { return plainKey(key, Qt::Key_Return) || plainKey(key, Qt::Key_Enter); }

// A frame with a caption or a border is one place for the reader: Tab visits
// it whole. Other containers (borderless frames and picture boxes) only hold
// their controls where they are.
bool framedUnit(const Control* c) {
  const auto* frame = qobject_cast<const Frame*>(c);
  return frame && (!frame->caption().isEmpty() || frame->borderStyle());
}

// The places of one frame in reading order: split into bands top to bottom
// where no place crosses the gap between them, each band into columns left
// to right in the same way, and so on; places that lie over one another
// (a box and the arrow at its end) go by their top, then their left.
template <typename Place, typename RectOf>
void readingOrder(QVector<Place>& places, RectOf rectOf) {
  if (places.size() < 2) return;
  for (const bool bands : {true, false}) {
    std::stable_sort(places.begin(), places.end(), [&](const Place& a, const Place& b) {
      return bands ? rectOf(a).top() < rectOf(b).top() : rectOf(a).left() < rectOf(b).left();
    });
    QVector<QVector<Place>> groups;
    int edge = 0;
    for (const Place& p : places) {
      const QRect r = rectOf(p);
      const int start = bands ? r.top() : r.left();
      const int end = bands ? r.top() + r.height() : r.left() + r.width();
      if (groups.isEmpty() || start >= edge) {
        groups.push_back({p});
        edge = end;
      } else {
        groups.last().push_back(p);
        edge = std::max(edge, end);
      }
    }
    if (groups.size() < 2) continue;
    places.clear();
    for (QVector<Place>& g : groups) {
      readingOrder(g, rectOf);
      places += g;
    }
    return;
  }
  std::stable_sort(places.begin(), places.end(), [&](const Place& a, const Place& b) {
    const QRect ra = rectOf(a), rb = rectOf(b);
    return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
  });
}

// The focus policy a control's model gives its widget: a Tab stop takes the
// focus from the keyboard; a picture, label or image that is one only from
// the keyboard (a click on it does not move the focus). Qt changes a widget's
// policy by itself (an option button that takes the focus takes Tab focus
// from the other buttons of its group), so the Tab order asks this, not the
// widget.
Qt::FocusPolicy modelFocusPolicy(const Control* control, const QWidget* w) {
  const bool byItself = takesFocusByItself(control->kind());
  const auto ownPolicy = static_cast<Qt::FocusPolicy>(w->property("ostrevinFocusPolicy").toInt());
  return byItself ? (control->tabStop() ? ownPolicy : Qt::ClickFocus)
                  : (control->tabStop() ? Qt::TabFocus : Qt::NoFocus);
}

}  // namespace

void FormBinder::refreshFocusPolicy(Control* control, QWidget* w) {
  const Qt::FocusPolicy policy = modelFocusPolicy(control, w);
  if (w->focusPolicy() != policy) w->setFocusPolicy(policy);
}

// ---- What assistive technology is told ----

namespace {

QAccessible::Role roleOf(const Control* control) {
  switch (control->accessibleRole()) {
    case Control::Accessible_Role::Button: return QAccessible::Button;
    case Control::Accessible_Role::MenuButton: return QAccessible::ButtonMenu;
    case Control::Accessible_Role::DropDownButton: return QAccessible::ButtonDropDown;
    case Control::Accessible_Role::ProgressBar: return QAccessible::ProgressBar;
    case Control::Accessible_Role::ByKind: break;
  }
  // A picture, label or image that is a Tab stop acts as a button: Space and
  // Enter click it. Other controls keep the role Qt gives their widget.
  switch (control->kind()) {
    case ControlKind::PictureBox:
    case ControlKind::Image:
    case ControlKind::Label:
    case ControlKind::UnicodeLabel:
      return control->tabStop() ? QAccessible::Button : QAccessible::NoRole;
    default:
      return QAccessible::NoRole;
  }
}

// A control on which Enter is a click: a button, or a picture, label or image
// that acts as one.
bool entersAsClick(const Control* control) {
  return control->kind() == ControlKind::CommandButton || roleOf(control) == QAccessible::Button;
}

// The part of the widget that shows: its rectangle cut by every container up
// to its window and by the window.
bool showsInWindow(const QWidget* widget) {
  const QWidget* window = widget->window();
  QRect r(widget->mapTo(window, QPoint(0, 0)), widget->size());
  for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
    r &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
  return !(r & window->rect()).isEmpty();
}

// The percentage a progress caption shows ("45%"), or -1.
int shownPercentage(const QString& caption) {
  if (!caption.endsWith(QLatin1Char('%'))) return -1;
  bool ok = false;
  const int value = caption.chopped(1).trimmed().toInt(&ok);
  return ok ? value : -1;
}

}  // namespace

void FormBinder::refreshAccessibility(Control* control, QWidget* w) {
  // The name: the caption of the label beside it, else its own name; a
  // control that shows a caption of its own is named by it (Qt reads it).
  const Control* label = control->nameLabel();
  const QString name = label ? label->caption().trimmed() : control->accessibleName();
  if (w->accessibleName() != name) w->setAccessibleName(name);
  // An editable combo box's edit line, which holds the focus, is named alike.
  if (QLineEdit* edit = comboEdit(w); edit && edit->accessibleName() != name) edit->setAccessibleName(name);
  // The labels' captions may change (a folder box's count of files done, its
  // folder, its fault): every control they name or describe is told afresh.
  QVector<const Control*> labels = control->descriptionLabels();
  if (label) labels.prepend(label);
  m_labelsOf.insert(control, labels);
  for (const Control* followed : std::as_const(labels)) {
    if (m_followedLabels.contains(followed)) continue;
    m_followedLabels.insert(followed);
    connect(followed, &Control::changed, this, [this, followed] {
      for (auto it = m_labelsOf.cbegin(); it != m_labelsOf.cend(); ++it)
        if (it.value().contains(followed))
          if (QWidget* told = m_widgets.value(it.key(), nullptr))
            refreshAccessibility(const_cast<Control*>(it.key()), told);
    });
  }
  const QAccessible::Role role = roleOf(control);
  setAccessibleControlRole(w, role);
  // The description: its own, then what the labels that describe it show.
  QStringList described;
  if (!control->accessibleDescription().isEmpty()) described << control->accessibleDescription();
  for (const Control* describing : control->descriptionLabels())
    if (describing->visible() && !describing->caption().trimmed().isEmpty()) described << describing->caption().trimmed();
  const QString description = described.join(QStringLiteral(", "));
  if (role != QAccessible::ProgressBar && w->accessibleDescription() != description)
    w->setAccessibleDescription(description);
  if (role == QAccessible::ProgressBar) {
    // Its value is the percentage it shows; an end state ("FINISHED",
    // "INTERRUPTED") keeps the last one and is told as its value text and as
    // its description; hidden (reset for the next run) it starts at 0.
    const bool shows = control->visible();
    const int percentage = shownPercentage(control->caption());
    setAccessibleProgress(w, shows ? percentage : 0, shows ? control->caption() : QString(),
                          shows && percentage < 0 ? control->caption() : QString());
  }
}

void FormBinder::refreshParked(QObject* watched) {
  auto* from = qobject_cast<QWidget*>(watched);
  if (!from || !from->isVisible()) return;
  const auto check = [this](QWidget* w) {
    if (m_controlOf.contains(w) && !w->isWindow()) setAccessibleParked(w, !showsInWindow(w));
  };
  check(from);
  for (QWidget* w : from->findChildren<QWidget*>()) check(w);
}

bool FormBinder::keyboardEvent(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      // The window sees a key before its controls; the key is handled once, at
      // the widget of this window that has the focus (or the window when none
      // has it), and not again as it travels up to the window.
      QWidget* focus = m_root->window()->focusWidget();
      if (focus ? watched != focus : watched != m_root->window()) break;
      // Whatever its handlers did with the focus, the keys stay where they
      // were (a handler's focus for the hidden button is the model's alone).
      const auto stay = qScopeGuard([binder = QPointer<FormBinder>(this)] {
        if (binder) binder->followKeyboard();
      });
      auto* ke = static_cast<QKeyEvent*>(event);
      m_keysDown.insert(ke->key());
      // Tab and Shift+Tab only move the focus (focusNextPrevChild): no
      // handler sees them as a key or a typed character.
      if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) &&
          !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        break;
      int key = ke->key();
      const int shift = vbShift(ke->modifiers());
      // Enter on a button, or on a picture, label or image that acts as one,
      // is that control's click: the window does not take it as its own (a
      // dialog's Enter is its Done while the focus is on no button).
      if (QPointer<Control> own = m_controlOf.value(watched, nullptr); own && isEnterKey(ke) && entersAsClick(own)) {
        Q_EMIT own->keyDown(key, shift);
        if (own) keyPressActsAsMouse(static_cast<QWidget*>(watched), own, ke);
        return true;
      }
      Q_EMIT m_form.keyDown(&key, shift);
      if (key == 0) return true;
      {
        // A key that types a character reaches the window's keyPress next.
        const QString typed = ke->text();
        int typedCode = ke->key() == Qt::Key_Backspace ? 8 : typed.isEmpty() ? 0 : typed.at(0).unicode();
        if (typedCode != 0) {
          Q_EMIT m_form.keyPress(&typedCode);
          if (typedCode == 0) return true;
        }
      }
      QPointer<Control> c = m_controlOf.value(watched, nullptr);
      if (!c) break;
      Q_EMIT c->keyDown(key, shift);
      if (c && keyPressActsAsMouse(static_cast<QWidget*>(watched), c, ke)) return true;
      // A typed character goes through the keyPress handlers of a text box or
      // of an editable combo box's edit line.
      QLineEdit* edit = c && c->kind() == ControlKind::TextBox ? qobject_cast<QLineEdit*>(watched) : comboEdit(watched);
      if (!c || !edit) break;
      const QString text = ke->text();
      const int ascii = ke->key() == Qt::Key_Backspace ? 8 : text.size() == 1 ? text.at(0).unicode() : 0;
      if (ascii == 0) break;
      const int answer = c->offerKey(ascii);
      if (answer == 0) return true;
      if (answer != ascii && answer >= 32) {
        edit->insert(QString(QChar(answer)));
        if (auto* box = qobject_cast<TextBox*>(c.data())) {
          box->userEdit(edit->text(), edit->cursorPosition());
        } else if (auto* list = qobject_cast<ListControl*>(c.data())) {
          list->setText(edit->text());
        }
        return true;
      }
      break;
    }
    case QEvent::KeyRelease: {
      // Key-up reaches the window once, at the widget of this window that has
      // the focus (or the window itself when none has it); auto-repeat
      // releases are not keys let go.
      QWidget* focus = m_root->window()->focusWidget();
      if (focus ? watched != focus : watched != m_root->window()) break;
      const auto stay = qScopeGuard([binder = QPointer<FormBinder>(this)] {
        if (binder) binder->followKeyboard();
      });
      auto* ke = static_cast<QKeyEvent*>(event);
      if (ke->isAutoRepeat()) break;
      // A key let go here whose press this window did not take (Esc that
      // closed a dialog, Enter that chose a menu item) is no key of its: it
      // reaches neither its controls nor the window (Esc would halt a run).
      if (!m_keysDown.remove(ke->key())) break;
      int key = ke->key();
      const int shift = vbShift(ke->modifiers());
      // A check box, option button or button takes the release first (a
      // Space toggles or clicks it and Click runs), so that its keyUp() and
      // the release that Space stands for see the new value.
      Control* c = m_controlOf.value(watched, nullptr);
      const bool takesFirst = c && (c->kind() == ControlKind::CheckBox || c->kind() == ControlKind::OptionButton ||
                                    c->kind() == ControlKind::CommandButton);
      if (takesFirst) deliverInput(static_cast<QWidget*>(watched), event);
      QPointer<Control> alive(c);
      if (alive) keyReleaseActsAsMouse(static_cast<QWidget*>(watched), alive, ke);
      if (alive) Q_EMIT alive->keyUp(key, shift);
      Q_EMIT m_form.keyUp(&key, shift);
      if (takesFirst) return true;
      break;
    }
    case QEvent::WindowActivate:
      // A window that becomes active with no control focused gives the focus
      // to its first stop in screen order (Qt would take the first widget it
      // created that takes the focus).
      if (watched == m_root->window() && !m_root->window()->focusWidget()) focusNextPrevChild(true);
      break;
    case QEvent::WindowDeactivate:
      // A key held as another window takes the keys is let go there.
      if (watched == m_root->window()) m_keysDown.clear();
      break;
    case QEvent::WindowBlocked:
      // A modal window covers this one: no road but the program's own moves
      // its focus until it is uncovered (the keys and the mouse cannot).
      if (watched == m_root->window() && !m_blocked) {
        m_blocked = true;
        m_focusWhenBlocked = m_root->window()->focusWidget();
      }
      break;
    case QEvent::WindowUnblocked:
      if (watched == m_root->window() && std::exchange(m_blocked, false)) {
        const QPointer<QWidget> had = std::exchange(m_focusWhenBlocked, nullptr);
        if (had && m_root->window()->focusWidget() != had && m_controlOf.contains(had) && had->isVisible() &&
            had->isEnabled())
          had->setFocus(Qt::OtherFocusReason);
      }
      break;
    case QEvent::Hide:
      // Closed (not minimized, which the window system tells as a
      // spontaneous hide): its focus is noted.
      if (watched == m_root->window() && !event->spontaneous() && !m_hidden) {
        m_hidden = true;
        m_focusWhenHidden = m_root->window()->focusWidget();
      }
      break;
    case QEvent::Show:
      // Shown again: a focus that another road moved while it was hidden
      // goes back to the widget that had it, or to none when that one can no
      // longer take it (the window's first stop takes it as it activates).
      if (watched == m_root->window() && !event->spontaneous() && std::exchange(m_hidden, false)) {
        QWidget* window = m_root->window();
        const QPointer<QWidget> had = std::exchange(m_focusWhenHidden, nullptr);
        QWidget* now = window->focusWidget();
        if (now == had) break;
        if (had && m_controlOf.contains(had) && had->isVisible() && had->isEnabled())
          had->setFocus(Qt::OtherFocusReason);
        else if (now)
          now->clearFocus();
      }
      break;
    case QEvent::FocusIn:
      // The window keeps which of its controls has the focus: a control that
      // takes it raises gotFocus, the one that had it lostFocus, once (also
      // when code moved the focus). A focus that only leaves (the window
      // deactivated, a pop-up opened, the control disabled or hidden by code)
      // changes nothing.
      if (Control* c = m_controlOf.value(watched, nullptr)) {
        // Moved by another road than the program's while a pop-up is open
        // over the window (assistive technology's SetFocus or press; the
        // mouse and the keys are the pop-up's): no handler hears of it, and
        // the focus goes back to the control that had it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (!m_movingFocus && reason != Qt::PopupFocusReason && underOpenPopup(static_cast<QWidget*>(watched)) &&
            c != m_form.activeControl()) {
          QMetaObject::invokeMethod(this, [this, had = QPointer<Control>(m_form.activeControl())] {
            QWidget* w = had ? m_widgets.value(had, nullptr).data() : nullptr;
            if (w && w->isVisible() && w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
          }, Qt::QueuedConnection);
          break;
        }
        m_form.focusTo(c);
        showFocusFrame(static_cast<QWidget*>(watched), c);
      }
      break;
    case QEvent::ContextMenu:
      // The context-menu key is handled as it is pressed (keyPressActsAsMouse);
      // the context-menu event that the window system may send for the same
      // key, before or after it, does nothing more. A text box keeps its own
      // edit menu.
      if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        Control* c = m_controlOf.value(watched, nullptr);
        if (c && answersContextKey(c, static_cast<QWidget*>(watched))) return true;
      }
      break;
    default:
      break;
  }
  return false;
}

bool FormBinder::answersContextKey(const Control* control, QWidget* widget) const {
  if (control->kind() == ControlKind::TextBox || comboEdit(widget)) return false;
  return m_widgets.value(control, nullptr) == widget;
}

bool FormBinder::keyPressActsAsMouse(QWidget* widget, Control* control, QKeyEvent* key) {
  const bool contextKey = isContextKey(key) && answersContextKey(control, widget);
  // A key held down acts once.
  if (key->isAutoRepeat()) return contextKey;
  const int x = control->width() / 2;
  const int y = control->height() / 2;
  const QPointer<QWidget> acted(widget);
  QPointer<Control> alive(control);
  const bool pictureStop = !takesFocusByItself(control->kind());
  if (contextKey) {
    actedAsContextKey(widget, control);
    return true;
  }
  if (plainKey(key, Qt::Key_Space)) {
    m_spacePressed = widget;
    if (!pictureStop) return false;  // the widget's own press (a button shows itself pressed)
    Q_EMIT control->mouseDown(1, 0, x, y);
    return true;
  }
  if (isEnterKey(key) && (pictureStop || control->kind() == ControlKind::CommandButton)) {
    Q_EMIT control->mouseDown(1, 0, x, y);
    if (alive) Q_EMIT alive->mouseUp(1, 0, x, y);
    if (alive) alive->doClick();
    keepKeyboardFocus(acted);
    return true;
  }
  return false;
}

void FormBinder::keyReleaseActsAsMouse(QWidget* widget, Control* control, QKeyEvent* key) {
  if (!plainKey(key, Qt::Key_Space) || m_spacePressed != widget) return;
  m_spacePressed = nullptr;
  switch (control->kind()) {
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
    case ControlKind::CommandButton:
      actedAsSpace(widget, control, true);  // the widget has taken the release (toggled or clicked)
      return;
    default:
      if (takesFocusByItself(control->kind())) return;
  }
  actedAsSpace(widget, control, false, true);  // its press was told as the key went down
}

void FormBinder::actedAsSpace(QWidget* widget, Control* control, bool widgetActed, bool pressTold) {
  const QPointer<QWidget> acted(widget);
  QPointer<Control> alive(control);
  const int x = control->width() / 2;
  const int y = control->height() / 2;
  // A picture, label or image is pressed, released and clicked (Space told
  // its press as the key went down).
  if (!widgetActed && !pressTold) Q_EMIT control->mouseDown(1, 0, x, y);
  if (alive) Q_EMIT alive->mouseUp(1, 0, x, y);
  if (!widgetActed && alive) alive->doClick();
  keepKeyboardFocus(acted);
}

void FormBinder::actedAsContextKey(QWidget* widget, Control* control) {
  const QPointer<QWidget> acted(widget);
  QPointer<Control> alive(control);
  const int x = control->width() / 2;
  const int y = control->height() / 2;
  Q_EMIT control->mouseDown(2, 0, x, y);
  if (alive) Q_EMIT alive->mouseUp(2, 0, x, y);
  keepKeyboardFocus(acted);
}

void FormBinder::deliverInput(QWidget* widget, QEvent* event) {
  const QScopedValueRollback<QPointer<QWidget>> input(m_inputAt, widget);
  static_cast<QObject*>(widget)->event(event);
}

void FormBinder::keepKeyboardFocus(const QPointer<QWidget>& acted) {
  if (QWidget* now = m_root->window()->focusWidget(); acted && now != acted) {
    const QVector<QWidget*> stops = tabOrder();
    if (stops.contains(acted.data()) && !(now && stops.contains(now))) acted->setFocus(Qt::OtherFocusReason);
  }
  followKeyboard();
}

void FormBinder::focusByProgram(QWidget* widget) {
  if (!widget->isVisible() || !widget->isEnabled()) return;
  if (!showsInWindow(widget)) {
    QMetaObject::invokeMethod(this, [this] { followKeyboard(); }, Qt::QueuedConnection);
    return;
  }
  {
    const QScopedValueRollback<bool> programs(m_movingFocus, true);
    widget->setFocus(Qt::OtherFocusReason);
  }
  // The program's own move, kept when the window is no longer covered.
  if (m_blocked) m_focusWhenBlocked = widget;
}

void FormBinder::followKeyboard() {
  Control* active = m_form.activeControl();
  QWidget* parked = active ? m_widgets.value(active, nullptr).data() : nullptr;
  if (!parked || !parked->isVisible() || showsInWindow(parked)) return;
  // The control the keyboard is at (the edit line of a combo box counts as its box).
  for (QWidget* w = m_root->window()->focusWidget(); w && w != m_root; w = w->parentWidget()) {
    if (Control* at = m_controlOf.value(w, nullptr)) {
      if (at != active) m_form.focusTo(at);
      return;
    }
  }
}

void FormBinder::showFocusFrame(QWidget* widget, const Control* control) {
  if (takesFocusByItself(control->kind())) {
    if (m_focusFrame) m_focusFrame->setWidget(nullptr);
    return;
  }
  if (!m_focusFrame) m_focusFrame = new QFocusFrame(m_root);
  m_focusFrame->setWidget(widget);
}

void FormBinder::gatherTabStops(QWidget* container, const QRect& clip, QVector<Tab_Place>& places) const {
  QWidget* window = m_root->window();
  for (QObject* child : container->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    Control* c = w ? m_controlOf.value(w, nullptr) : nullptr;
    if (!c || m_widgets.value(c, nullptr) != w || w->isWindow() || !w->isVisible()) continue;
    const QRect rect = QRect(w->mapTo(window, QPoint(0, 0)), w->size()).intersected(clip);
    if (rect.isEmpty()) continue;
    QVector<Tab_Place> inner;
    if (c->tabStop() && w->isEnabled() && (modelFocusPolicy(c, w) & Qt::TabFocus)) inner.push_back({rect, {{w, rect}}});
    if (c->kind() == ControlKind::PictureBox || c->kind() == ControlKind::Frame) gatherTabStops(w, rect, inner);
    if (inner.isEmpty()) continue;
    if (!framedUnit(c)) {
      places += inner;
      continue;
    }
    // A framed unit is one place, at the frame, holding its stops in their
    // own reading order.
    readingOrder(inner, [](const Tab_Place& p) { return p.rect; });
    Tab_Place unit{rect, {}};
    for (const Tab_Place& p : inner) unit.stops += p.stops;
    places.push_back(unit);
  }
}

QVector<QWidget*> FormBinder::tabOrder() const {
  QWidget* window = m_root->window();
  if (!window->isVisible()) return {};
  QVector<Tab_Place> places;
  gatherTabStops(m_root, QRect(m_root->mapTo(window, QPoint(0, 0)), m_root->size()), places);
  readingOrder(places, [](const Tab_Place& p) { return p.rect; });
  QVector<Tab_Stop> stops;
  for (const Tab_Place& p : places) stops += p.stops;
  // One stop for one place on the screen: a picture, label or image yields to
  // a control that takes the focus by itself lying over it (over at least
  // half of the smaller of the two; a caption whose edge only touches a list
  // below it stays a stop).
  const auto area = [](const QRect& r) { return static_cast<qint64>(r.width()) * r.height(); };
  QVector<QWidget*> order;
  for (const Tab_Stop& s : stops) {
    bool covered = false;
    if (!takesFocusByItself(m_controlOf.value(s.widget)->kind()))
      for (const Tab_Stop& other : stops)
        covered = covered || (other.widget != s.widget && takesFocusByItself(m_controlOf.value(other.widget)->kind()) &&
                              2 * area(other.rect & s.rect) >= std::min(area(other.rect), area(s.rect)) &&
                              other.rect.intersects(s.rect));
    if (!covered) order.push_back(s.widget);
  }
  return order;
}

bool FormBinder::focusNextPrevChild(bool next) {
  const QVector<QWidget*> order = tabOrder();
  if (order.isEmpty()) return false;
  const qsizetype n = order.size();
  // A focus inside a stop (the edit line of a combo box) counts as that stop.
  qsizetype at = -1;
  for (QWidget* w = m_root->window()->focusWidget(); w && at < 0 && w != m_root; w = w->parentWidget())
    at = order.indexOf(w);
  const qsizetype to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
  const QPointer<QWidget> aimed(order[to]);
  aimed->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  // What the move runs (the field left commits, and an emptied delay field
  // switches its option off, which hands the focus to the hidden button) may
  // park the focus on a control that is no stop: it comes back to the stop
  // Tab aimed at.
  keepKeyboardFocus(aimed);
  return true;
}

}  // namespace ostrevin::platform
