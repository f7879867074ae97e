#pragma once
// The roads a user takes to pick an entry of a combo box, on the real widget
// and as the window system delivers the mouse and the keys (a key goes to the
// window, which hands it to the open list or the focused box): a click on a
// row of the list opened by a click on the box's arrow, the arrow keys on the
// closed box, Alt+Down then the arrow keys and Enter in the open list, F4 then
// the arrow keys and Enter. Esc on the open list closes it.

#include <QVector>
#include <Qt>

class QComboBox;

namespace ostrevin::test {

enum class Combo_Road { ClickOnOpenList, ArrowsOnClosedBox, AltDownArrowsEnter, F4ArrowsEnter };

// The road's name, for a failure's message.
const char* Road_Name(Combo_Road road);
// Every road that picks an entry.
QVector<Combo_Road> Combo_Roads();

// Takes the road to the entry `row`: the keys move from the entry the box
// shows (from before the first entry where it shows none) by as many steps
// as it takes, so that a box that snaps back ends where it snapped. The box
// first gets the focus as a user's click into it gives it. False (with a
// failure added) when the list did not open or close.
bool Take_Combo_Road(QComboBox* combo, Combo_Road road, int row);

// Opens the box's list with a click on its arrow and closes it with Esc;
// false (with a failure added) when it did not open or close.
bool Open_And_Escape(QComboBox* combo);

// A click into the box, into its edit line where it has one (the caret goes
// there), else onto the box; either gives it the focus (a failure is added
// when it did not).
void Click_Into_Box(QComboBox* combo);
// A key as the window system delivers it: to the box's window, which hands it
// to the open list or to the widget with the focus.
void Key_To_Box(QComboBox* combo, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Waits (20 s at most) until the box's list shows or has gone; false (with a
// failure added) when it did not.
bool Wait_For_List(QComboBox* combo, bool shown, const char* why);

}  // namespace ostrevin::test
