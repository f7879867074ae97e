// What every dialog shares on its way onto the screen and off it, on the
// models: the modal show through the seams with the main window's keep-on-top
// state dropped and taken back, the first-show placement, the window
// manager's close running the dialog's own road, the dialog keys and the
// replaceable set of handler connections.
#include "foundation/dialog_windows.h"

#include <QSignalSpy>
#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;
using forms::Form;

namespace {

// Turns a UTF-8 literal into a QString so the test tables can stay plain C strings.
QString u(const char* s) { return QString::fromUtf8(s); }

// Each pass sets the shared keep-on-top flag and the main window's state to the same value; the
// fake modal handler checks mid-show that the dialog is up and keep-on-top is off, and after the
// show the state must be back to that value.
TEST(DialogWindows, ShowDialogDropsAndTakesBackTheMainWindowsKeepOnTop) {
  test::FakeSeamsScope seams;
  Form dialog(u("frm_Test"));
  QSignalSpy loads(&dialog, &Form::load);
  forms::StartformModel& main = forms::windows().Startform;
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept on top" : "not kept on top");
    foundation().g_KeepTopmost = keep;
    main.setKeepOnTop(keep);
    bool ran = false;
    // The handler keyed by the dialog's name stands in for the modal run, so it sees the state as
    // it is while the dialog is shown.
    seams->modalHandlers[dialog.name()] = [&] {
      ran = true;
      EXPECT_TRUE(dialog.visible());
      EXPECT_FALSE(main.keepOnTop());
    };
    Show_Dialog(dialog);
    EXPECT_TRUE(ran);
    // The seam returned: the window is gone, however it ended.
    EXPECT_FALSE(dialog.visible());
    EXPECT_EQ(main.keepOnTop(), keep);
  }
  // Two shows but one load: the form loads only at its first show, while the modal seam is entered
  // at each show.
  EXPECT_EQ(loads.count(), 1);
  EXPECT_EQ(seams->count(u("showModal")), 2);
}

// The main window is at left 3000, top 2000, 9000 wide and 6000 high, and the dialog is 3000 by
// 2000, so centring gives left 3000 + (9000 - 3000) / 2 = 6000 and top 2000 + (6000 - 2000) / 2 =
// 4000. A later show keeps the position the dialog was moved to.
TEST(DialogWindows, AMemberOfThePlacementFamilyIsPlacedAtItsFirstShow) {
  test::FakeSeamsScope seams;
  forms::windows().Startform.move(3000, 2000, 9000, 6000);
  Form dialog(u("frm_Test"));
  dialog.move(0, 0, 3000, 2000);
  Show_Dialog(dialog, Placement_Member::VideoFrameRate);
  EXPECT_EQ(dialog.left(), 6000);
  EXPECT_EQ(dialog.top(), 4000);
  dialog.move(100, 200);
  Show_Dialog(dialog, Placement_Member::VideoFrameRate);
  EXPECT_EQ(dialog.left(), 100);
  EXPECT_EQ(dialog.top(), 200);
}

// A close from the window manager is refused (requestClose gives false) and runs the road once
// instead; the road itself hides the dialog.
TEST(DialogWindows, TheWindowManagersCloseRunsTheDialogsOwnRoad) {
  Form dialog(u("frm_Test"));
  dialog.setVisible(true);
  int roads = 0;
  QObject context;
  Close_Request_Runs(dialog, &context, [&] {
    ++roads;
    dialog.setVisible(false);
  });
  EXPECT_FALSE(dialog.requestClose(forms::unload::WindowManager));
  EXPECT_EQ(roads, 1);
  EXPECT_FALSE(dialog.visible());
  // The program's own requests pass without it.
  EXPECT_TRUE(dialog.requestClose(forms::unload::Code));
  EXPECT_EQ(roads, 1);
}

// Every case places the main window and sizes the dialog as in the placement test, so "placed"
// means the dialog landed at 6000, 4000.
TEST(DialogWindows, TheDialogKeys) {
  forms::windows().Startform.move(3000, 2000, 9000, 6000);
  struct Case {
    const char* name;
    int key, shift;
    const char* road;  // "" none
    bool placed;
  };
  const Case cases[] = {
      {"Esc", Qt::Key_Escape, 0, "cancel", false},       {"Enter", Qt::Key_Return, 0, "done", false},
      {"keypad Enter", Qt::Key_Enter, 0, "done", false}, {"Select", Qt::Key_Select, 0, "done", false},
      {"Ctrl+Enter", Qt::Key_Return, 2, "done", false},  {"F12", Qt::Key_F12, 0, "", true},
      {"Alt+F12", Qt::Key_F12, 4, "", true},             {"Tab", Qt::Key_Tab, 0, "", false},
      {"a letter", Qt::Key_A, 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form dialog(u("frm_Test"));
    dialog.move(0, 0, 3000, 2000);
    QString road;
    int key = c.key;
    // The key is passed by reference; the callbacks record which road ran, cancel or done.
    Dialog_KeyDown(Placement_Member::CustomTitle, dialog, key, c.shift, [&road] { road = u("cancel"); },
                   [&road] { road = u("done"); });
    EXPECT_EQ(road, u(c.road));
    EXPECT_EQ(dialog.left() == 6000 && dialog.top() == 4000, c.placed);
    // Whenever a road ran or the dialog was placed, the key must come back as 0. Otherwise it is
    // left as it was.
    EXPECT_EQ(key == 0, !road.isEmpty() || c.placed) << "a key acted on is used up";
  }
}

// Each Handler_Context call with the same name drops the earlier context, and with it the
// connections made to it, so three installs leave one connection and one child object.
TEST(DialogWindows, InstallingHandlersAgainReplacesTheirConnections) {
  Form owner(u("frm_Test"));
  int calls = 0;
  for (int i = 0; i < 3; ++i) {
    QObject* context = Handler_Context(owner, "testHandlers");
    QObject::connect(&owner, &Form::activate, context, [&calls] { ++calls; });
  }
  Q_EMIT owner.activate();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(owner.findChildren<QObject*>(u("testHandlers"), Qt::FindDirectChildrenOnly).size(), 1);
}

}  // namespace
