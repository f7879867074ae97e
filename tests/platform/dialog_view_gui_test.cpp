// The dialog base on real widgets (offscreen): a dialog shown modally through
// the Qt seams, with the main window's keep-on-top state dropped while it is
// open; a close request of the window manager that runs the dialog's own road;
// the window and control events reaching the models; F12 placing the dialog
// over the main window where it really lies.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/dialog_windows.h"
#include "foundation/placement.h"
#include "foundation/shared_state.h"
#include "platform/gui/dialog_view.h"
#include "platform/gui/form_binder.h"
#include "platform/gui/qt_seams.h"
#include "platform/gui/window_binder.h"
#include "tests/support/dialog_session_gui.h"

using namespace ostrevin;
using namespace ostrevin::forms;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A small dialog: a text box, an editable combo box and a Done button.
class TestDialog : public Form {
 public:
  TestDialog() : Form(u("frm_TestDialog"), u("Test Dialog")) {
    txt_Value = addTextBox(u("txt_Value"), nullptr);
    txt_Value->move(150, 150, 1500, 330);
    cbo_Rate = addComboBox(u("cbo_Rate"), nullptr);
    cbo_Rate->setEditable(true);
    cbo_Rate->move(150, 600, 1500, 330);
    cbo_Rate->addItem(u("25p"));
    cbo_Rate->addItem(u("50i"));
    btn_Done = addButton(u("btn_Done"), nullptr, u("Done"));
    btn_Done->move(1800, 150, 1050, 360);
    pic_Option = addPicture(u("pic_Option"), nullptr);
    pic_Option->move(1800, 750, 2400, 450);
    chk_Option = addCheckBox(u("chk_Option"), pic_Option, u("Option"));
    chk_Option->move(0, 0, 1500, 300);
    move(3000, 2250, 4500, 1500);
  }
  TextBox* txt_Value;
  PictureBox* pic_Option;
  CheckBox* chk_Option;
  ListControl* cbo_Rate;
  CommandButton* btn_Done;
};

class DialogBase : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = platform::setSeams(&platform::qtSeams());
    view = std::make_unique<platform::DialogView>(dialog, nullptr);
  }
  void TearDown() override {
    view.reset();
    platform::setSeams(previous);
  }
  // Shows the dialog modally; act runs once it is up. A dialog the test fails
  // to close is closed after a long while and the test fails instead.
  void showAndAct(std::function<void()> act) {
    QTimer::singleShot(0, view.get(), [this, act] {
      EXPECT_TRUE(test::Wait_Until_Active(view.get()));
      act();
    });
    QTimer::singleShot(30000, view.get(), [this] {
      if (!dialog.visible()) return;
      ADD_FAILURE() << "the dialog stayed open";
      dialog.setVisible(false);
    });
    Show_Dialog(dialog);
  }

  TestDialog dialog;
  std::unique_ptr<platform::DialogView> view;
  platform::Seams* previous = nullptr;
};

TEST_F(DialogBase, ShownThroughTheSeamsWithoutTheMainWindowsKeepOnTop) {
  QSignalSpy loads(&dialog, &Form::load);
  QSignalSpy activations(&dialog, &Form::activate);
  bool roadRan = false;
  QObject context;
  Close_Request_Runs(dialog, &context, [this, &roadRan] {
    roadRan = true;
    dialog.setVisible(false);
  });
  foundation().g_KeepTopmost = true;
  windows().Startform.setKeepOnTop(true);

  showAndAct([this, &activations] {
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->isModal());
    EXPECT_EQ(view->windowTitle(), u("Test Dialog"));
    // The client area lies where the model says, as large as it says.
    EXPECT_EQ(view->geometry(), QRect(200, 150, 300, 100));
    EXPECT_FALSE(windows().Startform.keepOnTop()) << "the main window stays on top of the open dialog";
    EXPECT_GE(activations.count(), 1);
    // The window manager's close button (or Alt+F4 on the dialog).
    ASSERT_NE(view->windowHandle(), nullptr);
    view->windowHandle()->close();
  });
  EXPECT_TRUE(roadRan);
  EXPECT_FALSE(view->isVisible());
  EXPECT_FALSE(dialog.visible());
  EXPECT_EQ(loads.count(), 1);
  EXPECT_TRUE(windows().Startform.keepOnTop()) << "taken back after the dialog closed";

  // The program's own close requests pass; a second opening loads nothing again.
  EXPECT_TRUE(dialog.requestClose(unload::Code));
  showAndAct([this] { dialog.setVisible(false); });
  EXPECT_EQ(loads.count(), 1);
  EXPECT_TRUE(windows().Startform.keepOnTop());
  // Without the keep-on-top toggle the state is not taken back.
  foundation().g_KeepTopmost = false;
  windows().Startform.setKeepOnTop(false);
  showAndAct([this] { dialog.setVisible(false); });
  EXPECT_FALSE(windows().Startform.keepOnTop());
}

TEST_F(DialogBase, AWindowManagersCloseWithoutARoadJustHidesTheDialog) {
  showAndAct([this] { view->windowHandle()->close(); });
  EXPECT_FALSE(dialog.visible());
  EXPECT_FALSE(view->isVisible());
}

TEST_F(DialogBase, KeysFocusAndTypingReachTheModels) {
  QStringList events;
  QObject::connect(&dialog, &Form::keyDown, [&events](int* key, int) {
    if (*key == Qt::Key_F5) events << u("window F5");
  });
  QObject::connect(dialog.txt_Value, &Control::keyDown, [&events](int key, int shift) {
    if (key == Qt::Key_F5) events << u("box F5 %1").arg(shift);
  });
  QObject::connect(dialog.txt_Value, &Control::keyUp, [&events](int key, int) {
    if (key == Qt::Key_F5) events << u("box F5 up");
  });
  QSignalSpy gotFocus(dialog.txt_Value, &Control::gotFocus);
  QSignalSpy comboLost(dialog.cbo_Rate, &Control::lostFocus);
  QSignalSpy dropDowns(dialog.cbo_Rate, &ListControl::dropDown);
  // The combo box's filter takes digits only.
  QObject::connect(dialog.cbo_Rate, &Control::keyPress, [](int* key) {
    if (*key != 8 && (*key < '0' || *key > '9')) *key = 0;
  });

  showAndAct([&] {
    auto* edit = qobject_cast<QLineEdit*>(view->widgetFor(dialog.txt_Value));
    auto* combo = qobject_cast<QComboBox*>(view->widgetFor(dialog.cbo_Rate));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());

    // Typing into the combo box: its filter discards the letters.
    dialog.cbo_Rate->setFocus();
    QTest::keyClicks(combo, u("2a5b"));
    EXPECT_EQ(dialog.cbo_Rate->text(), u("25"));
    EXPECT_EQ(combo->currentText(), u("25"));
    // A pick from its list stands in the edit line.
    combo->showPopup();
    EXPECT_EQ(dropDowns.count(), 1);
    combo->hidePopup();
    combo->setCurrentIndex(1);
    Q_EMIT combo->activated(1);
    EXPECT_EQ(dialog.cbo_Rate->text(), u("50i"));
    EXPECT_EQ(dialog.cbo_Rate->listIndex(), 1);

    // A click into the text box moves the focus there.
    EXPECT_EQ(dialog.activeControl(), dialog.cbo_Rate);
    const qsizetype gotBefore = gotFocus.count();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(dialog.activeControl(), dialog.txt_Value);
    EXPECT_EQ(gotFocus.count(), gotBefore + 1);
    EXPECT_EQ(comboLost.count(), 1);
    // Typing: the text and the caret follow.
    QTest::keyClicks(edit, u("123"));
    EXPECT_EQ(dialog.txt_Value->text(), u("123"));
    EXPECT_EQ(dialog.txt_Value->selStart(), 3);
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(dialog.txt_Value->selStart(), 2);
    // The caret set by code reaches the widget.
    dialog.txt_Value->setSelStart(0);
    EXPECT_EQ(edit->cursorPosition(), 0);
    // A key goes to the window first, then to the control; its release too.
    QTest::keyClick(edit, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(events, (QStringList{u("window F5"), u("box F5 1"), u("box F5 up")}));
    dialog.setVisible(false);
  });
}

// A control disabled itself lets the mouse through to what lies beneath it:
// a right-click on a disabled option reaches its picture box.
TEST_F(DialogBase, ADisabledControlLetsTheMouseThroughToItsPicture) {
  QStringList releases;
  for (Control* c : {static_cast<Control*>(dialog.pic_Option), static_cast<Control*>(dialog.chk_Option)})
    QObject::connect(c, &Control::mouseUp, [&releases, c](int button, int, int, int) {
      releases << c->name() + u(" %1").arg(button);
    });
  showAndAct([this, &releases] {
    QWidget* box = view->widgetFor(dialog.chk_Option);
    const QPoint at = box->mapTo(view.get(), QPoint(10, 8));
    dialog.chk_Option->setEnabled(false);
    QTest::mouseClick(view->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(releases, QStringList{u("pic_Option 2")});
    EXPECT_EQ(dialog.chk_Option->value(), 0);
    releases.clear();
    dialog.chk_Option->setEnabled(true);
    QTest::mouseClick(view->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(releases, QStringList{u("chk_Option 2")});
    dialog.setVisible(false);
  });
}

TEST_F(DialogBase, F12CentresTheDialogOverWhereTheMainWindowReallyIs) {
  // A stand-in for the main window's view: its model follows where it lies.
  QWidget mainWindow;
  mainWindow.setObjectName(u("Startform"));
  new platform::WindowBinder(windows().Startform, &mainWindow);
  mainWindow.setGeometry(300, 200, 800, 500);
  mainWindow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
  windows().Startform.move(windows().Startform.left(), windows().Startform.top(), 800 * 15, 500 * 15);
  QObject::connect(&dialog, &Form::keyDown, [this](int* key, int shift) {
    if (Placement_Key(Placement_Member::VideoFrameRate, dialog, *key, shift)) *key = 0;
  });
  // Where the window manager put the main window, not where code last asked.
  mainWindow.move(360, 240);
  QApplication::processEvents();
  ASSERT_EQ(windows().Startform.left(), mainWindow.geometry().left() * 15);

  showAndAct([&] {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12, Qt::ControlModifier);
    const QRect main = mainWindow.geometry();
    const QRect own = view->geometry();
    EXPECT_LE(std::abs(own.center().x() - main.center().x()), 1);
    EXPECT_LE(std::abs(own.center().y() - main.center().y()), 1);
    dialog.setVisible(false);
  });
}

// A resizable window's state follows the real window and back: F12 in a
// maximized viewer restores it and centres its restored rectangle.
TEST(DialogViewState, AMaximizedViewerIsRestoredByF12) {
  TestDialog viewer;
  platform::DialogView view(viewer, nullptr, platform::DialogView::Style{true, true});
  windows().Startform.move(3000, 2250, 9000, 6000);
  viewer.setVisible(true);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.showMaximized();
  QApplication::processEvents();
  EXPECT_EQ(viewer.windowState(), 2);
  QSignalSpy resizes(&viewer, &Form::resize);
  EXPECT_TRUE(Placement_Key(Placement_Member::ViewVFI, viewer, Qt::Key_F12, 0));
  QApplication::processEvents();
  EXPECT_EQ(viewer.windowState(), 0);
  EXPECT_FALSE(view.isMaximized());
  EXPECT_GE(resizes.count(), 1);
  EXPECT_EQ(view.geometry().topLeft(), QPoint((3000 + (9000 - viewer.width()) / 2) / 15,
                                              (2250 + (6000 - viewer.height()) / 2) / 15));
  viewer.setVisible(false);
}

}  // namespace
