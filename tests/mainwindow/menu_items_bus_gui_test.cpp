// The menu bar's items as assistive technology reaches them, through the real
// accessibility bus (tests/support/accessibility_bus.h: the program on a
// virtual X server in a D-Bus session of its own, a listener registered as a
// screen reader). During a run, held while mkvmerge writes its output (a
// wrapper round the real one), every item of the hidden menus, pressed over
// the bus, offers and takes no action: the models, the settings file, the
// process logs and the run's own log entry are as they were (a run started
// at verbosity 7 logs 7). Once the run is over the items act again, the
// hidden level-7 item excepted. An item that opens a modal dialog answers
// the bus's press at once, while the dialog it opens is still to come or
// open, not when it closes. (The menus' mouse and keys from the Run click on
// are in run_button_gui_test: with a screen reader on the bus, Qt's bridge
// holds each key until the bus has seen it.)
#include <QAccessible>
#include <QApplication>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTimer>
#include <functional>
#include <iostream>

#include "dialogs/view/dialog_views.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "platform/gui/dialog_view.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/accessibility_bus.h"
#include "tests/support/dialog_session_gui.h"
#include "tests/support/event_watch.h"
#include "tests/support/fake_tools.h"
#include "tests/support/media.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;
using namespace ostrevin::test::bus;
using ostrevin::test::StartedProgram;

namespace {

const char* kHeldRunChild = "MenuItemsBus.DISABLED_HeldRunOnTheBus";
const char* kAnsweredChild = "MenuItemsBus.DISABLED_AnswersOnTheBus";

QString u(const char* s) { return QString::fromUtf8(s); }

// Every item of the menu bar (the top menus, their items, the items of their
// sub-menus; separators too) with its bus path, found as assistive
// technology finds them: from the menu bar's accessible object down.
QVector<QPair<QAction*, QString>> menuItemPaths(QMenuBar* bar) {
  QVector<QPair<QAction*, QString>> items;
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* parent) {
    for (int i = 0; i < parent->childCount(); ++i) {
      QAccessibleInterface* child = parent->child(i);
      if (!child) continue;
      if (auto* action = qobject_cast<QAction*>(child->object())) items.push_back({action, pathOf(child)});
      walk(child);
    }
  };
  walk(QAccessible::queryAccessibleInterface(bar));
  return items;
}

// The settings file and the process logs (with their rotation) of the
// program folder, with their contents.
QMap<QString, QByteArray> programFiles(const StartedProgram& program) {
  QMap<QString, QByteArray> files;
  for (const QString& name : QDir(program.folder()).entryList({u("*.ini"), u("*.log")}, QDir::Files))
    files.insert(name, program.read(name));
  return files;
}

// What the menus and the boxes hold, and what the program does from them.
QStringList heldState(forms::StartformModel& f) {
  QStringList state;
  for (const forms::Control* c : f.controls()) {
    if (const auto* item = qobject_cast<const forms::MenuItem*>(c))
      state << item->name() + u(" ") + item->caption() + u(" checked=") + QString::number(item->checked()) +
                   u(" visible=") + QString::number(item->visible()) + u(" enabled=") + QString::number(item->enabled());
    else if (const auto* box = qobject_cast<const forms::CheckBox*>(c))
      state << box->name() + u("=") + QString::number(box->value()) + u(" enabled=") + QString::number(box->enabled());
  }
  const FoundationState& s = foundation();
  state << u("verbosity=") + QString::number(s.g_LogVerbosity) << u("topmost=") + QString::number(s.g_KeepTopmost)
        << u("window on top=") + QString::number(f.keepOnTop()) << u("save on exit=") + QString::number(s.g_SaveOnExit)
        << u("sundry=") + QString::number(s.g_DeleteSundryFiles)
        << u("English audio=") + QString::number(s.g_KeepEnglishTitledAudio)
        << u("English subtitles=") + QString::number(s.g_KeepEnglishTitledSubs)
        << u("audio filter=") + s.g_AudioFilter.Languages << u("subtitle filter=") + s.g_SubsFilter.Languages
        << u("mkvmerge=") + s.g_SystemMkvmergePath << u("attachments=") + s.g_AttachmentsPath;
  return state;
}

TEST(MenuItemsBus, AHeldRunTakesNoMenuItemOverTheBus) {
  ASSERT_TRUE(test::Media::available()) << "ffmpeg makes the test video";
  ASSERT_FALSE(QStandardPaths::findExecutable(u("mkvmerge")).isEmpty());
  runChildOnTheBus(kHeldRunChild);
}

// Run by the test above only.
TEST(MenuItemsBus, DISABLED_HeldRunOnTheBus) {
  Listener l;
  OSTREVIN_LISTEN_ON_THE_BUS_OR_SKIP(l);

  // One video, and a mkvmerge held while it writes the output of a merge run
  // until it is asked to end; the log at verbosity 7.
  StartedProgram program;
  const test::ScopedEnv ownTrash("XDG_DATA_HOME", program.file(u("data")).toUtf8());
  const QString videos = program.file(u("videos")) + QLatin1Char('/');
  const QString target = program.file(u("target")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(videos) && QDir().mkpath(target) && QDir().mkpath(program.file(u("tools"))));
  test::VideoSpec spec;
  spec.seconds = 2;
  spec.width = 64;
  spec.height = 48;
  QString error;
  ASSERT_TRUE(test::Media::video(videos + u("Movie.mkv"), spec, &error)) << error.toStdString();
  const QString paused = program.file(u("paused"));
  const QString tool = program.file(u("tools/mkvmerge"));
  ASSERT_TRUE(test::FakeTools::writeHeldAtSecondPart(tool, QStandardPaths::findExecutable(u("mkvmerge")), paused,
                                                     program.file(u("mkvmerge.pid")), QString()));
  ASSERT_TRUE(program.write(
      u("Ostrevin.ini"),
      {u("[MainWindow]"), u("Save Settings on Exit=True"), u("[Menu]"), u("Delete Processed File=False"),
       u("Append Logs=False"), u("Log Verbosity =7"), u("[Paths]"), u("System mkvmerge.exe Path=") + tool,
       u("[Most Recently Used Sources]"), u("MRU Sources=") + videos, u("[Most Recently Used Destinations]"),
       u("MRU Targets=") + target}));
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  forms::StartformModel& f = program.model();
  ASSERT_EQ(foundation().g_LogVerbosity, 7);
  f.mnu_SaveNow->doClick();
  // An earlier log, which "Clear the Ostrevin log" would move into the rotation.
  ASSERT_TRUE(program.write(u("Ostrevin_Process.log"), {u("an earlier entry")}));
  const QMap<QString, QByteArray> filesBefore = programFiles(program);
  ASSERT_TRUE(filesBefore.contains(u("Ostrevin.ini")));

  QMenuBar* bar = program.window().menuBar();
  const QVector<QPair<QAction*, QString>> items = menuItemPaths(bar);
  QStringList names;
  for (const auto& [action, path] : items) names << action->objectName();
  for (const forms::MenuItem* top : f.menuBar())
    for (const forms::MenuItem* item : top->items())
      EXPECT_TRUE(names.contains(item->name())) << item->name().toStdString() << " is reached over the bus";
  ASSERT_TRUE(names.contains(u("mnu_Verbosity2")) && names.contains(u("mnu_Verbosity7")));
  const auto pathOfItem = [&](const forms::MenuItem* item) {
    for (const auto& [action, path] : items)
      if (action->objectName() == item->name()) return path;
    return QString();
  };

  // The run, started over the bus and held while mkvmerge writes: the run
  // goes on inside the press's delivery, so what the user does meanwhile
  // comes from a timer, as their input comes from the window system.
  const int callsBefore = static_cast<int>(program.seams().calls.size());
  bool held = false, looked = false;
  QStringList stateWhileHeld, stateAfterPresses;
  QMap<QString, QByteArray> filesAfterPresses;
  QStringList windowsShown;
  int callsAfterPresses = -1;
  const std::function<void()> whileHeld = [&] {
    ASSERT_TRUE(foundation().g_Busy);
    ASSERT_FALSE(bar->isVisible());
    stateWhileHeld = heldState(f);
    // Every item pressed (or its menu asked for) over the bus: none offers an action.
    for (const auto& [action, path] : items) {
      SCOPED_TRACE(action->objectName().toStdString());
      EXPECT_EQ(l.actionNames(path), QStringList()) << "an item of a hidden menu offers no action";
      l.doActionAt(path, 0);
    }
    // Whatever the presses asked for has been taken once the program answers
    // a later question over the bus.
    EXPECT_FALSE(l.property(pathOf(&program.window()), "org.a11y.atspi.Accessible", "Name").toString().isEmpty());
    stateAfterPresses = heldState(f);
    filesAfterPresses = programFiles(program);
    callsAfterPresses = static_cast<int>(program.seams().calls.size());
    windowsShown = otherWindowsShown(&program.window());
    looked = foundation().g_Busy;
    // The run halted over the bus.
    EXPECT_TRUE(l.doAction(pathOf(program.widget(f.btn_Halt)), u("Press")));
  };
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &program.window(), [&] {
    if (held || !QFile::exists(paused)) return;
    held = true;
    watch.stop();
    whileHeld();
  });
  watch.start(5);
  EXPECT_TRUE(l.doAction(pathOf(program.widget(f.btn_RunOstrevin)), u("Press")));
  ASSERT_TRUE(waitFor(
      [&] { return held && !foundation().g_Busy && f.lbl_ProgressFinished->caption() == u("INTERRUPTED"); }, 180000))
      << "the run reached mkvmerge and was halted";
  watch.stop();
  ASSERT_TRUE(looked) << "the run went on while the items were pressed";
  EXPECT_EQ(stateAfterPresses, stateWhileHeld) << "the models as they were";
  EXPECT_EQ(filesAfterPresses, filesBefore) << "the settings file and the logs as they were";
  EXPECT_EQ(callsAfterPresses, callsBefore) << "no dialog, box or help opened";
  EXPECT_EQ(windowsShown, QStringList());

  // The run's log entry is at the level it started with.
  const QString log = QString::fromUtf8(program.read(u("Ostrevin_Process.log")));
  EXPECT_TRUE(log.contains(u(":: Log verbosity=7"))) << log.toStdString();
  EXPECT_FALSE(log.contains(u(":: Log verbosity=2"))) << log.toStdString();
  EXPECT_EQ(program.read(u("Ostrevin.ini")), filesBefore.value(u("Ostrevin.ini")));

  // The window idle again, its items act when pressed over the bus; the
  // hidden level-7 item does not.
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(l.actionNames(pathOfItem(f.mnu_Verbosity2)), QStringList{u("Press")});
  EXPECT_TRUE(l.doAction(pathOfItem(f.mnu_Verbosity2), u("Press")));
  EXPECT_TRUE(waitFor([] { return foundation().g_LogVerbosity == 2; }, 5000));
  EXPECT_EQ(f.mnu_VerbosityStatus->caption(), u("Log Verbosity 2 - Include Added Files"));
  EXPECT_EQ(l.actionNames(pathOfItem(f.mnu_Verbosity7)), QStringList()) << "a hidden item offers no action";
  l.doActionAt(pathOfItem(f.mnu_Verbosity7), 0);
  EXPECT_FALSE(l.property(pathOf(&program.window()), "org.a11y.atspi.Accessible", "Name").toString().isEmpty());
  EXPECT_EQ(foundation().g_LogVerbosity, 2);
}

TEST(MenuItemsBus, AnItemThatOpensADialogAnswersThePressAtOnce) { runChildOnTheBus(kAnsweredChild); }

// Run by the test above only.
TEST(MenuItemsBus, DISABLED_AnswersOnTheBus) {
  Listener l;
  OSTREVIN_LISTEN_ON_THE_BUS_OR_SKIP(l);
  StartedProgram program;
  const QString videos = program.file(u("videos")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(videos));
  ASSERT_TRUE(program.write(u("Ostrevin.ini"), {u("[Most Recently Used Sources]"), u("MRU Sources=") + videos}));
  ASSERT_TRUE(program.write(u("Ostrevin_Process.log"), {u("an entry")}));
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  dialogs::Install_Dialog_Views(&program.window());
  forms::StartformModel& f = program.model();
  const QVector<QPair<QAction*, QString>> items = menuItemPaths(program.window().menuBar());

  // The tool-paths dialog asks the tools their versions as it opens: it is
  // closed once it shows them.
  const auto always = [] { return true; };
  const struct {
    forms::MenuItem* item;
    const char* dialog;
    std::function<bool()> ready;
  } cases[] = {
      {f.mnu_ViewLog, "frm_ProcessLog", always},
      {f.mnu_CustomFileTitle, "frm_CustomTitle", always},
      {f.mnu_ExecutablePaths, "frm_Locations",
       [] { return !forms::windows().frm_Locations.lbl_MKVMerge_Version->caption().isEmpty(); }},
      {f.mnu_CustomAudioFilter, "frm_CustomFilter", always},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item->name().toStdString());
    QString path;
    for (const auto& [action, p] : items)
      if (action->objectName() == c.item->name()) path = p;
    ASSERT_FALSE(path.isEmpty());
    auto* view = program.window().findChild<platform::DialogView*>(u(c.dialog));
    ASSERT_NE(view, nullptr);

    // The press, sent as a screen reader sends it; its answer awaited on the
    // bus side while the program works.
    QDBusMessage press = QDBusMessage::createMethodCall(l.appService, path, u("org.a11y.atspi.Action"), u("DoAction"));
    press << 0;
    QElapsedTimer clock;
    clock.start();
    QDBusPendingCall pending = l.bus.asyncCall(press, 30000);
    qint64 answeredAt = -1, shownAt = -1;
    QDBusPendingCallWatcher answer(pending);
    QObject::connect(&answer, &QDBusPendingCallWatcher::finished, [&] { answeredAt = clock.elapsed(); });
    bool answeredBeforeShown = false, answeredWhileOpen = false, shown = false;
    test::Answer_Modal_With_View(program.seams(), view, c.ready, [&](platform::DialogView& open) {
      shown = true;
      // Answered while the dialog is open (or before it showed), not once it closes.
      answeredWhileOpen = waitFor([&] { return pending.isFinished(); }, 5000);
      // Closed as the window manager closes it (its own Cancel or Done road).
      open.close();
    });
    // When the dialog shows, the answer has come or not.
    test::EventWatch watch(QEvent::Show, [&] {
      if (shownAt >= 0) return;
      shownAt = clock.elapsed();
      answeredBeforeShown = pending.isFinished();
    });
    view->installEventFilter(&watch);
    EXPECT_TRUE(waitFor([&] { return answeredAt >= 0 && shown && !view->isVisible(); }, 30000));
    view->removeEventFilter(&watch);
    EXPECT_TRUE(answeredWhileOpen) << "the press was answered while its dialog was open";
    EXPECT_EQ(pending.reply().type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(pending.reply().arguments().value(0).toBool());
    std::cout << c.item->name().toStdString() << ": answered after " << answeredAt << " ms, dialog shown after "
              << shownAt << " ms, answer before the dialog showed: " << (answeredBeforeShown ? "yes" : "no") << "\n";
    program.seams().modalHandlers.remove(u(c.dialog));
    // The main window active again, as a window manager makes it once the
    // dialog has gone (the virtual X server has none).
    program.window().activateWindow();
    EXPECT_TRUE(waitFor([&] { return program.window().isActiveWindow(); }, 5000));
  }
}

}  // namespace
