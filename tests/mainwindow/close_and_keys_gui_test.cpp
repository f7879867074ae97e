// The main window's ways out and its keys, on the real window started from a
// program folder of the test's own: the window manager's close request, the
// quit picture, Esc, F12, Alt+F4 and the help key (F1). "During a run" is the
// state a run puts the window in: g_Busy set and the interface locked.
#include <QWindow>

#include "mainwindow/close_path.h"
#include "mainwindow/keys.h"
#include "mainwindow/run_lock.h"
#include "foundation/twips.h"
#include "tests/mainwindow/started_program.h"

using namespace ostrevin;
using ostrevin::test::StartedProgram;

namespace {

const QString kNotSaved = QStringLiteral("Settings Not Saved");

class Closing : public ::testing::Test {
 protected:
  void SetUp() override {
    program.start();
    ASSERT_FALSE(HasFailure());
    before = program.read(QStringLiteral("Ostrevin.ini"));
    // A setting changed since start: a save writes it.
    program.model().mnu_AppendLogs->setChecked(true);
  }
  bool savedSinceStart() {
    const QByteArray now = program.read(QStringLiteral("Ostrevin.ini"));
    return now != before && now.contains("Append Logs=True");
  }
  void enterRun() {
    foundation().g_Busy = true;
    mainwindow::Lock_UI_For_Run();
  }
  // A close request as the window manager sends it (title-bar button, its Alt+F4).
  bool windowManagerClose() { return program.window().windowHandle()->close(); }

  StartedProgram program;
  QByteArray before;
};

TEST_F(Closing, TheWindowManagersCloseSavesAndEndsWhenIdle) {
  windowManagerClose();
  EXPECT_FALSE(program.window().isVisible());
  EXPECT_TRUE(foundation().g_Unloading);
  EXPECT_TRUE(savedSinceStart());
}

TEST_F(Closing, TheWindowManagersCloseIsRefusedDuringARun) {
  enterRun();
  windowManagerClose();
  EXPECT_TRUE(program.window().isVisible());
  EXPECT_FALSE(foundation().g_Unloading);
  EXPECT_EQ(program.read(QStringLiteral("Ostrevin.ini")), before);
  EXPECT_TRUE(program.seams().calls.isEmpty());
}

// A video folder whose name holds a line break is not saved under another
// spelling; the process log names it.
TEST_F(Closing, AFolderWithALineBreakIsNotSavedAndTheProcessLogSaysSo) {
  const QString odd = program.folder() + QStringLiteral("Line\nBreak/");
  ASSERT_TRUE(QDir().mkpath(odd));
  foundation().g_VideosPath = odd;
  windowManagerClose();
  ASSERT_TRUE(savedSinceStart());
  const QByteArray ini = program.read(QStringLiteral("Ostrevin.ini"));
  EXPECT_FALSE(ini.contains("Line Break")) << ini.constData();
  EXPECT_FALSE(ini.contains("Line\n")) << ini.constData();
  EXPECT_TRUE(ini.contains("Last Videos Path=\r\n")) << ini.constData();
  const QString log = QString::fromUtf8(program.read(QStringLiteral("Ostrevin_Process.log")));
  EXPECT_TRUE(log.contains(QStringLiteral("        -- NOT SAVED in the settings file, its name holds a line break - \"") +
                           program.folder() + QStringLiteral("Line\\x0ABreak/\"\r\n")))
      << log.toStdString();
}

// Every road runs the close path once, however many requests follow: a save
// that fails says so once.
TEST_F(Closing, TheClosePathRunsOnce) {
  foundation().g_IniPath = program.file(QStringLiteral("gone/Ostrevin.ini"));
  EXPECT_TRUE(mainwindow::Unload_Startform());
  EXPECT_FALSE(program.window().isVisible());
  windowManagerClose();
  program.window().close();
  EXPECT_TRUE(mainwindow::Unload_Startform());
  EXPECT_EQ(program.boxTitles(), QStringList{kNotSaved});
}

TEST_F(Closing, EveryOtherWindowGoesWithTheMainWindow) {
  forms::Forms& w = forms::windows();
  for (forms::Form* dialog : {static_cast<forms::Form*>(&w.frm_Locations), static_cast<forms::Form*>(&w.frm_ViewVFI),
                              static_cast<forms::Form*>(&w.frm_SourceMRU)})
    dialog->setVisible(true);
  w.Startform.setVisible(true);
  mainwindow::UnloadAllForms(w.Startform.name());
  EXPECT_TRUE(w.Startform.visible());
  EXPECT_FALSE(w.frm_Locations.visible());
  EXPECT_FALSE(w.frm_ViewVFI.visible());
  EXPECT_FALSE(w.frm_SourceMRU.visible());
}

// The quit picture: its pressed half shows while the button is down over it;
// letting go over it quits, elsewhere it does not.
TEST_F(Closing, TheQuitPicture) {
  forms::StartformModel& f = program.model();
  QWidget* image = program.widget(f.img_Quit);
  const QPoint inside(5, 5);
  QTest::mousePress(image, Qt::LeftButton, {}, inside);
  EXPECT_EQ(f.img_Quit->left(), -f.pic_QuitButton->width());
  // Still down: let go far outside the picture.
  QTest::mouseRelease(image, Qt::LeftButton, {}, image->mapFromGlobal(program.window().mapToGlobal(QPoint(2, 200))));
  EXPECT_EQ(f.img_Quit->left(), 0);
  EXPECT_TRUE(program.window().isVisible());
  EXPECT_FALSE(savedSinceStart());

  // A press and a release over it; the image has moved by then.
  QTest::mousePress(image, Qt::LeftButton, {}, inside);
  const QPoint seen = image->mapFrom(program.widget(f.pic_QuitButton), QPoint(5, 5));
  QTest::mouseRelease(image, Qt::LeftButton, {}, seen);
  EXPECT_EQ(f.img_Quit->left(), 0);
  EXPECT_FALSE(program.window().isVisible());
  EXPECT_TRUE(savedSinceStart());
}

TEST_F(Closing, TheQuitPictureDropsKeepOnTopFirst) {
  forms::StartformModel& f = program.model();
  foundation().g_KeepTopmost = true;
  f.setKeepOnTop(true);
  QApplication::processEvents();
  EXPECT_TRUE(program.window().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  mainwindow::img_Quit_Click();
  EXPECT_FALSE(foundation().g_KeepTopmost);
  EXPECT_FALSE(f.keepOnTop());
  EXPECT_FALSE(program.window().isVisible());
}

// Keys --------------------------------------------------------------------

struct KeyCase {
  const char* name;
  bool duringRun;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int presses;
  // What follows.
  bool halts;       // g_Halt set and the Halt button reads "HALTING" (still enabled)
  bool centres;     // the window moves to the middle of the screen
  bool quits;       // the window closes through the close path
  bool helpBox;     // the missing-help box
};

class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, ActOnTheWindow) {
  const KeyCase& c = GetParam();
  StartedProgram program;
  program.start();
  ASSERT_FALSE(HasFailure());
  forms::StartformModel& f = program.model();
  f.move(300, 450);  // off centre
  const QByteArray before = program.read(QStringLiteral("Ostrevin.ini"));
  if (c.duringRun) {
    foundation().g_Busy = true;
    mainwindow::Lock_UI_For_Run();
    f.btn_Halt->setVisible(true);
  }
  QWindow* window = program.window().windowHandle();
  for (int i = 0; i < c.presses; ++i) QTest::keyClick(window, c.key, c.modifiers);

  EXPECT_EQ(foundation().g_Halt, c.halts);
  EXPECT_EQ(f.btn_Halt->caption(), c.halts ? QStringLiteral("HALTING") : QStringLiteral("HALT"));
  EXPECT_TRUE(f.btn_Halt->enabled());
  // Centred, on the whole pixel the window then lies on (the model follows it).
  const auto onPixels = [](int twips) { return platform::pixelsToTwips(platform::twipsToPixels(twips)); };
  const int centreLeft = onPixels(roundHalfEven((1920 * 15 - f.width()) / 2.0));
  const int centreTop = onPixels(roundHalfEven((1080 * 15 - f.height()) / 2.0));
  if (c.centres) {
    EXPECT_EQ(f.left(), centreLeft);
    EXPECT_EQ(f.top(), centreTop);
  } else {
    EXPECT_EQ(f.left(), 300);
    EXPECT_EQ(f.top(), 450);
  }
  EXPECT_EQ(!program.window().isVisible(), c.quits);
  EXPECT_EQ(program.read(QStringLiteral("Ostrevin.ini")) != before, c.quits) << "the close path saves";
  EXPECT_EQ(program.seams().count(QStringLiteral("messageBox")), c.helpBox ? 1 : 0);
  EXPECT_EQ(program.seams().count(QStringLiteral("shellOpen")), 0);
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

INSTANTIATE_TEST_SUITE_P(
    Table, Keys,
    ::testing::Values(
        KeyCase{"EscIdle", false, Qt::Key_Escape, kNone, 1, false, false, false, false},
        KeyCase{"EscDuringRun", true, Qt::Key_Escape, kNone, 1, true, false, false, false},
        KeyCase{"EscTwiceDuringRun", true, Qt::Key_Escape, kNone, 2, true, false, false, false},
        KeyCase{"ShiftEscDuringRun", true, Qt::Key_Escape, Qt::ShiftModifier, 1, false, false, false, false},
        KeyCase{"F12Idle", false, Qt::Key_F12, kNone, 1, false, true, false, false},
        KeyCase{"CtrlF12Idle", false, Qt::Key_F12, Qt::ControlModifier, 1, false, false, false, false},
        KeyCase{"F12DuringRun", true, Qt::Key_F12, kNone, 1, false, false, false, false},
        KeyCase{"AltF4Idle", false, Qt::Key_F4, Qt::AltModifier, 1, false, false, true, false},
        KeyCase{"AltShiftF4Idle", false, Qt::Key_F4, Qt::AltModifier | Qt::ShiftModifier, 1, false, false, false,
                false},
        KeyCase{"F4Idle", false, Qt::Key_F4, kNone, 1, false, false, false, false},
        KeyCase{"AltF4DuringRun", true, Qt::Key_F4, Qt::AltModifier, 1, false, false, false, false},
        KeyCase{"F1IdleHelpMissing", false, Qt::Key_F1, kNone, 1, false, false, false, true},
        KeyCase{"F1DuringRun", true, Qt::Key_F1, kNone, 1, false, false, false, false}),
    [](const ::testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.name); });

TEST(HelpKey, TheMissingHelpFileBox) {
  StartedProgram program;
  program.start();
  QTest::keyClick(program.window().windowHandle(), Qt::Key_F1);
  const QVector<test::SeamCall> boxes = program.seams().callsOf(QStringLiteral("messageBox"));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].title, QStringLiteral("Can't find the current Help File!"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("The help file \"Ostrevin 2.5.5 Help.chm\" can not be found\r\n in this "
                                          "program's directory."));
  EXPECT_EQ(boxes[0].style, 49);
}

TEST(HelpKey, OpensTheHelpFileOfTheProgramFolder) {
  StartedProgram program;
  ASSERT_TRUE(program.write(QStringLiteral("Ostrevin 2.5.5 Help.chm"), {QStringLiteral("help")}));
  program.start();
  QTest::keyClick(program.window().windowHandle(), Qt::Key_F1);
  const QVector<test::SeamCall> opened = program.seams().callsOf(QStringLiteral("shellOpen"));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].text, program.folder() + QStringLiteral("Ostrevin 2.5.5 Help.chm"));
  EXPECT_EQ(program.seams().count(QStringLiteral("messageBox")), 0);
  // The Help menu item does the same.
  program.model().mnu_Help->doClick();
  EXPECT_EQ(program.seams().count(QStringLiteral("shellOpen")), 2);
}

}  // namespace
