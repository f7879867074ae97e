/*
 * Drives a real QComboBox along each road a user takes to pick an entry, with mouse clicks on the
 * widget and keys sent to its window. Take_Combo_Road builds every road from Click_Into_Box,
 * Key_To_Box and Wait_For_List, and arrowsTo works out the arrow presses from the entry the box
 * currently shows. Every wait for the list is bounded by kWaitMs. Failures are added through
 * googletest, and callers stop on a false answer.
 */
#include "tests/support/combo_roads_gui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace ostrevin::test {

namespace {

constexpr int kWaitMs = 20000;

bool listShown(const QComboBox* combo) { return combo->view() && combo->view()->isVisible(); }

// The arrow keys from the entry the box's text shows (none: before the
// first) to `row`.
void arrowsTo(QComboBox* combo, int row) {
  // Example: showing index 1 with target 3 gives 2 Down presses; showing no entry (-1) with target
  // 0 gives 1 Down; showing index 2 with target 0 gives 2 Up.
  const int from = combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  const int steps = from < 0 ? row + 1 : row - from;
  for (int i = 0; i < std::abs(steps); ++i) Key_To_Box(combo, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
}

bool clickArrow(QComboBox* combo) {
  // The arrow's rectangle comes from the box's own style, so the click lands on the arrow whatever
  // the style draws; editable and subControls are filled in because the rectangle may depend on
  // them.
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  option.subControls = QStyle::SC_All;
  const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
  QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, arrow.center());
  return Wait_For_List(combo, true, "at a click on its arrow");
}

}  // namespace

const char* Road_Name(Combo_Road road) {
  switch (road) {
    case Combo_Road::ClickOnOpenList: return "a click on the open list";
    case Combo_Road::ArrowsOnClosedBox: return "the arrow keys on the closed box";
    case Combo_Road::AltDownArrowsEnter: return "Alt+Down, the arrow keys and Enter";
    case Combo_Road::F4ArrowsEnter: return "F4, the arrow keys and Enter";
  }
  // Fallback for a value outside the enum.
  return "?";
}

QVector<Combo_Road> Combo_Roads() {
  return {Combo_Road::ClickOnOpenList, Combo_Road::ArrowsOnClosedBox, Combo_Road::AltDownArrowsEnter,
          Combo_Road::F4ArrowsEnter};
}

bool Take_Combo_Road(QComboBox* combo, Combo_Road road, int row) {
  switch (road) {
    case Combo_Road::ClickOnOpenList: {
      if (!clickArrow(combo)) return false;
      QAbstractItemView* list = combo->view();
      // The user scrolls the list to the row first.
      list->scrollTo(combo->model()->index(row, combo->modelColumn()));
      const QRect r = list->visualRect(combo->model()->index(row, combo->modelColumn()));
      if (r.isEmpty()) {
        ADD_FAILURE() << "row " << row << " of the open list does not show";
        return false;
      }
      // A user moves to the row and clicks it some time after the click that
      // opened the list: the list takes no release that may still belong to
      // that click (one within the double-click time).
      QTest::mouseMove(list->viewport(), r.center());
      QTest::qWait(QApplication::doubleClickInterval() + 50);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
      return Wait_For_List(combo, false, "at a click on a row");
    }
    case Combo_Road::ArrowsOnClosedBox:
      // No list opens on this road, so there is nothing to wait for and it answers true.
      Click_Into_Box(combo);
      arrowsTo(combo, row);
      return true;
    case Combo_Road::AltDownArrowsEnter:
    case Combo_Road::F4ArrowsEnter: {
      Click_Into_Box(combo);
      if (road == Combo_Road::AltDownArrowsEnter)
        Key_To_Box(combo, Qt::Key_Down, Qt::AltModifier);
      else
        Key_To_Box(combo, Qt::Key_F4);
      if (!Wait_For_List(combo, true, Road_Name(road))) return false;
      // With the list open, the arrows move within the list and Return picks the highlighted row,
      // which must close the list.
      arrowsTo(combo, row);
      Key_To_Box(combo, Qt::Key_Return);
      return Wait_For_List(combo, false, "at Enter");
    }
  }
  return false;
}

bool Open_And_Escape(QComboBox* combo) {
  if (!clickArrow(combo)) return false;
  // A Down is sent first so the list's current row moves before Esc closes it.
  Key_To_Box(combo, Qt::Key_Down);
  Key_To_Box(combo, Qt::Key_Escape);
  return Wait_For_List(combo, false, "at Esc");
}

void Click_Into_Box(QComboBox* combo) {
  QWidget* at = combo->lineEdit() ? static_cast<QWidget*>(combo->lineEdit()) : combo;
  // The click lands 4 pixels from the left edge at mid-height, inside the edit line where there is
  // one.
  QTest::mouseClick(at, Qt::LeftButton, Qt::NoModifier, QPoint(4, at->height() / 2));
  EXPECT_TRUE(QTest::qWaitFor([combo] { return combo->hasFocus(); }, kWaitMs)) << "the click gave the box the focus";
}

void Key_To_Box(QComboBox* combo, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // The key goes to the QWindow rather than to the widget, so Qt routes it to the open popup or to
  // the focused widget as it would a real key.
  QTest::keyClick(combo->window()->windowHandle(), key, modifiers);
}

bool Wait_For_List(QComboBox* combo, bool shown, const char* why) {
  if (QTest::qWaitFor([&] { return listShown(combo) == shown; }, kWaitMs)) return true;
  // The message names the box by its objectName, whether it failed to open or to close, and why.
  ADD_FAILURE() << "the list of " << combo->objectName().toStdString() << (shown ? " did not open " : " did not close ")
                << why;
  return false;
}

}  // namespace ostrevin::test
