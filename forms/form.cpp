/*
 * Implements the window model. Every control is made through adopt(), which builds it with the
 * form as its first argument, appends it to the creation-order list, maps it by name and raises
 * controlAdded(). The form owns its controls: removeControl() deletes one subtree, and the
 * destructor deletes what remains, last created first. The setters compare before storing, so
 * changed() fires only on a real change. focusTo(), ensureLoaded() and requestClose() turn calls
 * into the window's focus, load and close events.
 */
#include "forms/form.h"

namespace ostrevin::forms {

Form::Form(const QString& name, const QString& caption) : m_name(name), m_caption(caption) {}

Form::~Form() {
  // Controls are owned by the form; delete in reverse creation order.
  for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) delete *it;
}

Control* Form::control(const QString& name) const {
  // An exact name wins first, so a control registered under a name like "x(2)" shadows the item of
  // an array called "x".
  if (Control* c = m_byName.value(name, nullptr)) return c;
  // "opt_SetFileTitle(2)": an item of a control array.
  const qsizetype open = name.indexOf(QLatin1Char('('));
  if (open > 0 && name.endsWith(QLatin1Char(')'))) {
    bool ok = false;
    // For "opt_SetFileTitle(2)", open is 16 and the index text is mid(17, 19 - 16 - 2), which is
    // "2". A leading "(" (open 0), a non-numeric index or a base name that is not an option array
    // gives nullptr.
    const int index = name.mid(open + 1, name.size() - open - 2).toInt(&ok);
    if (auto* array = qobject_cast<OptionButtonArray*>(m_byName.value(name.left(open), nullptr)); array && ok)
      return array->item(index);
  }
  return nullptr;
}

QVector<Control*> Form::childrenOf(const Control* container) const {
  QVector<Control*> out;
  // Linear scan in creation order; menu items and timers are never returned.
  for (Control* c : m_controls)
    if (c->container() == container && c->kind() != ControlKind::MenuItem && c->kind() != ControlKind::Timer)
      out.push_back(c);
  return out;
}

QVector<MenuItem*> Form::topMenus() const {
  QVector<MenuItem*> out;
  for (Control* c : m_controls)
    if (auto* m = qobject_cast<MenuItem*>(c); m && !m->parentMenu()) out.push_back(m);
  return out;
}

void Form::registerControl(Control* control) {
  // Uniqueness is checked only in debug builds. With a duplicate, QHash::insert replaces the map
  // entry, so name lookups reach the newer control while both stay in the list.
  Q_ASSERT(!m_byName.contains(control->name()));
  m_controls.push_back(control);
  m_byName.insert(control->name(), control);
  Q_EMIT controlAdded(control);
}

template <typename T, typename... Args>
T* Form::adopt(Args&&... args) {
  // Registration raises controlAdded() only after the control is in both the list and the map, so
  // a listener can already find it by name.
  T* c = new T(this, std::forward<Args>(args)...);
  registerControl(c);
  return c;
}

CheckBox* Form::addCheckBox(const QString& name, Control* container, const QString& caption) {
  return adopt<CheckBox>(name, container, caption);
}
CommandButton* Form::addButton(const QString& name, Control* container, const QString& caption) {
  return adopt<CommandButton>(name, container, caption);
}
PictureBox* Form::addPicture(const QString& name, Control* container) { return adopt<PictureBox>(name, container); }
Image* Form::addImage(const QString& name, Control* container) { return adopt<Image>(name, container); }
Label* Form::addLabel(const QString& name, Control* container, const QString& caption) {
  return adopt<Label>(ControlKind::Label, name, container, caption);
}
Label* Form::addUnicodeLabel(const QString& name, Control* container, const QString& caption) {
  return adopt<Label>(ControlKind::UnicodeLabel, name, container, caption);
}
Frame* Form::addFrame(const QString& name, Control* container, const QString& caption) {
  return adopt<Frame>(name, container, caption);
}
TextBox* Form::addTextBox(const QString& name, Control* container, const QString& text) {
  return adopt<TextBox>(name, container, text);
}
OptionButtonArray* Form::addOptionArray(const QString& name, Control* container) {
  return adopt<OptionButtonArray>(name, container);
}
Timer* Form::addTimer(const QString& name, int intervalMs) { return adopt<Timer>(name, intervalMs); }
Line* Form::addLine(const QString& name, Control* container) { return adopt<Line>(name, container); }
Shape* Form::addShape(const QString& name, Control* container) { return adopt<Shape>(name, container); }
MenuItem* Form::addMenu(const QString& name, MenuItem* parentMenu, const QString& caption) {
  return adopt<MenuItem>(name, parentMenu, caption);
}
ListControl* Form::addComboBox(const QString& name, Control* container) {
  return adopt<ListControl>(ControlKind::ComboBox, name, container);
}
ListControl* Form::addListBox(const QString& name, Control* container) {
  return adopt<ListControl>(ControlKind::ListBox, name, container);
}
ListControl* Form::addListView(const QString& name, Control* container) {
  return adopt<ListControl>(ControlKind::ListView, name, container);
}
Control* Form::addSizeGrip(const QString& name, Control* container) {
  return adopt<Control>(ControlKind::SizeGrip, name, container, QString());
}

void Form::removeControl(Control* control) {
  if (!control || !m_byName.contains(control->name())) return;
  // Children go first, depth-first, so each container is deleted after what it holds. The focus is
  // dropped without raising lostFocus(), and controlRemoved() is raised while the control still
  // exists and is still registered.
  for (Control* child : childrenOf(control)) removeControl(child);
  if (m_active == control) m_active = nullptr;
  Q_EMIT controlRemoved(control);
  m_controls.removeOne(control);
  m_byName.remove(control->name());
  delete control;
}

void Form::setCaption(const QString& caption) { assign(m_caption, caption); }

void Form::move(int left, int top) { move(left, top, m_width, m_height); }

void Form::move(int left, int top, int width, int height) {
  // An unchanged placement raises nothing; any change among the four values raises changed() once.
  if (m_left == left && m_top == top && m_width == width && m_height == height) return;
  m_left = left;
  m_top = top;
  m_width = width;
  m_height = height;
  Q_EMIT changed();
}

void Form::setScaleSize(int width, int height) {
  if (m_scaleWidth == width && m_scaleHeight == height) return;
  m_scaleWidth = width;
  m_scaleHeight = height;
  Q_EMIT changed();
}

void Form::setWindowState(int state) { assign(m_windowState, state); }
void Form::setVisible(bool visible) { assign(m_visible, visible); }
void Form::setEnabled(bool enabled) { assign(m_enabled, enabled); }
void Form::setFontSize(double size) { assign(m_fontSize, size); }
void Form::setFontName(const QString& name) { assign(m_fontName, name); }
void Form::setBackColor(quint32 c) { assign(m_backColor, c); }
void Form::setKeepOnTop(bool on) { assign(m_keepOnTop, on); }

void Form::focusTo(Control* control) {
  if (m_active == control) return;
  Control* previous = m_active;
  // m_active is updated before lostFocus(), so that handler sees the new control. If it moves the
  // focus again, the check below keeps gotFocus() from firing on a control that no longer holds
  // it.
  m_active = control;
  if (previous) Q_EMIT previous->lostFocus();
  if (control && m_active == control) Q_EMIT control->gotFocus();
}

void Form::ensureLoaded() {
  if (m_loaded) return;
  // The flag is set before load(), so a handler that calls ensureLoaded() again returns at once.
  // load() is raised at most once per form.
  m_loaded = true;
  Q_EMIT load();
}

bool Form::requestClose(int unloadMode) {
  // cancel starts false, so with no handler connected the close is allowed.
  bool cancel = false;
  Q_EMIT queryUnload(&cancel, unloadMode);
  return !cancel;
}

}  // namespace ostrevin::forms
