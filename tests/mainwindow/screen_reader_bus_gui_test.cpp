// What a screen reader hears of the main window, read back from the real
// accessibility bus (tests/support/accessibility_bus.h: the program on a
// virtual X server in a D-Bus session of its own, a listener registered as a
// screen reader), as a reader takes it: the focused control's name and
// description, and a name or description change of the focused control with
// the new text it carries.
//
// - How a run ended stands where the focus is: the Run button, which takes the
//   focus back at the end of a run (or kept it when no run began), carries
//   the end state ("FINISHED", "INTERRUPTED"), the failure picture's meaning
//   or "NO VIDEO FILES FOUND!" in its description, told before the focus
//   comes back or as a change of the focused control.
// - The lock and the unlock of a run tell only the controls whose state
//   changes for a reader: none that does not show (a hidden or measuring
//   control), none hidden and shown again; a control that did not show is
//   told its state when it shows.
// - A folder box's description carries its folder and what is wrong with it;
//   its recent-list arrow says that it opens the recent folders, and a pick
//   from the list is told as the arrow's new description.
// - A new value (the chapter format toggled by Space) goes out as its text.
#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include "dialogs/view/recent_folders_view.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "foundation/working_folders.h"
#include "mainwindow/run_button.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/accessibility_bus.h"
#include "tests/support/media.h"

using namespace ostrevin;
using namespace ostrevin::test::bus;
using ostrevin::test::StartedProgram;

namespace {

const char* kChildTest = "ScreenReaderBus.DISABLED_OnTheBus";

QString u(const char* s) { return QString::fromUtf8(s); }

// The parent: the child below on a virtual X server in a D-Bus session.
TEST(ScreenReaderBus, HearsTheEndTheBoxesAndNewValues) {
  ASSERT_TRUE(test::Media::available()) << "ffmpeg makes the test videos";
  runChildOnTheBus(kChildTest);
}

// What the child reads of the events: by object, as a reader does.
class Heard {
 public:
  explicit Heard(Listener& l) : m_l(l) {}

  // The text a change of the object carried ("accessible-name" or
  // "accessible-description"), last first; a change that carried no text
  // (an object reference) reads as "<no text>".
  QStringList changes(const QString& path, const char* kind, int from = 0) const {
    QStringList texts;
    for (int i = from; i < m_l.events.size(); ++i) {
      const BusEvent& e = m_l.events[i];
      if (e.path != path || e.member != u("PropertyChange") || e.kind != u(kind)) continue;
      texts.prepend(e.data.userType() == QMetaType::QString ? e.data.toString() : u("<no text>"));
    }
    return texts;
  }
  // The index of the last event that gave the object the focus, or -1.
  int lastFocus(const QString& path, int from = 0) const {
    int at = -1;
    for (int i = from; i < m_l.events.size(); ++i) {
      const BusEvent& e = m_l.events[i];
      if (e.path == path &&
          (e.member == u("Focus") || (e.member == u("StateChanged") && e.kind == u("focused") && e.detail1 == 1)))
        at = i;
    }
    return at;
  }
  // The description the object had when the focus came to it at event
  // `focus`: the text of the last description change before it, else the
  // description read over the bus now (the reader asks for it then).
  QString descriptionAtFocus(const QString& path, int focus) {
    for (int i = focus; i >= 0; --i) {
      const BusEvent& e = m_l.events[i];
      if (e.path == path && e.member == u("PropertyChange") && e.kind == u("accessible-description"))
        return e.data.userType() == QMetaType::QString ? e.data.toString() : u("<no text>");
    }
    return description(path);
  }
  QString name(const QString& path) { return m_l.property(path, "org.a11y.atspi.Accessible", "Name").toString(); }
  QString description(const QString& path) {
    return m_l.property(path, "org.a11y.atspi.Accessible", "Description").toString();
  }

 private:
  Listener& m_l;
};

// Run by the test above only.
TEST(ScreenReaderBus, DISABLED_OnTheBus) {
  Listener l;
  OSTREVIN_LISTEN_ON_THE_BUS_OR_SKIP(l);
  Heard heard(l);

  // The program, with a video folder of one tiny video, two targets in the
  // recent list and the chapter format in use.
  StartedProgram program;
  const QString videos = program.file(u("videos")) + QLatin1Char('/');
  const QString target = program.file(u("target")) + QLatin1Char('/');
  const QString target2 = program.file(u("target2")) + QLatin1Char('/');
  for (const QString& folder : {videos, target, target2}) ASSERT_TRUE(QDir().mkpath(folder));
  test::VideoSpec small;
  small.seconds = 1;
  small.width = 64;
  small.height = 48;
  ASSERT_TRUE(test::Media::video(videos + u("a.mp4"), small));
  ASSERT_TRUE(program.write(
      u("Ostrevin.ini"),
      {u("[Menu]"), u("Delete Processed File=False"), u("[Chapters]"), u("Replace With New Chapter File=on"),
       u("Convert TXT to XML Chapters=on"), u("Chapters Format=hh:mm:ss.ff"), u("[Most Recently Used Sources]"),
       u("MRU Sources=") + videos, u("[Most Recently Used Destinations]"),
       u("MRU Targets=") + target + u(";") + target2}));
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  forms::StartformModel& f = program.model();
  const auto path = [&](const forms::Control* c) { return pathOf(program.widget(c)); };
  const QString run = path(f.btn_RunOstrevin);
  const QString progress = path(f.lbl_ProgressFinished);
  ASSERT_FALSE(run.isEmpty());
  QWidget* runWidget = program.widget(f.btn_RunOstrevin);

  // Marks in the stream of events: the name of a label of the test's own,
  // told on the same connection and so in order with the program's events.
  QLabel probe;
  const QString probePath = pathOf(&probe);
  int marks = 0;
  const auto mark = [&] { probe.setAccessibleName(u("mark ") + QString::number(++marks)); };
  const auto marksAt = [&] {
    QVector<int> at;
    for (int i = 0; i < l.events.size(); ++i)
      if (l.events[i].path == probePath) at << i;
    return at;
  };
  const auto clearEvents = [&] {
    l.events.clear();
    marks = 0;
  };
  const auto settle = [&] {
    mark();
    const int wanted = marks;
    EXPECT_TRUE(waitFor([&] { return marksAt().size() >= wanted; }, 20000)) << describe(l.events);
  };
  // Space on the Run button, which has the focus: the click's run (if one
  // begins) goes to its end before the events are read. (With the bus
  // listening, Qt hands a key to the bus's registry before the widget takes
  // it: the key acts a little later.) atPoint sees the handler's points.
  std::function<void(MainWindowState::RunPoint)> atPoint;
  const auto spaceOnRun = [&] {
    runWidget->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(runWidget->hasFocus());
    settle();
    clearEvents();
    bool begun = false;
    mainwin().runHandlerPoint = [&](MainWindowState::RunPoint point) {
      begun = begun || point == MainWindowState::RunPoint::Begun;
      if (atPoint) atPoint(point);
    };
    QTest::keyClick(runWidget, Qt::Key_Space);
    EXPECT_TRUE(waitFor([&] { return begun && !mainwin().runHandlerActive; }, 120000)) << "the click's handler ran";
    mainwin().runHandlerPoint = nullptr;
    settle();
  };
  // The Run button has the focus after the click, and had `text` as its
  // description when the focus came back to it (or, with no run, as the
  // last change of its description while it kept the focus).
  const auto endHeardAtRun = [&](const QString& text) {
    const int focus = heard.lastFocus(run);
    if (focus >= 0) {
      EXPECT_EQ(heard.descriptionAtFocus(run, focus), text) << describe(l.events);
      for (int i = focus + 1; i < l.events.size(); ++i)
        EXPECT_FALSE(l.events[i].member == u("Focus")) << "the focus stays on Run: " << describe(l.events);
    } else {
      EXPECT_EQ(heard.changes(run, "accessible-description").value(0), text) << describe(l.events);
    }
    EXPECT_TRUE(runWidget->hasFocus());
    EXPECT_EQ(heard.description(run), text);
  };

  // ---- A run that finishes, with the state events of its lock and unlock.
  QMap<QString, QWidget*> widgets;
  for (QWidget* w : program.window().findChildren<QWidget*>()) widgets.insert(pathOf(w), w);
  atPoint = [&](MainWindowState::RunPoint) { mark(); };
  spaceOnRun();
  atPoint = nullptr;
  EXPECT_EQ(f.lbl_ProgressFinished->caption(), u("FINISHED"));
  endHeardAtRun(u("FINISHED"));
  {
    // Marks: the click, the window locked (Begun, BeforeBusy), the end.
    const QVector<int> at = marksAt();
    ASSERT_GE(at.size(), 3) << describe(l.events);
    int unlockFrom = -1;
    for (int i = at[1]; i < at.back(); ++i)
      if (l.events[i].path == progress && l.events[i].kind == u("accessible-description")) unlockFrom = i;
    ASSERT_GE(unlockFrom, 0) << "the end state was told before the unlock: " << describe(l.events);
    const auto stateEvents = [&](const char* phase, int from, int to) {
      int count = 0;
      QSet<QString> hidden;
      for (int i = from + 1; i < to; ++i) {
        const BusEvent& e = l.events[i];
        if (e.member != u("StateChanged")) continue;
        ++count;
        QWidget* w = widgets.value(e.path, nullptr);
        const std::string what = (w ? w->objectName() : e.path).toStdString() + " " + e.kind.toStdString();
        if (e.kind == u("enabled") || e.kind == u("sensitive")) {
          EXPECT_TRUE(w && w->isVisible() && !w->property("ostrevinParked").toBool())
              << phase << ": a control that does not show is told of its state: " << what;
        }
        if (e.kind == u("showing") && e.detail1 == 0) hidden.insert(e.path);
        if (e.kind == u("showing") && e.detail1 == 1) {
          EXPECT_FALSE(hidden.contains(e.path)) << phase << ": hidden and shown again: " << what;
        }
      }
      std::cout << "state-change events at the " << phase << ": " << count << std::endl;
      return count;
    };
    EXPECT_GT(stateEvents("lock", at[0], at[1]), 0);
    EXPECT_GT(stateEvents("unlock", unlockFrom, at.back()), 0);
  }
  // A box that did not show during the run (the audio folder box, parked
  // outside the window while its check box is off) is told the state
  // withheld from it when it shows.
  ASSERT_LT(f.pic_AudioPath->left(), 0);
  const QString audioBox = path(f.pic_AudioPath);
  clearEvents();
  program.leftClick(f.chk_AudioPath);
  ASSERT_GT(f.pic_AudioPath->left(), 0);
  settle();
  bool toldEnabled = false;
  for (const BusEvent& e : l.events)
    toldEnabled = toldEnabled || (e.path == audioBox && e.kind == u("enabled") && e.detail1 == 1);
  EXPECT_TRUE(toldEnabled) << "the box shown after the run is told that it is enabled: " << describe(l.events);
  program.leftClick(f.chk_AudioPath);
  ASSERT_LT(f.pic_AudioPath->left(), 0);

  // ---- A halted run (halted as it starts), and one that leaves a file
  // that is no video unprocessed (the failure picture).
  atPoint = [&](MainWindowState::RunPoint point) {
    if (point == MainWindowState::RunPoint::BeforeBusy) mainwindow::btn_Halt_MouseUp();
  };
  spaceOnRun();
  atPoint = nullptr;
  EXPECT_EQ(f.lbl_ProgressFinished->caption(), u("INTERRUPTED"));
  endHeardAtRun(u("INTERRUPTED"));

  ASSERT_TRUE(program.write(u("videos/b.mkv"), {u("not a video")}));
  spaceOnRun();
  EXPECT_TRUE(f.pic_ProcessFailed->visible());
  // (What the picture's name says is heard in accessibility_bus_gui_test.)
  endHeardAtRun(u("FINISHED, ") + f.pic_ProcessFailed->accessibleName());

  // ---- No video in the video folder: no run begins, the focus stays on
  // Run, and its description changes to the fault, carried as its text.
  ASSERT_TRUE(QDir(videos).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(videos));
  spaceOnRun();
  EXPECT_EQ(f.lbl_VideoPathFault->caption(), u("NO VIDEO FILES FOUND!"));
  EXPECT_EQ(heard.lastFocus(run), -1) << "the focus did not move";
  endHeardAtRun(u("NO VIDEO FILES FOUND!"));
  // The same again is told again.
  spaceOnRun();
  endHeardAtRun(u("NO VIDEO FILES FOUND!"));

  // ---- The folder boxes: each tells its folder and what is wrong with it,
  // and is told afresh, with the text, when that changes while it has the
  // focus; its arrow says that it opens the recent folders.
  const QString videoBox = path(f.pic_VideosPath);
  const QString targetBox = path(f.pic_TargetPath);
  const QString targetArrow = path(f.pic_TargetMRU);
  EXPECT_EQ(heard.name(videoBox), f.pic_VideosPath->nameLabel()->caption().trimmed());
  EXPECT_EQ(heard.description(videoBox), videos + u(", NO VIDEO FILES FOUND!"));
  EXPECT_EQ(heard.description(targetBox), target);
  EXPECT_EQ(heard.name(targetArrow), u("Recent Target Folders"));
  EXPECT_EQ(heard.name(path(f.pic_SourceMRU)), u("Recent Video Folders"));
  EXPECT_NE(heard.name(targetArrow), heard.name(targetBox));
  EXPECT_EQ(heard.description(targetArrow), target);
  // The target folder goes; the box that has the focus is told why.
  program.widget(f.pic_TargetPath)->setFocus(Qt::TabFocusReason);
  settle();
  clearEvents();
  ASSERT_TRUE(QDir(target).removeRecursively());
  Validate_Paths(u("TargetPath"));
  settle();
  EXPECT_EQ(heard.changes(targetBox, "accessible-description").value(0), u("Target Path Not Set"))
      << describe(l.events);
  EXPECT_EQ(heard.description(targetBox), u("Target Path Not Set"));

  // ---- A pick from the target box's recent list, opened by Alt+Down on its
  // arrow: the arrow is told the folder taken.
  auto* dropDown = new dialogs::RecentFoldersView(dialogs::Recent_List::Target, &program.window());
  bool opened = false;
  program.seams().modalHandlers[u("frm_TargetMRU")] = [&] {
    opened = true;
    QTimer::singleShot(0, [&] {
      QApplication::setActiveWindow(dropDown);
      waitFor([&] { return QApplication::focusWidget() == dropDown->list(); }, 20000);
      QTest::keyClick(dropDown->list(), Qt::Key_Down);
      QTest::keyClick(dropDown->list(), Qt::Key_Return);
      // A list that stayed open is closed, so that the test fails instead of hanging.
      waitFor([] { return !forms::windows().frm_TargetMRU.visible(); }, 10000);
      if (forms::windows().frm_TargetMRU.visible()) forms::windows().frm_TargetMRU.setVisible(false);
    });
    dropDown->runModal();
  };
  QWidget* arrow = program.widget(f.pic_TargetMRU);
  arrow->setFocus(Qt::TabFocusReason);
  settle();
  clearEvents();
  QTest::keyClick(arrow, Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(waitFor([&] { return opened && !forms::windows().frm_TargetMRU.visible(); }, 20000));
  settle();
  EXPECT_EQ(foundation().g_TargetPath, target2);
  EXPECT_EQ(heard.changes(targetArrow, "accessible-description").value(0), target2) << describe(l.events);
  EXPECT_EQ(heard.description(targetBox), target2);

  // ---- A new value: Space on the chapter format's caption toggles it; the
  // change of its name carries the new format.
  QWidget* format = program.widget(f.lbl_ChapsFormat);
  const QString formatPath = path(f.lbl_ChapsFormat);
  ASSERT_TRUE(f.lbl_ChapsFormat->enabled());
  QApplication::setActiveWindow(&program.window());
  format->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(format->hasFocus());
  settle();
  for (const char* now : {"HH:MM:SS.hh(h)", "HH:MM:SS.ff"}) {
    clearEvents();
    QTest::keyClick(format, Qt::Key_Space);
    EXPECT_TRUE(waitFor([&] { return f.lbl_ChapsFormat->caption() == u(now); }, 10000));
    settle();
    EXPECT_EQ(heard.changes(formatPath, "accessible-name"), QStringList{u(now)}) << describe(l.events);
    EXPECT_EQ(heard.name(formatPath), u(now));
  }
}

}  // namespace
