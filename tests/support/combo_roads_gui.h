#pragma once
// The roads a user takes to pick an entry of a combo box, on the real widget
// and as the window system delivers the mouse and the keys (a key goes to the
// window, which hands it to the open list or the focused box): a click on a
// row of the list opened by a click on the box's arrow, the arrow keys on the
// closed box, Alt+Down then the arrow keys and Enter in the open list, F4 then
// the arrow keys and Enter. Esc on the open list closes it.

#include <QVector>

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

}  // namespace ostrevin::test
