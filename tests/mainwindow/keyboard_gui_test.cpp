// The main window from the keyboard alone, on the real window (offscreen),
// with key events sent to the focused widget as a keyboard sends them: a run
// from a fresh start with the real ffprobe and mkvmerge (Tab to the folder
// boxes, the context-menu key and Shift+F10 to browse, Tab to Run, Space);
// Enter and Space on Run and Halt; the focus before, during and after a run;
// Enter in the audio-delay field, which keeps the focus, and Tab or
// Shift+Tab out of it emptied, which land where they aim; Enter or Esc in the
// split minutes field, which keep the focus there; a click on an option box,
// which leaves the keys on it; a value typed into
// the delay or minutes field and not committed, which Save Settings Now and
// the window manager's close store; the Tab order of the
// window as a table, in three states, and the stop the window opens on; the
// title options, each a stop whichever of them had the focus; the
// context-menu key and Shift+F10 on every control that
// has a right-click action, as a table with the action each runs (also with
// the window system's own context-menu event for the menu key, which runs
// nothing more); Alt+Down, F4, Space and Enter on the folder boxes' arrows.
#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include "engine/shared_state.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/dialog_session_gui.h"
#include "tests/support/fake_tools.h"
#include "tests/support/media.h"

using namespace ostrevin;
using ostrevin::test::StartedProgram;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class KeyboardWindow : public ::testing::Test {
 protected:
  // A video folder holding one video made as the spec says and a target
  // folder, both in the program folder and named by the settings.
  void setUpRun(const QString& video, const test::VideoSpec& spec) {
    ASSERT_TRUE(test::Media::available()) << "ffmpeg makes the test video";
    videos = program.file(u("videos")) + QLatin1Char('/');
    target = program.file(u("target")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(videos));
    ASSERT_TRUE(QDir().mkpath(target));
    QString error;
    ASSERT_TRUE(test::Media::video(videos + video, spec, &error)) << error.toStdString();
    ASSERT_TRUE(program.write(u("Ostrevin.ini"),
                              {u("[Menu]"), u("Delete Processed File=False"),
                               u("[Most Recently Used Sources]"), u("MRU Sources=") + videos,
                               u("[Most Recently Used Destinations]"),
                               u("MRU Targets=") + target}));
  }

  forms::StartformModel& f() { return program.model(); }
  QWidget* focus() { return QApplication::focusWidget(); }

  // A key as the keyboard sends it: to the widget that has the focus.
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* receiver = focus() ? focus() : &program.window();
    QTest::keyClick(receiver, k, m);
  }
  // Ticks the box from the keys (Tab to it, Space) and goes on into its
  // field with Tab.
  void tickAndTabInto(forms::CheckBox* box, const forms::Control* field) {
    EXPECT_GT(tabTo(box), 0);
    key(Qt::Key_Space);
    ASSERT_EQ(box->value(), 1);
    key(Qt::Key_Tab);
    ASSERT_EQ(focus(), program.widget(field)) << "the field follows its box";
  }
  // Keys as the display hands them to the window: every press and release
  // queued before any of them is handled; the window gives each to the
  // widget that has the focus as it comes.
  void queueKeys(const QVector<QPair<Qt::Key, Qt::KeyboardModifiers>>& keys) {
    QWindow* window = program.window().windowHandle();
    for (const auto& [k, m] : keys) {
      const QString text = k == Qt::Key_Return || k == Qt::Key_Enter ? u("\r")
                           : k == Qt::Key_Escape                      ? QString(QChar(27))
                           : k >= Qt::Key_0 && k <= Qt::Key_9         ? QString(QChar(k))
                                                                      : QString();
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, k, m, text));
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, k, m, text));
    }
  }
  // The menu key as the X window system sends it: its context-menu event for
  // the focused widget first, then the key itself.
  void menuKeyAsX() {
    QWidget* w = focus();
    ASSERT_NE(w, nullptr);
    const QPoint centre = w->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, w->mapToGlobal(centre));
    QApplication::sendEvent(w, &event);
    key(Qt::Key_Menu);
  }
  // Presses Tab until the control's widget has the focus; every widget met on
  // the way is a shown, enabled control inside the window. Returns the presses.
  int tabTo(const forms::Control* c) {
    QWidget* wanted = program.widget(c);
    for (int presses = 1; presses <= 80; ++presses) {
      key(Qt::Key_Tab);
      QWidget* w = focus();
      if (!w) break;
      expectShownInside(w);
      if (w == wanted) return presses;
    }
    ADD_FAILURE() << "Tab never reached " << c->name().toStdString();
    return -1;
  }
  void expectShownInside(QWidget* w) {
    const QRect inWindow(w->mapTo(&program.window(), QPoint(0, 0)), w->size());
    EXPECT_TRUE(w->isVisible() && w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(program.window().rect().contains(inWindow)) << w->objectName().toStdString();
  }
  // The names of the widgets that Tab visits (or Shift+Tab, backwards), once
  // round, starting after the focus.
  QStringList walk(bool forward) {
    QStringList names;
    QWidget* first = nullptr;
    for (int i = 0; i < 100; ++i) {
      key(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
      QWidget* w = focus();
      if (!w || w == first) break;
      if (!first) first = w;
      expectShownInside(w);
      names << w->objectName();
    }
    return names;
  }
  // The Tab order round the window, as a list starting at its first stop.
  QStringList tabOrderFrom(const QString& firstStop) {
    QStringList names = walk(true);
    const qsizetype at = names.indexOf(firstStop);
    EXPECT_GE(at, 0) << firstStop.toStdString();
    if (at > 0) names = names.mid(at) + names.mid(0, at);
    // Shift+Tab goes the same way back.
    QStringList back = walk(false);
    std::reverse(back.begin(), back.end());
    const qsizetype backAt = back.indexOf(firstStop);
    if (backAt > 0) back = back.mid(backAt) + back.mid(0, backAt);
    EXPECT_EQ(back, names);
    return names;
  }

  StartedProgram program;
  QString videos, target;
};

// A first start, folders chosen and the run started with the keys alone,
// through to a real run of a generated video.
TEST_F(KeyboardWindow, AKeyboardOnlyRunFromAFreshStart) {
  ASSERT_TRUE(test::Media::available()) << "ffmpeg makes the test video";
  ASSERT_FALSE(QStandardPaths::findExecutable(u("mkvmerge")).isEmpty());
  ASSERT_FALSE(QStandardPaths::findExecutable(u("ffprobe")).isEmpty());
  videos = program.file(u("videos")) + QLatin1Char('/');
  target = program.file(u("target")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(videos));
  ASSERT_TRUE(QDir().mkpath(target));
  QString error;
  ASSERT_TRUE(test::Media::video(videos + u("Keyboard Movie.mp4"), test::VideoSpec{}, &error)) << error.toStdString();
  ASSERT_FALSE(QFile::exists(program.file(u("Ostrevin.ini"))));
  program.start();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(foundation().g_FormReady);
  ASSERT_TRUE(foundation().g_VideosPath.isEmpty());
  test::FakeSeams& seams = program.seams();

  // Tab to the video box; the context-menu key opens its pop-up, whose item
  // browses (the browser answered through the seam).
  EXPECT_GT(tabTo(f().pic_VideosPath), 0);
  seams.popupAnswers.enqueue(0);
  seams.folderAnswers.enqueue(videos.chopped(1));
  key(Qt::Key_Menu);
  ASSERT_EQ(seams.count(u("popupMenu")), 1);
  EXPECT_EQ(seams.callsOf(u("popupMenu"))[0].title, u("mnu_PopupVideoBrowse"));
  EXPECT_EQ(seams.callsOf(u("browseForFolder"))[0].title.left(33), u("Select the folder of Video Files."));
  EXPECT_EQ(foundation().g_VideosPath, videos);
  EXPECT_EQ(focus(), program.widget(f().pic_VideosPath)) << "the keyboard user stays on the box";

  // The same for the target, with Shift+F10.
  EXPECT_GT(tabTo(f().pic_TargetPath), 0);
  seams.popupAnswers.enqueue(0);
  seams.folderAnswers.enqueue(target.chopped(1));
  key(Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_EQ(seams.count(u("popupMenu")), 2);
  EXPECT_EQ(seams.callsOf(u("popupMenu"))[1].title, u("mnu_PopupTargetBrowse"));
  EXPECT_EQ(foundation().g_TargetPath, target);

  // Tab to Run and Space: the run goes through to its end.
  EXPECT_GT(tabTo(f().btn_RunOstrevin), 0);
  key(Qt::Key_Space);
  QCoreApplication::processEvents();  // the Run handler starts once the key's release is delivered
  EXPECT_EQ(f().lbl_ProgressFinished->caption(), u("FINISHED"));
  EXPECT_FALSE(foundation().g_Busy);
  const QJsonObject id = test::Media::identify(target + u("Keyboard Movie.mkv"));
  EXPECT_EQ(test::Media::tracksOf(id, "video").size(), 1);
  EXPECT_EQ(test::Media::tracksOf(id, "audio").size(), 1);
  const QString log = QString::fromUtf8(program.read(u("Ostrevin_Process.log")));
  EXPECT_TRUE(log.contains(u("This entry generated on"))) << "the run's entry, at the first start's verbosity 0";
  EXPECT_TRUE(seams.callsOf(u("messageBox")).isEmpty());
}

// Enter on the focused Run button starts a run as Space does; Space or Enter
// on the Halt button during a run halts it, as its release does.
TEST_F(KeyboardWindow, EnterRunsAndSpaceOrEnterOnHaltHalts) {
  test::VideoSpec longer;
  longer.seconds = 8;
  ASSERT_NO_FATAL_FAILURE(setUpRun(u("Long Movie.mp4"), longer));
  program.start();
  ASSERT_FALSE(HasFailure());

  for (const Qt::Key haltKey : {Qt::Key_Space, Qt::Key_Return}) {
    SCOPED_TRACE(haltKey == Qt::Key_Space ? "Space on Halt" : "Enter on Halt");
    bool halted = false;
    QStringList stopsDuringTheRun;
    MainWindowHooks& hooks = engine().hooks;
    auto progress = hooks.Progress_Update;
    hooks.Progress_Update = [&, progress](int& percentage, int& total) {
      if (!halted && percentage >= 0) {
        halted = true;
        // During the run the Halt button is the window's one stop.
        for (QWidget* w : program.window().binder().tabOrder()) stopsDuringTheRun << w->objectName();
        key(Qt::Key_Tab);
        EXPECT_EQ(focus(), program.widget(f().btn_Halt));
        key(haltKey);
      }
      if (progress) progress(percentage, total);
    };
    EXPECT_GT(tabTo(f().btn_RunOstrevin), 0);
    key(Qt::Key_Return);
    QCoreApplication::processEvents();
    hooks.Progress_Update = progress;
    EXPECT_TRUE(halted);
    EXPECT_EQ(stopsDuringTheRun, QStringList{u("btn_Halt")});
    EXPECT_EQ(f().lbl_ProgressFinished->caption(), u("INTERRUPTED"));
    EXPECT_FALSE(QFile::exists(target + u("Long Movie.mkv"))) << "the partial output is removed";
    EXPECT_TRUE(f().btn_RunOstrevin->visible());
  }
}

// The focus through a run started from the keyboard, with mkvmerge held at
// the start of its run until the test lets it go (a wrapper round the real
// one): the focus goes once, straight from Run to Halt (by a key or a
// click), so Space or Enter halts; after the run, halted or finished, the Run
// button has it again (straight from Halt when the run finished), so the
// next Space or Enter runs again.
TEST_F(KeyboardWindow, TheFocusFollowsTheRun) {
  const QString mkvmerge = QStandardPaths::findExecutable(u("mkvmerge"));
  ASSERT_FALSE(mkvmerge.isEmpty());
  test::VideoSpec small;
  small.seconds = 1;
  small.width = 64;
  small.height = 48;
  ASSERT_NO_FATAL_FAILURE(setUpRun(u("Movie.mp4"), small));
  // The wrapper: every call but a run goes straight to mkvmerge; a run marks
  // that it began and waits for the release file before it goes on.
  const QString began = program.file(u("began"));
  const QString release = program.file(u("release"));
  test::FakeToolSpec held;
  held.extraShell = u("case \"$1\" in @*) ;; *) exec '%1' \"$@\";; esac\n"
                      ": > '%2'\n"
                      "trap 'exit 143' TERM INT\n"
                      "while [ ! -e '%3' ]; do sleep 0.05; done\n"
                      "exec '%1' \"$@\"")
                        .arg(mkvmerge, began, release);
  ASSERT_TRUE(QDir().mkpath(program.file(u("held"))));
  ASSERT_TRUE(test::FakeTools::write(program.file(u("held/mkvmerge")), held));
  program.start();
  ASSERT_FALSE(HasFailure());
  foundation().g_SystemMkvmergePath = program.file(u("held/mkvmerge"));

  const struct {
    const char* what;
    Qt::Key start;
    Qt::Key halt;  // Qt::Key_unknown: the run is let go and finishes
    const char* end;
  } cases[] = {
      {"Space on Run, Space on Halt", Qt::Key_Space, Qt::Key_Space, "INTERRUPTED"},
      {"Enter on Run, Enter on Halt", Qt::Key_Return, Qt::Key_Return, "INTERRUPTED"},
      {"Space on Run, the run finishes", Qt::Key_Space, Qt::Key_unknown, "FINISHED"},
      {"Enter on Run, the run finishes", Qt::Key_Return, Qt::Key_unknown, "FINISHED"},
      {"A click on Run, Space on Halt", Qt::Key_unknown, Qt::Key_Space, "INTERRUPTED"},
  };
  EXPECT_GT(tabTo(f().btn_RunOstrevin), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(began);
    QFile::remove(release);
    QFile::remove(target + u("Movie.mkv"));
    ASSERT_EQ(focus(), program.widget(f().btn_RunOstrevin)) << "the Run button has the focus";
    bool seen = false;
    QWidget* focusDuringTheRun = nullptr;
    forms::Control* activeDuringTheRun = nullptr;
    // Every move of the focus from the start of the run to mkvmerge's run
    // (what a screen reader announces), and from its end back to Run.
    QStringList moves, movesAtTheEnd;
    const auto name = [](QWidget* w) { return w ? w->objectName() : u("none"); };
    const QMetaObject::Connection followFocus =
        QObject::connect(qApp, &QApplication::focusChanged, &program.window(), [&](QWidget* from, QWidget* to) {
          (seen ? movesAtTheEnd : moves) << name(from) + u(" > ") + name(to);
        });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &program.window(), [&] {
      if (seen || !QFile::exists(began)) return;
      seen = true;
      focusDuringTheRun = focus();
      activeDuringTheRun = f().activeControl();
      if (c.halt != Qt::Key_unknown)
        key(c.halt);
      else
        QFile(release).open(QIODevice::WriteOnly);
    });
    watch.start(5);
    if (c.start == Qt::Key_unknown)
      QTest::mouseClick(program.widget(f().btn_RunOstrevin), Qt::LeftButton);
    else
      key(c.start);
    QCoreApplication::processEvents();
    watch.stop();
    QObject::disconnect(followFocus);
    ASSERT_TRUE(seen) << "mkvmerge's run began";
    // The focus went once, straight from Run to Halt, and (when nothing
    // disabled the Halt button) once back.
    EXPECT_EQ(moves, QStringList{u("btn_RunOstrevin > btn_Halt")});
    if (c.halt == Qt::Key_unknown) {
      EXPECT_EQ(movesAtTheEnd, QStringList{u("btn_Halt > btn_RunOstrevin")});
    }
    EXPECT_EQ(focusDuringTheRun, program.widget(f().btn_Halt));
    EXPECT_EQ(activeDuringTheRun, f().btn_Halt);
    EXPECT_EQ(f().lbl_ProgressFinished->caption(), u(c.end));
    EXPECT_EQ(QFile::exists(target + u("Movie.mkv")), c.halt == Qt::Key_unknown);
    EXPECT_FALSE(foundation().g_Busy);
    EXPECT_TRUE(f().btn_RunOstrevin->visible());
    EXPECT_EQ(focus(), program.widget(f().btn_RunOstrevin)) << "the Run button has the focus again";
    EXPECT_EQ(f().activeControl(), f().btn_RunOstrevin);
  }
}

// Enter in the audio-delay field commits the delay and leaves the focus in
// the field, so the next Tab goes on to the control after it on the screen;
// Enter on an emptied field switches the delay off, and the delay box, which
// now greys the field, has the focus.
TEST_F(KeyboardWindow, EnterInTheDelayFieldKeepsTheFocus) {
  program.start();
  ASSERT_FALSE(HasFailure());
  tickAndTabInto(f().chk_AudioDelayAdjust, f().txt_AudioDelayValue);
  ASSERT_FALSE(HasFatalFailure());
  QWidget* field = program.widget(f().txt_AudioDelayValue);
  const QVector<QWidget*> order = program.window().binder().tabOrder();
  const qsizetype at = order.indexOf(field);
  ASSERT_GE(at, 0);
  QWidget* after = order.value(at + 1);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->objectName(), u("chk_AddAudio")) << "below the field on the screen";

  for (const char* typed : {"-250", "75"}) {
    SCOPED_TRACE(typed);
    key(Qt::Key_End);
    for (int i = 0; i < 6; ++i) key(Qt::Key_Backspace);
    QTest::keyClicks(focus(), u(typed));
    key(Qt::Key_Return);
    EXPECT_EQ(foundation().g_AudioDelay, u(typed));
    EXPECT_EQ(focus(), field);
    EXPECT_EQ(f().activeControl(), f().txt_AudioDelayValue);
    EXPECT_TRUE(f().txt_AudioDelayValue->enabled());
  }
  key(Qt::Key_Tab);
  EXPECT_EQ(focus(), after);

  // Back into the field, emptied, Enter: the delay goes off and its box has the focus.
  key(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(focus(), field);
  key(Qt::Key_End);
  for (int i = 0; i < 6; ++i) key(Qt::Key_Backspace);
  key(Qt::Key_Return);
  EXPECT_EQ(foundation().g_AudioDelay, QString());
  EXPECT_EQ(f().chk_AudioDelayAdjust->value(), 0);
  EXPECT_FALSE(field->isEnabled());
  EXPECT_EQ(focus(), program.widget(f().chk_AudioDelayAdjust));
  key(Qt::Key_Tab);
  EXPECT_EQ(focus(), after);
}

// Tab or Shift+Tab out of the emptied audio-delay field switches the delay
// off, as leaving the field does, and the focus lands where the key aimed:
// on the next stop, or back on the delay box; the next Tab goes on from
// there. The focus never falls into the hidden button.
TEST_F(KeyboardWindow, TabAndShiftTabLeaveAnEmptiedDelayFieldWhereTheyAim) {
  program.start();
  ASSERT_FALSE(HasFailure());
  QWidget* field = program.widget(f().txt_AudioDelayValue);
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const forms::Control* lands;
  };
  const Case cases[] = {
      {"Tab: the next stop", Qt::Key_Tab, Qt::NoModifier, f().chk_AddAudio},
      {"Shift+Tab: the delay box", Qt::Key_Backtab, Qt::ShiftModifier, f().chk_AudioDelayAdjust},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tickAndTabInto(f().chk_AudioDelayAdjust, f().txt_AudioDelayValue);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(f().txt_AudioDelayValue->text().isEmpty());
    key(c.key, c.modifiers);
    EXPECT_EQ(f().chk_AudioDelayAdjust->value(), 0) << "the emptied field switched the delay off";
    EXPECT_FALSE(foundation().g_AudioDelayAdjust);
    EXPECT_FALSE(field->isEnabled());
    QWidget* lands = program.widget(c.lands);
    EXPECT_EQ(focus() ? focus()->objectName() : QString(), c.lands->name());
    EXPECT_EQ(f().activeControl(), c.lands);
    // The next Tab goes on from there, to the stop after it on the screen.
    const QVector<QWidget*> order = program.window().binder().tabOrder();
    const qsizetype at = order.indexOf(lands);
    ASSERT_GE(at, 0);
    key(Qt::Key_Tab);
    ASSERT_NE(order.value(at + 1), nullptr);
    EXPECT_EQ(focus() ? focus()->objectName() : QString(), order.value(at + 1)->objectName());
  }
}

// Enter or Esc in the split minutes field settles or restores the minutes
// and leaves the keys in the field: the digits typed next, handed to the
// window as the display hands them on (each press and its release queued
// before any of them is handled), land in it, and Tab goes on from it,
// committing what it shows as it is left.
TEST_F(KeyboardWindow, EnterOrEscInTheMinutesFieldKeepsTheFocus) {
  program.start();
  ASSERT_FALSE(HasFailure());
  tickAndTabInto(f().chk_SplitVideos, f().txt_SplitVideosValue);
  ASSERT_FALSE(HasFatalFailure());
  auto* field = qobject_cast<QLineEdit*>(program.widget(f().txt_SplitVideosValue));
  ASSERT_NE(field, nullptr);
  struct Case {
    const char* what;
    const char* typed;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* settled;  // the minutes then, and what the field shows
  };
  const Case cases[] = {
      {"Enter on 45", "45", Qt::Key_Return, Qt::NoModifier, "45"},
      {"Enter of the number pad on 5, too few minutes", "5", Qt::Key_Enter, Qt::KeypadModifier, "10"},
      {"Esc on 77: the minutes settled before", "77", Qt::Key_Escape, Qt::NoModifier, "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    key(Qt::Key_A, Qt::ControlModifier);  // the field's text selected: what is typed replaces it
    QTest::keyClicks(focus(), u(c.typed));
    ASSERT_EQ(field->text(), u(c.typed));
    queueKeys({{c.key, c.modifiers}, {Qt::Key_6, Qt::NoModifier}});
    const QString then = u(c.settled) + u("6");
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->text() == then; }, 20000))
        << "the digit after the key went elsewhere: the field shows " << field->text().toStdString()
        << ", the focus is on " << (focus() ? focus()->objectName().toStdString() : std::string("nothing"));
    EXPECT_EQ(foundation().g_SplitMinutes, u(c.settled));
    EXPECT_EQ(focus(), field);
    EXPECT_EQ(f().activeControl(), f().txt_SplitVideosValue);
  }
  // Tab leaves the field for the stop after it, and the minutes it shows are taken.
  const QVector<QWidget*> order = program.window().binder().tabOrder();
  const qsizetype at = order.indexOf(field);
  ASSERT_GE(at, 0);
  key(Qt::Key_Tab);
  EXPECT_EQ(focus(), order.value((at + 1) % order.size()));
  EXPECT_EQ(foundation().g_SplitMinutes, u("106"));
}

// A click on an option box leaves the keys on the box clicked (its handler
// hands the focus to the hidden button, which the keyboard never reaches):
// Tab goes on to the stop after it and Space toggles it back.
TEST_F(KeyboardWindow, AClickOnAnOptionLeavesTheKeysOnIt) {
  program.start();
  ASSERT_FALSE(HasFailure());
  for (forms::CheckBox* box : {f().chk_AddAudio, f().chk_EngSubsOnly, f().chk_SplitVideos}) {
    SCOPED_TRACE(box->name().toStdString());
    QWidget* w = program.widget(box);
    ASSERT_TRUE(w->isVisible() && w->isEnabled());
    const int before = box->value();
    // Clicked where the window shows it, as a user does.
    QTest::mouseClick(program.window().windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      w->mapTo(&program.window(), QPoint(5, w->height() / 2)));
    ASSERT_NE(box->value(), before) << "the click ticked or unticked it";
    EXPECT_EQ(focus(), w);
    EXPECT_EQ(f().activeControl(), box);
    const QVector<QWidget*> order = program.window().binder().tabOrder();
    const qsizetype at = order.indexOf(w);
    ASSERT_GE(at, 0);
    key(Qt::Key_Tab);
    EXPECT_EQ(focus(), order.value((at + 1) % order.size()));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focus(), w);
    key(Qt::Key_Space);
    EXPECT_EQ(box->value(), before) << "Space on the box clicked";
  }
}

// A value typed into the audio delay or the split minutes field and not yet
// committed (no Enter, the focus still in the field) is what Save Settings
// Now, chosen from its menu, stores, and what the window manager's close
// stores as the program ends; the focus stays in the field after the save.
TEST_F(KeyboardWindow, ATypedFieldIsWhatSaveSettingsNowAndTheEndStore) {
  program.start();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(foundation().g_SaveOnExit);
  const auto saved = [&](const char* key) {
    for (const QString& line : QString::fromUtf8(program.read(u("Ostrevin.ini"))).split(u("\r\n")))
      if (line.startsWith(u(key) + u("="))) return line.mid(static_cast<qsizetype>(qstrlen(key)) + 1);
    return QString();
  };
  struct Case {
    const char* what;
    forms::CheckBox* box;
    forms::TextBox* field;
    const char* typed;
    const char* key;
    bool atTheEnd;  // the window manager's close, else Save Settings Now
  };
  const Case cases[] = {
      {"the delay, Save Settings Now", f().chk_AudioDelayAdjust, f().txt_AudioDelayValue, "99", "Audio Delay", false},
      {"the minutes, Save Settings Now", f().chk_SplitVideos, f().txt_SplitVideosValue, "77",
       "Split multiple video files (minutes)", false},
      {"the delay, the program's end", f().chk_AudioDelayAdjust, f().txt_AudioDelayValue, "-120", "Audio Delay", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget* field = program.widget(c.field);
    if (c.box->value() == 0) {
      EXPECT_GT(tabTo(c.box), 0);
      key(Qt::Key_Space);
      ASSERT_EQ(c.box->value(), 1);
    }
    // Tab into the field selects its text: what is typed replaces it.
    EXPECT_GT(tabTo(c.field), 0);
    QTest::keyClicks(field, u(c.typed));
    ASSERT_EQ(c.field->text(), u(c.typed));
    ASSERT_EQ(focus(), field);
    if (c.atTheEnd) {
      program.window().windowHandle()->close();
      EXPECT_FALSE(program.window().isVisible());
    } else {
      program.window().binder().actionFor(f().mnu_SaveNow)->trigger();
      EXPECT_EQ(focus(), field) << "the field keeps the focus";
      EXPECT_EQ(c.field->text(), u(c.typed));
    }
    EXPECT_EQ(saved(c.key), u(c.typed));
  }
  // The minutes committed as the focus left them stay stored at the end.
  EXPECT_EQ(saved("Split multiple video files (minutes)"), u("77"));
}

// The Tab order of the main window as a reader meets it: the button row, the
// three frames left to right (each top to bottom), the folder boxes with
// their arrows, then the Other Options frame. No parked, measuring or hidden
// control is a stop. An option's picture is the stop while its check box is
// greyed, and the check box once it is usable; ticked optional folder boxes
// take their places in the column.
TEST_F(KeyboardWindow, TabOrderFollowsTheScreen) {
  ASSERT_TRUE(program.write(u("Ostrevin.ini"), {u("[Other Options]"), u("Remove Video Title=on")}));
  program.start();
  ASSERT_FALSE(HasFailure());
  // Without the viewer's mkvmerge copy its button is greyed: the picture
  // under it, which tells why, is the window's first stop, and the window
  // opens on it.
  ASSERT_FALSE(f().btn_ViewVidInfo->enabled());
  EXPECT_EQ(focus(), program.widget(f().pic_ViewVidInfo));
  const QStringList fresh = {
      u("pic_ViewVidInfo"), u("btn_RunOstrevin"),
      u("chk_StripOrigAudio"), u("chk_StripOrigAudioTitle"), u("pic_CustomAudioFilter"), u("chk_EngAudioOnly"),
      u("chk_AudioDelayAdjust"), u("chk_AddAudio"), u("pic_AudioOptionFiles"), u("chk_AudioPath"),
      u("chk_StripOrigSubs"), u("chk_StripOrigSubsTitle"), u("pic_CustomSubsFilter"), u("chk_EngSubsOnly"),
      u("chk_SubDefaults"), u("chk_SubForces"), u("chk_AddSubs"), u("pic_UseSubOpts"), u("chk_SubsPath"),
      u("chk_StripChaps"), u("chk_ReplaceChapters"), u("chk_ChaptersPath"),
      u("pic_VideosPath"), u("pic_SourceMRU"), u("pic_TargetPath"), u("pic_TargetMRU"),
      u("chk_DeleteVideoAP"), u("pic_VideoFrameRate"), u("pic_VideoFormatOptions"),
      u("chk_RemoveFileTitle"), u("chk_CustomFileTitle"), u("chk_SetFileTitle"),
      u("chk_RemoveVideoTitle"), u("pic_CustomVideoTitle"),
      u("chk_RemoveAllTags"), u("chk_RemoveAllAttachments"), u("pic_AddAttachments"), u("chk_SplitVideos"),
  };
  EXPECT_EQ(tabOrderFrom(u("pic_ViewVidInfo")), fresh);

  // The user ticks boxes from the keyboard: the optional folder boxes appear
  // in the column, the ".opt" box and the split minutes become stops, and
  // the frame-rate box is usable once its dialog left a choice.
  for (const forms::Control* box : {static_cast<forms::Control*>(f().chk_AudioPath), static_cast<forms::Control*>(f().chk_SubsPath),
                                    static_cast<forms::Control*>(f().chk_AddAudio), static_cast<forms::Control*>(f().chk_SplitVideos)}) {
    tabTo(box);
    key(Qt::Key_Space);
  }
  f().chk_VideoFrameRate->setEnabled(true);
  const QStringList ticked = {
      u("pic_ViewVidInfo"), u("btn_RunOstrevin"),
      u("chk_StripOrigAudio"), u("chk_StripOrigAudioTitle"), u("pic_CustomAudioFilter"), u("chk_EngAudioOnly"),
      u("chk_AudioDelayAdjust"), u("chk_AddAudio"), u("chk_UseAudioOpts"), u("chk_AudioPath"),
      u("chk_StripOrigSubs"), u("chk_StripOrigSubsTitle"), u("pic_CustomSubsFilter"), u("chk_EngSubsOnly"),
      u("chk_SubDefaults"), u("chk_SubForces"), u("chk_AddSubs"), u("pic_UseSubOpts"), u("chk_SubsPath"),
      u("chk_StripChaps"), u("chk_ReplaceChapters"), u("chk_ChaptersPath"),
      u("pic_VideosPath"), u("pic_SourceMRU"), u("pic_AudioPath"), u("pic_SubsPath"), u("pic_TargetPath"),
      u("pic_TargetMRU"),
      u("chk_DeleteVideoAP"), u("chk_VideoFrameRate"), u("pic_VideoFormatOptions"),
      u("chk_RemoveFileTitle"), u("chk_CustomFileTitle"), u("chk_SetFileTitle"),
      u("chk_RemoveVideoTitle"), u("pic_CustomVideoTitle"),
      u("chk_RemoveAllTags"), u("chk_RemoveAllAttachments"), u("pic_AddAttachments"), u("chk_SplitVideos"),
      u("txt_SplitVideosValue"),
  };
  EXPECT_EQ(tabOrderFrom(u("pic_ViewVidInfo")), ticked);

  // The View Video File Info button, usable, stands at the top left, on the
  // Run button's row: it is the first stop (its picture no longer is), the
  // Run button the second.
  f().btn_ViewVidInfo->setEnabled(true);
  QStringList withViewer = ticked;
  withViewer.front() = u("btn_ViewVidInfo");
  EXPECT_EQ(tabOrderFrom(u("btn_ViewVidInfo")), withViewer);
}

// The title options ("If Empty" and "Always" of the file and the video
// title) are each a Tab stop in the active window whichever of them has had
// the focus (Qt leaves only the focused button of an exclusive group in its
// own Tab chain once it takes the focus): Tab reaches each option in turn,
// and from there Tab once round and Shift+Tab once round visit every option
// of both groups.
TEST_F(KeyboardWindow, EveryTitleOptionStaysAStopWhicheverHadTheFocus) {
  ASSERT_TRUE(program.write(u("Ostrevin.ini"), {u("[Other Options]"), u("Set File Title=on"), u("Set Video Title=on")}));
  program.start();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(test::Wait_Until_Active(&program.window()));
  QVector<const forms::OptionButton*> options;
  QStringList names;
  for (const forms::OptionButtonArray* array : {f().opt_SetFileTitle, f().opt_SetVideoTitle})
    for (const forms::OptionButton* option : array->items()) {
      ASSERT_TRUE(option->enabled()) << option->name().toStdString();
      options << option;
      names << program.widget(option)->objectName();
    }
  for (const forms::OptionButton* given : options) {
    SCOPED_TRACE(program.widget(given)->objectName().toStdString());
    ASSERT_GT(tabTo(given), 0);
    for (const bool forward : {true, false}) {
      const QStringList visited = walk(forward);
      for (const QString& name : names)
        EXPECT_TRUE(visited.contains(name)) << (forward ? "Tab" : "Shift+Tab") << " skips " << name.toStdString()
                                            << ": " << visited.join(u(", ")).toStdString();
    }
  }
}

// The chapter-format caption is a Tab stop, a button to assistive
// technology, that Space and Enter toggle (while the replace and convert
// boxes are ticked); the greyed View Video File Info button tells why it is
// greyed: its picture, the stop in its place, and the button carry the
// reason as their accessible description, and Space or Enter on the picture
// shows the box that a click on it shows.
TEST_F(KeyboardWindow, TheChapterFormatAndTheGreyedViewerAnswerTheKeys) {
  program.start();
  ASSERT_FALSE(HasFailure());
  ASSERT_FALSE(f().btn_ViewVidInfo->enabled());
  const QString why = u("The 'local' mkvmerge copy was not found!");
  for (const forms::Control* c : {static_cast<const forms::Control*>(f().pic_ViewVidInfo),
                                  static_cast<const forms::Control*>(f().btn_ViewVidInfo)}) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(program.widget(c));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Description), why) << c->name().toStdString();
    EXPECT_EQ(iface->text(QAccessible::Name), u("View Video File Info")) << c->name().toStdString();
  }
  EXPECT_EQ(QAccessible::queryAccessibleInterface(program.widget(f().pic_ViewVidInfo))->role(), QAccessible::Button);
  for (const Qt::Key k : {Qt::Key_Space, Qt::Key_Return}) {
    program.seams().calls.clear();
    ASSERT_EQ(focus(), program.widget(f().pic_ViewVidInfo)) << "the window opens on it, and keeps it";
    key(k);
    EXPECT_EQ(program.boxTitles(), QStringList{why});
  }

  // The chapter-format caption, once usable.
  for (const forms::Control* box : {static_cast<const forms::Control*>(f().chk_ReplaceChapters),
                                    static_cast<const forms::Control*>(f().chk_ConvertTXT)}) {
    if (static_cast<const forms::CheckBox*>(box)->value() == 1) continue;
    tabTo(box);
    key(Qt::Key_Space);
  }
  ASSERT_TRUE(f().lbl_ChapsFormat->enabled());
  EXPECT_GT(tabTo(f().lbl_ChapsFormat), 0);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(program.widget(f().lbl_ChapsFormat))->role(), QAccessible::Button);
  const QString first = f().lbl_ChapsFormat->caption();
  const QString other = first == u("HH:MM:SS.ff") ? u("HH:MM:SS.hh(h)") : u("HH:MM:SS.ff");
  key(Qt::Key_Space);
  EXPECT_EQ(f().lbl_ChapsFormat->caption(), other);
  EXPECT_EQ(foundation().g_ChaptersFormat, other == u("HH:MM:SS.ff") ? 0 : 1);
  EXPECT_EQ(focus(), program.widget(f().lbl_ChapsFormat));
  key(Qt::Key_Return);
  EXPECT_EQ(f().lbl_ChapsFormat->caption(), first);
  EXPECT_EQ(focus(), program.widget(f().lbl_ChapsFormat));
}

// With the viewer's mkvmerge copy in the program folder, the View Video File
// Info button is usable from the start: the window opens on it, the first
// stop on the screen (top left), and Tab goes on to the Run button beside it
// and then down the Audio frame; Shift+Tab from it goes to the last stop.
TEST_F(KeyboardWindow, TheWindowOpensOnItsFirstStop) {
  test::FakeToolSpec local;
  local.lines = {u("mkvmerge v19.0.0 ('Brave Captain') 64-bit")};
  ASSERT_TRUE(test::FakeTools::write(program.file(u("mkvmerge")), local));
  program.start();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(f().btn_ViewVidInfo->enabled());
  EXPECT_EQ(focus(), program.widget(f().btn_ViewVidInfo));
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const forms::Control* to;
  } steps[] = {
      {Qt::Key_Tab, Qt::NoModifier, f().btn_RunOstrevin},
      {Qt::Key_Tab, Qt::NoModifier, f().chk_StripOrigAudio},
      {Qt::Key_Backtab, Qt::ShiftModifier, f().btn_RunOstrevin},
      {Qt::Key_Backtab, Qt::ShiftModifier, f().btn_ViewVidInfo},
      {Qt::Key_Backtab, Qt::ShiftModifier, f().chk_SplitVideos},
      {Qt::Key_Tab, Qt::NoModifier, f().btn_ViewVidInfo},
  };
  for (const auto& step : steps) {
    key(step.key, step.modifiers);
    EXPECT_EQ(focus(), program.widget(step.to)) << step.to->name().toStdString();
  }
}

// What a control's right-click action did, as the test sees it.
struct Seen {
  QString popup;  // the pop-up menu opened (its name), "" for none
  QString modal;  // the window shown, "" for none
  QString tag;    // a flag box's tag afterwards
  int actions = 0;
};

// The context-menu key and Shift+F10 on every control with a right-click
// action, focused from the keyboard: each runs that action once, the menu key
// also when the window system sends its own context-menu event before it.
// Two states: options greyed (their pictures are the stops) and usable.
TEST_F(KeyboardWindow, TheContextMenuKeysDoWhatARightClickDoes) {
  ASSERT_TRUE(program.write(u("Ostrevin.ini"),
                            {u("[Subtitles]"), u("Set All Subtitle defaults to no/yes=no"),
                             u("Set All Subtitle forces to no/yes=no"), u("Alternate Subtitle File Path=on"),
                             u("[Other Options]"), u("Remove File Title=on"), u("Remove Video Title=on"), u("[Audio]"),
                             u("Alternate Audio File Path=on"), u("[Chapters]"), u("Alternate Chapters File Path=on")}));
  program.start();
  ASSERT_FALSE(HasFailure());
  test::FakeSeams& seams = program.seams();
  auto seen = [&](const forms::Control* c) {
    Seen s;
    for (const test::SeamCall& call : seams.calls) {
      if (call.seam == u("popupMenu")) s.popup = call.title, ++s.actions;
      if (call.seam == u("showModal")) s.modal = call.title, ++s.actions;
    }
    s.tag = c->tag();
    return s;
  };
  const struct Row {
    const forms::Control* control;
    const char* popup;
    const char* modal;
    const char* tagAfterMenuKey;  // a flag box: its tag after the menu key (Shift+F10 turns it back)
  } greyed[] = {
      {f().pic_VideosPath, "mnu_PopupVideoBrowse", "", ""},
      {f().pic_AudioPath, "mnu_PopupAudioBrowse", "", ""},
      {f().pic_SubsPath, "mnu_PopupSubsBrowse", "", ""},
      {f().pic_ChaptersPath, "mnu_PopupChapsBrowse", "", ""},
      {f().pic_TargetPath, "mnu_PopupTargetBrowse", "", ""},
      {f().pic_CustomAudioFilter, "mnu_PopupCAF", "", ""},
      {f().pic_AudioOptionFiles, "mnu_PopupAudioOptions", "", ""},
      {f().pic_CustomSubsFilter, "mnu_PopupCSF", "", ""},
      {f().pic_UseSubOpts, "mnu_PopupSubsOptions", "", ""},
      {f().chk_SubDefaults, "", "", "yes"},
      {f().chk_SubForces, "", "", "yes"},
      {f().pic_VideoFrameRate, "mnu_PopupSFR", "", ""},
      {f().pic_VideoFormatOptions, "mnu_PopupVFO", "", ""},
      {f().pic_CustomFileTitle, "mnu_PopupCFT", "", ""},
      {f().pic_CustomVideoTitle, "mnu_PopupCVT", "", ""},
      {f().pic_AddAttachments, "", "frm_Attachments", ""},
  };
  const struct Row usable[] = {
      {f().chk_CustomAudioFilter, "mnu_PopupCAF", "", ""},
      {f().chk_UseAudioOpts, "mnu_PopupAudioOptions", "", ""},
      {f().chk_CustomSubsFilter, "mnu_PopupCSF", "", ""},
      {f().chk_UseSubOpts, "mnu_PopupSubsOptions", "", ""},
      {f().chk_VideoFrameRate, "mnu_PopupSFR", "", ""},
      {f().chk_VideoFormatOptions, "mnu_PopupVFO", "", ""},
      {f().chk_CustomFileTitle, "mnu_PopupCFT", "", ""},
      {f().chk_CustomVideoTitle, "mnu_PopupCVT", "", ""},
      {f().chk_AddAttachments, "", "frm_Attachments", ""},
  };
  auto runTable = [&](const auto& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.control->name().toStdString());
      QWidget* w = program.widget(row.control);
      ASSERT_TRUE(program.window().binder().tabOrder().contains(w)) << "reached from the keyboard";
      w->setFocus(Qt::TabFocusReason);
      ASSERT_EQ(focus(), w);
      const struct {
        const char* what;
        std::function<void()> press;
        const char* tag;
      } keys[] = {
          {"the menu key, after the window system's context-menu event", [&] { menuKeyAsX(); }, row.tagAfterMenuKey},
          {"Shift+F10", [&] { key(Qt::Key_F10, Qt::ShiftModifier); }, *row.tagAfterMenuKey ? "no" : ""},
      };
      for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        seams.calls.clear();
        k.press();
        const Seen s = seen(row.control);
        EXPECT_EQ(s.popup, u(row.popup));
        EXPECT_EQ(s.modal, u(row.modal));
        EXPECT_EQ(s.actions, *row.tagAfterMenuKey ? 0 : 1) << "one action for one key";
        if (*k.tag) {
          EXPECT_EQ(s.tag, u(k.tag));
        }
        if (!*row.modal) {
          EXPECT_EQ(focus(), w) << "the keyboard user stays on the control";
        }
        w->setFocus(Qt::TabFocusReason);
      }
    }
  };
  runTable(greyed);

  // The boxes usable: their check boxes are the stops, the pictures are not.
  foundation().g_AudioFilter.Languages = u("French (fre)");
  foundation().g_AudioFilter.Count = 1;
  foundation().g_SubsFilter.Languages = u("German (ger)");
  foundation().g_SubsFilter.Count = 1;
  for (forms::Control* c : {static_cast<forms::Control*>(f().chk_CustomAudioFilter), static_cast<forms::Control*>(f().chk_UseAudioOpts),
                            static_cast<forms::Control*>(f().chk_CustomSubsFilter), static_cast<forms::Control*>(f().chk_UseSubOpts),
                            static_cast<forms::Control*>(f().chk_VideoFrameRate), static_cast<forms::Control*>(f().chk_VideoFormatOptions),
                            static_cast<forms::Control*>(f().chk_AddAttachments)})
    c->setEnabled(true);
  for (forms::CheckBox* remove : {f().chk_RemoveFileTitle, f().chk_RemoveVideoTitle}) {
    program.widget(remove)->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);  // unticked: the custom title boxes are usable again
  }
  runTable(usable);
  const QVector<QWidget*> order = program.window().binder().tabOrder();
  for (const Row& row : greyed)
    if (qobject_cast<const forms::PictureBox*>(row.control) && !row.control->name().endsWith(u("Path"))) {
      EXPECT_FALSE(order.contains(program.widget(row.control))) << row.control->name().toStdString();
    }
}

// The arrows and the boxes of the recent-folder lists: Alt+Down or F4 on the
// focused box or arrow, Space or Enter on the arrow, open the box's list.
TEST_F(KeyboardWindow, KeysOpenTheRecentFolderLists) {
  program.start();
  ASSERT_FALSE(HasFailure());
  test::FakeSeams& seams = program.seams();
  const struct {
    const forms::Control* control;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* list;  // "" for none
  } cases[] = {
      {f().pic_VideosPath, Qt::Key_Down, Qt::AltModifier, "frm_SourceMRU"},
      {f().pic_VideosPath, Qt::Key_F4, Qt::NoModifier, "frm_SourceMRU"},
      {f().pic_SourceMRU, Qt::Key_Down, Qt::AltModifier, "frm_SourceMRU"},
      {f().pic_SourceMRU, Qt::Key_F4, Qt::NoModifier, "frm_SourceMRU"},
      {f().pic_SourceMRU, Qt::Key_Space, Qt::NoModifier, "frm_SourceMRU"},
      {f().pic_SourceMRU, Qt::Key_Return, Qt::NoModifier, "frm_SourceMRU"},
      {f().pic_TargetPath, Qt::Key_Down, Qt::AltModifier, "frm_TargetMRU"},
      {f().pic_TargetPath, Qt::Key_F4, Qt::NoModifier, "frm_TargetMRU"},
      {f().pic_TargetMRU, Qt::Key_F4, Qt::NoModifier, "frm_TargetMRU"},
      {f().pic_TargetMRU, Qt::Key_Space, Qt::NoModifier, "frm_TargetMRU"},
      {f().pic_TargetMRU, Qt::Key_Enter, Qt::KeypadModifier, "frm_TargetMRU"},
      // Not every key: Down alone, Ctrl+F4, the menu key on an arrow.
      {f().pic_VideosPath, Qt::Key_Down, Qt::NoModifier, ""},
      {f().pic_TargetPath, Qt::Key_F4, Qt::ControlModifier, ""},
      {f().pic_SourceMRU, Qt::Key_Menu, Qt::NoModifier, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control->name().toStdString() + " " + QKeySequence(c.key | c.modifiers).toString().toStdString());
    program.widget(c.control)->setFocus(Qt::TabFocusReason);
    seams.calls.clear();
    key(c.key, c.modifiers);
    const auto shown = seams.callsOf(u("showModal"));
    if (*c.list) {
      ASSERT_EQ(shown.size(), 1);
      EXPECT_EQ(shown[0].title, u(c.list));
      EXPECT_EQ(f().img_SourceMRU->left(), 0) << "the arrow shows its resting half again";
    } else {
      EXPECT_TRUE(shown.isEmpty());
    }
  }
}

}  // namespace
