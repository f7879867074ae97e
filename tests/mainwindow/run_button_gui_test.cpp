// The Run, Halt and View Video File Info buttons on the real window, started
// from a program folder of the test's own whose settings name a video folder
// and a target folder beside it: where a release over the Run button counts,
// the early stops before a run, the run options taken at its start, the state
// the window is left in, the Halt button, the viewer's button and picture.
// The videos are tiny real ones; the end-to-end runs are in main_road_gui_test.
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <cerrno>
#include <signal.h>

#include "engine/shared_state.h"
#include "engine/tool_child.h"
#include "foundation/paths.h"
#include "mainwindow/close_path.h"
#include "mainwindow/run_button.h"
#include "mainwindow/run_lock.h"
#include "platform/gui/qt_seams.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/fake_tools.h"
#include "tests/support/media.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;
using ostrevin::test::StartedProgram;

namespace {

// A tiny real video of that name (made once per test process), so that a run
// goes through without a box.
QString sampleVideo(const QString& name) {
  static QTemporaryDir made;
  const QString path = made.filePath(name);
  if (!QFile::exists(path)) {
    test::VideoSpec spec;
    spec.seconds = 1;
    spec.width = 64;
    spec.height = 48;
    test::Media::video(path, spec);
  }
  return path;
}

const QString kRegistryBox = QStringLiteral("mkvmerge was not found in the Registry!");
const QString kFfprobeBox = QStringLiteral("FFProbe was not found.");

class RunButton : public ::testing::Test {
 public:
  void SetUp() override {
    videos = program.file(QStringLiteral("videos")) + QLatin1Char('/');
    target = program.file(QStringLiteral("target")) + QLatin1Char('/');
    QDir().mkpath(videos);
    QDir().mkpath(target);
    for (const QString& name : {QStringLiteral("a.mkv"), QStringLiteral("b.mp4")})
      ASSERT_TRUE(QFile::copy(sampleVideo(name), videos + name)) << name.toStdString();
    ASSERT_TRUE(program.write(QStringLiteral("Ostrevin.ini"),
                              {QStringLiteral("[Menu]"), QStringLiteral("Delete Processed File=False"),
                               QStringLiteral("[Most Recently Used Sources]"), QStringLiteral("MRU Sources=") + videos,
                               QStringLiteral("[Most Recently Used Destinations]"),
                               QStringLiteral("MRU Targets=") + target}));
    ASSERT_TRUE(program.write(QStringLiteral("OSTRN_Interim.log"), {QStringLiteral("left over")}));
    program.start();
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(f().btn_ViewVidInfo->enabled()) << "no local mkvmerge copy: the viewer starts disabled";
    f().chk_AddAudio->setFocus();
  }
  forms::StartformModel& f() { return program.model(); }

  // A release over the Run button as its view reports it; the handler runs
  // once the release has been delivered.
  void releaseOverRun(int button, int shift, int x, int y) {
    Q_EMIT f().btn_RunOstrevin->mouseUp(button, shift, x, y);
    QCoreApplication::processEvents();
  }
  void clickRun() { releaseOverRun(1, 0, 10, 10); }

  // A run took place: the interim log went to the trash and the viewer's
  // button is enabled (as after every run).
  bool ran() const {
    return !QFile::exists(program.file(QStringLiteral("OSTRN_Interim.log"))) && f_const().btn_ViewVidInfo->enabled();
  }
  const forms::StartformModel& f_const() const { return program.model(); }

  // The window as it is between runs.
  void expectIdle() {
    EXPECT_TRUE(f().btn_RunOstrevin->visible());
    EXPECT_TRUE(f().pic_QuitButton->visible());
    EXPECT_FALSE(f().btn_Halt->visible());
    EXPECT_EQ(f().btn_Halt->caption(), QStringLiteral("HALT"));
    EXPECT_TRUE(f().btn_Halt->enabled());
    EXPECT_FALSE(foundation().g_Busy);
    EXPECT_FALSE(foundation().g_Halt);
    EXPECT_TRUE(f().fram_WholeForm->enabled());
    EXPECT_TRUE(f().mnu_File->visible());
    EXPECT_EQ(f().fram_WholeForm->top(), wholeFormTop);
  }

  // PATH holding only the named tools, for the rest of the test.
  void pathWith(const QStringList& tools) {
    const QString bin = program.file(QStringLiteral("pathbin"));
    QDir().mkpath(bin);
    for (const QString& tool : tools) QFile::link(QStringLiteral("/usr/bin/") + tool, bin + QLatin1Char('/') + tool);
    path = std::make_unique<test::ScopedEnv>("PATH", bin.toUtf8());
  }

  StartedProgram program;
  QString videos, target;
  int wholeFormTop = 0;
  std::unique_ptr<test::ScopedEnv> path;
};

struct Release {
  const char* name;
  int button, shift;
  int dx, dy;        // from the button's right and bottom edges when edge is set, else from its left and top
  bool fromFarEdge;
  bool runs;
  bool focusToNop;   // only hands the focus to the hidden button, which gives it back
};

class ReleaseOverRun : public RunButton, public ::testing::WithParamInterface<Release> {};

TEST_P(ReleaseOverRun, CountsOnlyTheLeftButtonAloneOverTheButton) {
  const Release& c = GetParam();
  wholeFormTop = f().fram_WholeForm->top();
  const int x = c.fromFarEdge ? f().btn_RunOstrevin->width() + c.dx : c.dx;
  const int y = c.fromFarEdge ? f().btn_RunOstrevin->height() + c.dy : c.dy;
  QSignalSpy handed(f().btn_NOP, &forms::Control::gotFocus);
  releaseOverRun(c.button, c.shift, x, y);
  EXPECT_EQ(ran(), c.runs);
  EXPECT_EQ(!handed.isEmpty(), c.focusToNop);
  // A run leaves the focus on the Run button (the Halt button had it during
  // the run); a release that runs nothing leaves it where it was: the keys
  // never go to the hidden button, and the window's focus comes back from it.
  forms::Control* const stays = c.runs ? static_cast<forms::Control*>(f().btn_RunOstrevin)
                                       : static_cast<forms::Control*>(f().chk_AddAudio);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f().activeControl() == stays; }, 20000))
      << f().activeControl()->name().toStdString();
  EXPECT_EQ(QApplication::focusWidget(), program.widget(stays));
  EXPECT_TRUE(program.seams().calls.isEmpty());
  expectIdle();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReleaseOverRun,
    ::testing::Values(Release{"LeftInside", 1, 0, 30, 30, false, true, false},
                      Release{"LeftOnTheTopLeftCorner", 1, 0, 0, 0, false, true, false},
                      Release{"LeftOnTheRightAndBottomEdges", 1, 0, 0, 0, true, true, false},
                      Release{"LeftOneTwipRightOfIt", 1, 0, 1, 0, true, false, true},
                      Release{"LeftOneTwipBelowIt", 1, 0, 0, 1, true, false, true},
                      Release{"LeftOneTwipLeftOfIt", 1, 0, -1, 10, false, false, true},
                      Release{"RightButtonOutside", 2, 0, -1, 10, false, false, true},
                      Release{"RightButton", 2, 0, 30, 30, false, false, false},
                      Release{"MiddleButton", 4, 0, 30, 30, false, false, false},
                      Release{"LeftWithShift", 1, 1, 30, 30, false, false, false},
                      Release{"LeftWithCtrl", 1, 2, 30, 30, false, false, false},
                      Release{"LeftWithAlt", 1, 4, 30, 30, false, false, false}),
    [](const ::testing::TestParamInfo<Release>& p) { return std::string(p.param.name); });

// A disabled Run button (no ffprobe at start) takes no release; neither does
// one that a started run has hidden by the time a queued release arrives.
TEST_F(RunButton, ADisabledOrHiddenRunButtonTakesNoRelease) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "disabled");
    f().btn_RunOstrevin->setEnabled(!hidden ? false : true);
    f().btn_RunOstrevin->setVisible(!hidden);
    clickRun();
    EXPECT_FALSE(ran());
    EXPECT_EQ(f().activeControl(), f().chk_AddAudio);
  }
  EXPECT_TRUE(program.seams().calls.isEmpty());
}

TEST_F(RunButton, AClickOnTheButtonRunsAndLeavesTheWindowIdle) {
  wholeFormTop = f().fram_WholeForm->top();
  QTest::mouseClick(program.widget(f().btn_RunOstrevin), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(ran());
  expectIdle();
  EXPECT_EQ(engine().g_VideoFileNames, (QStringList{QStringLiteral("a.mkv"), QStringLiteral("b.mp4")}));
  EXPECT_TRUE(program.widget(f().btn_RunOstrevin)->isVisible());
  EXPECT_FALSE(program.widget(f().btn_Halt)->isVisible());
  // The leftover interim log is in the trash, not deleted for good.
  EXPECT_TRUE(QFile::exists(Home_Trash_Folder() + QStringLiteral("/files/OSTRN_Interim.log")));
}

// A double click: the second release comes in while the first one's handler
// checks the tools (which pumps events). It starts no second run inside the
// first; a later click runs again.
TEST_F(RunButton, ASecondReleaseWhileTheHandlerRunsStartsNoSecondRun) {
  wholeFormTop = f().fram_WholeForm->top();
  int runs = 0;
  auto drawBox = engine().hooks.Draw_Box;
  engine().hooks.Draw_Box = [&runs, drawBox](const QString& box, const QString& caption) {
    if (box == QStringLiteral("pic_VideosPath")) ++runs;  // once at the start of every run
    if (drawBox) drawBox(box, caption);
  };
  QTimer second;
  second.setSingleShot(true);
  QObject::connect(&second, &QTimer::timeout, f().btn_RunOstrevin,
                   [this] { Q_EMIT f().btn_RunOstrevin->mouseUp(1, 0, 10, 10); });
  second.start(0);
  Q_EMIT f().btn_RunOstrevin->mouseUp(1, 0, 10, 10);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  ASSERT_FALSE(second.isActive());
  EXPECT_TRUE(ran());
  EXPECT_EQ(runs, 1);
  expectIdle();

  clickRun();
  EXPECT_EQ(runs, 2);
  expectIdle();
}

// A request to close that comes in while the Run handler checks the tools,
// before the run has locked the window: the window stays and the run goes on;
// nothing runs on behind a closed window, and a window kept on top stays so.
TEST_F(RunButton, ACloseRequestWhileTheHandlerChecksTheToolsIsRefused) {
  wholeFormTop = f().fram_WholeForm->top();
  const QByteArray settings = program.read(QStringLiteral("Ostrevin.ini"));
  const struct {
    const char* way;
    std::function<void()> close;
  } ways[] = {
      {"window manager", [this] { program.window().windowHandle()->close(); }},
      {"the program's own quit", [] { mainwindow::Unload_Startform(); }},
      {"the quit picture",
       [this] { QTest::mouseClick(program.widget(f().img_Quit), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4)); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    foundation().g_KeepTopmost = true;
    f().setKeepOnTop(true);
    QTimer request;
    request.setSingleShot(true);
    QObject::connect(&request, &QTimer::timeout, &program.window(), w.close);
    request.start(0);
    clickRun();
    ASSERT_FALSE(request.isActive());
    EXPECT_TRUE(ran());
    EXPECT_TRUE(program.window().isVisible());
    EXPECT_FALSE(foundation().g_Unloading);
    EXPECT_EQ(program.read(QStringLiteral("Ostrevin.ini")), settings);
    EXPECT_TRUE(foundation().g_KeepTopmost);
    EXPECT_TRUE(f().keepOnTop());
    expectIdle();
  }
}

// The video and target boxes' arrows and right-click pop-ups while the Run
// handler lists the video folder it has just validated (the listing pumps
// events): a click there opens no drop-down, no pop-up and no folder
// browser, and the run takes the folders it validated.
TEST_F(RunButton, FolderBoxesChangeNoFolderWhileTheHandlerListsTheVideos) {
  wholeFormTop = f().fram_WholeForm->top();
  const QString elsewhere = program.file(QStringLiteral("elsewhere")) + QLatin1Char('/');
  QDir().mkpath(elsewhere);
  test::FakeSeams& seams = program.seams();
  const struct {
    const char* way;
    forms::Control* control;
    Qt::MouseButton button;
  } ways[] = {
      {"video arrow", f().img_SourceMRU, Qt::LeftButton},
      {"target arrow", f().img_TargetMRU, Qt::LeftButton},
      {"video box pop-up", f().lbl_VideoPathFault, Qt::RightButton},
      {"target box pop-up", f().pic_TargetPath, Qt::RightButton},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    foundation().g_VideosPath = videos;
    foundation().g_TargetPath = target;
    // Any drop-down would pick the target folder for the videos (or the video
    // folder for the target); any browser would answer another folder.
    forms::Recent_Folders_Form* const dropDowns[] = {&forms::windows().frm_SourceMRU, &forms::windows().frm_TargetMRU};
    for (forms::Recent_Folders_Form* dropDown : dropDowns) {
      dropDown->cmbo_MRU->clear();
      dropDown->cmbo_MRU->addItem(dropDown == &forms::windows().frm_SourceMRU ? target : videos);
      seams.modalHandlers[dropDown->name()] = [dropDown] { dropDown->cmbo_MRU->setListIndex(0); };
    }
    seams.popupAnswers.clear();
    seams.popupAnswers.enqueue(0);
    seams.folderAnswers.clear();
    seams.folderAnswers.enqueue(elsewhere);
    seams.calls.clear();
    for (const QString& name : {QStringLiteral("a.mkv"), QStringLiteral("b.mkv")}) QFile::remove(target + name);
    ASSERT_TRUE(program.write(QStringLiteral("OSTRN_Interim.log"), {QStringLiteral("left over")}));

    // The click comes in at the listing's first pump: after the folders were validated.
    engine().g_VideoFileNames = QStringList{QStringLiteral("before the run")};
    bool clicked = false;
    QTimer listing;
    QObject::connect(&listing, &QTimer::timeout, &program.window(), [&] {
      if (clicked || !mainwin().runHandlerActive || engine().g_VideoFileNames != QStringList{QString()}) return;
      clicked = true;
      QTest::mouseClick(program.widget(w.control), w.button, Qt::NoModifier, QPoint(4, 4));
    });
    listing.start(0);
    clickRun();
    listing.stop();
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(seams.calls.isEmpty()) << seams.calls.front().seam.toStdString();
    EXPECT_EQ(foundation().g_VideosPath, videos);
    EXPECT_EQ(foundation().g_TargetPath, target);
    EXPECT_TRUE(ran());
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("a.mkv")));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("b.mkv")));
    expectIdle();
  }
}

TEST_F(RunButton, NoInterimLogIsNoError) {
  ASSERT_TRUE(QFile::remove(program.file(QStringLiteral("OSTRN_Interim.log"))));
  clickRun();
  EXPECT_TRUE(f().btn_ViewVidInfo->enabled());
  EXPECT_TRUE(program.seams().calls.isEmpty());
}

// What stops a run before it starts.
struct EarlyStop {
  const char* name;
  std::function<void(RunButton&)> arrange;
  QStringList boxes;          // titles of the boxes shown
  bool runs;
  QString videoFault;         // the video box's fault caption afterwards
};

class EarlyStops : public RunButton, public ::testing::WithParamInterface<EarlyStop> {};

TEST_P(EarlyStops, KeepTheRunFromStarting) {
  const EarlyStop& c = GetParam();
  wholeFormTop = f().fram_WholeForm->top();
  c.arrange(*this);
  clickRun();
  EXPECT_EQ(ran(), c.runs);
  EXPECT_EQ(program.boxTitles(), c.boxes);
  EXPECT_EQ(f().lbl_VideoPathFault->caption(), c.videoFault);
  expectIdle();
}

INSTANTIATE_TEST_SUITE_P(
    Table, EarlyStops,
    ::testing::Values(
        EarlyStop{"NothingMissing", [](RunButton&) {}, {}, true, QString()},
        EarlyStop{"NoFfprobe", [](RunButton& r) { r.pathWith({QStringLiteral("mkvmerge")}); },
                  {kFfprobeBox}, false, QString()},
        EarlyStop{"ConfiguredMkvmergeGoneAndNoOther",
                  [](RunButton& r) {
                    r.pathWith({QStringLiteral("ffprobe")});
                    foundation().g_SystemMkvmergePath = r.program.file(QStringLiteral("gone/mkvmerge"));
                  },
                  {kRegistryBox, kRegistryBox}, false, QString()},
        EarlyStop{"ConfiguredMkvmergeGoneLocalCopyTakesOver",
                  [](RunButton& r) {
                    r.pathWith({QStringLiteral("ffprobe")});
                    foundation().g_SystemMkvmergePath = r.program.file(QStringLiteral("gone/mkvmerge"));
                    // The accepted local copy (here the system's own mkvmerge).
                    QFile::link(QStringLiteral("/usr/bin/mkvmerge"), r.program.file(QStringLiteral("mkvmerge")));
                    foundation().g_LocalMkvmergePath = r.program.file(QStringLiteral("mkvmerge"));
                  },
                  {kRegistryBox}, true, QString()},
        EarlyStop{"NoMkvmergeSetAndNoOther",
                  [](RunButton& r) {
                    r.pathWith({QStringLiteral("ffprobe")});
                    foundation().g_SystemMkvmergePath.clear();
                  },
                  {kRegistryBox, kRegistryBox}, false, QString()},
        EarlyStop{"NoVideoFolder", [](RunButton& r) { QDir(r.videos).removeRecursively(); }, {}, false,
                  QStringLiteral("Video Path Not Set")},
        EarlyStop{"NoTargetFolder", [](RunButton& r) { QDir(r.target).removeRecursively(); }, {}, false, QString()},
        EarlyStop{"NeitherFolder",
                  [](RunButton& r) {
                    QDir(r.videos).removeRecursively();
                    QDir(r.target).removeRecursively();
                  },
                  {}, false, QStringLiteral("Video Path Not Set")},
        EarlyStop{"NoVideoFiles",
                  [](RunButton& r) {
                    QFile::remove(r.videos + QStringLiteral("a.mkv"));
                    QFile::rename(r.videos + QStringLiteral("b.mp4"), r.videos + QStringLiteral("b.txt"));
                  },
                  {}, false, QStringLiteral("NO VIDEO FILES FOUND!")}),
    [](const ::testing::TestParamInfo<EarlyStop>& p) { return std::string(p.param.name); });

// Run with no mkvmerge that can be run refuses to start: after the lookup's
// box, the tool-location box says that mkvmerge is missing and where to set
// it; nothing is started, moved or written, and the mkvmerge chosen before is
// kept for the settings. A local copy that can be run takes over.
TEST_F(RunButton, RunWithNoMkvmergeNamesTheMissingToolAndStartsNothing) {
  wholeFormTop = f().fram_WholeForm->top();
  pathWith({QStringLiteral("ffprobe")});
  ASSERT_TRUE(program.write(QStringLiteral("tools/mkvmerge"), {QStringLiteral("#!/bin/sh")}));  // no execute right
  ASSERT_TRUE(QDir().mkpath(program.file(QStringLiteral("tools/folder/mkvmerge"))));
  const struct {
    const char* name;
    QString path;
    bool lookupBox;  // the lookup finds no file there either (a file that is no program it finds)
  } cases[] = {
      {"none set", QString(), true},
      {"gone", program.file(QStringLiteral("gone/mkvmerge")), true},
      {"not a program", program.file(QStringLiteral("tools/mkvmerge")), false},
      {"a folder", program.file(QStringLiteral("tools/folder/mkvmerge")), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool localCopy : {false, true}) {
      SCOPED_TRACE(localCopy ? "with a local copy" : "without a local copy");
      foundation().g_SystemMkvmergePath = c.path;
      foundation().g_LocalMkvmergePath = localCopy ? QStringLiteral("/usr/bin/mkvmerge") : QString();
      for (const QString& name : QDir(target).entryList(QDir::Files)) QFile::remove(target + name);
      ASSERT_TRUE(program.write(QStringLiteral("OSTRN_Interim.log"), {QStringLiteral("left over")}));
      program.seams().calls.clear();
      const QByteArray logBefore = program.read(QStringLiteral("Ostrevin_Process.log"));
      clickRun();
      const QStringList lookupBoxes = c.lookupBox ? QStringList{kRegistryBox} : QStringList();
      if (localCopy) {
        EXPECT_EQ(program.boxTitles(), lookupBoxes);
        EXPECT_TRUE(ran());
        EXPECT_EQ(foundation().g_SystemMkvmergePath, QStringLiteral("/usr/bin/mkvmerge"));
        EXPECT_TRUE(QFile::exists(target + QStringLiteral("a.mkv")));
      } else {
        ASSERT_EQ(program.boxTitles(), lookupBoxes + QStringList{kRegistryBox});
        const QString missing = program.seams().callsOf(QStringLiteral("messageBox")).last().text;
        EXPECT_TRUE(missing.startsWith(QStringLiteral("mkvmerge was not found, either in the registry or locally!")))
            << missing.toStdString();
        EXPECT_TRUE(missing.contains(QStringLiteral("Please set the 'mkvmerge' location"))) << missing.toStdString();
        EXPECT_TRUE(QFile::exists(program.file(QStringLiteral("OSTRN_Interim.log")))) << "the run began";
        EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        EXPECT_EQ(program.read(QStringLiteral("Ostrevin_Process.log")), logBefore);
        EXPECT_EQ(foundation().g_SystemMkvmergePath, c.path);
        EXPECT_FALSE(f().pic_ProcessFailed->visible());
      }
      expectIdle();
    }
  }
}

TEST_F(RunButton, TheConfiguredMkvmergeGoneTheLocalCopyIsUsed) {
  pathWith({QStringLiteral("ffprobe")});
  ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/mkvmerge"), program.file(QStringLiteral("mkvmerge"))));
  foundation().g_SystemMkvmergePath = program.file(QStringLiteral("gone/mkvmerge"));
  foundation().g_SystemMkvmergeVersion = QStringLiteral("mkvmerge v1.0.0 ('gone') 64-bit\r\n");
  foundation().g_LocalMkvmergePath = program.file(QStringLiteral("mkvmerge"));
  foundation().g_LogVerbosity = 4;
  clickRun();
  EXPECT_EQ(foundation().g_SystemMkvmergePath, program.file(QStringLiteral("mkvmerge")));
  EXPECT_TRUE(ran());
  EXPECT_EQ(program.boxTitles(), QStringList{kRegistryBox});
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("a.mkv"))) << "the run used the local copy";
  // The log names the version of the program that ran, not the one that went.
  QProcess real;
  real.start(QStringLiteral("/usr/bin/mkvmerge"), {QStringLiteral("-V")});
  ASSERT_TRUE(real.waitForFinished(60000));
  const QString version = QString::fromUtf8(real.readAllStandardOutput()).trimmed().mid(9);
  ASSERT_TRUE(version.startsWith(QLatin1Char('v'))) << version.toStdString();
  const QString log = QString::fromUtf8(program.read(QStringLiteral("Ostrevin_Process.log")));
  EXPECT_TRUE(log.contains(QStringLiteral("            -- mkvmerge location - ") +
                           program.file(QStringLiteral("mkvmerge")) + QStringLiteral("   ") + version +
                           QStringLiteral("\r\n")))
      << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("v1.0.0 ('gone')")));
}

// With Append Logs on, every run writes its entry at the top of the one log,
// in place: ten runs leave one log holding all ten entries, newest first, and
// nothing in the trash.
TEST_F(RunButton, TenRunsWithAppendLogsLeaveOneLogAndNothingInTheTrash) {
  const test::ScopedEnv ownTrash("XDG_DATA_HOME", program.file(QStringLiteral("data")).toUtf8());
  ASSERT_EQ(Home_Trash_Folder(), program.file(QStringLiteral("data/Trash")));
  ASSERT_TRUE(QFile::remove(program.file(QStringLiteral("OSTRN_Interim.log"))));
  // On, through the Process_Log menu's item (a settings file without the key turns it on).
  if (!f().mnu_AppendLogs->checked()) program.window().binder().actionFor(f().mnu_AppendLogs)->trigger();
  ASSERT_TRUE(f().mnu_AppendLogs->checked());
  QDateTime when(QDate(2026, 12, 14), QTime(9, 0, 0));
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    program.seams().clock = when.addSecs(60 * n);
    for (const QString& name : QDir(target).entryList(QDir::Files)) QFile::remove(target + name);
    clickRun();
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("b.mkv")));
  }
  EXPECT_EQ(program.seams().count(QStringLiteral("messageBox")), 0) << program.boxTitles().join(u'|').toStdString();
  const QStringList logs = QDir(program.folder()).entryList({QStringLiteral("Ostrevin_Process*.log")}, QDir::Files);
  EXPECT_EQ(logs, QStringList{QStringLiteral("Ostrevin_Process.log")});
  const QString log = QString::fromUtf8(program.read(QStringLiteral("Ostrevin_Process.log")));
  QStringList headers;
  for (const QString& line : log.split(QStringLiteral("\r\n")))
    if (line.startsWith(QStringLiteral("This entry generated on - ")))
      headers << line.mid(26).section(QStringLiteral(" local time"), 0, 0);
  QStringList expected;
  for (int n = 10; n >= 1; --n)
    expected << QLocale::c().toString(when.addSecs(60 * n), QStringLiteral("MMM/dd/yyyy hh:mm:ss AP"));
  EXPECT_EQ(headers, expected);
  EXPECT_EQ(log.count(QStringLiteral("        -- Video files processed: 2\r\n")), 10);
  EXPECT_EQ(QDir(Home_Trash_Folder() + QStringLiteral("/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// The three run options count only when their box is enabled and ticked.
TEST_F(RunButton, RunOptionsAreTakenFromEnabledTickedBoxes) {
  struct Box {
    forms::CheckBox* box;
    bool* flag;
  };
  FoundationState& s = foundation();
  const Box boxes[] = {{f().chk_StripOrigAudioTitle, &s.g_StripOrigAudioTitle},
                       {f().chk_StripOrigSubsTitle, &s.g_StripOrigSubsTitle},
                       {f().chk_AddAttachments, &s.g_AddAttachments}};
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.box->name().toStdString());
    for (const auto& [enabled, value, expected] :
         {std::tuple{true, 1, true}, std::tuple{false, 1, false}, std::tuple{true, 0, false},
          std::tuple{true, 2, false}}) {
      b.box->setEnabled(enabled);
      b.box->setValue(value);
      *b.flag = !expected;
      clickRun();
      EXPECT_EQ(*b.flag, expected) << enabled << " " << value;
    }
  }
}

// Before a split run the minutes box is settled: only a whole number from 10
// to 999 goes on. (The box's own filter refuses "1000" and "4x": the last text
// it accepted, "999", stays.)
TEST_F(RunButton, TheSplitMinutesAreSettledBeforeASplitRun) {
  f().chk_SplitVideos->setValue(1);
  const QList<QPair<QString, QString>> cases = {
      {QString(), QStringLiteral("30")},        {QStringLiteral("-"), QStringLiteral("30")},
      {QStringLiteral("-5"), QStringLiteral("30")}, {QStringLiteral("--"), QStringLiteral("30")},
      {QStringLiteral("0"), QStringLiteral("30")},  {QStringLiteral("9"), QStringLiteral("30")},
      {QStringLiteral("10"), QStringLiteral("10")}, {QStringLiteral("045"), QStringLiteral("45")},
      {QStringLiteral("999"), QStringLiteral("999")}, {QStringLiteral("1000"), QStringLiteral("999")},
      {QStringLiteral("4x"), QStringLiteral("999")}};
  for (const auto& [typed, settled] : cases) {
    SCOPED_TRACE(typed.toStdString());
    f().txt_SplitVideosValue->setText(typed);
    foundation().g_SplitMinutes = QStringLiteral("50");
    clickRun();
    EXPECT_EQ(foundation().g_SplitMinutes, settled);
    EXPECT_EQ(f().txt_SplitVideosValue->text(), settled);
  }
  // Without the split option the box is left as it is.
  f().chk_SplitVideos->setValue(0);
  f().txt_SplitVideosValue->setText(QStringLiteral("-"));
  clickRun();
  EXPECT_EQ(f().txt_SplitVideosValue->text(), QStringLiteral("-"));
}

// The Run handler asks ffprobe for its version before the window is locked,
// when neither the Halt button nor Esc is there and a close request is
// refused: an ffprobe that never answers is stopped after the time limit, and
// the run goes on.
TEST_F(RunButton, AnFfprobeThatNeverAnswersItsVersionHoldsNothingUp) {
  wholeFormTop = f().fram_WholeForm->top();
  const QString pidFile = program.file(QStringLiteral("ffprobe.pid"));
  test::FakeToolSpec spec;
  spec.pidFile = pidFile;
  spec.extraShell = QStringLiteral("[ \"$1\" = -version ] && exec /bin/sleep 600\nexec /usr/bin/ffprobe \"$@\"");
  ASSERT_TRUE(test::FakeTools::write(program.file(QStringLiteral("ffprobe")), spec));
  engine().versionProbeLimitMs = 300;
  // Should the handler wait on it for ever, the test ends it after a long
  // while and fails instead of hanging.
  bool stuck = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &program.window(), [&stuck] {
    stuck = true;
    foundation().g_Halt = true;
  });
  guard.start(30000);
  clickRun();
  guard.stop();
  EXPECT_FALSE(stuck) << "the Run handler waited for the ffprobe that never answers";
  EXPECT_TRUE(ran());
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("a.mkv")));
  expectIdle();
  // The stopped ffprobe is gone.
  bool ok = false;
  const pid_t pid = program.read(QStringLiteral("ffprobe.pid")).trimmed().toInt(&ok);
  ASSERT_TRUE(ok);
  EXPECT_NE(::kill(pid, 0), 0);
  EXPECT_EQ(errno, ESRCH);
}

// An ffprobe that does not answer its version question and that the Run
// handler's tool check cannot end (it ignores the request to stop, and here
// the kill does not take): the note on it that the check leaves stands in the
// run's log entry, whether the run goes on or stops before it starts.
TEST_F(RunButton, TheToolChecksNoteOnAToolItCouldNotEndStandsInTheRunsLog) {
  const struct {
    const char* name;
    bool withVideos;
    const char* entryLine;  // a line the entry holds besides the note, if any
  } cases[] = {
      {"the run goes on", true, nullptr},
      {"no video files", false, "-- NO VIDEO FILES FOUND!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(program.file(QStringLiteral("Ostrevin_Process.log")));
    QFile::remove(videos + QStringLiteral("a.mkv"));
    QFile::remove(videos + QStringLiteral("b.mp4"));
    QFile::remove(videos + QStringLiteral("Alpha.mkv"));
    QFile::remove(target + QStringLiteral("Alpha.mkv"));
    if (c.withVideos) {
      ASSERT_TRUE(QFile::copy(sampleVideo(QStringLiteral("a.mkv")), videos + QStringLiteral("Alpha.mkv")));
    }
    const QString pidFile = program.file(QStringLiteral("ffprobe.pid"));
    QFile::remove(pidFile);
    test::FakeToolSpec spec;
    spec.extraShell = QStringLiteral("if [ \"$1\" = -version ]; then echo $$ > '%1'; trap '' TERM; exec /bin/sleep 600; fi\n"
                                     "exec /usr/bin/ffprobe \"$@\"")
                          .arg(pidFile);
    ASSERT_TRUE(test::FakeTools::write(program.file(QStringLiteral("ffprobe")), spec));
    engine().versionProbeLimitMs = 300;
    engine().reapLimitMs = 300;
    qint64 stopped = 0;
    engine().killChild = [&stopped](Tool_Child& process) { stopped = process.processId(); };  // it does not take
    const auto cleanUp = qScopeGuard([&stopped] {
      if (stopped > 0) ::kill(static_cast<pid_t>(stopped), SIGKILL);
      engine().killChild = nullptr;
    });

    clickRun();

    ASSERT_GT(stopped, 0);
    EXPECT_EQ(program.read(QStringLiteral("ffprobe.pid")).trimmed().toLongLong(), stopped);
    EXPECT_EQ(QFile::exists(target + QStringLiteral("Alpha.mkv")), c.withVideos);
    const QString entry = QString::fromUtf8(program.read(QStringLiteral("Ostrevin_Process.log")));
    if (c.entryLine) {
      EXPECT_TRUE(entry.contains(QString::fromLatin1(c.entryLine))) << entry.toStdString();
    }
    EXPECT_TRUE(entry.contains(QStringLiteral("-- Stopped program NOT ENDED, it was still running 0.3 s after it was "
                                              "killed and is left to end by itself (process %1) - \"%2\"")
                                   .arg(stopped)
                                   .arg(program.file(QStringLiteral("ffprobe")))))
        << entry.toStdString();
    EXPECT_TRUE(engine().g_DeletionNotes.isEmpty());
  }
}

// A halt that comes in while mkvmerge identifies a video's tracks (before its
// merge or split run): no mkvmerge run starts after it, and the run ends as
// halted.
TEST_F(RunButton, AHaltWhileTheTracksAreIdentifiedStartsNoMkvmergeRun) {
  wholeFormTop = f().fram_WholeForm->top();
  const QString identifying = program.file(QStringLiteral("identifying"));
  const QString runs = program.file(QStringLiteral("runs"));
  test::FakeToolSpec spec;
  spec.extraShell = QStringLiteral("case \"$*\" in *--identify*) : > '%1'; exec /bin/sleep 600;; esac\n"
                                   "printf '%s\\n' \"$@\" >> '%2'")
                        .arg(identifying, runs);
  ASSERT_TRUE(QDir().mkpath(program.file(QStringLiteral("fake"))));
  ASSERT_TRUE(test::FakeTools::write(program.file(QStringLiteral("fake/mkvmerge")), spec));
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split run" : "merge run");
    QFile::remove(identifying);
    foundation().g_SystemMkvmergePath = program.file(QStringLiteral("fake/mkvmerge"));
    f().chk_SplitVideos->setValue(split ? 1 : 0);
    // The Halt button is clicked once the identification has begun.
    bool halted = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &program.window(), [&] {
      if (halted || !QFile::exists(identifying)) return;
      halted = true;
      QTest::mouseClick(program.widget(f().btn_Halt), Qt::LeftButton);
    });
    watch.start(0);
    clickRun();
    watch.stop();
    ASSERT_TRUE(halted);
    EXPECT_FALSE(QFile::exists(runs)) << "mkvmerge ran after the halt: " << program.read(QStringLiteral("runs")).constData();
    EXPECT_EQ(f().lbl_ProgressFinished->caption(), QStringLiteral("INTERRUPTED"));
    EXPECT_TRUE(program.read(QStringLiteral("Ostrevin_Process.log")).contains("*** Process halted before finishing!"));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("a.mkv")));
    expectIdle();
  }
}

// mkvmerge answers the checks and identifies the tracks, but the merge run
// itself cannot start: the batch ends with its box, and the bar says it did
// not finish.
TEST_F(RunButton, ABatchEndedByAMkvmergeThatCannotStartIsNotFinished) {
  wholeFormTop = f().fram_WholeForm->top();
  test::FakeToolSpec spec;
  spec.extraShell = QStringLiteral("case \"$*\" in *--identify*|-J*) chmod -x \"$0\"; exec /usr/bin/mkvmerge \"$@\";; esac");
  ASSERT_TRUE(QDir().mkpath(program.file(QStringLiteral("fake"))));
  ASSERT_TRUE(test::FakeTools::write(program.file(QStringLiteral("fake/mkvmerge")), spec));
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split run" : "merge run");
    ASSERT_TRUE(QFile::setPermissions(program.file(QStringLiteral("fake/mkvmerge")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    foundation().g_SystemMkvmergePath = program.file(QStringLiteral("fake/mkvmerge"));
    f().chk_SplitVideos->setValue(split ? 1 : 0);
    const int boxesBefore = program.seams().count(QStringLiteral("messageBox"));
    clickRun();
    EXPECT_EQ(program.seams().count(QStringLiteral("messageBox")), boxesBefore + 1);  // only the failed start's
    EXPECT_EQ(f().lbl_ProgressFinished->caption(), QStringLiteral("INTERRUPTED"));
    const QList<test::SeamCall> boxes = program.seams().callsOf(QStringLiteral("messageBox"));
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last().title, QStringLiteral("Failed to create a process."));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("a.mkv")));
    expectIdle();
  }
}

// The target folder gone between two videos (its drive unplugged): the
// later video is named in the log as not processed because the folder is
// gone, no box is shown, and the walk runs to its end: the bar says
// FINISHED and the failure picture is in view, as after any run that left a
// video unprocessed (not INTERRUPTED, as after a mkvmerge that cannot start).
TEST_F(RunButton, ATargetGoneBetweenTwoVideosNamesTheLaterOneAndTheRunFinishes) {
  wholeFormTop = f().fram_WholeForm->top();
  const QString unplugged = program.file(QStringLiteral("unplugged"));
  const auto windowTitle = engine().hooks.Set_Title;
  const auto restore = qScopeGuard([windowTitle] { engine().hooks.Set_Title = windowTitle; });
  engine().hooks.Set_Title = [&](const QString& text) {
    if (text == QStringLiteral("b.mp4") && QFileInfo::exists(target)) QDir().rename(target, unplugged);
    if (windowTitle) windowTitle(text);
  };
  const int boxesBefore = program.seams().count(QStringLiteral("messageBox"));
  clickRun();
  EXPECT_EQ(program.seams().count(QStringLiteral("messageBox")), boxesBefore);
  EXPECT_EQ(f().lbl_ProgressFinished->caption(), QStringLiteral("FINISHED"));
  EXPECT_TRUE(f().pic_ProcessFailed->visible());
  EXPECT_TRUE(QFile::exists(unplugged + QStringLiteral("/a.mkv"))) << "a.mkv was made before the folder went";
  const QString log = QString::fromUtf8(program.read(QStringLiteral("Ostrevin_Process.log")));
  EXPECT_TRUE(log.contains(QStringLiteral("-- Video file NOT PROCESSED, the target folder \"") + target +
                           QStringLiteral("\" is gone - \"") + videos + QStringLiteral("b.mp4\"")))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("        -- Video files processed: 1\r\n"
                                          "        -- Video files NOT processed: 1\r\n")))
      << log.toStdString();
  expectIdle();
}

// The failure picture shows the run just made: after a run that left a video
// unprocessed it is in view; a run that then walks no video (halted in the
// last event pump before its walk, or stopped early for want of its target
// folder) leaves no failure picture of the earlier one.
TEST_F(RunButton, ARunThatWalksNoVideoLeavesNoFailurePictureOfAnEarlierRun) {
  wholeFormTop = f().fram_WholeForm->top();
  using Point = MainWindowState::RunPoint;
  const struct {
    const char* name;
    std::function<void()> arrange;
    bool halted;
  } ways[] = {
      {"Halt in the last event pump before the walk",
       [this] {
         mainwin().runHandlerPoint = [this](Point point) {
           if (point != Point::BeforeBusy) return;
           QTimer::singleShot(0, &program.window(),
                              [this] { QTest::mouseClick(program.widget(f().btn_Halt), Qt::LeftButton); });
         };
       },
       true},
      {"Esc while the Halt button shows, before the run is busy",
       [this] {
         mainwin().runHandlerPoint = [this](Point point) {
           if (point != Point::BeforeBusy) return;
           QTimer::singleShot(0, &program.window(), [this] {
             EXPECT_TRUE(program.widget(f().btn_Halt)->isVisible());
             QTest::keyClick(program.widget(f().btn_Halt), Qt::Key_Escape);
           });
         };
       },
       true},
      {"the target folder gone", [this] { QDir(target).removeRecursively(); }, false},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    QDir().mkpath(target);
    // An earlier run left a video unprocessed (its probe failed): the picture is shown.
    ASSERT_TRUE(program.write(QStringLiteral("videos/c.mp4"), {QStringLiteral("not a video")}));
    clickRun();
    ASSERT_TRUE(f().pic_ProcessFailed->visible());
    ASSERT_TRUE(program.widget(f().pic_ProcessFailed)->isVisible());
    ASSERT_TRUE(QFile::remove(videos + QStringLiteral("c.mp4")));
    for (const QString& name : QDir(target).entryList(QDir::Files)) QFile::remove(target + name);

    w.arrange();
    clickRun();
    mainwin().runHandlerPoint = nullptr;
    EXPECT_FALSE(f().pic_ProcessFailed->visible());
    EXPECT_FALSE(program.widget(f().pic_ProcessFailed)->isVisible());
    // The run's own entry, the newest of the log.
    QByteArray log = program.read(QStringLiteral("Ostrevin_Process.log"));
    const qsizetype next = log.indexOf("This entry generated on", 1);
    if (next > 0) log.truncate(next);
    EXPECT_EQ(log.contains("*** Process halted before finishing!"), w.halted) << log.constData();
    EXPECT_FALSE(log.contains("NOT PROCESSED")) << log.constData();
    EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty()) << "no video was walked";
    expectIdle();
  }
}

// A run in a folder that holds no video after a run of 8: the box says
// "NO VIDEO FILES FOUND!" where it can be read, beside the path (which ends
// short of it), and nothing of the earlier run stays: not its counts in the
// frames' captions, its end state or its last title. Once the folder holds a
// video again, the fault goes and the path has its whole width back.
TEST_F(RunButton, ARunThatFindsNoVideoSaysSoReadablyAndShowsNothingOfTheRunBefore) {
  for (int i = 1; i <= 6; ++i)
    ASSERT_TRUE(QFile::copy(sampleVideo(QStringLiteral("a.mkv")), videos + QStringLiteral("v%1.mkv").arg(i)));
  clickRun();
  ASSERT_EQ(QDir(target).entryList(QDir::Files).size(), 8);
  QCoreApplication::processEvents();
  const MainWindowState& m = mainwin();
  ASSERT_TRUE(m.g_VideosPathLabel->caption().contains(QStringLiteral("8 Files Found")));
  ASSERT_TRUE(m.g_TargetPathLabel->caption().contains(QStringLiteral("8 Files Done")));
  ASSERT_EQ(f().lbl_ProgressFinished->caption(), QStringLiteral("FINISHED"));
  ASSERT_FALSE(f().ulbl_Title1->caption().isEmpty());
  const int fullPath = f().ulbl_VideosPath->width();

  for (const QString& name : QDir(videos).entryList(QDir::Files))
    ASSERT_TRUE(QFile::rename(videos + name, videos + name + QStringLiteral(".txt")));
  clickRun();
  QCoreApplication::processEvents();
  EXPECT_EQ(f().lbl_VideoPathFault->caption(), QStringLiteral("NO VIDEO FILES FOUND!"));
  EXPECT_EQ(f().ulbl_VideosPath->caption(), videos);
  // Readable: the fault and the path do not overlap, on the model and on the
  // screen, and each shows whole.
  auto* fault = qobject_cast<QLabel*>(program.widget(f().lbl_VideoPathFault));
  auto* pathWidget = program.widget(f().ulbl_VideosPath);
  ASSERT_NE(fault, nullptr);
  EXPECT_TRUE(fault->isVisible());
  EXPECT_EQ(fault->text(), QStringLiteral("NO VIDEO FILES FOUND!"));
  EXPECT_FALSE(fault->geometry().intersects(pathWidget->geometry()))
      << "fault " << fault->geometry().x() << "+" << fault->geometry().width() << ", path " << pathWidget->geometry().x()
      << "+" << pathWidget->geometry().width();
  EXPECT_GE(fault->width(), fault->fontMetrics().horizontalAdvance(fault->text()));
  EXPECT_LE(fault->geometry().right(), program.widget(f().pic_SourceMRU)->geometry().left());
  EXPECT_GE(pathWidget->width(), pathWidget->fontMetrics().horizontalAdvance(videos) / 2) << "the path keeps room to be read";
  QDir().mkpath(QStringLiteral(OSTREVIN_ARTIFACT_DIR));
  program.window().grab().save(QStringLiteral(OSTREVIN_ARTIFACT_DIR "/no_video_files_found.png"));
  // Nothing of the run before.
  EXPECT_EQ(m.g_VideosPathLabel->caption(), QStringLiteral(" Video Files Path (drag 'n drop)"));
  EXPECT_EQ(m.g_TargetPathLabel->caption(), QStringLiteral(" Target Path (drag 'n drop)"));
  EXPECT_FALSE(f().lbl_ProgressFinished->visible());
  EXPECT_FALSE(program.widget(f().lbl_ProgressFinished)->isVisible());
  EXPECT_EQ(f().ulbl_Title1->caption(), QString());
  EXPECT_FALSE(f().pic_ProcessFailed->visible());

  // A video again: the next run clears the fault, and the path is whole.
  ASSERT_TRUE(QFile::copy(sampleVideo(QStringLiteral("b.mp4")), videos + QStringLiteral("w.mp4")));
  clickRun();
  EXPECT_EQ(f().lbl_VideoPathFault->caption(), QString());
  EXPECT_EQ(f().ulbl_VideosPath->width(), fullPath);
}

TEST_F(RunButton, TheHaltButtonAsksTheRunToStop) {
  f().btn_Halt->setVisible(true);
  QApplication::processEvents();
  // Any button will do.
  QTest::mouseClick(program.widget(f().btn_Halt), Qt::RightButton);
  EXPECT_TRUE(foundation().g_Halt);
  EXPECT_EQ(f().btn_Halt->caption(), QStringLiteral("HALTING"));
  EXPECT_FALSE(f().btn_Halt->enabled());
}

TEST_F(RunButton, TheViewerButtonOpensTheViewer) {
  f().btn_ViewVidInfo->setEnabled(true);
  QApplication::processEvents();
  QTest::mouseClick(program.widget(f().btn_ViewVidInfo), Qt::LeftButton);
  const QVector<test::SeamCall> shown = program.seams().callsOf(QStringLiteral("showModal"));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].title, QStringLiteral("frm_ViewVFI"));
  // The handler hands the focus to the hidden button; the keys stay on the
  // button clicked, and the window's focus comes back to it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return f().activeControl() == f().btn_ViewVidInfo; }, 20000));
  EXPECT_EQ(QApplication::focusWidget(), program.widget(f().btn_ViewVidInfo));
}

// A click on the disabled viewer button reaches the picture around it.
TEST_F(RunButton, TheDisabledViewerButtonsPictureSaysWhy) {
  // Clicked where the window shows it, as a user does.
  QWidget* button = program.widget(f().btn_ViewVidInfo);
  QTest::mouseClick(program.window().windowHandle(), Qt::LeftButton, {},
                    button->mapTo(&program.window(), button->rect().center()));
  EXPECT_EQ(program.boxTitles(), QStringList{QStringLiteral("The 'local' mkvmerge copy was not found!")});
  EXPECT_EQ(program.seams().count(QStringLiteral("showModal")), 0);
  // A picture takes no focus from the mouse: the keys stay where they were.
  EXPECT_TRUE(QTest::qWaitFor([&] { return f().activeControl() == f().chk_AddAudio; }, 20000));
  EXPECT_EQ(QApplication::focusWidget(), program.widget(f().chk_AddAudio));
}

// While a run holds the window, a click where the viewer's button is shows nothing.
TEST_F(RunButton, TheViewerPictureIsQuietDuringARun) {
  mainwindow::Lock_UI_For_Run();
  QApplication::processEvents();
  QWidget* button = program.widget(f().btn_ViewVidInfo);
  QTest::mouseClick(program.window().windowHandle(), Qt::LeftButton, {},
                    button->mapTo(&program.window(), button->rect().center()));
  EXPECT_TRUE(program.seams().calls.isEmpty()) << program.boxTitles().join(u'|').toStdString();
  mainwindow::Unlock_UI_After_Run();
}

// A menu item chosen right after a click on Run, with the mouse or the keys:
// as the click is delivered (before the Run handler begins), or while the
// handler checks the tools (its first steps let events run). The window is
// locked from the click on: no menu opens, the dialog the item would open
// stays shut, and the run goes on to its normal end.
TEST_F(RunButton, AMenuChosenRightAfterTheRunClickOpensNothing) {
  wholeFormTop = f().fram_WholeForm->top();
  QMenuBar* bar = program.window().menuBar();
  QAction* settings = program.window().binder().actionFor(f().mnu_Settings);
  QAction* paths = program.window().binder().actionFor(f().mnu_ExecutablePaths);
  ASSERT_TRUE(settings && settings->menu() && paths);
  QMenu* menu = settings->menu();
  // Settings, then Set Executable Paths, as a user chooses it.
  const auto byMouse = [&] {
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(settings).center());
    if (menu->isVisible())
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(paths).center());
  };
  const auto byKeys = [&] {
    QWidget* focus = program.window().focusWidget();
    QTest::keyClick(focus ? focus : &program.window(), Qt::Key_S, Qt::AltModifier);
    if (!menu->isVisible()) return;
    for (int i = 0; i < 40 && menu->activeAction() != paths; ++i) QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  };
  const struct {
    const char* what;
    std::function<void()> choose;
    bool whileChecking;
  } cases[] = {
      {"the mouse, as the click is delivered", byMouse, false},
      {"the keys, as the click is delivered", byKeys, false},
      {"the mouse, while the tools are checked", byMouse, true},
      {"the keys, while the tools are checked", byKeys, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& name : {QStringLiteral("a.mkv"), QStringLiteral("b.mkv")}) QFile::remove(target + name);
    ASSERT_TRUE(program.write(QStringLiteral("OSTRN_Interim.log"), {QStringLiteral("left over")}));
    program.seams().calls.clear();
    f().lbl_ProgressFinished->setCaption(QString());
    // The user works in the main window (a menu closed before leaves another
    // window marked active on this platform).
    QApplication::setActiveWindow(&program.window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program.window()));
    bool chosen = false;
    mainwin().runHandlerPoint = [&](MainWindowState::RunPoint point) {
      if (!c.whileChecking || chosen || point != MainWindowState::RunPoint::Begun) return;
      chosen = true;
      c.choose();
    };
    QTest::mouseClick(program.widget(f().btn_RunOstrevin), Qt::LeftButton);
    if (!c.whileChecking) {
      chosen = true;
      c.choose();
    }
    QCoreApplication::processEvents();
    mainwin().runHandlerPoint = nullptr;
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(program.seams().calls.isEmpty()) << program.seams().calls.front().title.toStdString();
    EXPECT_TRUE(ran());
    EXPECT_EQ(f().lbl_ProgressFinished->caption(), QStringLiteral("FINISHED"));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("a.mkv")));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("b.mkv")));
    expectIdle();
    if (menu->isVisible()) menu->close();
  }
}

// A box that a run shows (ffprobe told nothing of the first video), closed
// with Esc: the key's press is the box's, and its release, which reaches the
// main window once the box has gone, halts nothing. The run goes on to the
// next video and finishes.
TEST_F(RunButton, AnEscThatClosesABoxDuringARunHaltsNothing) {
  wholeFormTop = f().fram_WholeForm->top();
  // The program folder's ffprobe, which the Run handler finds first: nothing
  // for the first video, the real one for everything else.
  const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
  ASSERT_FALSE(ffprobe.isEmpty());
  test::FakeToolSpec silent;
  silent.extraShell = QStringLiteral("case \"$*\" in *a.mkv*) exit 0;; esac\nexec '%1' \"$@\"").arg(ffprobe);
  ASSERT_TRUE(test::FakeTools::write(program.file(QStringLiteral("ffprobe")), silent));
  // The boxes shown as the program shows them, as real windows.
  struct RealBoxes : test::FakeSeams {
    int messageBox(const QString& prompt, int style, const QString& title) override {
      calls.push_back({QStringLiteral("messageBox"), title, prompt, style});
      return platform::qtSeams().messageBox(prompt, style, title);
    }
  } boxes;
  platform::Seams* const previous = platform::setSeams(&boxes);
  const auto restore = qScopeGuard([previous] { platform::setSeams(previous); });
  bool escaped = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &program.window(), [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (escaped || !box || !box->isVisible()) return;
    escaped = true;
    QWidget* inBox = box->focusWidget() ? box->focusWidget() : box;
    QTest::keyPress(inBox, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible()) << "Esc closed the box";
    // The key is let go where the keyboard is once the box has gone: the
    // main window, whose focus the Halt button holds during the run.
    QWidget* inMain = program.window().focusWidget();
    EXPECT_EQ(inMain, program.widget(f().btn_Halt));
    QTest::keyRelease(inMain ? inMain : &program.window(), Qt::Key_Escape);
  });
  watch.start(5);
  QTest::mouseClick(program.widget(f().btn_RunOstrevin), Qt::LeftButton);
  QCoreApplication::processEvents();
  watch.stop();
  ASSERT_TRUE(escaped) << "the run showed a box";
  EXPECT_EQ(boxes.count(QStringLiteral("messageBox")), 1);
  EXPECT_FALSE(foundation().g_Halt);
  EXPECT_EQ(f().lbl_ProgressFinished->caption(), QStringLiteral("FINISHED"));
  EXPECT_FALSE(QFile::exists(target + QStringLiteral("a.mkv")));
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("b.mkv"))) << "the run went on to the next video";
  EXPECT_TRUE(ran());
  expectIdle();
}

struct PictureCase {
  const char* name;
  bool found, probed, ok;
  QStringList boxes;
};

class ViewerPicture : public RunButton, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(ViewerPicture, TellsWhyOnlyWhatIsKnown) {
  const PictureCase& c = GetParam();
  FoundationState& s = foundation();
  s.g_LocalMkvmergeFound = c.found;
  s.g_LocalMkvmergeProbed = c.probed;
  s.g_LocalMkvmergeOK = c.ok;
  f().pic_ViewVidInfo->doClick();
  EXPECT_EQ(program.boxTitles(), c.boxes);
  EXPECT_EQ(f().activeControl(), f().btn_NOP);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ViewerPicture,
    ::testing::Values(
        PictureCase{"NoLocalCopy", false, false, false, {QStringLiteral("The 'local' mkvmerge copy was not found!")}},
        PictureCase{"AcceptedNeverProbed", true, false, false, {}},
        PictureCase{"ProbeFailed", true, true, false,
                    {QStringLiteral("There is an incompatibility with mkvmerge and your System OS.")}},
        PictureCase{"ProbeFine", true, true, true, {}}),
    [](const ::testing::TestParamInfo<PictureCase>& p) { return std::string(p.param.name); });

// The failure picture can only be clicked while it shows; a flash then does
// nothing more (it flashes once per video), and no other window opens.
TEST_F(RunButton, AClickOnTheShownFailurePictureOpensNothing) {
  f().pic_ProcessFailed->setVisible(true);
  QApplication::processEvents();
  QTest::mouseClick(program.widget(f().img_ProcessFailed), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(f().pic_ProcessFailed->visible());
  EXPECT_FALSE(foundation().g_FailIndicatorShown);
  EXPECT_EQ(f().img_ProcessFailed->left(), 0);
  EXPECT_TRUE(program.seams().calls.isEmpty());
}

}  // namespace
