#pragma once
// Headless control models. Every named control of every window exists first as
// one of these small objects holding exactly the state the program reads and
// sets. The logic (settings, engine, handlers) works on them; the Qt widgets are
// a thin view bound to them.
//
// Events keep the forms' meaning:
//  - changed():  any property changed; the view refreshes the widget.
//  - click():    the control's Click event. A check box or option button raises
//                it whenever its value changes, whether a user clicked or code
//                set the value. Buttons and menu items raise it when used.
//  - mouseDown()/mouseUp(): a user's press or release over the control, from the
//                view, for the handlers that react to releases (button 1 left,
//                2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt; x, y in twips).
//                A check box or option button has taken a release (and changed
//                its value) before mouseUp() reports it. A press or release
//                belongs to the control under the mouse alone: its container
//                does not see it too.
//  - oleDragDrop(): something dropped on a control that takes drops (see
//                oleDropMode()), with the drop's data.
//  - gotFocus()/lostFocus(): the focus moved from one control of the window
//                to another (by the user or by code); the form keeps which
//                control has it. A focus that only leaves (another window
//                becoming active, the control disabled or hidden) changes
//                nothing.
//  - keyDown()/keyUp(): a key pressed or let go while the control has the
//                keyboard focus (keyCode a Qt::Key value, shift as for the
//                mouse). The window sees a key press before its controls; a
//                check box or option button has taken a key's release (a Space
//                toggles its value) before keyUp() reports it, as with a mouse
//                release, and the window's keyUp() comes after the control's.
//  - keyPress(): a typed character (a text box, an editable combo box), which
//                the handler may change or swallow (set it to 0).
// A control's enabled and visible flags are its own: a locked parent frame does
// not change them.

#include <QMimeData>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

namespace ostrevin::forms {

class Form;

enum class ControlKind {
  CheckBox,
  CommandButton,
  PictureBox,
  Image,
  Label,
  UnicodeLabel,
  Frame,
  TextBox,
  OptionButton,
  OptionButtonArray,
  Timer,
  Line,
  Shape,
  MenuItem,
  ComboBox,
  ListBox,
  ListView,
  SizeGrip,  // the size grip in a resizable window's bottom-right corner
};

// Window-system colour values: &H00BBGGRR& for plain colours, &H8000000n& for
// the system colours.
namespace colors {
inline constexpr quint32 ButtonFace = 0x8000000F;
inline constexpr quint32 ButtonText = 0x80000012;
inline constexpr quint32 WindowBackground = 0x80000005;
inline constexpr quint32 WindowText = 0x80000008;
inline constexpr quint32 MenuBackground = 0x80000004;
inline constexpr quint32 Highlight = 0x8000000D;
inline constexpr quint32 HighlightText = 0x8000000E;
inline constexpr quint32 GrayText = 0x80000011;
inline constexpr quint32 Black = 0x00000000;
inline constexpr quint32 White = 0x00FFFFFF;
}  // namespace colors

class Control : public QObject {
  Q_OBJECT
 public:
  Control(Form* form, ControlKind kind, const QString& name, Control* container, const QString& caption);
  ~Control() override;

  const QString& name() const { return m_name; }
  ControlKind kind() const { return m_kind; }
  Form* form() const { return m_form; }
  // The frame or picture box holding this control; nullptr when it sits on the window.
  Control* container() const { return m_container; }
  // Index within a control array (option buttons, run-time label arrays); -1 otherwise.
  int index() const { return m_index; }
  void setIndex(int i) { m_index = i; }

  const QString& caption() const { return m_caption; }
  void setCaption(const QString& caption);
  bool enabled() const { return m_enabled; }
  void setEnabled(bool enabled);
  bool visible() const { return m_visible; }
  void setVisible(bool visible);
  const QString& tag() const { return m_tag; }
  void setTag(const QString& tag);
  // The text shown while the mouse rests on the control ("" for none).
  const QString& toolTipText() const { return m_toolTipText; }
  void setToolTipText(const QString& text);

  // Geometry in twips, relative to the container.
  int left() const { return m_left; }
  int top() const { return m_top; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  void setLeft(int v);
  void setTop(int v);
  void setWidth(int v);
  void setHeight(int v);
  void move(int left, int top);
  void move(int left, int top, int width, int height);

  const QString& fontName() const { return m_fontName; }
  void setFontName(const QString& name);
  double fontSize() const { return m_fontSize; }
  void setFontSize(double size);
  bool fontBold() const { return m_fontBold; }
  void setFontBold(bool bold);
  bool fontUnderline() const { return m_fontUnderline; }
  void setFontUnderline(bool underline);

  quint32 foreColor() const { return m_foreColor; }
  void setForeColor(quint32 c);
  quint32 backColor() const { return m_backColor; }
  void setBackColor(quint32 c);

  // Stacking order among siblings: a higher number lies in front.
  int zOrder() const { return m_zOrder; }
  void bringToFront();
  void sendToBack();

  // Asks for the keyboard focus; the form remembers which control has it.
  void setFocus();
  // The control is a stop of the Tab key and answers the keys that stand for
  // the mouse while it has the focus. Check boxes, option buttons, buttons,
  // text boxes and lists are stops from the start; a picture box, label or
  // image becomes one when its window makes it one (a folder box, an option's
  // picture that answers a right click).
  bool tabStop() const { return m_tabStop; }
  void setTabStop(bool on);
  // Whether controls of this kind take the keyboard by themselves (and are
  // Tab stops from the start); the others only when their window says so.
  static bool Takes_Focus_By_Itself(ControlKind kind);

  // What assistive technology is told about the control. A control that shows
  // a caption of its own (a check box, button, option button, label or frame)
  // is named by it; one that shows none (a picture, a value box, a list, a
  // check box without a caption) by the caption of the control beside it that
  // names it (nameLabel(): a value box's label, a folder box's caption, the
  // check box an option's picture lies under), else by a name of its own
  // (accessibleName()). The view follows the label's caption as it changes.
  const Control* nameLabel() const { return m_nameLabel; }
  void setNameLabel(const Control* label);
  const QString& accessibleName() const { return m_accessibleName; }
  void setAccessibleName(const QString& name);
  // What assistive technology reads beside the name (why a disabled button
  // cannot be used, how the last run ended); empty for none.
  const QString& accessibleDescription() const { return m_accessibleDescription; }
  void setAccessibleDescription(const QString& description);
  // The labels whose captions tell what the control holds and what is wrong
  // with it (a folder box's path label and its fault and empty notes): those
  // that show a caption follow the description. The view follows them as
  // they change.
  const QVector<const Control*>& descriptionLabels() const { return m_descriptionLabels; }
  void setDescriptionLabels(const QVector<const Control*>& labels);
  // What a control is, for one whose kind does not tell it: a picture, label
  // or image that is a Tab stop acts as a button (Space and Enter click it);
  // one that opens a pop-up menu (a folder box, an option's picture) or a list
  // (a recent-folder arrow) says so; a label that shows a run's progress is a
  // progress bar, whose value is the percentage it shows.
  enum class Accessible_Role { ByKind, Button, MenuButton, DropDownButton, ProgressBar };
  Accessible_Role accessibleRole() const { return m_accessibleRole; }
  void setAccessibleRole(Accessible_Role role);

  // The control takes drops: its view accepts them and hands their data to
  // oleDragDrop().
  bool oleDropMode() const { return m_oleDropMode; }
  void setOLEDropMode(bool on);

  // Raises the Click event (a user's click on a button or menu item, or code
  // that calls the handler through the control).
  void doClick() { Q_EMIT click(); }

  // Offers a typed character code to the keyPress handlers; returns the code
  // that stands after them (0: swallowed).
  int offerKey(int keyAscii);

 Q_SIGNALS:
  void changed();
  void click();
  void dblClick();
  void mouseDown(int button, int shift, int x, int y);
  void mouseUp(int button, int shift, int x, int y);
  void focusRequested();
  void gotFocus();
  void lostFocus();
  // Keys while the control has the focus (see above).
  void keyDown(int keyCode, int shift);
  void keyUp(int keyCode, int shift);
  void keyPress(int* keyAscii);
  // Something was dropped on the control (only while oleDropMode() is on).
  void oleDragDrop(const QMimeData* data);

 protected:
  void notify() { Q_EMIT changed(); }
  template <typename T>
  bool assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    notify();
    return true;
  }

 private:
  Form* m_form;
  ControlKind m_kind;
  QString m_name;
  Control* m_container;
  int m_index = -1;
  QString m_caption;
  bool m_enabled = true;
  bool m_visible = true;
  QString m_tag;
  QString m_toolTipText;
  int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
  QString m_fontName;
  double m_fontSize = 10;
  bool m_fontBold = false;
  bool m_fontUnderline = false;
  quint32 m_foreColor = colors::ButtonText;
  quint32 m_backColor = colors::ButtonFace;
  int m_zOrder = 0;
  bool m_oleDropMode = false;
  bool m_tabStop = false;
  const Control* m_nameLabel = nullptr;
  QString m_accessibleName;
  QString m_accessibleDescription;
  QVector<const Control*> m_descriptionLabels;
  Accessible_Role m_accessibleRole = Accessible_Role::ByKind;
};

// A check box: value 0 unchecked, 1 checked, 2 grey. Setting a different value
// raises Click, exactly as a user's click does.
class CheckBox : public Control {
  Q_OBJECT
 public:
  CheckBox(Form* form, const QString& name, Control* container, const QString& caption);
  int value() const { return m_value; }
  void setValue(int value);
  // What a user's click does: 0 or 2 become 1, 1 becomes 0.
  void userToggle();

 private:
  int m_value = 0;
};

class CommandButton : public Control {
  Q_OBJECT
 public:
  CommandButton(Form* form, const QString& name, Control* container, const QString& caption);
};

// Picture boxes and frames are containers; they paint the lines and shapes they hold.
class PictureBox : public Control {
  Q_OBJECT
 public:
  PictureBox(Form* form, const QString& name, Control* container);
  // Resource path of the picture it shows ("" for none).
  const QString& picture() const { return m_picture; }
  void setPicture(const QString& resource);
  bool borderStyle() const { return m_border; }
  void setBorderStyle(bool border);

 private:
  QString m_picture;
  bool m_border = false;
};

class Image : public Control {
  Q_OBJECT
 public:
  Image(Form* form, const QString& name, Control* container);
  const QString& picture() const { return m_picture; }
  void setPicture(const QString& resource);
  bool stretch() const { return m_stretch; }
  void setStretch(bool stretch);

 private:
  QString m_picture;
  bool m_stretch = false;
};

// Labels, plain and Unicode. Paths and file names are shown as plain text.
class Label : public Control {
  Q_OBJECT
 public:
  enum Alignment { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };
  Label(Form* form, ControlKind kind, const QString& name, Control* container, const QString& caption);
  bool autoSize() const { return m_autoSize; }
  void setAutoSize(bool a);
  int alignment() const { return m_alignment; }
  void setAlignment(int a);
  bool wordWrap() const { return m_wordWrap; }
  void setWordWrap(bool w);
  bool backStyleOpaque() const { return m_opaque; }
  void setBackStyleOpaque(bool opaque);

 private:
  bool m_autoSize = false;
  int m_alignment = AlignLeft;
  bool m_wordWrap = false;
  bool m_opaque = false;
};

class Frame : public Control {
  Q_OBJECT
 public:
  Frame(Form* form, const QString& name, Control* container, const QString& caption);
  bool borderStyle() const { return m_border; }
  void setBorderStyle(bool border);

 private:
  bool m_border = true;
};

// A text box. setText raises change(); a typed key goes through keyPress first,
// whose handler may change or swallow it (set it to 0). selStart() is the
// caret's place (0 before the first character); the view keeps it in step
// with the caret, also before it hands a user's edit to setText, so a change()
// handler reads where the caret stands in the edited text.
class TextBox : public Control {
  Q_OBJECT
 public:
  TextBox(Form* form, const QString& name, Control* container, const QString& text);
  const QString& text() const { return caption(); }
  void setText(const QString& text);
  int maxLength() const { return m_maxLength; }
  void setMaxLength(int n);
  bool locked() const { return m_locked; }
  void setLocked(bool l);
  // A text box of several lines with both scroll bars (lines are not
  // wrapped); fixed when the window is made, before its view exists.
  bool multiLine() const { return m_multiLine; }
  void setMultiLine(bool on) { m_multiLine = on; }
  // The caret; setText keeps it, but never past the end of the text.
  int selStart() const { return m_selStart; }
  void setSelStart(int position);
  // A user's edit from the view: the edited text and the caret's place in it.
  void userEdit(const QString& text, int caret);

 Q_SIGNALS:
  void change();

 private:
  int m_maxLength = 0;
  bool m_locked = false;
  bool m_multiLine = false;
  int m_selStart = 0;
};

class OptionButtonArray;

// One item of an option-button array. Setting an item to true clears its
// siblings and raises the array's click with the item's index.
class OptionButton : public Control {
  Q_OBJECT
 public:
  OptionButton(Form* form, const QString& name, Control* container, const QString& caption, int index,
               OptionButtonArray* array);
  bool value() const { return m_value; }
  void setValue(bool value);
  OptionButtonArray* array() const { return m_array; }

 private:
  friend class OptionButtonArray;
  bool m_value = false;
  OptionButtonArray* m_array;
};

class OptionButtonArray : public Control {
  Q_OBJECT
 public:
  OptionButtonArray(Form* form, const QString& name, Control* container);
  OptionButton* add(int index, const QString& caption);
  OptionButton* item(int index) const;
  const QVector<OptionButton*>& items() const { return m_items; }
  // Index of the selected item, or -1.
  int selected() const;

 Q_SIGNALS:
  void itemClick(int index);

 private:
  friend class OptionButton;
  void itemSet(OptionButton* item);
  QVector<OptionButton*> m_items;
};

class Timer : public Control {
  Q_OBJECT
 public:
  Timer(Form* form, const QString& name, int intervalMs);
  int interval() const { return m_timer.interval(); }
  void setInterval(int ms);
  bool timerEnabled() const { return m_timer.isActive(); }
  void setTimerEnabled(bool on);

 Q_SIGNALS:
  void timer();

 private:
  QTimer m_timer;
};

// A line, painted by its container. Coordinates in twips.
class Line : public Control {
  Q_OBJECT
 public:
  Line(Form* form, const QString& name, Control* container);
  int x1() const { return m_x1; }
  int y1() const { return m_y1; }
  int x2() const { return m_x2; }
  int y2() const { return m_y2; }
  void setPoints(int x1, int y1, int x2, int y2);
  quint32 borderColor() const { return m_borderColor; }
  void setBorderColor(quint32 c);
  int borderWidth() const { return m_borderWidth; }
  void setBorderWidth(int w);

 private:
  int m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
  quint32 m_borderColor = colors::Black;
  int m_borderWidth = 1;
};

// A rectangle shape, painted by its container.
class Shape : public Control {
  Q_OBJECT
 public:
  Shape(Form* form, const QString& name, Control* container);
  quint32 borderColor() const { return m_borderColor; }
  void setBorderColor(quint32 c);
  int borderWidth() const { return m_borderWidth; }
  void setBorderWidth(int w);
  bool borderVisible() const { return m_borderVisible; }
  void setBorderVisible(bool v);
  // Solid fill in fillColor when true; transparent otherwise.
  bool filled() const { return m_filled; }
  void setFilled(bool f);
  quint32 fillColor() const { return m_fillColor; }
  void setFillColor(quint32 c);

 private:
  quint32 m_borderColor = colors::Black;
  int m_borderWidth = 1;
  bool m_borderVisible = true;
  bool m_filled = false;
  quint32 m_fillColor = colors::Black;
};

// A menu item: a top menu, a submenu or a command. "-" is a separator.
class MenuItem : public Control {
  Q_OBJECT
 public:
  MenuItem(Form* form, const QString& name, MenuItem* parentMenu, const QString& caption);
  MenuItem* parentMenu() const { return m_parent; }
  const QVector<MenuItem*>& items() const { return m_items; }
  bool checked() const { return m_checked; }
  void setChecked(bool checked);
  bool isSeparator() const { return caption() == QLatin1String("-"); }
  // Within a user's reach: the item and every menu above it are shown and
  // enabled. An item out of reach takes no action from any road (the menus
  // a run hides, the hidden items).
  bool withinReach() const;
  // Resource path of the picture shown beside the caption ("" for none).
  const QString& picture() const { return m_picture; }
  void setPicture(const QString& resource);

 private:
  friend class Form;
  MenuItem* m_parent;
  QVector<MenuItem*> m_items;
  bool m_checked = false;
  QString m_picture;
};

// Combo boxes, list boxes and list views share a list of items, a current index
// (-1 for none) and, for combo boxes, an edit text. An editable combo box takes
// typed text (through keyPress, like a text box); dropDown() reports that its
// list is about to open.
class ListControl : public Control {
  Q_OBJECT
 public:
  ListControl(Form* form, ControlKind kind, const QString& name, Control* container);
  const QStringList& list() const { return m_items; }
  int listCount() const { return static_cast<int>(m_items.size()); }
  QString item(int index) const { return index >= 0 && index < m_items.size() ? m_items[index] : QString(); }
  void addItem(const QString& text, int index = -1);
  void removeItem(int index);
  void clear();
  int listIndex() const { return m_listIndex; }
  // Selecting an entry raises Click when the index changes.
  void setListIndex(int index);
  // Moves the list index (the highlighted row) without raising Click: for a
  // list whose Click takes the row it is raised on (the language filter's
  // lists), where the keys only move the highlight.
  void highlightRow(int index);
  // The edit text of a combo box (the selected item's text after a selection).
  // A combo box's list index follows its text: the entry that shows that very
  // text, -1 when none does.
  const QString& text() const { return caption(); }
  void setText(const QString& text);
  // A combo box whose edit line takes typed text (false: the list only).
  bool editable() const { return m_editable; }
  void setEditable(bool on);
  // Multi-selection state (list boxes and list views).
  bool selected(int index) const;
  void setSelected(int index, bool on);
  // Extra per-item texts (list-view columns); column 0 is the item itself.
  QString subItem(int index, int column) const;
  void setSubItem(int index, int column, const QString& text);
  // Scrolls the list so that the row is in view (a list box's "scroll to the
  // end" is the last row). Nothing is stored: the view follows the request.
  void scrollToRow(int index);

  // Replaces every item at once, as one change: each row's first text is the
  // item, the others its columns. Nothing is selected afterwards and the
  // current index is -1.
  void setRows(const QVector<QStringList>& rows);
  // Selects or deselects every item at once, as one change.
  void setAllSelected(bool on);
  // Takes the selection of every item at once (one flag per item; items
  // without one are deselected), as one change.
  void setSelection(const QVector<bool>& selected);
  // Counts the changes of the items and their texts (not of the selection),
  // so that a view rebuilds its rows only when they changed.
  quint64 itemsRevision() const { return m_itemsRevision; }

  // List-view columns: their header texts and widths (twips; 0 for a column
  // whose width was never set).
  const QStringList& columnHeaders() const { return m_headers; }
  void setColumnHeaders(const QStringList& headers);
  int columnWidth(int column) const { return column >= 0 && column < m_columnWidths.size() ? m_columnWidths[column] : 0; }
  void setColumnWidth(int column, int twips);

 Q_SIGNALS:
  void change();
  void scrollRequested(int index);
  void dropDown();

 private:
  void itemsChanged() {
    ++m_itemsRevision;
    notify();
  }
  bool m_editable = false;
  QStringList m_items;
  QVector<bool> m_selected;
  QVector<QStringList> m_subItems;
  int m_listIndex = -1;
  quint64 m_itemsRevision = 0;
  QStringList m_headers;
  QVector<int> m_columnWidths;
};

}  // namespace ostrevin::forms
