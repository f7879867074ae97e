#pragma once
// A window's model: its own state (caption, placement in twips, visibility,
// font size) and its named controls, in creation order, found by name.
//
// The window's own events, for every window:
//  - load():       its load step, once, the first time the window is used
//                  (ensureLoaded()), before it is first shown;
//  - activate():   it became the active window (also at the start of every
//                  modal opening), deactivate(): another window did;
//  - queryUnload(): a request to close it; the handler sets cancel to keep it
//                  (unloadMode: unload::WindowManager for the title bar's close
//                  button or the window manager's Alt+F4, unload::Code for the
//                  program's own);
//  - resize():     its size or window state changed;
//  - keyDown()/keyUp(): keys, before its controls see them.

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>
#include <memory>

#include "forms/control.h"

namespace ostrevin::forms {

// Where a close request comes from.
namespace unload {
inline constexpr int WindowManager = 0;
inline constexpr int Code = 1;
}  // namespace unload

class Form : public QObject {
  Q_OBJECT
 public:
  explicit Form(const QString& name, const QString& caption = {});
  ~Form() override;

  const QString& name() const { return m_name; }

  // The control of that name (an array's items answer to "name(index)"); nullptr when absent.
  Control* control(const QString& name) const;
  template <typename T>
  T* find(const QString& name) const {
    return qobject_cast<T*>(control(name));
  }
  const QVector<Control*>& controls() const { return m_controls; }
  // Controls whose container is the given one (nullptr: on the window itself), menus excluded.
  QVector<Control*> childrenOf(const Control* container) const;
  // The top-level menus (menu bar menus and hidden pop-up menus) in creation order.
  QVector<MenuItem*> topMenus() const;

  // Creates controls. Names must be unique within the form.
  CheckBox* addCheckBox(const QString& name, Control* container, const QString& caption);
  CommandButton* addButton(const QString& name, Control* container, const QString& caption);
  PictureBox* addPicture(const QString& name, Control* container);
  Image* addImage(const QString& name, Control* container);
  Label* addLabel(const QString& name, Control* container, const QString& caption);
  Label* addUnicodeLabel(const QString& name, Control* container, const QString& caption = {});
  Frame* addFrame(const QString& name, Control* container, const QString& caption);
  TextBox* addTextBox(const QString& name, Control* container, const QString& text = {});
  OptionButtonArray* addOptionArray(const QString& name, Control* container);
  Timer* addTimer(const QString& name, int intervalMs);
  Line* addLine(const QString& name, Control* container);
  Shape* addShape(const QString& name, Control* container);
  MenuItem* addMenu(const QString& name, MenuItem* parentMenu, const QString& caption);
  ListControl* addComboBox(const QString& name, Control* container);
  ListControl* addListBox(const QString& name, Control* container);
  ListControl* addListView(const QString& name, Control* container);
  // The size grip of a resizable window (its view drags the window's bottom-right corner).
  Control* addSizeGrip(const QString& name, Control* container);
  // Removes a control created at run time (and everything it contains).
  void removeControl(Control* control);

  // The window's own state.
  const QString& caption() const { return m_caption; }
  void setCaption(const QString& caption);
  int left() const { return m_left; }
  int top() const { return m_top; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  // Inner (client) size in twips, as the layout code reads ScaleWidth/ScaleHeight.
  int scaleWidth() const { return m_scaleWidth; }
  int scaleHeight() const { return m_scaleHeight; }
  void move(int left, int top);
  void move(int left, int top, int width, int height);
  void setScaleSize(int width, int height);
  // 0 normal, 1 minimized, 2 maximized.
  int windowState() const { return m_windowState; }
  void setWindowState(int state);
  bool visible() const { return m_visible; }
  void setVisible(bool visible);
  bool enabled() const { return m_enabled; }
  void setEnabled(bool enabled);
  double fontSize() const { return m_fontSize; }
  void setFontSize(double size);
  const QString& fontName() const { return m_fontName; }
  void setFontName(const QString& name);
  quint32 backColor() const { return m_backColor; }
  void setBackColor(quint32 c);
  bool keepOnTop() const { return m_keepOnTop; }
  void setKeepOnTop(bool on);
  // Brings the window to the front of the others (its view raises it).
  void bringToFront() { Q_EMIT broughtToFront(); }

  // Which control has the focus.
  Control* activeControl() const { return m_active; }
  // The focus went to the control (nullptr: to none of this window's): the
  // control that had it raises lostFocus(), the new one gotFocus(). Nothing
  // happens when it already had the focus.
  void focusTo(Control* control);

  // Runs the load step (raises load()) the first time it is asked; true once it has run.
  void ensureLoaded();
  bool loaded() const { return m_loaded; }
  // Asks the window to close (raises queryUnload()); true when nothing refused.
  bool requestClose(int unloadMode);

  // Placed once: the window's placement has set it once since the window was
  // made (the placement service's own record; never reset while it exists).
  bool placedOnce() const { return m_placedOnce; }
  void setPlacedOnce(bool placed) { m_placedOnce = placed; }

  int nextZOrder() { return ++m_zCounter; }
  int lowestZOrder() { return --m_zBottom; }

 Q_SIGNALS:
  void changed();
  void controlAdded(ostrevin::forms::Control* control);
  void controlRemoved(ostrevin::forms::Control* control);
  // A key pressed while the window is active, before its controls see it.
  // keyCode is a Qt::Key value; the handler sets it to 0 to swallow it.
  void keyDown(int* keyCode, int shift);
  void broughtToFront();
  // A key released while the window is active, whichever of its controls has
  // the focus (the window's key-up handling: Esc during a run, F12, Alt+F4).
  void keyUp(int* keyCode, int shift);
  // A key that types a character while the window is active (its character
  // code; Backspace 8, Enter 13, Esc 27), after keyDown() and before a text
  // box's own keyPress; the handler sets it to 0 to swallow it.
  void keyPress(int* keyAscii);
  // A left press and release on the window's own client area (not on one of
  // its controls).
  void click();
  void load();
  void activate();
  void deactivate();
  void queryUnload(bool* cancel, int unloadMode);
  void resize();

 private:
  friend class Control;
  template <typename T, typename... Args>
  T* adopt(Args&&... args);
  // Sets one of the window's own fields; a change raises changed().
  template <typename T>
  void assign(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Q_EMIT changed();
  }
  void registerControl(Control* control);

  QString m_name;
  QString m_caption;
  QVector<Control*> m_controls;
  QHash<QString, Control*> m_byName;
  int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
  int m_scaleWidth = 0, m_scaleHeight = 0;
  int m_windowState = 0;
  bool m_visible = false;
  bool m_enabled = true;
  double m_fontSize = 10;
  QString m_fontName;
  quint32 m_backColor = colors::ButtonFace;
  bool m_keepOnTop = false;
  Control* m_active = nullptr;
  bool m_loaded = false;
  bool m_placedOnce = false;
  int m_zCounter = 0;
  int m_zBottom = 0;
};

}  // namespace ostrevin::forms
