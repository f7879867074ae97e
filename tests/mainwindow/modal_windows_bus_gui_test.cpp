// While a modal window is open, the window under it takes no action from the
// accessibility bus either (tests/support/accessibility_bus.h: the program on
// a virtual X server in a D-Bus session of its own, a listener registered as
// a screen reader), as the mouse and the keys cannot reach it. Under each
// kind of modal window of the main window (a menu's dialog: the custom title
// dialog showing a title not yet taken; the options editor; the recent-folder
// list; a message box of a run: the ffprobe failure's, shown by the real box
// of the Qt seams), Run, Halt, a menu item (one that sets a setting, one that
// opens a dialog, Exit, a top menu), a check box, a field set whole and a
// focus move, all over the bus, change no model, setting or file, start no
// run, open no second window and halt nothing; the menu items and the
// pictures that act as buttons offer no action meanwhile. Once the modal
// window has closed, the same presses act: the run takes the title the
// dialog took, Halt ends the run that the box held (the log tells the file
// the box reported), and Exit ends the program. A press on Run made under the
// custom title dialog is judged as it is made: Qt's press is an animated
// click that lands a moment later, and the dialog closed with Esc right after
// the press has gone by then; the click runs nothing.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>
#include <iostream>

#include "dialogs/recent_folders_dropdown.h"
#include "dialogs/view/dialog_views.h"
#include "dialogs/view/recent_folders_view.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/shared_state.h"
#include "platform/gui/dialog_view.h"
#include "platform/gui/qt_seams.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/accessibility_bus.h"
#include "tests/support/dialog_session_gui.h"
#include "tests/support/fake_tools.h"
#include "tests/support/media.h"
#include "tests/support/real_seams_gui.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;
using namespace ostrevin::test::bus;
using ostrevin::test::Media;
using ostrevin::test::StartedProgram;

namespace {

const char* kChildTest = "ModalWindowsBus.DISABLED_OnTheBus";
const char* kPressChild = "ModalWindowsBus.DISABLED_PressJudgedWhenMadeOnTheBus";

QString u(const char* s) { return QString::fromUtf8(s); }

// The bus path of a menu item of the main window.
QString menuItemPath(QMenuBar* bar, const forms::MenuItem* item) {
  return ostrevin::test::bus::menuItemPath(bar, static_cast<mainwindow::StartformView*>(bar->window())->binder().actionFor(item));
}

// The files of a folder, with their contents.
QMap<QString, QByteArray> filesIn(const QString& folder) {
  QMap<QString, QByteArray> files;
  for (const QString& name : QDir(folder).entryList(QDir::Files)) {
    QFile f(QDir(folder).filePath(name));
    files.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
  }
  return files;
}

// What the main window's models hold and what the program does from them.
QStringList heldState(forms::StartformModel& f) {
  QStringList state;
  for (const forms::Control* c : f.controls()) {
    if (const auto* item = qobject_cast<const forms::MenuItem*>(c))
      state << item->name() + u(" checked=") + QString::number(item->checked());
    else if (const auto* box = qobject_cast<const forms::CheckBox*>(c))
      state << box->name() + u("=") + QString::number(box->value());
    else if (const auto* text = qobject_cast<const forms::TextBox*>(c))
      state << text->name() + u("=") + text->text();
  }
  const FoundationState& s = foundation();
  state << u("verbosity=") + QString::number(s.g_LogVerbosity) << u("topmost=") + QString::number(s.g_KeepTopmost)
        << u("window on top=") + QString::number(f.keepOnTop()) << u("delay=") + s.g_AudioDelay
        << u("file title=") + s.g_CustomFileTitle << u("halt=") + QString::number(s.g_Halt)
        << u("unloading=") + QString::number(s.g_Unloading);
  return state;
}

TEST(ModalWindowsBus, TheWindowUnderAModalWindowTakesNoActionOverTheBus) {
  ASSERT_TRUE(Media::available()) << "ffmpeg makes the test video";
  ASSERT_FALSE(QStandardPaths::findExecutable(u("mkvmerge")).isEmpty());
  ASSERT_FALSE(QStandardPaths::findExecutable(u("ffprobe")).isEmpty());
  runChildOnTheBus(kChildTest, 480000);
}

// Run by the test above only.
TEST(ModalWindowsBus, DISABLED_OnTheBus) {
  Listener l;
  OSTREVIN_LISTEN_ON_THE_BUS_OR_SKIP(l);

  // One video, a second folder in the recent sources, the custom file title
  // "OldTitle" set, the audio delay on at 300 ms; the sources stay.
  StartedProgram program;
  const test::ScopedEnv ownTrash("XDG_DATA_HOME", program.file(u("data")).toUtf8());
  const QString videos = program.file(u("videos")) + QLatin1Char('/');
  const QString other = program.file(u("other")) + QLatin1Char('/');
  const QString target = program.file(u("target")) + QLatin1Char('/');
  for (const QString& folder : {videos, other, target, program.file(u("tools"))}) ASSERT_TRUE(QDir().mkpath(folder));
  test::VideoSpec spec;
  spec.seconds = 2;
  spec.width = 64;
  spec.height = 48;
  QString error;
  ASSERT_TRUE(Media::video(videos + u("Movie.mkv"), spec, &error)) << error.toStdString();
  const QString paused = program.file(u("paused"));
  const QString heldMkvmerge = program.file(u("tools/mkvmerge"));
  ASSERT_TRUE(test::FakeTools::writeHeldAtSecondPart(heldMkvmerge, QStandardPaths::findExecutable(u("mkvmerge")),
                                                     paused, program.file(u("mkvmerge.pid")), QString()));
  ASSERT_TRUE(program.write(
      u("Ostrevin.ini"),
      {u("[Menu]"), u("Delete Processed File=False"), u("Log Verbosity =1"), u("Append Logs=True"), u("[Audio]"), u("Audio Delay=300"), u("[Other Options]"), u("Set Custom File Title=On"),
       u("Set Custom File Title Text=OldTitle"), u("[Most Recently Used Sources]"),
       u("MRU Sources=") + videos + u(";") + other, u("[Most Recently Used Destinations]"), u("MRU Targets=") + target}));
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  dialogs::Install_Dialog_Views(&program.window());
  forms::StartformModel& f = program.model();
  ASSERT_EQ(f.chk_CustomFileTitle->value(), 1);
  ASSERT_EQ(foundation().g_CustomFileTitle, u("OldTitle"));
  QMenuBar* bar = program.window().menuBar();
  const auto path = [&](const forms::Control* c) { return pathOf(program.widget(c)); };
  const auto released = [&](const forms::Control* c) { return qobject_cast<QAbstractButton*>(program.widget(c)); };

  // The main window active, as a window manager makes it once a modal
  // window has gone (the virtual X server has none).
  const auto activateMain = [&] {
    program.window().activateWindow();
    EXPECT_TRUE(waitFor([&] { return program.window().isActiveWindow(); }, 20000));
  };
  const auto runToItsEnd = [&](const char* end) {
    return waitFor([&] { return !foundation().g_Busy && f.lbl_ProgressFinished->caption() == u(end); }, 120000);
  };

  // Everything done to the window under the modal window, over the bus, and
  // that it changed nothing: no model, setting or file, no run, no window.
  // The Qt buttons' Press takes its click a moment later: the presses are
  // let go before anything is looked at.
  QPointer<forms::Control> focusUnder;  // the control that had the focus as the modal window covered the window
  const auto pressUnder = [&](const char* under, bool running) {
    SCOPED_TRACE(under);
    const QStringList stateBefore = heldState(f);
    const QMap<QString, QByteArray> programBefore = filesIn(program.folder());
    const QMap<QString, QByteArray> targetBefore = filesIn(target);
    const QStringList shownBefore = otherWindowsShown(&program.window());
    const int callsBefore = static_cast<int>(program.seams().calls.size());
    const QString finishedBefore = f.lbl_ProgressFinished->caption();
    focusUnder = f.activeControl();
    const QPointer<forms::Control> focusBefore = focusUnder;
    const QString delayShown = qobject_cast<QLineEdit*>(program.widget(f.txt_AudioDelayValue))->text();

    // The pictures that act as buttons and the menu items offer nothing.
    for (const forms::Control* c : {static_cast<forms::Control*>(f.pic_SourceMRU), static_cast<forms::Control*>(f.pic_VideosPath)})
      EXPECT_EQ(l.actionNames(path(c)), QStringList()) << c->name().toStdString() << " offers no action";
    const QVector<forms::MenuItem*> items = {f.mnu_KeepTopmost, f.mnu_ViewLog, f.mnu_CustomFileTitle, f.mnu_Quit,
                                             f.menuBar().front()};
    for (const forms::MenuItem* item : items) {
      const QString at = menuItemPath(bar, item);
      EXPECT_FALSE(at.isEmpty()) << item->name().toStdString();
      EXPECT_EQ(l.actionNames(at), QStringList()) << item->name().toStdString() << " offers no action";
      l.doActionAt(at, 0);
    }
    l.doActionAt(path(f.pic_SourceMRU), 0);
    // Qt's own buttons still offer theirs: pressed, they take nothing. A
    // press is let go a moment after the call.
    int pressed = 0, letGo = 0;
    QObject seen;
    for (const forms::Control* c : {static_cast<forms::Control*>(f.btn_RunOstrevin), static_cast<forms::Control*>(f.btn_Halt)}) {
      QObject::connect(released(c), &QAbstractButton::released, &seen, [&letGo] { ++letGo; });
      if (l.doAction(path(c), u("Press"))) ++pressed;
    }
    l.doAction(path(f.chk_AddAudio), u("Toggle"));
    l.doAction(path(f.chk_AddAudio), u("Press"));
    l.setTextContents(path(f.txt_AudioDelayValue), u("999"));
    l.doAction(path(f.chk_SplitVideos), u("SetFocus"));
    EXPECT_TRUE(waitFor([&] { return letGo >= pressed; }, 20000)) << "the presses were let go";
    // Whatever was asked for has been taken once the program answers a later
    // question over the bus and what it queued has run.
    EXPECT_FALSE(l.property(pathOf(&program.window()), "org.a11y.atspi.Accessible", "Name").toString().isEmpty());
    letQueuedRun();

    EXPECT_EQ(heldState(f), stateBefore) << "the models and settings as they were";
    EXPECT_EQ(qobject_cast<QCheckBox*>(program.widget(f.chk_AddAudio))->checkState() == Qt::Checked,
              f.chk_AddAudio->value() == 1)
        << "the box shows its model";
    EXPECT_EQ(qobject_cast<QLineEdit*>(program.widget(f.txt_AudioDelayValue))->text(), delayShown)
        << "the field shows its model";
    EXPECT_EQ(f.activeControl(), focusBefore);
    EXPECT_EQ(static_cast<int>(program.seams().calls.size()), callsBefore) << "no dialog, box or help opened";
    EXPECT_EQ(otherWindowsShown(&program.window()), shownBefore) << "no second window";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu opened";
    EXPECT_TRUE(program.window().isVisible());
    EXPECT_FALSE(foundation().g_Unloading);
    EXPECT_EQ(filesIn(target), targetBefore) << "no output written";
    if (!running) {
      EXPECT_FALSE(foundation().g_Busy) << "no run started";
      EXPECT_EQ(f.lbl_ProgressFinished->caption(), finishedBefore);
      EXPECT_EQ(filesIn(program.folder()), programBefore) << "the settings file and the log as they were";
    }
  };

  // Once the modal window has closed, the same presses act (Halt and Exit
  // are looked at on their own below).
  const auto pressActs = [&](const char* after) {
    SCOPED_TRACE(after);
    activateMain();
    // The focus came back to where it was, not where the bus sent it.
    EXPECT_NE(focusUnder, f.chk_SplitVideos);
    EXPECT_EQ(f.activeControl(), focusUnder);
    const int box = f.chk_AddAudio->value();
    for (const forms::Control* c : {static_cast<forms::Control*>(f.pic_SourceMRU), static_cast<forms::Control*>(f.pic_VideosPath)})
      EXPECT_TRUE(l.actionNames(path(c)).contains(u("Press"))) << c->name().toStdString() << " offers its press again";
    EXPECT_EQ(l.actionNames(menuItemPath(bar, f.mnu_KeepTopmost)), QStringList{u("Press")});
    EXPECT_TRUE(l.doAction(path(f.chk_AddAudio), u("Toggle")));
    EXPECT_TRUE(waitFor([&] { return f.chk_AddAudio->value() != box; }, 20000)) << "the box ticked";
    EXPECT_TRUE(l.doAction(path(f.chk_AddAudio), u("Toggle")));
    EXPECT_TRUE(waitFor([&] { return f.chk_AddAudio->value() == box; }, 20000));
    const QString delay = f.txt_AudioDelayValue->text();
    EXPECT_TRUE(l.setTextContents(path(f.txt_AudioDelayValue), u("450")));
    EXPECT_TRUE(waitFor([&] { return f.txt_AudioDelayValue->text() == u("450"); }, 20000)) << "the field took it";
    EXPECT_TRUE(l.setTextContents(path(f.txt_AudioDelayValue), delay));
    EXPECT_TRUE(waitFor([&] { return f.txt_AudioDelayValue->text() == delay; }, 20000));
    const bool topmost = foundation().g_KeepTopmost;
    EXPECT_TRUE(l.doAction(menuItemPath(bar, f.mnu_KeepTopmost), u("Press")));
    EXPECT_TRUE(waitFor([&] { return foundation().g_KeepTopmost != topmost; }, 20000)) << "the item acted";
    EXPECT_TRUE(l.doAction(menuItemPath(bar, f.mnu_KeepTopmost), u("Press")));
    EXPECT_TRUE(waitFor([&] { return foundation().g_KeepTopmost == topmost; }, 20000));
    const int logOpened = program.seams().count(u("showModal"));
    EXPECT_TRUE(l.doAction(menuItemPath(bar, f.mnu_ViewLog), u("Press")));
    EXPECT_TRUE(waitFor([&] { return program.seams().count(u("showModal")) > logOpened; }, 20000))
        << "the item opened its viewer";
    EXPECT_EQ(program.seams().calls.back().title, u("frm_ProcessLog"));
    EXPECT_TRUE(l.doAction(path(f.chk_SplitVideos), u("SetFocus")));
    EXPECT_TRUE(waitFor([&] { return f.activeControl() == f.chk_SplitVideos; }, 20000)) << "the focus moved";
    for (const QString& name : QDir(target).entryList(QDir::Files)) QFile::remove(target + name);
    f.lbl_ProgressFinished->setCaption(QString());
    EXPECT_TRUE(l.doAction(path(f.btn_RunOstrevin), u("Press")));
    EXPECT_TRUE(runToItsEnd("FINISHED")) << "the press ran the batch";
    EXPECT_TRUE(QFile::exists(target + u("Movie.mkv")));
  };

  // The audio delay on (it starts off at every start), so that its field takes text.
  activateMain();
  ASSERT_TRUE(l.doAction(path(f.chk_AudioDelayAdjust), u("Toggle")));
  ASSERT_TRUE(waitFor([&] { return f.chk_AudioDelayAdjust->value() == 1 && f.txt_AudioDelayValue->enabled(); }, 20000));
  ASSERT_EQ(f.txt_AudioDelayValue->text(), u("300"));
  // ---- A menu's dialog: the custom title dialog, showing a title not yet taken.
  {
    auto* view = program.window().findChild<platform::DialogView*>(u("frm_CustomTitle"));
    ASSERT_NE(view, nullptr);
    forms::Form& dialog = view->model();
    bool acted = false;
    test::Answer_Modal_With_View(program.seams(), view, nullptr, [&](platform::DialogView& open) {
      acted = true;
      // The dialog itself takes the bus: its field holds the new title.
      auto* field = qobject_cast<QLineEdit*>(open.widgetFor(dialog.control(u("txt_CustomTitle"))));
      ASSERT_NE(field, nullptr);
      EXPECT_TRUE(l.setTextContents(pathOf(field), u("NewTitle")));
      EXPECT_TRUE(waitFor([&] { return field->text() == u("NewTitle"); }, 20000));
      pressUnder("under the custom title dialog", false);
      EXPECT_TRUE(open.isVisible()) << "the dialog stays open";
      EXPECT_EQ(foundation().g_CustomFileTitle, u("OldTitle"));
      EXPECT_TRUE(l.doAction(pathOf(open.widgetFor(dialog.control(u("btn_Done")))), u("Press")));
    });
    // Opened from its menu item, over the bus.
    const int before = program.seams().count(u("showModal"));
    EXPECT_TRUE(l.doAction(menuItemPath(bar, f.mnu_CustomFileTitle), u("Press")));
    EXPECT_TRUE(waitFor([&] { return acted && !view->isVisible(); }, 60000));
    EXPECT_EQ(program.seams().count(u("showModal")), before + 1) << "one dialog opened";
    program.seams().modalHandlers.remove(u("frm_CustomTitle"));
    EXPECT_EQ(foundation().g_CustomFileTitle, u("NewTitle")) << "Done took the title";
    pressActs("after the custom title dialog");
    const QJsonObject merged = Media::identify(target + u("Movie.mkv"));
    EXPECT_EQ(merged.value(u("container")).toObject().value(u("properties")).toObject().value(u("title")).toString(),
              u("NewTitle"))
        << "the run took the title the dialog took";
  }
  ASSERT_FALSE(HasFatalFailure());

  // ---- The options editor, opened for the audio options file.
  {
    auto* view = program.window().findChild<platform::DialogView*>(u("frm_OptionsFiles"));
    ASSERT_NE(view, nullptr);
    bool acted = false;
    test::Answer_Modal_With_View(program.seams(), view, nullptr, [&](platform::DialogView& open) {
      acted = true;
      pressUnder("under the options editor", false);
      EXPECT_TRUE(open.isVisible());
      open.close();  // as a window manager closes it: its own road
    });
    EXPECT_TRUE(l.doAction(menuItemPath(bar, f.mnu_AudioOptionsFile), u("Press")));
    EXPECT_TRUE(waitFor([&] { return acted && !view->isVisible(); }, 60000));
    program.seams().modalHandlers.remove(u("frm_OptionsFiles"));
    pressActs("after the options editor");
  }
  ASSERT_FALSE(HasFatalFailure());

  // ---- The recent video folders' list, opened with its arrow over the bus.
  {
    auto* view = program.window().findChild<dialogs::RecentFoldersView*>(u("frm_SourceMRU"));
    ASSERT_NE(view, nullptr);
    bool acted = false;
    program.seams().modalHandlers[u("frm_SourceMRU")] = [&] {
      auto* look = new QTimer(view);
      QObject::connect(look, &QTimer::timeout, view, [&, look] {
        if (!view->isVisible() || QGuiApplication::focusWindow() != view->windowHandle()) return;
        look->stop();
      look->deleteLater();
        acted = true;
        pressUnder("under the recent folders' list", false);
        EXPECT_TRUE(view->isVisible()) << "the list stays open";
        view->close();  // as a window manager closes it: unchanged
      });
      look->start(5);
      view->runModal();
    };
    EXPECT_TRUE(l.doAction(path(f.pic_SourceMRU), u("Press")));
    EXPECT_TRUE(waitFor([&] { return acted && !view->isVisible(); }, 60000));
    program.seams().modalHandlers.remove(u("frm_SourceMRU"));
    EXPECT_EQ(foundation().g_VideosPath, videos) << "the list closed unchanged";
    pressActs("after the recent folders' list");
  }
  ASSERT_FALSE(HasFatalFailure());

  // ---- A message box of a run: ffprobe cannot read the first file. The run
  // goes on to mkvmerge, held while it writes, once the box has closed.
  {
    const QString broken = videos + u("A broken.mkv");
    {
      QFile text(broken);
      ASSERT_TRUE(text.open(QIODevice::WriteOnly));
      text.write("not a video\n");
    }
    for (const QString& name : QDir(target).entryList(QDir::Files)) QFile::remove(target + name);
    const QString mkvmerge = foundation().g_SystemMkvmergePath;
    foundation().g_SystemMkvmergePath = heldMkvmerge;
    QString boxTitle;
    bool haltedInBox = false;
    test::RealSeams boxes(program.seams());
    boxes.boxActs.enqueue([&](QMessageBox& box) {
      boxTitle = box.windowTitle();
      pressUnder("under the run's message box", true);
      haltedInBox = foundation().g_Halt;
      EXPECT_TRUE(foundation().g_Busy) << "the run waits for the box";
      EXPECT_TRUE(l.doAction(pathOf(box.button(QMessageBox::Ok)), u("Press")));
    });
    // The run goes on inside the press's delivery: what the user does once
    // the box has gone and mkvmerge is held comes from a timer, as their
    // input comes from the window system. Halt acts then.
    bool held = false, busyWhenHeld = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &program.window(), [&] {
      if (held || !QFile::exists(paused)) return;
      held = true;
      watch.stop();
      busyWhenHeld = foundation().g_Busy && !foundation().g_Halt;
      EXPECT_TRUE(l.doAction(path(f.btn_Halt), u("Press")));
    });
    watch.start(5);
    f.lbl_ProgressFinished->setCaption(QString());
    EXPECT_TRUE(l.doAction(path(f.btn_RunOstrevin), u("Press")));
    EXPECT_TRUE(waitFor([&] { return held && !foundation().g_Busy && f.lbl_ProgressFinished->caption() == u("INTERRUPTED"); },
                        180000))
        << "the run went on after the box to the held mkvmerge, and Halt ended it";
    watch.stop();
    EXPECT_EQ(boxTitle, u("Possible functional error with FFProbe."));
    EXPECT_FALSE(haltedInBox) << "Halt pressed under the box halted nothing";
    EXPECT_TRUE(busyWhenHeld) << "the run went on after the box";
    EXPECT_TRUE(waitFor([&] { return f.activeControl() == f.btn_RunOstrevin; }, 20000)) << "the focus on Run";
    const QString log = QString::fromUtf8(program.read(u("Ostrevin_Process.log")));
    EXPECT_TRUE(log.contains(u("A broken.mkv"))) << "the log tells the file the box reported:\n" << log.toStdString();
    foundation().g_SystemMkvmergePath = mkvmerge;
    QFile::remove(broken);
  }
  ASSERT_FALSE(HasFatalFailure());

  // ---- Exit acts once no modal window is open: the program ends.
  activateMain();
  EXPECT_TRUE(l.doAction(menuItemPath(bar, f.mnu_Quit), u("Press")));
  EXPECT_TRUE(waitFor([&] { return foundation().g_Unloading && !program.window().isVisible(); }, 20000));
}

TEST(ModalWindowsBus, APressRefusedWhenMadeStaysRefused) {
  ASSERT_TRUE(Media::available()) << "ffmpeg makes the test video";
  ASSERT_FALSE(QStandardPaths::findExecutable(u("mkvmerge")).isEmpty());
  runChildOnTheBus(kPressChild);
}

// Run by the test above only.
TEST(ModalWindowsBus, DISABLED_PressJudgedWhenMadeOnTheBus) {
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
  forms::StartformModel& f = program.model();
  auto* view = program.window().findChild<platform::DialogView*>(u("frm_CustomTitle"));
  ASSERT_NE(view, nullptr);
  auto* run = qobject_cast<QAbstractButton*>(program.widget(f.btn_RunOstrevin));
  ASSERT_NE(run, nullptr);
  const QString runPath = pathOf(run);
  const qsizetype press = l.actionNames(runPath).indexOf(u("Press"));
  ASSERT_GE(press, 0);
  const QString finished = f.lbl_ProgressFinished->caption();
  const QStringList programFiles = QDir(program.folder()).entryList(QDir::Files);

  // The click of the press lands (Run let go): whether the dialog was still
  // up then.
  int landed = 0;
  bool dialogUpWhenLanded = false;
  QObject::connect(run, &QAbstractButton::released, view, [&] {
    ++landed;
    dialogUpWhenLanded = view->isVisible();
  });
  qint64 escAfterMs = -1;
  test::Answer_Modal_With_View(program.seams(), view, nullptr, [&](platform::DialogView& open) {
    QElapsedTimer clock;
    clock.start();
    QDBusMessage call = QDBusMessage::createMethodCall(l.appService, runPath, u("org.a11y.atspi.Action"), u("DoAction"));
    call << static_cast<int>(press);
    const QDBusMessage answer = callOnBus(l.bus, call);
    QTest::keyClick(open.focusWidget() ? open.focusWidget() : &open, Qt::Key_Escape);
    escAfterMs = clock.elapsed();
    EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << "the press was answered";
  });
  program.window().activateWindow();
  ASSERT_TRUE(waitFor([&] { return program.window().isActiveWindow(); }, 20000));
  EXPECT_TRUE(l.doAction(menuItemPath(program.window().menuBar(), f.mnu_CustomFileTitle), u("Press")));
  ASSERT_TRUE(waitFor([&] { return escAfterMs >= 0 && !view->isVisible(); }, 60000)) << "the dialog closed with Esc";
  program.seams().modalHandlers.remove(u("frm_CustomTitle"));
  // The press's click lands once the dialog has gone; what it asked for has
  // been taken once what the program queued meanwhile has run.
  ASSERT_TRUE(waitFor([&] { return landed > 0; }, 20000)) << "the press's click landed";
  letQueuedRun();
  std::cout << "Esc closed the dialog " << escAfterMs << " ms after the press was made\n";
  EXPECT_FALSE(dialogUpWhenLanded) << "the click landed after the dialog had closed (Esc came " << escAfterMs
                                   << " ms after the press)";
  EXPECT_FALSE(foundation().g_Busy || mainwin().runHandlerActive) << "no run started";
  EXPECT_EQ(f.lbl_ProgressFinished->caption(), finished);
  EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList()) << "nothing made";
  EXPECT_EQ(QDir(program.folder()).entryList(QDir::Files), programFiles) << "no log written";

  // A press made with no dialog up runs the batch.
  EXPECT_TRUE(l.doAction(runPath, u("Press")));
  EXPECT_TRUE(waitFor([&] { return !foundation().g_Busy && QFile::exists(target + u("Movie.mkv")); }, 120000))
      << "the press ran the batch";
  EXPECT_EQ(f.lbl_ProgressFinished->caption(), u("FINISHED"));
}

}  // namespace
