// A pop-up menu holds what lies under it, as a modal window does, through
// the accessibility bus too (tests/support/accessibility_bus.h: the program
// on a virtual X server in a D-Bus session of its own, a listener registered
// as a screen reader). The pop-ups are the real ones of the Qt seams
// (tests/support/real_seams_gui.h), opened over the bus with ShowMenu. While
// the option picture's pop-up is open over the main window, a press on Run,
// Exit, a toggle, a second ShowMenu and a focus move over the bus do nothing
// and the pop-up stays; while the mkvmerge box's pop-up is open over the
// tool-paths dialog, the dialog's Done, a second ShowMenu and Run do nothing.
// Once the user has closed the pop-up (Esc), the focus is where it was, and
// the same presses act: the dialog closes, the run goes to FINISHED, Exit
// ends the program.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTest>

#include "dialogs/view/dialog_views.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/shared_state.h"
#include "platform/gui/dialog_view.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/accessibility_bus.h"
#include "tests/support/dialog_session_gui.h"
#include "tests/support/media.h"
#include "tests/support/real_seams_gui.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;
using namespace ostrevin::test::bus;
using ostrevin::test::Media;
using ostrevin::test::StartedProgram;

namespace {

const char* kChildTest = "PopupMenusBus.DISABLED_OnTheBus";

QString u(const char* s) { return QString::fromUtf8(s); }

TEST(PopupMenusBus, APopupMenuHoldsWhatLiesUnderIt) {
  ASSERT_TRUE(Media::available()) << "ffmpeg makes the test video";
  ASSERT_FALSE(QStandardPaths::findExecutable(u("mkvmerge")).isEmpty());
  ASSERT_FALSE(QStandardPaths::findExecutable(u("ffprobe")).isEmpty());
  runChildOnTheBus(kChildTest);
}

// Run by the test above only.
TEST(PopupMenusBus, DISABLED_OnTheBus) {
  Listener l;
  OSTREVIN_LISTEN_ON_THE_BUS_OR_SKIP(l);

  StartedProgram program;
  const test::ScopedEnv ownTrash("XDG_DATA_HOME", program.file(u("data")).toUtf8());
  QString error;
  ASSERT_TRUE(program.writeBatchFolders({u("Movie.mkv")}, {u("[Menu]"), u("Delete Processed File=False")}, &error))
      << error.toStdString();
  const QString target = program.targetFolder();
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  dialogs::Install_Dialog_Views(&program.window());
  test::RealSeams seams(program.seams());
  forms::StartformModel& f = program.model();
  QMenuBar* bar = program.window().menuBar();
  const auto path = [&](const forms::Control* c) { return pathOf(program.widget(c)); };
  const QString quit = menuItemPath(bar, program.window().binder().actionFor(f.mnu_Quit));
  ASSERT_FALSE(quit.isEmpty());
  const auto activateMain = [&] {
    program.window().activateWindow();
    EXPECT_TRUE(waitFor([&] { return program.window().isActiveWindow(); }, 20000));
  };
  // Qt's buttons take a press as a click a moment later: the presses are let
  // go before anything is looked at.
  int pressed = 0, letGo = 0;
  QObject seen;
  const auto presses = [&](QWidget* window) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
      QObject::connect(button, &QAbstractButton::pressed, &seen, [&pressed] { ++pressed; });
      QObject::connect(button, &QAbstractButton::released, &seen, [&letGo] { ++letGo; });
    }
  };
  presses(&program.window());
  const auto allTaken = [&] {
    EXPECT_TRUE(waitFor([&] { return letGo >= pressed; }, 20000)) << "every press was let go";
    EXPECT_FALSE(l.property(pathOf(&program.window()), "org.a11y.atspi.Accessible", "Name").toString().isEmpty());
    letQueuedRun();
  };

  // ---- The custom file title picture's pop-up over the main window, with
  // the focus on Add Audio.
  activateMain();
  ASSERT_TRUE(l.doAction(path(f.chk_AddAudio), u("SetFocus")));
  ASSERT_TRUE(waitFor([&] { return f.activeControl() == f.chk_AddAudio; }, 20000));
  const int addAudio = f.chk_AddAudio->value();
  const QString finished = f.lbl_ProgressFinished->caption();
  bool actedInMain = false;
  seams.popupActs.enqueue([&](QMenu& menu) {
    actedInMain = true;
    const int popups = program.seams().count(u("popupMenu"));
    EXPECT_TRUE(l.doAction(path(f.btn_RunOstrevin), u("Press")));
    EXPECT_EQ(l.actionNames(quit), QStringList()) << "Exit offers no action";
    l.doActionAt(quit, 0);
    l.doAction(path(f.chk_AddAudio), u("Toggle"));
    l.doAction(path(f.chk_SplitVideos), u("SetFocus"));
    l.doAction(path(f.pic_CustomFileTitle), u("ShowMenu"));
    allTaken();
    EXPECT_FALSE(foundation().g_Busy || mainwin().runHandlerActive) << "no run started";
    EXPECT_EQ(f.lbl_ProgressFinished->caption(), finished);
    EXPECT_FALSE(foundation().g_Unloading) << "the program goes on";
    EXPECT_TRUE(program.window().isVisible());
    EXPECT_EQ(f.chk_AddAudio->value(), addAudio);
    EXPECT_EQ(program.seams().count(u("popupMenu")), popups) << "no second pop-up";
    EXPECT_EQ(QApplication::activePopupWidget(), &menu) << "the pop-up stays";
    QTest::keyClick(&menu, Qt::Key_Escape);
  });
  EXPECT_TRUE(l.doAction(path(f.pic_CustomFileTitle), u("ShowMenu")));
  ASSERT_TRUE(waitFor([&] { return actedInMain && !QApplication::activePopupWidget(); }, 60000));
  EXPECT_EQ(program.seams().callsOf(u("popupMenu")).value(0).title, u("mnu_PopupCFT"));
  EXPECT_EQ(program.seams().count(u("showModal")), 0) << "the pop-up closed unchosen";
  EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == program.widget(f.chk_AddAudio); }, 20000))
      << "the focus is where it was";
  EXPECT_EQ(f.activeControl(), f.chk_AddAudio);
  ASSERT_FALSE(HasFailure());

  // ---- The mkvmerge box's pop-up over the tool-paths dialog.
  auto* view = program.window().findChild<platform::DialogView*>(u("frm_Locations"));
  ASSERT_NE(view, nullptr);
  presses(view);
  forms::frm_LocationsModel& tools = forms::windows().frm_Locations;
  const QString mkvmerge = foundation().g_SystemMkvmergePath;
  bool actedInDialog = false, doneActed = false;
  test::Answer_Modal_With_View(
      program.seams(), view, [&] { return !tools.lbl_MKVMerge_Version->caption().isEmpty(); },
      [&](platform::DialogView& open) {
        QWidget* box = open.widgetFor(tools.pic_MKVMerge_Path);
        QWidget* done = open.widgetFor(tools.cmd_Done);
        QPointer<QWidget> focusBefore = open.focusWidget();
        EXPECT_NE(focusBefore, nullptr);
        seams.popupActs.enqueue([&](QMenu& menu) {
          actedInDialog = true;
          const int popups = program.seams().count(u("popupMenu"));
          EXPECT_TRUE(l.doAction(pathOf(done), u("Press")));
          l.doAction(pathOf(box), u("ShowMenu"));
          l.doAction(path(f.btn_RunOstrevin), u("Press"));
          allTaken();
          EXPECT_TRUE(open.isVisible()) << "the dialog stays open";
          EXPECT_TRUE(tools.visible());
          EXPECT_EQ(program.seams().count(u("popupMenu")), popups) << "no second pop-up";
          EXPECT_EQ(QApplication::activePopupWidget(), &menu) << "the pop-up stays";
          EXPECT_FALSE(foundation().g_Busy || mainwin().runHandlerActive) << "no run started";
          QTest::keyClick(&menu, Qt::Key_Escape);
        });
        EXPECT_TRUE(l.doAction(pathOf(box), u("ShowMenu")));
        EXPECT_TRUE(waitFor([&] { return actedInDialog && !QApplication::activePopupWidget(); }, 60000));
        EXPECT_TRUE(open.isVisible());
        EXPECT_TRUE(waitFor([&] { return open.focusWidget() == focusBefore; }, 20000)) << "the focus is where it was";
        // Done acts now.
        EXPECT_TRUE(l.doAction(pathOf(done), u("Press")));
        doneActed = waitFor([&] { return !tools.visible(); }, 20000);
      });
  activateMain();
  EXPECT_TRUE(l.doAction(menuItemPath(bar, program.window().binder().actionFor(f.mnu_ExecutablePaths)), u("Press")));
  EXPECT_TRUE(waitFor([&] { return actedInDialog && !view->isVisible(); }, 60000));
  program.seams().modalHandlers.remove(u("frm_Locations"));
  EXPECT_TRUE(doneActed) << "Done closed the dialog once the pop-up had closed";
  EXPECT_EQ(foundation().g_SystemMkvmergePath, mkvmerge);
  ASSERT_FALSE(HasFailure());

  // ---- With no pop-up open, Run runs the batch and Exit ends the program.
  activateMain();
  EXPECT_TRUE(l.doAction(path(f.btn_RunOstrevin), u("Press")));
  EXPECT_TRUE(waitFor([&] { return !foundation().g_Busy && QFile::exists(target + u("Movie.mkv")); }, 120000))
      << "the press ran the batch";
  EXPECT_EQ(f.lbl_ProgressFinished->caption(), u("FINISHED"));
  activateMain();
  EXPECT_TRUE(l.doAction(quit, u("Press")));
  EXPECT_TRUE(waitFor([&] { return foundation().g_Unloading && !program.window().isVisible(); }, 20000));
}

}  // namespace
