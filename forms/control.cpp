/*
 * Keeps the state of a form's controls (captions, places, fonts, values, list rows) apart from any
 * widget. Setters store a value through assign or, where several fields change together, compare
 * them all and call notify once, and only when one differs. User actions come in through
 * userToggle, userEdit and offerKey and raise the same signals the setters raise (click, change,
 * keyPress). Option buttons of one array keep at most one set: the one set asks its array to clear
 * the others. List controls keep items, selections and sub-items in three parallel lists that
 * every insert, removal and reset changes together, and move the list index with its row.
 */
#include "forms/control.h"

#include <algorithm>

#include "forms/form.h"

namespace ostrevin::forms {

// The z-order is taken from the form as the control is made, so a later control stands above an
// earlier one; without a form it keeps its default. Whether the control is a tab stop follows its
// kind.
Control::Control(Form* form, ControlKind kind, const QString& name, Control* container, const QString& caption)
    : QObject(nullptr), m_form(form), m_kind(kind), m_name(name), m_container(container), m_caption(caption) {
  if (form) m_zOrder = form->nextZOrder();
  m_tabStop = Takes_Focus_By_Itself(kind);
}

Control::~Control() = default;

void Control::setCaption(const QString& caption) { assign(m_caption, caption); }
void Control::setEnabled(bool enabled) { assign(m_enabled, enabled); }
void Control::setVisible(bool visible) { assign(m_visible, visible); }
void Control::setTag(const QString& tag) { assign(m_tag, tag); }

void Control::setToolTipText(const QString& text) { assign(m_toolTipText, text); }
void Control::setLeft(int v) { assign(m_left, v); }
void Control::setTop(int v) { assign(m_top, v); }
// A negative width or height is stored as 0.
void Control::setWidth(int v) { assign(m_width, v < 0 ? 0 : v); }
void Control::setHeight(int v) { assign(m_height, v < 0 ? 0 : v); }

// Both coordinates change under one notify, and an unchanged place announces nothing.
void Control::move(int left, int top) {
  if (m_left == left && m_top == top) return;
  m_left = left;
  m_top = top;
  notify();
}

// Negative sizes are clamped before the comparison, so move(l, t, -5, h) on a control of width 0
// counts as no change.
void Control::move(int left, int top, int width, int height) {
  width = width < 0 ? 0 : width;
  height = height < 0 ? 0 : height;
  if (m_left == left && m_top == top && m_width == width && m_height == height) return;
  m_left = left;
  m_top = top;
  m_width = width;
  m_height = height;
  notify();
}

void Control::setFontName(const QString& name) { assign(m_fontName, name); }
void Control::setFontSize(double size) { assign(m_fontSize, size); }
void Control::setFontBold(bool bold) { assign(m_fontBold, bold); }
void Control::setFontUnderline(bool underline) { assign(m_fontUnderline, underline); }
void Control::setForeColor(quint32 c) { assign(m_foreColor, c); }
void Control::setBackColor(quint32 c) { assign(m_backColor, c); }

void Control::setOLEDropMode(bool on) { assign(m_oleDropMode, on); }
// Seven kinds take focus by themselves; every other kind (labels, frames, pictures, timers, lines,
// shapes, menu items, option arrays) does not.
bool Control::Takes_Focus_By_Itself(ControlKind kind) {
  switch (kind) {
    case ControlKind::CheckBox:
    case ControlKind::CommandButton:
    case ControlKind::TextBox:
    case ControlKind::OptionButton:
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
    case ControlKind::ListView:
      return true;
    default:
      return false;
  }
}

void Control::setTabStop(bool on) { assign(m_tabStop, on); }
void Control::setNameLabel(const Control* label) { assign(m_nameLabel, label); }
void Control::setAccessibleName(const QString& name) { assign(m_accessibleName, name); }
void Control::setAccessibleDescription(const QString& description) { assign(m_accessibleDescription, description); }
void Control::setDescriptionLabels(const QVector<const Control*>& labels) { assign(m_descriptionLabels, labels); }
void Control::setAccessibleRole(Accessible_Role role) { assign(m_accessibleRole, role); }

// Takes the form's next z-order, which puts the control above the others; sendToBack takes the
// form's lowest. Without a form, neither does anything.
void Control::bringToFront() {
  if (m_form) assign(m_zOrder, m_form->nextZOrder());
}

void Control::sendToBack() {
  if (m_form) assign(m_zOrder, m_form->lowestZOrder());
}

// focusRequested is raised even when there is no form to tell.
void Control::setFocus() {
  if (m_form) m_form->focusTo(this);
  Q_EMIT focusRequested();
}

// Handlers get a pointer to the key code and may change it; the value left after they all ran is
// returned to the caller.
int Control::offerKey(int keyAscii) {
  Q_EMIT keyPress(&keyAscii);
  return keyAscii;
}

CheckBox::CheckBox(Form* form, const QString& name, Control* container, const QString& caption)
    : Control(form, ControlKind::CheckBox, name, container, caption) {}

// Values outside 0..2 are clamped: -3 becomes 0 and 5 becomes 2. click is raised only when assign
// reports a change, so setting the current value again raises nothing.
void CheckBox::setValue(int value) {
  if (value < 0 || value > 2) value = value < 0 ? 0 : 2;
  if (!assign(m_value, value)) return;
  Q_EMIT click();
}

// A checked box (1) goes to 0; an unchecked (0) or grayed (2) box goes to 1.
void CheckBox::userToggle() { setValue(m_value == 1 ? 0 : 1); }

CommandButton::CommandButton(Form* form, const QString& name, Control* container, const QString& caption)
    : Control(form, ControlKind::CommandButton, name, container, caption) {}

PictureBox::PictureBox(Form* form, const QString& name, Control* container)
    : Control(form, ControlKind::PictureBox, name, container, QString()) {}
void PictureBox::setPicture(const QString& resource) { assign(m_picture, resource); }
void PictureBox::setBorderStyle(bool border) { assign(m_border, border); }

Image::Image(Form* form, const QString& name, Control* container)
    : Control(form, ControlKind::Image, name, container, QString()) {}
void Image::setPicture(const QString& resource) { assign(m_picture, resource); }
void Image::setStretch(bool stretch) { assign(m_stretch, stretch); }

Label::Label(Form* form, ControlKind kind, const QString& name, Control* container, const QString& caption)
    : Control(form, kind, name, container, caption) {}
void Label::setAutoSize(bool a) { assign(m_autoSize, a); }
void Label::setAlignment(int a) { assign(m_alignment, a); }
void Label::setWordWrap(bool w) { assign(m_wordWrap, w); }
void Label::setBackStyleOpaque(bool opaque) { assign(m_opaque, opaque); }

Frame::Frame(Form* form, const QString& name, Control* container, const QString& caption)
    : Control(form, ControlKind::Frame, name, container, caption) {}
void Frame::setBorderStyle(bool border) { assign(m_border, border); }

TextBox::TextBox(Form* form, const QString& name, Control* container, const QString& text)
    : Control(form, ControlKind::TextBox, name, container, text) {
  setBackColor(colors::WindowBackground);
  setForeColor(colors::WindowText);
}

// The cut comes before the comparison: with a maximum of 5, "abcdefg" on a box that holds "abcde"
// changes nothing. The selection start is pulled back inside the new text before the caption
// changes.
void TextBox::setText(const QString& text) {
  QString t = m_maxLength > 0 ? text.left(m_maxLength) : text;
  if (t == caption()) return;
  if (m_selStart > t.size()) m_selStart = static_cast<int>(t.size());
  setCaption(t);
  Q_EMIT change();
}

// The position is clamped to 0..length of the text.
void TextBox::setSelStart(int position) {
  assign(m_selStart, std::clamp(position, 0, static_cast<int>(text().size())));
}

// The caret is clamped to the edited text. When the text is unchanged, only the caret moves.
void TextBox::userEdit(const QString& text, int caret) {
  const int place = std::clamp(caret, 0, static_cast<int>(text.size()));
  if (text == this->text()) {
    setSelStart(place);
    return;
  }
  m_selStart = place;  // setText announces it with the text
  setText(text);
}

// A negative maximum is stored as 0, which setText treats as no limit.
void TextBox::setMaxLength(int n) { assign(m_maxLength, n < 0 ? 0 : n); }
void TextBox::setLocked(bool l) { assign(m_locked, l); }

OptionButton::OptionButton(Form* form, const QString& name, Control* container, const QString& caption, int index,
                           OptionButtonArray* array)
    : Control(form, ControlKind::OptionButton, name, container, caption), m_array(array) {
  setIndex(index);
}

// Only a change to true tells the array and raises click; clearing a button raises neither.
void OptionButton::setValue(bool value) {
  if (!assign(m_value, value)) return;
  if (value) {
    if (m_array) m_array->itemSet(this);
    Q_EMIT click();
  }
}

OptionButtonArray::OptionButtonArray(Form* form, const QString& name, Control* container)
    : Control(form, ControlKind::OptionButtonArray, name, container, QString()) {}

// Each item shares the array's form, name and container and is told apart by its index. It is
// parented to the array, so Qt deletes it with the array.
OptionButton* OptionButtonArray::add(int index, const QString& caption) {
  auto* item = new OptionButton(form(), name(), container(), caption, index, this);
  item->setParent(this);
  m_items.push_back(item);
  return item;
}

// Searches in order of adding, so where two items share an index the first one added is found;
// nullptr when none has it.
OptionButton* OptionButtonArray::item(int index) const {
  for (OptionButton* b : m_items)
    if (b->index() == index) return b;
  return nullptr;
}

// -1 when no button is set.
int OptionButtonArray::selected() const {
  for (OptionButton* b : m_items)
    if (b->value()) return b->index();
  return -1;
}

// The others are cleared through m_value rather than setValue, so each raises changed but no click
// and none calls back into the array. itemClick then names the chosen index.
void OptionButtonArray::itemSet(OptionButton* chosen) {
  for (OptionButton* b : m_items)
    if (b != chosen && b->m_value) {
      b->m_value = false;
      Q_EMIT b->changed();
    }
  Q_EMIT itemClick(chosen->index());
}

// A timer is hidden and has no container; its interval is set but it does not start.
Timer::Timer(Form* form, const QString& name, int intervalMs)
    : Control(form, ControlKind::Timer, name, nullptr, QString()) {
  setVisible(false);
  m_timer.setInterval(intervalMs);
  connect(&m_timer, &QTimer::timeout, this, &Timer::timer);
}

// A running timer is restarted, so the new interval counts from now; a stopped one stays stopped.
void Timer::setInterval(int ms) {
  if (m_timer.interval() == ms) return;
  const bool active = m_timer.isActive();
  m_timer.setInterval(ms);
  if (active) m_timer.start();
  notify();
}

// The QTimer's own activity is the state compared against, so no separate flag can drift from it.
void Timer::setTimerEnabled(bool on) {
  if (on == m_timer.isActive()) return;
  if (on)
    m_timer.start();
  else
    m_timer.stop();
  notify();
}

Line::Line(Form* form, const QString& name, Control* container)
    : Control(form, ControlKind::Line, name, container, QString()) {}

void Line::setPoints(int x1, int y1, int x2, int y2) {
  if (m_x1 == x1 && m_y1 == y1 && m_x2 == x2 && m_y2 == y2) return;
  m_x1 = x1;
  m_y1 = y1;
  m_x2 = x2;
  m_y2 = y2;
  notify();
}
void Line::setBorderColor(quint32 c) { assign(m_borderColor, c); }
void Line::setBorderWidth(int w) { assign(m_borderWidth, w); }

Shape::Shape(Form* form, const QString& name, Control* container)
    : Control(form, ControlKind::Shape, name, container, QString()) {}
void Shape::setBorderColor(quint32 c) { assign(m_borderColor, c); }
void Shape::setBorderWidth(int w) { assign(m_borderWidth, w); }
void Shape::setBorderVisible(bool v) { assign(m_borderVisible, v); }
void Shape::setFilled(bool f) { assign(m_filled, f); }
void Shape::setFillColor(quint32 c) { assign(m_fillColor, c); }

// The item joins its parent menu's list as it is made, in order of making.
MenuItem::MenuItem(Form* form, const QString& name, MenuItem* parentMenu, const QString& caption)
    : Control(form, ControlKind::MenuItem, name, nullptr, caption), m_parent(parentMenu) {
  if (m_parent) m_parent->m_items.push_back(this);
}

void MenuItem::setChecked(bool checked) { assign(m_checked, checked); }

// Walks up through the parent menus: any hidden or disabled item on the way makes the item
// unreachable.
bool MenuItem::withinReach() const {
  for (const MenuItem* item = this; item; item = item->parentMenu())
    if (!item->visible() || !item->enabled()) return false;
  return true;
}

void MenuItem::setPicture(const QString& resource) { assign(m_picture, resource); }

ListControl::ListControl(Form* form, ControlKind kind, const QString& name, Control* container)
    : Control(form, kind, name, container, QString()) {
  setBackColor(colors::WindowBackground);
  setForeColor(colors::WindowText);
}

// An out-of-range index appends: with 3 items, index 7 becomes 3. A list index at or after the
// insertion point shifts: row 2 is selected, an insert at 1 makes it 3. An index of -1 never
// shifts.
void ListControl::addItem(const QString& text, int index) {
  if (index < 0 || index > m_items.size()) index = static_cast<int>(m_items.size());
  m_items.insert(index, text);
  m_selected.insert(index, false);
  m_subItems.insert(index, QStringList());
  if (m_listIndex >= index) ++m_listIndex;
  itemsChanged();
}

// Removing the current row leaves no row current; a current row after it moves up by one.
void ListControl::removeItem(int index) {
  if (index < 0 || index >= m_items.size()) return;
  m_items.removeAt(index);
  m_selected.removeAt(index);
  m_subItems.removeAt(index);
  if (m_listIndex == index)
    m_listIndex = -1;
  else if (m_listIndex > index)
    --m_listIndex;
  itemsChanged();
}

// An already empty list with no current row announces nothing.
void ListControl::clear() {
  if (m_items.isEmpty() && m_listIndex == -1) return;
  m_items.clear();
  m_selected.clear();
  m_subItems.clear();
  m_listIndex = -1;
  itemsChanged();
}

// Any out-of-range index becomes -1. A combo box also shows the picked item's text as its caption.
// click is raised only when the index changes.
void ListControl::setListIndex(int index) {
  if (index < -1 || index >= m_items.size()) index = -1;
  if (index == m_listIndex) return;
  m_listIndex = index;
  if (index >= 0 && kind() == ControlKind::ComboBox) setCaption(m_items[index]);
  notify();
  Q_EMIT click();
}

// Moves the current row as setListIndex does, but sets no caption and raises no click.
void ListControl::highlightRow(int index) {
  if (index < -1 || index >= m_items.size()) index = -1;
  assign(m_listIndex, index);
}

// Rows that do not exist are not scrolled to.
void ListControl::scrollToRow(int index) {
  if (index < 0 || index >= m_items.size()) return;
  Q_EMIT scrollRequested(index);
}

void ListControl::setEditable(bool on) { assign(m_editable, on); }

void ListControl::setText(const QString& text) {
  // A combo box's entry is the one its text shows (the one it was already on
  // where two show it), none when the text is none of them: the keys and its
  // list step from there. Setting the text picks nothing (no Click).
  int entry = m_listIndex;
  if (kind() == ControlKind::ComboBox && item(m_listIndex) != text) entry = static_cast<int>(m_items.indexOf(text));
  // When only the entry changed, notify is called without a change signal; change is raised only
  // for new text.
  const bool textChanged = text != caption();
  if (!textChanged && entry == m_listIndex) return;
  m_listIndex = entry;
  if (textChanged)
    setCaption(text);
  else
    notify();
  if (textChanged) Q_EMIT change();
}

bool ListControl::selected(int index) const {
  return index >= 0 && index < m_selected.size() && m_selected[index];
}

// Out-of-range rows and unchanged states announce nothing.
void ListControl::setSelected(int index, bool on) {
  if (index < 0 || index >= m_selected.size() || m_selected[index] == on) return;
  m_selected[index] = on;
  notify();
}

// Column 0 is the item's own text and column n is sub-item n-1; a missing column gives an empty
// string.
QString ListControl::subItem(int index, int column) const {
  if (index < 0 || index >= m_items.size() || column < 0) return {};
  if (column == 0) return m_items[index];
  const QStringList& subs = m_subItems[index];
  return column - 1 < subs.size() ? subs[column - 1] : QString();
}

// The sub-item list is padded with empty strings up to the column: a row with one sub-item set at
// column 4 grows to four. A text already in place changes nothing.
void ListControl::setSubItem(int index, int column, const QString& text) {
  if (index < 0 || index >= m_items.size() || column < 0) return;
  if (column == 0) {
    if (m_items[index] == text) return;
    m_items[index] = text;
  } else {
    QStringList& subs = m_subItems[index];
    while (subs.size() < column) subs.append(QString());
    if (subs[column - 1] == text) return;
    subs[column - 1] = text;
  }
  itemsChanged();
}

// Each row's first cell becomes the item and the rest its sub-items, so an empty row gives an
// empty item. All selections are cleared and no row stays current.
void ListControl::setRows(const QVector<QStringList>& rows) {
  m_items.clear();
  m_subItems.clear();
  m_items.reserve(rows.size());
  m_subItems.reserve(rows.size());
  for (const QStringList& row : rows) {
    m_items.append(row.value(0));
    m_subItems.append(row.mid(1));
  }
  m_selected = QVector<bool>(m_items.size(), false);
  m_listIndex = -1;
  itemsChanged();
}

// Every row changes under one notify, and none is raised when no row changed.
void ListControl::setAllSelected(bool on) {
  bool any = false;
  for (bool& sel : m_selected)
    if (sel != on) {
      sel = on;
      any = true;
    }
  if (any) notify();
}

// The wanted selection is fitted to the item count: a shorter vector is padded with false and a
// longer one is cut.
void ListControl::setSelection(const QVector<bool>& selected) {
  QVector<bool> wanted = selected;
  wanted.resize(m_items.size(), false);
  if (wanted == m_selected) return;
  m_selected = wanted;
  notify();
}

void ListControl::setColumnHeaders(const QStringList& headers) { assign(m_headers, headers); }

// The width list grows with zeros: setting column 3 on an empty list gives [0, 0, 0, twips].
void ListControl::setColumnWidth(int column, int twips) {
  if (column < 0) return;
  if (m_columnWidths.size() <= column) m_columnWidths.resize(column + 1, 0);
  assign(m_columnWidths[column], twips);
}

}  // namespace ostrevin::forms
