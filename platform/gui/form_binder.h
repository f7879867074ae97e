#pragma once
// Binds a window's control models to Qt widgets: one widget per control,
// placed from the model's twips (15 twips to a pixel, rounded once), kept in
// step with the model (model -> widget with the widget's signals blocked) and
// forwarding what the user does to the model (clicks, typed text, mouse
// releases, keys). Lines and shapes are painted by their container. The
// keyboard and focus rules are in form_keys.cpp (see form_keys.h).

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>

#include "forms/form.h"

class QMenuBar;
class QMenu;
class QAction;
class QFocusFrame;
class QKeyEvent;
class QLineEdit;
class QListWidget;

namespace ostrevin::platform {

// Converts between the models' twips and Qt pixels: the one rounding step.
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);

// A control's rectangle in its container, in Qt pixels (the same rounding step).
QRect pixelRect(const forms::Control* control);

// A window-system colour value (&H00BBGGRR& or a system colour) as a QColor.
QColor toQColor(quint32 value);

// A container widget (the window's client area, a frame or a picture box) that
// paints the lines and shapes among its children and, for a frame, its caption.
class ContainerWidget : public QWidget {
  Q_OBJECT
 public:
  ContainerWidget(forms::Form* form, forms::Control* model, QWidget* parent);
  forms::Control* model() const { return m_model; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  forms::Form* m_form;
  forms::Control* m_model;  // nullptr for the window's client area
};

class FormBinder : public QObject {
  Q_OBJECT
 public:
  // Builds widgets for every control of the form inside root (the client area).
  FormBinder(forms::Form& form, QWidget* root);
  ~FormBinder() override;

  forms::Form& form() const { return m_form; }
  // The widget bound to a control (nullptr for controls without one: timers,
  // menu items, lines and shapes).
  QWidget* widgetFor(const forms::Control* control) const { return m_widgets.value(control, nullptr); }
  QAction* actionFor(const forms::MenuItem* item) const { return m_actions.value(item, nullptr); }
  // Builds the menu bar from the given top menus.
  void buildMenuBar(QMenuBar* bar, const QVector<forms::MenuItem*>& topMenus);
  // Repaints a container after its lines or shapes changed.
  void repaintContainerOf(const forms::Control* control);

  // The Tab stops of the window as a reader meets them: frame by frame (a
  // frame with a caption or a border is visited whole), and within the window
  // and each frame top to bottom and left to right, cutting the area into
  // bands and columns where no control crosses the gap. A stop is a control
  // that is a Tab stop (forms::Control::tabStop), shown, enabled and at least
  // partly inside the window (parked and measuring controls are not). Where a
  // picture, label or image that is a stop lies under a control that takes
  // the focus by itself (an option's picture under its check box: over at
  // least half of the smaller of the two), Tab visits only that control; the
  // picture is the stop while the control cannot be.
  QVector<QWidget*> tabOrder() const;
  // Moves the focus to the next (or previous) stop of tabOrder(), round the
  // end; from a widget that is no stop, to the first (or last); a focus that
  // the move's handlers park on a control that is no stop comes back to the
  // stop aimed at. The window's own focusNextPrevChild() hands over to this,
  // so Tab, Shift+Tab and the focus leaving a widget that is hidden all
  // follow the screen. A window that becomes active with no control focused
  // gives the focus to its first stop (not to the first widget Qt created).
  bool focusNextPrevChild(bool next);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createWidget(forms::Control* control);
  void bind(forms::Control* control, QWidget* widget);
  void refresh(forms::Control* control);
  void restack(QWidget* widget);
  void removeWidget(forms::Control* control);
  QWidget* parentWidgetFor(const forms::Control* control) const;
  void addMenuItems(QMenu* menu, forms::MenuItem* parentItem);
  void refreshAction(forms::MenuItem* item);

  // A line's text changed by typing arrives as textEdited, which Qt emits
  // just before textChanged; text changed by other means (assistive
  // technology's editable-text calls) as textChanged alone. Either reaches the
  // model once, through edited, with the caret where the line has it; a line
  // that takes no input (read-only, disabled) shows its model's text again.
  // Text set by other means in a text box that does not have the window's
  // focus takes the road of a user who goes into the field and back (its
  // gotFocus, the edit, its lostFocus), so the field commits it as when it
  // is left; the keyboard focus stays where it was. The line's caret is
  // placed once here, so that its first entry tells no caret event.
  void followLineEdit(QLineEdit* edit, forms::Control* control, std::function<void(const QString&)> edited);

  // Once the events of the moment have been handled, a list whose selection
  // is not its model's row shows that row again.
  void showModelRowLater(QListWidget* list, forms::ListControl* model);
  // Once the events of the moment have been handled, the control's widget
  // shows what its model holds again.
  void refreshLater(forms::Control* control);
  // Once the events of the moment have been handled, the control raises its
  // Click, once however often it was asked meanwhile (and not when its widget
  // has come to take no action).
  void clickLater(forms::Control* control);
  // A click or toggle that came through neither the mouse nor the keys (a
  // press or toggle over the accessibility bus, a shortcut) of a widget that
  // takes no action (takesNoAction): refused, and the widget shows its model
  // again. A click (clicked) is refused too when the press that began it was
  // made while the widget took none: Qt's press over the bus is an animated
  // click that lands a moment later, when the modal window or pop-up that
  // covered the widget may have gone. The mouse and the keys cannot reach
  // such a widget.
  bool refusedAction(const QWidget* widget, bool clicked) const;

  // ---- The keyboard and the focus (form_keys.cpp) ----
  // The key, focus and context-menu events of a watched widget: returns true
  // when the event was used up.
  bool keyboardEvent(QObject* watched, QEvent* event);
  // Which of the keyboard and the mouse give the control the focus.
  void refreshFocusPolicy(forms::Control* control, QWidget* widget);
  // What assistive technology is told about the control's widget: its name
  // (its own caption, the caption of the label beside it, or a name of its
  // own), its role where its kind does not tell it, a progress bar's value.
  void refreshAccessibility(forms::Control* control, QWidget* widget);
  // A widget that shows nothing in its window (a parked or measuring
  // control, one of no size) is told as invisible: checked for the watched
  // widget and the widgets inside it whenever one moves or is resized.
  void refreshParked(QObject* watched);
  // Keys that stand for the mouse on the control that has the focus: the
  // context-menu key and Shift+F10 are a right press and release, taken as
  // the key goes down (the window system's context-menu event for the same
  // key does nothing more); Space is a left press and release (a check box,
  // option button or button takes the key's release first, as a click);
  // Enter is a left press, release and click on a button or a picture that is
  // a stop. Each key press acts once. Text boxes and editable combo boxes keep
  // their own keys and edit menu. Returns true when the key was used up.
  bool keyPressActsAsMouse(QWidget* widget, forms::Control* control, QKeyEvent* key);
  void keyReleaseActsAsMouse(QWidget* widget, forms::Control* control, QKeyEvent* key);
  bool answersContextKey(const forms::Control* control, QWidget* widget) const;
  // What Space does to a control once the key is let go, also for an action
  // that came through neither the mouse nor the keys (assistive technology's
  // toggle or press, a shortcut): its left release at its centre and, for a
  // picture, label or image, its press before it (unless told already) and
  // its Click after it (a check box, option button or button has acted by
  // itself: widgetActed). The context-menu key's road, a right press and
  // release, stands for a request of the control's menu. A keyboard user
  // stays where they were after either.
  void actedAsSpace(QWidget* widget, forms::Control* control, bool widgetActed, bool pressTold = false);
  void actedAsContextKey(QWidget* widget, forms::Control* control);
  // Hands a mouse or key release to the widget itself, as the input it is:
  // the click it makes is the mouse's or the key's, no other road's.
  void deliverInput(QWidget* widget, QEvent* event);
  // After a key acted (also Tab or Shift+Tab, which moved the focus), a
  // keyboard user stays where they were: when the handler gave the focus to
  // a control that is no Tab stop, it comes back to the control the key
  // acted on (or aimed at); the model's focus follows the keyboard
  // (followKeyboard).
  void keepKeyboardFocus(const QPointer<QWidget>& acted);
  // The program's move of the focus to the widget's control
  // (Control::setFocus, which has moved the model's focus). A control that
  // does not show in its window (the hidden focus button, parked outside
  // it) takes it in the model alone: the keyboard focus stays where it is,
  // so that no handler leaves the keys on a control the user cannot see,
  // and the model's focus follows the keyboard again once the road that
  // moved it has run: at the end of the key's handling, after a Tab or a
  // key that stands for the mouse, else once the events of the moment have
  // been handled.
  void focusByProgram(QWidget* widget);
  // When the model's focus rests on a control that does not show while the
  // keyboard is at another control of the window, the model's focus goes
  // back to that control (its gotFocus runs), so that the control the keys
  // are in is the one whose lostFocus runs as they leave it (a field
  // commits what it shows).
  void followKeyboard();
  // A picture, label or image with the focus shows a focus frame around it.
  void showFocusFrame(QWidget* widget, const forms::Control* control);
  struct Tab_Stop {
    QWidget* widget;
    QRect rect;  // the part of it inside the window, in the window's coordinates
  };
  // A place of a frame's reading order: one stop, or a framed unit with its stops.
  struct Tab_Place {
    QRect rect;
    QVector<Tab_Stop> stops;
  };
  // The places of the stops inside container (clip: the part of it inside
  // the window), in no particular order.
  void gatherTabStops(QWidget* container, const QRect& clip, QVector<Tab_Place>& places) const;

  forms::Form& m_form;
  QWidget* m_root;
  QHash<const forms::Control*, QPointer<QWidget>> m_widgets;
  QHash<const QObject*, forms::Control*> m_controlOf;
  QHash<const forms::MenuItem*, QAction*> m_actions;
  QHash<const forms::MenuItem*, QMenu*> m_menus;
  // The list views by their viewports (where their mouse releases arrive).
  QHash<const QObject*, QPointer<forms::ListControl>> m_listViewOf;
  // The label, image, picture box or frame that took the last left press.
  QPointer<forms::Control> m_pressed;
  // A left press on the window's own client area awaits its release.
  bool m_rootPressed = false;
  // The widget that took the last Space press (its release acts there only).
  QPointer<QWidget> m_spacePressed;
  // The keys pressed in this window and not yet let go: only their releases
  // are this window's keys (a key whose press closed another window, as Esc
  // closes a dialog, is let go here without being pressed here).
  QSet<int> m_keysDown;
  QPointer<QFocusFrame> m_focusFrame;
  // The widget a mouse or key release is being handed to (deliverInput).
  QPointer<QWidget> m_inputAt;
  // The controls whose Click is due (clickLater).
  QSet<const forms::Control*> m_clicksDue;
  // The buttons whose last press was made while they took no action.
  QSet<const QWidget*> m_refusedPresses;
  // Set while a widget follows its model (refresh): what it reports then is
  // no user's action.
  bool m_refreshing = false;
  // Set while a modal window covers this window (QEvent::WindowBlocked), with
  // the widget that had the window's focus then: a focus moved meanwhile by
  // another road than the program (assistive technology's SetFocus) goes
  // back to it as the window is uncovered.
  bool m_blocked = false;
  QPointer<QWidget> m_focusWhenBlocked;
  // Set while this window is hidden (closed), with the widget that had its
  // focus then: no road but the program moves it meanwhile (the program
  // moves none in a hidden window), so a focus moved by another road
  // (assistive technology's SetFocus or press) is undone as the window shows.
  bool m_hidden = false;
  QPointer<QWidget> m_focusWhenHidden;
  // Set while the program moves the focus itself (Control::setFocus).
  bool m_movingFocus = false;
  // The labels whose captions name or describe each control, followed as
  // they change.
  QHash<const forms::Control*, QVector<const forms::Control*>> m_labelsOf;
  QSet<const forms::Control*> m_followedLabels;
};

}  // namespace ostrevin::platform
