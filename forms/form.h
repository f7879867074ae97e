#pragma once
// A window's model: its own state (caption, placement in twips, visibility,
// font size) and its named controls, in creation order, found by name.

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>
#include <memory>

#include "forms/control.h"

namespace ostrevin::forms {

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

  // Which control has the focus (as far as the program set it).
  Control* activeControl() const { return m_active; }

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
  void focusTo(Control* control);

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
  int m_zCounter = 0;
  int m_zBottom = 0;
};

}  // namespace ostrevin::forms
