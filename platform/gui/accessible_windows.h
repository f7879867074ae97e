#pragma once
// What assistive technology is told about the program's own windows and the
// widgets of their controls. Qt knows a QMainWindow as a window and a QDialog
// as a dialog, but a window built on a plain QWidget (every dialog and viewer
// view, the About window, the recent-folder drop-downs) would be announced as
// a nameless filler. A view marks its top-level widget here; the widget is
// then exposed with the given role and its window title as its name. The
// form binder tells here what its controls' widgets are where Qt's own
// interface cannot know it (form_keys.cpp holds its rules).
//
// What does not show takes no action, from any road (the mouse, the keys,
// assistive technology): a widget of a window that does not show (a closed
// dialog, hidden, not destroyed), one hidden or parked out of its window,
// and a window covered by a modal window or by an open pop-up menu. The mouse
// and the keys cannot reach such a widget (Qt blocks the input of a covered
// window, a pop-up takes the mouse and the keys while it is open, a hidden
// widget takes none), and neither can assistive technology: our interfaces
// offer no action then, and the form binder refuses and undoes whatever such
// a widget reports by another road (takesNoAction). During a run every
// window but the main one is closed and the main one is locked, its Halt
// button the one control that acts (mainwindow/run_lock.h).
//
// Every accessibility event of the program then goes out through one handler
// of this file on its way to Qt's bridge to the accessibility bus: a name or
// description change with its new text (Qt 6.4's bridge sends the object in
// its place, which a screen reader cannot speak), and a change of the enabled
// state of a widget that does not show only once it shows (see the .cpp).

#include <QAccessible>
#include <functional>

class QAction;
class QWidget;

namespace ostrevin::platform {

// True while an application-modal window is open that covers the widget's
// window: one that is neither that window nor a window it owns, as Qt blocks
// the input of windows (QEvent::WindowBlocked). A pop-up (a menu, a combo
// box's list) counts as the window that opened it.
bool blockedByModalWindow(const QWidget* widget);
// True while a pop-up of the program (a menu, a combo box's list) is open
// over the widget: the widget lies in no pop-up and is not the one whose own
// list is open (a combo box under its list).
bool underOpenPopup(const QWidget* widget);
// The one rule for every road: true while the widget takes no action (see
// above). It shows while it and its window show and it is not parked.
bool takesNoAction(const QWidget* widget);
// The same for a menu item of a menu bar: while its menu is closed it is
// judged at the menu bar (a pop-up open over the window holds it, as does a
// modal window or a hidden window); an item of an open menu is judged at
// that menu, which is itself the pop-up.
bool takesNoAction(const QAction* menuItem);

// Exposes the top-level widget to assistive technology with the role
// (QAccessible::Dialog for a dialog or viewer). Call it before the window is
// first shown.
void setAccessibleWindowRole(QWidget* window, QAccessible::Role role);

// The role of a control's widget: QAccessible::NoRole keeps Qt's own
// interface for it; another role gives it one of that role, named by the
// widget's accessible name (else its text). A progress bar's value is set
// with setAccessibleProgress.
void setAccessibleControlRole(QWidget* widget, QAccessible::Role role);
// What assistive technology's press and show-menu actions on a control's
// widget of a role of ours (a picture, label or image that acts as a button,
// a menu button or a drop-down button) do: the binder's road for the action
// ("Press" as Space on it, "ShowMenu" as the context-menu key), taken after
// the bus's call has been answered, as Qt's own buttons take a press. A menu
// button offers both, the others press alone; only while the widget takes
// input.
using Accessible_Action_Road = std::function<void(const QString& action)>;
void setAccessibleActionRoad(QWidget* widget, Accessible_Action_Road road);
// A menu item (the QAction of a menu bar's menu or of an item in one of its
// menus) is told to assistive technology as Qt tells it, with two
// differences: its press and its menu request are taken after the bus's call
// has been answered (the item's handlers may open a modal window, whose loop
// would hold the answer until it closed), and an item out of reach (hidden or
// disabled, or in a menu that is, as a run hides the menu bar) offers no
// action and takes none. Call it before the item is first asked for.
void setAccessibleMenuItem(QAction* action);
// A widget that shows nothing in its window (parked outside it, or of no
// size) is told as invisible and off the screen, so that nothing reads it.
void setAccessibleParked(QWidget* widget, bool parked);
// A progress bar's value (the percentage; below 0 keeps the last one), what
// it shows (its value text) and the state it ended in ("FINISHED",
// "INTERRUPTED"; empty while none). A change of value or text is announced
// to assistive technology as a value change while its window shows; the end
// state is the widget's accessible description, announced by its own change
// event, since a value change carries only the number to the bus.
void setAccessibleProgress(QWidget* widget, int value, const QString& text, const QString& endState);
// Sees every announcement of a progress bar (the widget and its value text,
// or its end state) as it is handed to assistive technology, which Qt delivers only while
// assistive technology listens; tests watch with it (empty: none).
void watchAccessibleAnnouncements(std::function<void(QWidget*, const QString&)> watcher);

}  // namespace ostrevin::platform
