// What a screen reader hears of a run, through the real accessibility bus
// (tests/support/accessibility_bus.h: the program on a virtual X server in a
// D-Bus session of its own, a listener registered as a screen reader). A
// finished and a halted run tell their end state ("FINISHED", "INTERRUPTED")
// as the progress bar's description with its change event, every run starts
// at a value of 0, and a run that left a video unprocessed shows the failure
// picture, which the bus names for what it means. The recent-folder list
// opens on the box's folder, told as its focused entry, and each Down tells
// the entry it highlights.
#include <QAccessible>
#include <QGuiApplication>
#include <QListWidget>
#include <QTimer>

#include "dialogs/view/recent_folders_view.h"
#include "forms/forms.h"
#include "mainwindow/run_button.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/accessibility_bus.h"
#include "tests/support/media.h"

using namespace ostrevin;
using namespace ostrevin::test::bus;
using ostrevin::test::StartedProgram;

namespace {

const char* kChildTest = "AccessibilityBus.DISABLED_OnTheBus";
const QString kFailureName = QStringLiteral("Process failed: videos were left unprocessed");

QString u(const char* s) { return QString::fromUtf8(s); }

// The parent: the child below on a virtual X server in a D-Bus session.
TEST(AccessibilityBus, RunsTellTheirEndOnTheBus) {
  ASSERT_TRUE(test::Media::available()) << "ffmpeg makes the test videos";
  runChildOnTheBus(kChildTest);
}

// Run by the test above only.
TEST(AccessibilityBus, DISABLED_OnTheBus) {
  Listener l;
  OSTREVIN_LISTEN_ON_THE_BUS_OR_SKIP(l);

  // The program, with a video folder of one tiny video and a target.
  StartedProgram program;
  const QString videos = program.file(u("videos")) + QLatin1Char('/');
  const QString target = program.file(u("target")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(videos));
  ASSERT_TRUE(QDir().mkpath(target));
  test::VideoSpec small;
  small.seconds = 1;
  small.width = 64;
  small.height = 48;
  ASSERT_TRUE(test::Media::video(videos + u("a.mp4"), small));
  ASSERT_TRUE(program.write(u("Ostrevin.ini"), {u("[Menu]"), u("Delete Processed File=False"),
                                                u("[Most Recently Used Sources]"), u("MRU Sources=") + videos,
                                                u("[Most Recently Used Destinations]"), u("MRU Targets=") + target}));
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  forms::StartformModel& f = program.model();
  const QString progress = pathOf(program.widget(f.lbl_ProgressFinished));
  ASSERT_FALSE(progress.isEmpty());

  // Each run: its value on the bus as it starts, then its events.
  QVector<QVariant> startValues;
  bool haltAtStart = false;
  mainwin().runHandlerPoint = [&](MainWindowState::RunPoint point) {
    if (point != MainWindowState::RunPoint::BeforeBusy) return;
    startValues << l.property(progress, "org.a11y.atspi.Value", "CurrentValue");
    if (haltAtStart) mainwindow::btn_Halt_MouseUp();
  };
  const auto run = [&] {
    l.events.clear();
    Q_EMIT f.btn_RunOstrevin->mouseUp(1, 0, 10, 10);
    QCoreApplication::processEvents();
  };
  // The progress bar's description changed during the run, and reads as the
  // end state over the bus, as a screen reader reads it on hearing the change.
  const auto descriptionHeard = [&](const QString& text) {
    const bool changed = waitFor(
        [&] {
          for (const BusEvent& e : l.events)
            if (e.path == progress && e.kind == u("accessible-description")) return true;
          return false;
        },
        10000);
    if (!changed) {
      ADD_FAILURE() << "no description change of the progress bar; heard:\n" << describe(l.events);
      return false;
    }
    return l.property(progress, "org.a11y.atspi.Accessible", "Description").toString() == text;
  };

  // A finished run.
  run();
  EXPECT_EQ(f.lbl_ProgressFinished->caption(), u("FINISHED"));
  EXPECT_TRUE(descriptionHeard(u("FINISHED"))) << "the finished run's end reached the bus";

  // A halted run (halted as it starts): it starts at 0, not at the last
  // run's 100, and its end reaches the bus.
  haltAtStart = true;
  run();
  haltAtStart = false;
  EXPECT_EQ(f.lbl_ProgressFinished->caption(), u("INTERRUPTED"));
  EXPECT_TRUE(descriptionHeard(u("INTERRUPTED"))) << "the halted run's end reached the bus";

  // A run that leaves a video unprocessed (a file that is no video): the
  // failure picture shows, and the bus says so and what it means.
  ASSERT_TRUE(program.write(u("videos/b.mkv"), {u("not a video")}));
  run();
  EXPECT_TRUE(f.pic_ProcessFailed->visible());
  const QString failure = pathOf(program.widget(f.pic_ProcessFailed));
  const bool shown = waitFor(
      [&] {
        for (const BusEvent& e : l.events)
          if (e.path == failure && e.kind == u("showing") && e.detail1 == 1) return true;
        return false;
      },
      10000);
  EXPECT_TRUE(shown) << "the failure picture's appearance reached the bus; heard:\n" << describe(l.events);
  EXPECT_EQ(l.property(failure, "org.a11y.atspi.Accessible", "Name").toString(), kFailureName);
  EXPECT_TRUE(descriptionHeard(u("FINISHED")));

  mainwin().runHandlerPoint = nullptr;
  ASSERT_EQ(startValues.size(), 3);
  for (const QVariant& value : startValues) EXPECT_EQ(value.toInt(), 0) << "every run starts at 0 on the bus";
  EXPECT_TRUE(startValues[0].isValid() && startValues[1].isValid() && startValues[2].isValid());

  // The recent-folder list, A;B;C with A in the box, opened by its arrow: A
  // is the entry told as focused, each Down tells the entry it highlights,
  // and Esc closes it unchanged.
  auto* dropDown = new dialogs::RecentFoldersView(dialogs::Recent_List::Source, &program.window());
  const QString a = program.file(u("a")) + QLatin1Char('/');
  const QString b = program.file(u("b")) + QLatin1Char('/');
  const QString c = program.file(u("c")) + QLatin1Char('/');
  foundation().g_VideosPath = a;
  f.ulbl_VideosPath->setCaption(a);
  forms::ListControl& list = *forms::windows().frm_SourceMRU.cmbo_MRU;
  list.clear();
  for (const QString& folder : {a, b, c}) list.addItem(folder);
  // The entries told as focused, in order, as read over the bus.
  const auto focusedEntries = [&] {
    QStringList names;
    for (const BusEvent& e : l.events)
      if (e.member == u("StateChanged") && e.kind == u("focused") && e.detail1 == 1)
        names << l.property(e.path, "org.a11y.atspi.Accessible", "Name").toString();
    return names;
  };
  QStringList onOpening, onDowns;
  program.seams().modalHandlers[u("frm_SourceMRU")] = [&] {
    QTimer::singleShot(0, [&] {
      // The window system makes the shown drop-down the active window (there
      // is no window manager on the virtual X server to do it).
      QApplication::setActiveWindow(dropDown);
      waitFor([&] { return QApplication::focusWidget() == dropDown->list(); }, 20000);
      waitFor([&] { return focusedEntries().contains(a); }, 20000);
      onOpening = focusedEntries();
      l.events.clear();
      QTest::keyClick(dropDown->list(), Qt::Key_Down);
      QTest::keyClick(dropDown->list(), Qt::Key_Down);
      waitFor([&] { return focusedEntries().size() >= 2; }, 20000);
      onDowns = focusedEntries();
      QTest::keyClick(dropDown->list(), Qt::Key_Escape);
      // A list that stayed open is closed, so that the test fails instead of hanging.
      if (forms::windows().frm_SourceMRU.visible()) forms::windows().frm_SourceMRU.setVisible(false);
    });
    dropDown->runModal();
  };
  l.events.clear();
  f.img_SourceMRU->doClick();
  // Of the entries, A alone is told as focused as the list opens (the list
  // itself, named after its folder box, is told as well).
  const QString listName = dropDown->list()->accessibleName();
  onOpening.removeAll(listName);
  EXPECT_EQ(onOpening, QStringList{a}) << "the list tells the box's folder as its focused entry on opening";
  EXPECT_EQ(onDowns, (QStringList{b, c})) << describe(l.events);
  // (That Enter then takes C is shown offscreen: folder_boxes_gui_test.)
  EXPECT_EQ(foundation().g_VideosPath, a) << "Esc changed nothing";
}

}  // namespace

