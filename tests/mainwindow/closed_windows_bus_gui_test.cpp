// A window that has closed takes no action from the accessibility bus
// (tests/support/accessibility_bus.h: the program on a virtual X server in a
// D-Bus session of its own, a listener registered as a screen reader). The
// dialogs exist once and are only hidden when they close, so their widgets
// stay where assistive technology met them. Each dialog is opened once from
// its menu item over the bus and closed; then every widget of every closed
// dialog and of the closed recent-folder list is driven over the bus with
// whatever it offers (Press, Toggle, ShowMenu, SetFocus), its text set whole
// and a row selected (each is told as not showing, so that a screen reader
// does not meet it), once idle and once during a run held while mkvmerge
// writes the first of two videos. Nothing changes: no dialog's model, no
// setting (Save Settings Now stores the same file), no pop-up or other window
// shows, no box opens; the run goes on with the mkvmerge it started with and
// processes both videos; its log names that mkvmerge. Each dialog, opened
// again, takes the focus where it took it the first time.
#include <QAbstractButton>
#include <QApplication>
#include <QDBusArgument>
#include <QListWidget>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTimer>
#include <functional>

#include "dialogs/view/dialog_views.h"
#include "dialogs/view/recent_folders_view.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "platform/gui/dialog_view.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/accessibility_bus.h"
#include "tests/support/dialog_session_gui.h"
#include "tests/support/fake_tools.h"
#include "tests/support/media.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;
using namespace ostrevin::test::bus;
using ostrevin::test::Media;
using ostrevin::test::StartedProgram;

namespace {

const char* kChildTest = "ClosedWindowsBus.DISABLED_OnTheBus";

QString u(const char* s) { return QString::fromUtf8(s); }

// What a window's model holds, by control: its value, text, list and
// selection, caption, enabled and visible flags.
QMap<QString, QString> formState(const forms::Form& form) {
  QMap<QString, QString> state;
  for (const forms::Control* c : form.controls()) {
    QString line = u("caption=") + c->caption() + u(" enabled=") + QString::number(c->enabled()) + u(" visible=") +
                   QString::number(c->visible());
    if (const auto* box = qobject_cast<const forms::CheckBox*>(c)) line += u(" value=") + QString::number(box->value());
    if (const auto* option = qobject_cast<const forms::OptionButton*>(c))
      line += u(" value=") + QString::number(option->value());
    if (const auto* item = qobject_cast<const forms::MenuItem*>(c))
      line += u(" checked=") + QString::number(item->checked());
    if (const auto* list = qobject_cast<const forms::ListControl*>(c)) {
      line += u(" index=") + QString::number(list->listIndex()) + u(" items=") + list->list().join(u("|")) +
              u(" selected=");
      for (int i = 0; i < list->listCount(); ++i) line += list->selected(i) ? u("1") : u("0");
    }
    const QString index = c->index() >= 0 ? u("(") + QString::number(c->index()) + u(")") : QString();
    state.insert(form.name() + u(".") + c->name() + index, line);
  }
  return state;
}

// What differs between two states ("" where one has nothing).
QStringList differences(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
  QStringList changed;
  QMap<QString, QString> all = before;
  all.insert(after);
  for (auto it = all.cbegin(); it != all.cend(); ++it)
    if (before.value(it.key()) != after.value(it.key()))
      changed << it.key() + u(": ") + before.value(it.key()).left(200) + u("  ->  ") + after.value(it.key()).left(200);
  return changed;
}

// The values of a settings file, by section and key (the writer may move a
// section to the file's end).
QMap<QString, QString> settingsOf(const QByteArray& ini) {
  QMap<QString, QString> values;
  QString section;
  for (const QString& line : QString::fromUtf8(ini).split(u("\r\n"))) {
    if (line.startsWith(QLatin1Char('[')))
      section = line;
    else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0)
      values.insert(section + line.left(eq), line.mid(eq + 1));
  }
  return values;
}

// Whether the object is told to assistive technology as showing (AT-SPI's
// "showing" or "visible" state).
bool toldAsShowing(Listener& l, const QString& path) {
  QDBusMessage call = QDBusMessage::createMethodCall(l.appService, path, u("org.a11y.atspi.Accessible"), u("GetState"));
  const QDBusMessage reply = callOnBus(l.bus, call);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  QList<uint> states;
  reply.arguments().front().value<QDBusArgument>() >> states;
  constexpr uint kShowing = 1u << 25, kVisible = 1u << 30;
  return !states.isEmpty() && (states.front() & (kShowing | kVisible));
}

// The holding mkvmerge: its first run (from an option file) creates
// pausedFile and waits until goFile exists (two minutes at most), then runs
// the real mkvmerge, as every other call does at once.
bool writeHeldFirstRun(const QString& path, const QString& real, const QString& pausedFile, const QString& goFile) {
  const auto quoted = [](QString s) { return u("'") + s.replace(u("'"), u("'\\''")) + u("'"); };
  test::FakeToolSpec spec;
  spec.extraShell = QStringLiteral(
                        "case \"$1\" in @*) ;; *) exec %1 \"$@\";; esac\n"
                        "if [ ! -e %2.first ]; then\n"
                        "  : > %2.first\n"
                        "  : > %2\n"
                        "  n=0\n"
                        "  while [ ! -e %3 ] && [ $n -lt 2400 ]; do sleep 0.05; n=$((n+1)); done\n"
                        "fi\n"
                        "exec %1 \"$@\"")
                        .arg(quoted(real), quoted(pausedFile), quoted(goFile));
  return test::FakeTools::write(path, spec);
}

TEST(ClosedWindowsBus, AClosedWindowTakesNoActionOverTheBus) {
  ASSERT_TRUE(Media::available()) << "ffmpeg makes the test videos";
  ASSERT_FALSE(QStandardPaths::findExecutable(u("mkvmerge")).isEmpty());
  ASSERT_FALSE(QStandardPaths::findExecutable(u("ffprobe")).isEmpty());
  runChildOnTheBus(kChildTest, 480000);
}

// Run by the test above only.
TEST(ClosedWindowsBus, DISABLED_OnTheBus) {
  Listener l;
  OSTREVIN_LISTEN_ON_THE_BUS_OR_SKIP(l);

  // Two videos; the mkvmerge of the runs holds its first run until the test
  // lets it go; the log at verbosity 4 names the mkvmerge of the run.
  StartedProgram program;
  const test::ScopedEnv ownTrash("XDG_DATA_HOME", program.file(u("data")).toUtf8());
  const QString paused = program.file(u("paused"));
  const QString go = program.file(u("go"));
  const QString tool = program.file(u("tools/mkvmerge"));
  ASSERT_TRUE(QDir().mkpath(program.file(u("tools"))));
  ASSERT_TRUE(writeHeldFirstRun(tool, QStandardPaths::findExecutable(u("mkvmerge")), paused, go));
  QString error;
  ASSERT_TRUE(program.writeBatchFolders({u("A.mkv"), u("B.mkv")},
                                        {u("[Menu]"), u("Delete Processed File=False"), u("Append Logs=False"),
                                         u("Log Verbosity =4"), u("[Paths]"), u("System mkvmerge.exe Path=") + tool},
                                        &error))
      << error.toStdString();
  const QString target = program.targetFolder();
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  dialogs::Install_Dialog_Views(&program.window());
  forms::StartformModel& f = program.model();
  ASSERT_EQ(foundation().g_SystemMkvmergePath, tool);
  QMenuBar* bar = program.window().menuBar();
  const auto activateMain = [&] {
    program.window().activateWindow();
    EXPECT_TRUE(waitFor([&] { return program.window().isActiveWindow(); }, 20000));
  };
  const auto menuItemPathOf = [&](const forms::MenuItem* item) {
    return menuItemPath(bar, program.window().binder().actionFor(item));
  };

  // ---- Each dialog opened from its menu item over the bus, and closed as a
  // window manager closes it (its own Cancel or Done road); the widget that
  // has its focus once it is up is noted.
  const auto always = [] { return true; };
  const struct {
    forms::MenuItem* item;
    const char* dialog;
    std::function<bool()> ready;
  } dialogs[] = {
      {f.mnu_ExecutablePaths, "frm_Locations",
       [] { return !forms::windows().frm_Locations.lbl_MKVMerge_Version->caption().isEmpty(); }},
      {f.mnu_Attachments, "frm_Attachments", always},
      {f.mnu_CustomFileTitle, "frm_CustomTitle", always},
      {f.mnu_VideoFormatOptions, "frm_VideoFormatOptions", always},
      {f.mnu_VideoFrameRate, "frm_VideoFrameRate", always},
      {f.mnu_CustomAudioFilter, "frm_CustomFilter", always},
      {f.mnu_AudioOptionsFile, "frm_OptionsFiles", always},
      {f.mnu_ViewLog, "frm_ProcessLog", always},
  };
  QVector<platform::DialogView*> views;
  QHash<QString, QString> focusAtOpening;
  const auto open = [&](const auto& d, QString* focus) {
    SCOPED_TRACE(d.dialog);
    auto* view = program.window().findChild<platform::DialogView*>(u(d.dialog));
    EXPECT_NE(view, nullptr);
    if (!view) return view;
    bool shown = false;
    test::Answer_Modal_With_View(program.seams(), view, d.ready, [&](platform::DialogView& up) {
      shown = true;
      QWidget* had = up.focusWidget();
      *focus = had ? had->objectName() : QString();
      up.close();
    });
    activateMain();
    EXPECT_TRUE(l.doAction(menuItemPathOf(d.item), u("Press")));
    EXPECT_TRUE(waitFor([&] { return shown && !view->isVisible(); }, 60000)) << "opened and closed";
    program.seams().modalHandlers.remove(u(d.dialog));
    return view;
  };
  for (const auto& d : dialogs) {
    QString focus;
    if (platform::DialogView* view = open(d, &focus)) {
      views << view;
      focusAtOpening.insert(u(d.dialog), focus);
    }
  }
  ASSERT_FALSE(HasFailure());
  // The recent video folders' list, opened with its arrow and closed unchanged.
  auto* recent = program.window().findChild<dialogs::RecentFoldersView*>(u("frm_SourceMRU"));
  ASSERT_NE(recent, nullptr);
  {
    bool shown = false;
    program.seams().modalHandlers[u("frm_SourceMRU")] = [&] {
      QTimer::singleShot(0, recent, [&] {
        ASSERT_TRUE(test::Wait_Until_Active(recent));
        shown = true;
        recent->close();
      });
      recent->runModal();
    };
    activateMain();
    EXPECT_TRUE(l.doAction(pathOf(program.widget(f.pic_SourceMRU)), u("Press")));
    ASSERT_TRUE(waitFor([&] { return shown && !recent->isVisible(); }, 60000));
    program.seams().modalHandlers.remove(u("frm_SourceMRU"));
  }
  activateMain();
  ASSERT_EQ(foundation().g_SystemMkvmergePath, tool) << "the dialogs closed unchanged";

  // ---- Every widget of every closed window, driven over the bus.
  QVector<QWidget*> closed = {recent};
  for (platform::DialogView* view : std::as_const(views)) closed << view;
  const auto closedState = [&] {
    QMap<QString, QString> state;
    for (platform::DialogView* view : std::as_const(views)) state.insert(formState(view->model()));
    state.insert(formState(forms::windows().frm_SourceMRU));
    state.insert(formState(f));
    const FoundationState& s = foundation();
    state.insert(u("mkvmerge"), s.g_SystemMkvmergePath);
    state.insert(u("attachments"), s.g_AttachmentsPath);
    state.insert(u("file title"), s.g_CustomFileTitle);
    state.insert(u("video title"), s.g_CustomVideoTitle);
    state.insert(u("videos"), s.g_VideosPath);
    state.insert(u("target"), s.g_TargetPath);
    return state;
  };
  // Qt's buttons take a press as a click a moment later: each is let go
  // before anything is looked at.
  int pressed = 0, letGo = 0;
  QObject seen;
  for (QWidget* window : std::as_const(closed))
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
      QObject::connect(button, &QAbstractButton::pressed, &seen, [&pressed] { ++pressed; });
      QObject::connect(button, &QAbstractButton::released, &seen, [&letGo] { ++letGo; });
    }
  const auto driveEverything = [&](const char* when) {
    SCOPED_TRACE(when);
    for (QWidget* window : std::as_const(closed)) {
      ASSERT_FALSE(window->isVisible()) << window->objectName().toStdString();
      QList<QWidget*> widgets = window->findChildren<QWidget*>();
      widgets.prepend(window);
      for (QWidget* w : std::as_const(widgets)) {
        const QString at = pathOf(w);
        if (at.isEmpty()) continue;
        EXPECT_FALSE(toldAsShowing(l, at)) << w->objectName().toStdString() << " is told as showing";
        const int actions = l.property(at, "org.a11y.atspi.Action", "NActions").toInt();
        for (int i = 0; i < std::max(actions, 1); ++i) l.doActionAt(at, i);
        l.setTextContents(at, u("Changed over the bus"));
        l.selectRow(at, 0);
        l.selectRow(at, 1);
      }
    }
    EXPECT_TRUE(waitFor([&] { return letGo >= pressed; }, 20000)) << "every press was let go";
    // Whatever the calls asked for has been taken once the program answers a
    // later question and what it queued has run.
    EXPECT_FALSE(l.property(pathOf(&program.window()), "org.a11y.atspi.Accessible", "Name").toString().isEmpty());
    letQueuedRun();
  };
  const auto expectNothingChanged = [&](const QMap<QString, QString>& before, int callsBefore) {
    EXPECT_EQ(differences(before, closedState()), QStringList()) << "no model or setting changed";
    EXPECT_EQ(static_cast<int>(program.seams().calls.size()), callsBefore) << "no box, picker, pop-up or window opened";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no pop-up on the screen";
    EXPECT_EQ(otherWindowsShown(&program.window()), QStringList()) << "no window shows";
    for (QWidget* window : std::as_const(closed)) EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
  };

  // Idle. (A control that shows is told as showing.)
  ASSERT_TRUE(toldAsShowing(l, pathOf(program.widget(f.btn_RunOstrevin))));
  f.mnu_SaveNow->doClick();
  const QByteArray savedBefore = program.read(u("Ostrevin.ini"));
  ASSERT_EQ(savedValue(savedBefore, u("System mkvmerge.exe Path")), tool);
  {
    const QMap<QString, QString> before = closedState();
    const int callsBefore = static_cast<int>(program.seams().calls.size());
    driveEverything("idle");
    expectNothingChanged(before, callsBefore);
    EXPECT_GT(pressed, 0) << "Qt's buttons of the closed windows still take their press over the bus";
  }
  f.mnu_SaveNow->doClick();
  EXPECT_EQ(differences(settingsOf(savedBefore), settingsOf(program.read(u("Ostrevin.ini")))), QStringList())
      << "Save Settings Now stores what it stored before";

  // During a run held while mkvmerge writes the first video. The run goes on
  // inside the press's delivery: what is done meanwhile comes from a timer.
  bool held = false, looked = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &program.window(), [&] {
    if (held || !QFile::exists(paused)) return;
    held = true;
    watch.stop();
    const QMap<QString, QString> before = closedState();
    const int callsBefore = static_cast<int>(program.seams().calls.size());
    driveEverything("during the held run");
    expectNothingChanged(before, callsBefore);
    looked = foundation().g_Busy;
    QFile goAhead(go);
    EXPECT_TRUE(goAhead.open(QIODevice::WriteOnly));
  });
  watch.start(5);
  activateMain();
  EXPECT_TRUE(l.doAction(pathOf(program.widget(f.btn_RunOstrevin)), u("Press")));
  ASSERT_TRUE(waitFor([&] { return held && !foundation().g_Busy && !f.lbl_ProgressFinished->caption().isEmpty(); },
                      180000))
      << "the run reached mkvmerge and ended";
  watch.stop();
  EXPECT_TRUE(looked) << "the run was under way while the closed windows were driven";
  EXPECT_EQ(f.lbl_ProgressFinished->caption(), u("FINISHED"));
  EXPECT_TRUE(QFile::exists(target + u("A.mkv")));
  EXPECT_TRUE(QFile::exists(target + u("B.mkv"))) << "the next video was made with the same mkvmerge";
  const QString log = QString::fromUtf8(program.read(u("Ostrevin_Process.log")));
  EXPECT_TRUE(log.contains(u("-- mkvmerge location - ") + tool)) << log.toStdString();
  EXPECT_TRUE(log.contains(u("-- Video files processed: 2"))) << log.toStdString();
  EXPECT_TRUE(log.contains(u("-- Video files NOT processed: 0"))) << log.toStdString();
  EXPECT_FALSE(log.contains(u("Failed to create process"))) << log.toStdString();
  EXPECT_EQ(foundation().g_SystemMkvmergePath, tool);
  activateMain();
  f.mnu_SaveNow->doClick();
  EXPECT_EQ(differences(settingsOf(savedBefore), settingsOf(program.read(u("Ostrevin.ini")))), QStringList())
      << "the settings as they were";

  // ---- Opened again, each dialog takes the focus where it took it the
  // first time (the focus moves over the bus went nowhere).
  for (const auto& d : dialogs) {
    QString focus;
    open(d, &focus);
    EXPECT_EQ(focus, focusAtOpening.value(u(d.dialog))) << d.dialog;
  }
}

}  // namespace
