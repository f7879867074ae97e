// The main window's fields and a recent-folder list as assistive technology
// meets them, through the real accessibility bus (tests/support/
// accessibility_bus.h: the program on a virtual X server in a D-Bus session
// of its own, a listener registered as a screen reader):
//
// - Tabbing from its box into the audio delay field, or the split minutes
//   field, tells the field's focus before any caret event of it, which would
//   make a screen reader move into the field without a word.
// - The audio delay set whole over the bus while the focus is on the Run
//   button is what Save Settings Now stores and what a real run (ffprobe and
//   mkvmerge on a generated video) does: the output's audio starts 250 ms
//   late, read back with ffprobe. Set empty, it switches the delay off; the
//   keyboard focus stays on Run throughout.
// - A row of the recent target list selected over the bus (the table's row
//   selection, a row's Toggle) is taken as a click on it takes it.
#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <iostream>

#include "dialogs/view/recent_folders_view.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "platform/gui/form_binder.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/accessibility_bus.h"
#include "tests/support/media.h"

using namespace ostrevin;
using namespace ostrevin::test::bus;
using ostrevin::test::Media;
using ostrevin::test::StartedProgram;

namespace {

const char* kChildTest = "EditedFieldsBus.DISABLED_OnTheBus";

QString u(const char* s) { return QString::fromUtf8(s); }

// Where the first audio stream of a file starts, in seconds, as ffprobe reads
// it; -1 when it cannot be read.
double audioStart(const QString& file) {
  QProcess probe;
  probe.start(u("ffprobe"), {u("-v"), u("error"), u("-select_streams"), u("a:0"), u("-show_entries"),
                            u("stream=start_time"), u("-of"), u("default=noprint_wrappers=1:nokey=1"), file});
  if (!probe.waitForFinished(60000) || probe.exitCode() != 0) return -1;
  bool ok = false;
  const double start = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
  return ok ? start : -1;
}

// The parent: the child below on a virtual X server in a D-Bus session.
TEST(EditedFieldsBus, FieldsAndRecentRowsTakeWhatTheBusSets) {
  ASSERT_TRUE(Media::available()) << "ffmpeg makes the test video";
  ASSERT_FALSE(QStandardPaths::findExecutable(u("mkvmerge")).isEmpty());
  ASSERT_FALSE(QStandardPaths::findExecutable(u("ffprobe")).isEmpty());
  runChildOnTheBus(kChildTest);
}

// Run by the test above only.
TEST(EditedFieldsBus, DISABLED_OnTheBus) {
  Listener l;
  OSTREVIN_LISTEN_ON_THE_BUS_OR_SKIP(l);

  // The program over a video folder of one video with an English audio
  // track; three target folders, the first in the box, the other two in its
  // recent list.
  StartedProgram program;
  const QString videos = program.file(u("videos")) + QLatin1Char('/');
  const QString target = program.file(u("target")) + QLatin1Char('/');
  const QString target2 = program.file(u("target2")) + QLatin1Char('/');
  const QString target3 = program.file(u("target3")) + QLatin1Char('/');
  for (const QString& folder : {videos, target, target2, target3}) ASSERT_TRUE(QDir().mkpath(folder));
  test::VideoSpec spec;
  spec.seconds = 2;
  spec.width = 64;
  spec.height = 48;
  QString error;
  ASSERT_TRUE(Media::video(videos + u("Movie.mkv"), spec, &error)) << error.toStdString();
  ASSERT_TRUE(program.write(u("Ostrevin.ini"),
                            {u("[Menu]"), u("Delete Processed File=False"), u("[Most Recently Used Sources]"),
                             u("MRU Sources=") + videos, u("[Most Recently Used Destinations]"),
                             u("MRU Targets=") + target + u(";") + target2 + u(";") + target3}));
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  forms::StartformModel& f = program.model();
  ASSERT_EQ(foundation().g_TargetPath, target);
  const auto path = [&](const forms::Control* c) { return pathOf(program.widget(c)); };
  const auto focusHeard = [&](const QString& at) {
    for (const BusEvent& e : l.events)
      if (e.path == at && (e.member == u("Focus") || (e.member == u("StateChanged") && e.kind == u("focused") &&
                                                      e.detail1 == 1)))
        return true;
    return false;
  };

  // ---- Each field entered by Tab from its box, just ticked with Space: its
  // focus is told before any caret event of it (the field has not been
  // entered before, and the delay field shows no text yet).
  struct Entered {
    const char* what;
    forms::CheckBox* box;
    forms::TextBox* field;
  };
  for (const Entered& c : {Entered{"the split minutes field", f.chk_SplitVideos, f.txt_SplitVideosValue},
                           Entered{"the audio delay field, empty", f.chk_AudioDelayAdjust, f.txt_AudioDelayValue}}) {
    SCOPED_TRACE(c.what);
    QWidget* box = program.widget(c.box);
    QWidget* field = program.widget(c.field);
    const QString fieldPath = path(c.field);
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(box->hasFocus());
    // (With the bus listening, Qt hands a key to the bus's registry before
    // the widget takes it: the key acts a little later.)
    QTest::keyClick(box, Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return c.box->value() == 1 && field->isEnabled() && box->hasFocus(); }, 10000));
    l.events.clear();
    QTest::keyClick(box, Qt::Key_Tab);
    ASSERT_TRUE(waitFor([&] { return field->hasFocus() && focusHeard(fieldPath); }, 10000)) << describe(l.events);
    for (const BusEvent& e : l.events) {
      if (e.path != fieldPath) continue;
      EXPECT_NE(e.member, u("TextCaretMoved")) << "a caret event before the focus:\n" << describe(l.events);
      if (e.member == u("Focus") || e.kind == u("focused")) break;
    }
  }

  // Tab leaves the empty delay field, which switches the delay off; the
  // split box and the delay box are then set by their Toggle for a merge run
  // with the delay on.
  QTest::keyClick(program.widget(f.txt_AudioDelayValue), Qt::Key_Tab);
  ASSERT_TRUE(waitFor([&] { return f.chk_AudioDelayAdjust->value() == 0; }, 10000));
  for (forms::CheckBox* box : {f.chk_SplitVideos, f.chk_AudioDelayAdjust}) {
    const int was = box->value();
    EXPECT_TRUE(l.doAction(path(box), u("Toggle")));
    ASSERT_TRUE(waitFor([&] { return box->value() != was; }, 5000));
  }
  ASSERT_EQ(f.chk_SplitVideos->value(), 0);
  ASSERT_EQ(f.chk_AudioDelayAdjust->value(), 1);
  ASSERT_TRUE(f.txt_AudioDelayValue->enabled());
  ASSERT_TRUE(f.txt_AudioDelayValue->text().isEmpty());

  // ---- The delay set whole over the bus while the focus is on the Run
  // button: committed as the field is left, so that Save Settings Now stores
  // it and the run delays the audio by it; the focus stays on Run.
  QWidget* run = program.widget(f.btn_RunOstrevin);
  EXPECT_TRUE(l.doAction(path(f.btn_RunOstrevin), u("SetFocus")));
  ASSERT_TRUE(waitFor([&] { return run->hasFocus() && f.activeControl() == f.btn_RunOstrevin; }, 5000));
  EXPECT_TRUE(l.setTextContents(path(f.txt_AudioDelayValue), u("250")));
  EXPECT_TRUE(waitFor([&] { return f.txt_AudioDelayValue->text() == u("250"); }, 5000));
  EXPECT_TRUE(run->hasFocus()) << "the keyboard focus stays on Run";
  EXPECT_EQ(f.activeControl(), f.btn_RunOstrevin);
  program.window().binder().actionFor(f.mnu_SaveNow)->trigger();
  EXPECT_EQ(savedValue(program.read(u("Ostrevin.ini")), u("Audio Delay")), u("250"));
  f.lbl_ProgressFinished->setCaption(QString());
  EXPECT_TRUE(l.doAction(path(f.btn_RunOstrevin), u("Press")));
  EXPECT_TRUE(waitFor([&] { return f.lbl_ProgressFinished->caption() == u("FINISHED"); }, 60000));
  const double start = audioStart(target + u("Movie.mkv"));
  std::cout << "the output's audio starts at " << start << " s" << std::endl;
  EXPECT_NEAR(start, 0.250, 0.002) << "the output's audio starts by the delay set";

  // Set empty over the bus, the field switches the delay off as an emptied
  // field does when it is left; the focus stays on Run.
  ASSERT_TRUE(run->hasFocus());
  EXPECT_TRUE(l.setTextContents(path(f.txt_AudioDelayValue), QString()));
  EXPECT_TRUE(waitFor([&] { return f.chk_AudioDelayAdjust->value() == 0; }, 5000)) << "the delay is off";
  EXPECT_FALSE(f.txt_AudioDelayValue->enabled());
  EXPECT_FALSE(foundation().g_AudioDelayAdjust);
  EXPECT_TRUE(run->hasFocus()) << "the keyboard focus stays on Run, not on the hidden button";
  EXPECT_EQ(f.activeControl(), f.btn_RunOstrevin);

  // ---- The recent target list, opened over the bus by its arrow's Press: a
  // row selected over the bus is taken as a click on it takes it, and the
  // box's folder goes to the top of the list.
  auto* dropDown = new dialogs::RecentFoldersView(dialogs::Recent_List::Target, &program.window());
  forms::ListControl& list = *forms::windows().frm_TargetMRU.cmbo_MRU;
  struct Selected {
    const char* what;
    int row;
    bool toggle;  // the row's Toggle, else the table's row selection
  };
  for (const Selected& c : {Selected{"the table's row selection", 1, false}, Selected{"the row's Toggle", 0, true}}) {
    SCOPED_TRACE(c.what);
    const QString before = foundation().g_TargetPath;
    const QString chosen = list.item(c.row);
    ASSERT_FALSE(chosen.isEmpty());
    bool opened = false;
    program.seams().modalHandlers[u("frm_TargetMRU")] = [&] {
      opened = true;
      QTimer::singleShot(0, [&] {
        QApplication::setActiveWindow(dropDown);
        waitFor([&] { return QApplication::focusWidget() == dropDown->list(); }, 5000);
        QListWidget* rows = dropDown->list();
        if (c.toggle) {
          QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(rows)->child(c.row);
          ASSERT_NE(cell, nullptr);
          EXPECT_TRUE(l.doAction(u("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(cell)),
                                 u("Toggle")));
        } else {
          EXPECT_TRUE(l.selectRow(pathOf(rows), c.row));
        }
        EXPECT_TRUE(waitFor([] { return !forms::windows().frm_TargetMRU.visible(); }, 5000))
            << "the selected row was taken and the list closed";
        // A list that stayed open is closed, so that the test fails instead of hanging.
        if (forms::windows().frm_TargetMRU.visible()) forms::windows().frm_TargetMRU.setVisible(false);
      });
      dropDown->runModal();
    };
    EXPECT_TRUE(l.doAction(path(f.pic_TargetMRU), u("Press")));
    EXPECT_TRUE(waitFor([&] { return opened && !forms::windows().frm_TargetMRU.visible(); }, 20000));
    EXPECT_EQ(foundation().g_TargetPath, chosen);
    EXPECT_EQ(list.item(0), before) << "the box's folder before went to the top of the list";
    EXPECT_FALSE(list.list().contains(chosen));
  }
}

}  // namespace
