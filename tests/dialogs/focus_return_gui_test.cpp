// Where the keyboard focus stands once a window opened from the main window
// has closed, through the real windows (offscreen): every dialog and viewer
// of the menus, chosen from the real menu bar with the mouse and with the
// keys (Alt and the menu's letter, then the arrow keys and Enter), and closed
// by each of its ways out (Esc, Done, Cancel or Close), gives the focus back
// to the control that had it, which shows and is named; so do a dialog opened
// from an option's pop-up and a message box of the Qt seams. A dialog opened
// by assistive technology's press on its menu item while the About window
// (which has no control to focus) holds the activation gives the focus back
// to the control the main window last had focused, where Tab goes on from.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "mainwindow/startup.h"
#include "platform/gui/qt_seams.h"
#include "tests/dialogs/real_dialogs.h"

using namespace ostrevin;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
std::string s(const QString& text) { return text.toStdString(); }

QString nameOf(QWidget* w) {
  if (!w) return u("<none>");
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  return w->objectName() + u(" \"") + (iface ? iface->text(QAccessible::Name) : QString()) + u("\"");
}

// How the window is closed: a key in it, or a click on one of its buttons.
struct Way_Out {
  const char* name;
  int key;                        // 0: the button is clicked
  const forms::Control* button;   // the button clicked
};

class FocusReturn : public ::testing::Test, public test::RealDialogs {
 protected:
  void SetUp() override {
    forms::Forms& w = forms::windows();
    RealDialogs::start({&w.frm_VideoFrameRate, &w.frm_VideoFormatOptions, &w.frm_Locations, &w.frm_Attachments,
                        &w.frm_ProcessLog, &w.frm_CustomFilter, &w.frm_CustomTitle, &w.frm_OptionsFiles});
    ASSERT_FALSE(HasFailure());
  }

  // The item chosen from the real menu bar with the mouse: a click on its
  // menu's title, then on the item in the menu that opened.
  void chooseWithMouse(const forms::MenuItem* menuTitle, const forms::MenuItem* item) {
    QMenuBar* bar = program.window().menuBar();
    QAction* title = program.window().binder().actionFor(menuTitle);
    QAction* action = program.window().binder().actionFor(item);
    ASSERT_TRUE(title && title->menu() && action);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
    QMenu* menu = title->menu();
    ASSERT_TRUE(menu->isVisible()) << s(menuTitle->name());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
  }
  // The same with the keys: Alt and the menu's letter where the focus is,
  // Down until the item is the menu's current one, Enter.
  void chooseWithKeys(const forms::MenuItem* menuTitle, QChar letter, const forms::MenuItem* item) {
    QAction* title = program.window().binder().actionFor(menuTitle);
    QAction* action = program.window().binder().actionFor(item);
    ASSERT_TRUE(title && title->menu() && action);
    press(program.window(), Qt::Key_A + (letter.toUpper().unicode() - u'A'), Qt::AltModifier);
    QMenu* menu = title->menu();
    ASSERT_TRUE(menu->isVisible()) << s(menuTitle->name());
    for (int i = 0; i < 40 && menu->activeAction() != action; ++i) QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(menu->activeAction(), action) << s(item->name());
    QTest::keyClick(menu, Qt::Key_Return);
  }

  // Gives the control the focus, opens the window as open does, closes it
  // the way given and lets the opening road run to its end: the control has
  // the focus again, shows and is named.
  void expectFocusBack(forms::Form& dialog, const forms::Control* had, const Way_Out& way,
                       const std::function<void()>& open) {
    SCOPED_TRACE(s(dialog.name()) + ", " + way.name);
    QWidget* before = program.widget(had);
    ASSERT_NE(before, nullptr);
    program.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program.window()));
    before->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), before);
    act = [&](platform::DialogView& view) {
      if (way.key)
        press(view, way.key);
      else
        click(view.widgetFor(way.button));
      EXPECT_FALSE(dialog.visible()) << "the window stayed open";
      dialog.setVisible(false);
    };
    const int was = opened;
    open();
    act = nullptr;
    ASSERT_EQ(opened, was + 1) << "the window did not open";
    expectFocusOn(before);
  }

  // The control gets the focus back (once the events queued meanwhile have
  // run: waited for, 20 s at most), shows and is named, in the program and in
  // its own window.
  void expectFocusOn(QWidget* before) {
    (void)QTest::qWaitFor(
        [before] { return QApplication::focusWidget() == before && before->window()->focusWidget() == before; },
        20000);
    QWidget* now = QApplication::focusWidget();
    EXPECT_EQ(now, before) << "the focus is on " << s(nameOf(now));
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->isVisible() && !now->size().isEmpty()) << s(nameOf(now));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(now);
    ASSERT_NE(iface, nullptr);
    EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty()) << s(nameOf(now));
    EXPECT_EQ(before->window()->focusWidget(), before) << "the window's own focus";
  }
};

TEST_F(FocusReturn, EveryMenuWindowByMouseAndByKeysAndEachWayOut) {
  forms::Forms& w = forms::windows();
  forms::StartformModel& f = program.model();
  const Way_Out esc{"Esc", Qt::Key_Escape, nullptr};
  const struct {
    forms::Form* dialog;
    const forms::MenuItem* menu;
    QChar letter;  // the menu's access letter
    const forms::MenuItem* item;
    QVector<Way_Out> ways;
  } windows[] = {
      {&w.frm_CustomTitle, f.mnu_Settings, u'S', f.mnu_CustomFileTitle,
       {esc, {"Done", 0, w.frm_CustomTitle.btn_Done}, {"Cancel", 0, w.frm_CustomTitle.btn_Cancel}}},
      {&w.frm_CustomTitle, f.mnu_Settings, u'S', f.mnu_CustomVideoTitle,
       {esc, {"Done", 0, w.frm_CustomTitle.btn_Done}, {"Cancel", 0, w.frm_CustomTitle.btn_Cancel}}},
      {&w.frm_CustomFilter, f.mnu_Settings, u'S', f.mnu_CustomAudioFilter,
       {esc, {"Done", 0, w.frm_CustomFilter.btn_Done}, {"Cancel", 0, w.frm_CustomFilter.btn_Cancel}}},
      {&w.frm_CustomFilter, f.mnu_Settings, u'S', f.mnu_CustomSubtitleFilter,
       {esc, {"Done", 0, w.frm_CustomFilter.btn_Done}, {"Cancel", 0, w.frm_CustomFilter.btn_Cancel}}},
      {&w.frm_VideoFrameRate, f.mnu_Settings, u'S', f.mnu_VideoFrameRate,
       {esc, {"Done", 0, w.frm_VideoFrameRate.btn_Done}, {"Cancel", 0, w.frm_VideoFrameRate.btn_Cancel}}},
      {&w.frm_VideoFormatOptions, f.mnu_Settings, u'S', f.mnu_VideoFormatOptions,
       {esc, {"Done", 0, w.frm_VideoFormatOptions.btn_Done}, {"Cancel", 0, w.frm_VideoFormatOptions.btn_Cancel}}},
      {&w.frm_Attachments, f.mnu_Settings, u'S', f.mnu_Attachments, {esc, {"Done", 0, w.frm_Attachments.cmd_Done}}},
      {&w.frm_Locations, f.mnu_Settings, u'S', f.mnu_ExecutablePaths, {esc, {"Done", 0, w.frm_Locations.cmd_Done}}},
      {&w.frm_OptionsFiles, f.mnu_Settings, u'S', f.mnu_AudioOptionsFile,
       {esc, {"Close", 0, w.frm_OptionsFiles.btn_Close}}},
      {&w.frm_OptionsFiles, f.mnu_Settings, u'S', f.mnu_SubtitleOptionsFile,
       {esc, {"Close", 0, w.frm_OptionsFiles.btn_Close}}},
      {&w.frm_ProcessLog, f.mnu_Process_Log, u'P', f.mnu_ViewLog, {esc, {"Done", 0, w.frm_ProcessLog.btn_Done}}},
  };
  // The control that has the focus before: a different one on each road.
  const forms::Control* byMouse = f.chk_CustomFileTitle;
  const forms::Control* byKeys = f.chk_AddAudio;
  for (const auto& win : windows) {
    SCOPED_TRACE(s(win.item->name()));
    for (const Way_Out& way : win.ways) {
      {
        SCOPED_TRACE("menu by mouse");
        expectFocusBack(*win.dialog, byMouse, way, [&] { chooseWithMouse(win.menu, win.item); });
      }
      {
        SCOPED_TRACE("menu by keys");
        expectFocusBack(*win.dialog, byKeys, way, [&] { chooseWithKeys(win.menu, win.letter, win.item); });
      }
    }
  }
}

// An option's pop-up opened with the mouse (a right click on the option):
// its dialog, closed each way, gives the focus back to the option.
TEST_F(FocusReturn, ADialogOfAnOptionsPopUp) {
  forms::Forms& w = forms::windows();
  forms::StartformModel& f = program.model();
  f.chk_CustomFileTitle->setEnabled(true);
  const Way_Out ways[] = {{"Esc", Qt::Key_Escape, nullptr},
                          {"Done", 0, w.frm_CustomTitle.btn_Done},
                          {"Cancel", 0, w.frm_CustomTitle.btn_Cancel}};
  for (const Way_Out& way : ways) {
    program.seams().popupAnswers.enqueue(0);
    expectFocusBack(w.frm_CustomTitle, f.chk_CustomFileTitle, way, [&] { program.rightClick(f.chk_CustomFileTitle); });
    EXPECT_EQ(program.seams().count(u("popupMenuAt")) + program.seams().count(u("popupMenu")), 1);
    program.seams().calls.clear();
  }
}

// A message box of the Qt seams, closed by Esc or by its button, after which
// the handler that showed it parks the focus on the hidden button as the
// main window's handlers do: the focus comes back to the control that had it.
TEST_F(FocusReturn, AMessageBoxOfTheQtSeams) {
  forms::StartformModel& f = program.model();
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "Esc" : "OK");
    QWidget* before = program.widget(f.chk_AddAudio);
    program.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program.window()));
    before->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), before);
    bool shown = false;
    QTimer::singleShot(0, &program.window(), [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      shown = true;
      if (byKey)
        QTest::keyClick(box, Qt::Key_Escape);
      else
        box->button(QMessageBox::Ok)->click();
    });
    QTimer::singleShot(30000, &program.window(), [] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "the box stayed open";
        box->close();
      }
    });
    platform::qtSeams().messageBox(u("A message."), platform::msg::OKOnly, u("A title"));
    mainwindow::Default_Run();
    EXPECT_TRUE(shown);
    expectFocusOn(before);
  }
}

// The custom title dialog, opened by assistive technology's press on its
// menu item (the menu item's accessible action, as the accessibility bus
// runs it) while the About window holds the activation, and closed by Esc:
// its road then parks the focus on the hidden button, and the focus comes
// back to the main window's last focused control.
TEST_F(FocusReturn, ADialogOpenedWhileTheAboutWindowIsActive) {
  forms::StartformModel& f = program.model();
  QWidget* before = program.widget(f.chk_AddAudio);
  program.window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&program.window()));
  before->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), before);
  choose(f.mnu_AboutProgram);
  auto* about = program.window().findChild<QWidget*>(u("frm_Splash"));
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(test::Wait_Until_Active(about));
  ASSERT_EQ(QApplication::focusWidget(), nullptr) << "the About window has no control to focus";

  act = [&](platform::DialogView& view) { press(view, Qt::Key_Escape); };
  QAccessibleInterface* item = QAccessible::queryAccessibleInterface(program.window().binder().actionFor(f.mnu_CustomFileTitle));
  ASSERT_TRUE(item && item->actionInterface());
  item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened == 1 && !forms::windows().frm_CustomTitle.visible(); }, 20000));
  act = nullptr;

  // The main window active again: the focus on the control it had, and Tab
  // goes on from there.
  program.window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&program.window()));
  expectFocusOn(before);
  const QVector<QWidget*> stops = program.window().binder().tabOrder();
  const qsizetype at = stops.indexOf(before);
  ASSERT_GE(at, 0);
  press(program.window(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), stops.value((at + 1) % stops.size())) << s(nameOf(QApplication::focusWidget()));
}

}  // namespace
