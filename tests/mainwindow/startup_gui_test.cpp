// The program started from a program folder of the test's own, with the real
// window on the offscreen platform: what the load step sets up (also the eye
// beside the View Log menu item), the first run (settings file written, window
// centred), a later start (the stored place), the tools found at start, and
// the window's fixed size once it is ready.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <functional>
#include <ostream>
#include <signal.h>

#include "engine/shared_state.h"
#include "foundation/system_facts.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/startup_layout.h"
#include "resources/images.h"
#include "foundation/twips.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/fake_tools.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;
using ostrevin::test::StartedProgram;

namespace {

// The headless desktop: 1920 × 1080 pixels.
constexpr int kScreenWidthTwips = 1920 * 15;
constexpr int kScreenHeightTwips = 1080 * 15;

int centred(int screen, int window) { return roundHalfEven((screen - window) / 2.0); }
// A place as the shown window takes it: the model follows the window, which
// lies on whole pixels.
int onPixels(int twips) { return platform::pixelsToTwips(platform::twipsToPixels(twips)); }

// The value of a key in the settings file's text ("" when missing).
QString iniValue(const QByteArray& text, const QString& section, const QString& key) {
  QString current;
  for (QString line : QString::fromUtf8(text).split(QStringLiteral("\r\n"))) {
    if (line.startsWith(QLatin1Char('['))) current = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
    else if (current == section && line.section(QLatin1Char('='), 0, 0).trimmed() == key)
      return line.section(QLatin1Char('='), 1);
  }
  return {};
}

TEST(Startup, FirstRunWritesTheSettingsFileAndCentresTheWindow) {
  StartedProgram program;
  ASSERT_FALSE(QFile::exists(program.file(QStringLiteral("Ostrevin.ini"))));
  mainwindow::Form_Load(program.folder());
  // The load step wrote a complete file before reading it, with the first
  // placement: centred across, a third of the way down.
  const QByteArray written = program.read(QStringLiteral("Ostrevin.ini"));
  ASSERT_FALSE(written.isEmpty());
  EXPECT_EQ(iniValue(written, QStringLiteral("MainWindow"), QStringLiteral("Left")),
            QString::number(centred(kScreenWidthTwips, 800 * 15)));
  EXPECT_EQ(iniValue(written, QStringLiteral("MainWindow"), QStringLiteral("Top")),
            QString::number(roundHalfEven((kScreenHeightTwips - 545 * 15) / 3.0)));
  EXPECT_EQ(iniValue(written, QStringLiteral("Paths"), QStringLiteral("Last Videos Path")), QString());
  EXPECT_TRUE(foundation().g_IniMissing);
  EXPECT_FALSE(foundation().g_FormReady);

  program.start();  // (the load step again is harmless: the file now exists)
  ASSERT_FALSE(HasFailure());
}

class FirstStart : public ::testing::Test {
 protected:
  StartedProgram program;
};

TEST_F(FirstStart, TheActivationCentresTheWindowAndMarksItReady) {
  program.start();
  const forms::StartformModel& f = program.model();
  const MainWindowState& m = mainwin();
  EXPECT_TRUE(foundation().g_FormReady);
  EXPECT_FALSE(foundation().g_IniMissing);
  EXPECT_EQ(f.width(), m.g_FormWidth);
  EXPECT_EQ(f.height(), m.g_FormHeight);
  EXPECT_EQ(f.left(), onPixels(centred(kScreenWidthTwips, m.g_FormWidth)));
  EXPECT_EQ(f.top(), onPixels(centred(kScreenHeightTwips, m.g_FormHeight)));
  // The window is where and as large as the model says.
  EXPECT_EQ(program.window().geometry().topLeft(),
            QPoint(platform::twipsToPixels(f.left()), platform::twipsToPixels(f.top())));
  EXPECT_EQ(program.window().size(),
            QSize(platform::twipsToPixels(m.g_FormWidth), platform::twipsToPixels(m.g_FormHeight)));
  // The Run button's right edge lines up with the Subtitles frame's.
  EXPECT_EQ(f.btn_RunOstrevin->left() + f.btn_RunOstrevin->width(), f.fram_Subs->left() + f.fram_Subs->width());
}

TEST_F(FirstStart, TheLoadStepSetsTheWindowUp) {
  program.start();
  const forms::Forms& w = forms::windows();
  const forms::StartformModel& f = w.Startform;
  const FoundationState& s = foundation();
  EXPECT_EQ(f.caption(), QStringLiteral("Ostrevin ver 2.5.5                Runs a batch of files through MKVmerge"));
  EXPECT_EQ(s.g_ProgramVersionText, QStringLiteral("Ostrevin ver 2.5.5"));
  EXPECT_EQ(s.g_AppFolder, program.folder());
  EXPECT_EQ(s.g_IniPath, program.folder() + QStringLiteral("Ostrevin.ini"));
  EXPECT_EQ(mainwin().g_HelpFile, program.folder() + QStringLiteral("Ostrevin 2.5.5 Help.chm"));
  EXPECT_TRUE(s.g_SaveOnExit);
  EXPECT_TRUE(s.g_LanguagesLoaded);
  EXPECT_EQ(s.g_OSBitness, 64);

  // The two dialogs' choice lists, in index order, "NONE" first.
  EXPECT_EQ(w.frm_VideoFrameRate.cbo_FrameRate->list(), mainwindow::Frame_Rate_List());
  EXPECT_EQ(w.frm_VideoFrameRate.cbo_FrameRate->listCount(), 14);
  EXPECT_EQ(w.frm_VideoFrameRate.cbo_FrameRate->item(13), QStringLiteral("60000/1001p"));
  EXPECT_EQ(w.frm_VideoFormatOptions.cbo_AspectRatio->list(), mainwindow::Aspect_Ratio_List());
  EXPECT_EQ(w.frm_VideoFormatOptions.cbo_AspectRatio->item(8), QStringLiteral("2.40"));
  EXPECT_EQ(mainwin().g_FrameRateList.size(), 14);
  EXPECT_EQ(mainwin().g_AspectRatioList.size(), 9);

  EXPECT_TRUE(w.frm_Attachments.lbl_AttachmentsNotes->caption().startsWith(
      QStringLiteral("This program allows adding fonts and images (jpg, png) as attachments. Place all the desired "
                     "files in a folder")));
  EXPECT_TRUE(w.frm_Attachments.lbl_AttachmentsNotes->caption().contains(
      QStringLiteral("video file that is processed.\r\nConsult the Help File for information on the use")));
  EXPECT_EQ(f.mnu_OSVersion->caption(), QStringLiteral("OS Version - ") + Get_OS_Version());
  EXPECT_EQ(f.lbl_ChapsFormat->caption(), QStringLiteral("HH:MM:SS.ff"));
  for (const forms::MenuItem* popup : f.popupMenus()) EXPECT_FALSE(popup->visible()) << popup->name().toStdString();
  EXPECT_EQ(f.txt_VideosPath->left(), -10000);
  EXPECT_FALSE(f.btn_Halt->visible());
  EXPECT_FALSE(f.pic_ProcessFailed->visible());
  EXPECT_EQ(f.ulbl_Title1->caption(), QString());

  // The tools of this system: ffprobe and mkvmerge from PATH, no local copy.
  EXPECT_TRUE(s.g_FFProbePath.endsWith(QStringLiteral("/ffprobe")));
  EXPECT_TRUE(s.g_SystemMkvmergePath.endsWith(QStringLiteral("/mkvmerge")));
  EXPECT_TRUE(s.g_SystemMkvmergeVersion.startsWith(QStringLiteral("mkvmerge v")));
  EXPECT_FALSE(s.g_LocalMkvmergeFound);
  EXPECT_FALSE(f.btn_ViewVidInfo->enabled());
  EXPECT_TRUE(program.seams().callsOf(QStringLiteral("messageBox")).isEmpty()) << program.boxTitles().join(u'|').toStdString();

  // The widgets show it.
  EXPECT_EQ(program.window().windowTitle(), f.caption());
  EXPECT_TRUE(program.window().menuBar()->isVisible());
  EXPECT_TRUE(program.widget(f.btn_RunOstrevin)->isVisible());
  EXPECT_FALSE(program.widget(f.btn_Halt)->isVisible());
}

// The View Log item, first of the menu bar's second menu, shows the eye the
// window keeps in pic_Eye beside its caption; no other item shows a picture.
TEST_F(FirstStart, TheViewLogItemShowsTheEye) {
  program.start();
  forms::StartformModel& f = program.model();
  const QImage eye = QImage(kEyeImage).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(eye.isNull());
  EXPECT_EQ(f.pic_Eye->picture(), kEyeImage);
  EXPECT_EQ(f.mnu_ViewLog->picture(), f.pic_Eye->picture());

  QMenuBar* bar = program.window().menuBar();
  const QList<QAction*> menus = bar->actions();
  ASSERT_GE(menus.size(), 2);
  ASSERT_NE(menus[1]->menu(), nullptr);
  const QList<QAction*> items = menus[1]->menu()->actions();
  ASSERT_FALSE(items.isEmpty());
  QAction* viewLog = items.first();
  EXPECT_EQ(viewLog->objectName(), QStringLiteral("mnu_ViewLog"));
  ASSERT_FALSE(viewLog->icon().isNull());
  EXPECT_EQ(viewLog->icon().pixmap(eye.size()).toImage().convertToFormat(QImage::Format_ARGB32), eye);
  for (const QAction* other : bar->findChildren<QAction*>()) {
    if (other != viewLog) {
      EXPECT_TRUE(other->icon().isNull()) << other->objectName().toStdString();
    }
  }

  // The action follows the item's picture.
  f.mnu_ViewLog->setPicture(QString());
  EXPECT_TRUE(viewLog->icon().isNull());
  f.mnu_ViewLog->setPicture(f.pic_Eye->picture());
  EXPECT_FALSE(viewLog->icon().isNull());
}

TEST(Startup, ALaterStartUsesTheStoredPlace) {
  StartedProgram program;
  ASSERT_TRUE(program.write(QStringLiteral("Ostrevin.ini"),
                            {QStringLiteral("[MainWindow]"), QStringLiteral("Save Settings on Exit=True"),
                             QStringLiteral("Left=3000"), QStringLiteral("Top=1500")}));
  program.start();
  const forms::StartformModel& f = program.model();
  EXPECT_TRUE(foundation().g_FormReady);
  EXPECT_EQ(f.left(), 3000);
  EXPECT_EQ(f.top(), 1500);
  EXPECT_EQ(program.window().geometry().topLeft(), QPoint(200, 100));
}

// Tools at start: what the Run and View Video File Info buttons become.
struct ToolsCase {
  const char* name;
  bool ffprobeOnPath;
  QString localAnswer;  // the program folder's mkvmerge answers this to -V ("" for none)
  bool runEnabled;
  bool viewerEnabled;
  QStringList boxes;    // titles of the boxes shown at start
};

class ToolsAtStart : public ::testing::TestWithParam<ToolsCase> {};

TEST_P(ToolsAtStart, DecideTheButtons) {
  const ToolsCase& c = GetParam();
  StartedProgram program;
  // PATH: a folder with mkvmerge and, when the case has it, ffprobe.
  const QString bin = program.file(QStringLiteral("pathbin"));
  QDir().mkpath(bin);
  ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/mkvmerge"), bin + QStringLiteral("/mkvmerge")));
  if (c.ffprobeOnPath) {
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/ffprobe"), bin + QStringLiteral("/ffprobe")));
  }
  if (!c.localAnswer.isEmpty()) {
    test::FakeToolSpec local;
    local.lines = {c.localAnswer};
    ASSERT_TRUE(test::FakeTools::write(program.file(QStringLiteral("mkvmerge")), local));
  }
  // Both folders set, so the settings leave the Run button enabled.
  QDir().mkpath(program.file(QStringLiteral("videos")));
  QDir().mkpath(program.file(QStringLiteral("target")));
  ASSERT_TRUE(program.write(QStringLiteral("Ostrevin.ini"),
                            {QStringLiteral("[Most Recently Used Sources]"),
                             QStringLiteral("MRU Sources=") + program.file(QStringLiteral("videos")),
                             QStringLiteral("[Most Recently Used Destinations]"),
                             QStringLiteral("MRU Targets=") + program.file(QStringLiteral("target"))}));
  test::ScopedEnv path("PATH", bin.toUtf8());
  program.start();
  const forms::StartformModel& f = program.model();
  ASSERT_EQ(foundation().g_VideosPath, program.file(QStringLiteral("videos")) + QLatin1Char('/'));
  EXPECT_EQ(f.btn_RunOstrevin->enabled(), c.runEnabled);
  EXPECT_EQ(f.btn_ViewVidInfo->enabled(), c.viewerEnabled);
  EXPECT_EQ(foundation().g_LocalMkvmergeFound, c.viewerEnabled);
  EXPECT_EQ(program.boxTitles(), c.boxes);
  EXPECT_EQ(program.widget(f.btn_RunOstrevin)->isEnabled(), c.runEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolsAtStart,
    ::testing::Values(
        ToolsCase{"AllThere", true, QString(), true, false, {}},
        ToolsCase{"NoFfprobe", false, QString(), false, false, {QStringLiteral("FFProbe was not found.")}},
        ToolsCase{"AcceptedLocalCopy", true, QStringLiteral("mkvmerge v19.0.0 ('Brave Captain') 64-bit"), true, true, {}},
        ToolsCase{"OtherLocalVersion", true, QStringLiteral("mkvmerge v74.0.0 ('You Oughta Know') 64-bit"), true,
                  false, {}}),
    [](const ::testing::TestParamInfo<ToolsCase>& p) { return std::string(p.param.name); });

// The load step asks the program folder's ffprobe and mkvmerge for their
// versions before there is a window: tools that never answer are stopped
// after the time limit and the window comes up (ffprobe found, the local
// copy not accepted, as for a copy that gives no answer).
TEST(ToolsThatNeverAnswer, HoldUpNeitherTheStartNorTheWindow) {
  StartedProgram program;
  const QString bin = program.file(QStringLiteral("pathbin"));
  QDir().mkpath(bin);
  ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/mkvmerge"), bin + QStringLiteral("/mkvmerge")));
  const QStringList tools{QStringLiteral("ffprobe"), QStringLiteral("mkvmerge")};
  for (const QString& tool : tools) {
    test::FakeToolSpec spec;
    spec.pidFile = program.file(tool + QStringLiteral(".pid"));
    spec.extraShell = QStringLiteral("exec /bin/sleep 600");
    ASSERT_TRUE(test::FakeTools::write(program.file(tool), spec));
  }
  test::ScopedEnv path("PATH", bin.toUtf8());
  engine().versionProbeLimitMs = 300;
  // Should the load step wait on them for ever, the test ends them after a
  // long while and fails instead of hanging.
  bool stuck = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&stuck] {
    stuck = true;
    foundation().g_Halt = true;
  });
  guard.start(30000);
  program.start();
  guard.stop();
  EXPECT_FALSE(stuck) << "the load step waited for a tool that never answers";
  EXPECT_TRUE(program.window().isVisible());
  EXPECT_TRUE(program.model().btn_RunOstrevin->enabled());
  EXPECT_FALSE(program.model().btn_ViewVidInfo->enabled());
  EXPECT_FALSE(foundation().g_LocalMkvmergeFound);
  for (const QString& tool : tools) {
    SCOPED_TRACE(tool.toStdString());
    bool ok = false;
    const pid_t pid = program.read(tool + QStringLiteral(".pid")).trimmed().toInt(&ok);
    ASSERT_TRUE(ok);
    EXPECT_NE(::kill(pid, 0), 0) << "still running";
  }
}

// The load step asks ffprobe for its version beside mkvmerge's questions.
// For every set of tools the results, the message boxes and their order, and
// the shared outcome of the last child are those of the questions asked one
// after the other.
struct QuestionsCase {
  const char* name;
  // Puts the tools on PATH (bin) or in the program folder; gives the lines of
  // the settings file ("" for none).
  std::function<QStringList(StartedProgram& program, const QString& bin)> tools;
  int limitMs = 10000;  // how long a version question may take
};

struct LoadOutcome {
  QStringList boxes;  // title, then text
  QString ffprobePath, systemPath, systemVersion, localPath;
  bool localFound = false, runEnabled = false, viewerEnabled = false;
  int pipeCreated = 0, processResult = 0, exitCode = 0;
  bool operator==(const LoadOutcome&) const = default;
};

void PrintTo(const LoadOutcome& o, std::ostream* os) {
  *os << "boxes " << o.boxes.join(QLatin1Char('|')).toStdString() << ", ffprobe " << o.ffprobePath.toStdString()
      << ", mkvmerge " << o.systemPath.toStdString() << " answering " << o.systemVersion.toStdString() << ", local "
      << o.localPath.toStdString() << "/" << o.localFound << ", buttons " << o.runEnabled << o.viewerEnabled
      << ", outcome " << o.pipeCreated << "/" << o.processResult << "/" << o.exitCode;
}

LoadOutcome startWith(const QuestionsCase& c, bool sideBySide) {
  resetFoundationState();
  resetEngineState();
  resetMainWindowState();
  forms::resetWindows();
  StartedProgram program;
  const QString bin = program.file(QStringLiteral("pathbin"));
  QDir().mkpath(bin);
  const QStringList ini = c.tools(program, bin);
  if (!ini.isEmpty()) {
    EXPECT_TRUE(program.write(QStringLiteral("Ostrevin.ini"), ini));
  }
  test::ScopedEnv path("PATH", bin.toUtf8());
  engine().versionProbeLimitMs = c.limitMs;
  engine().versionQuestionsSideBySide = sideBySide;
  program.start();
  // The program folders of the two starts differ: compared without them.
  const auto local = [&program](QString text) { return text.replace(program.folder(), QStringLiteral("<program>/")); };
  LoadOutcome o;
  for (const test::SeamCall& call : program.seams().callsOf(QStringLiteral("messageBox")))
    o.boxes << call.title << local(call.text);
  const FoundationState& s = foundation();
  o.ffprobePath = local(s.g_FFProbePath);
  o.systemPath = local(s.g_SystemMkvmergePath);
  o.systemVersion = s.g_SystemMkvmergeVersion;
  o.localPath = local(s.g_LocalMkvmergePath);
  o.localFound = s.g_LocalMkvmergeFound;
  o.runEnabled = program.model().btn_RunOstrevin->enabled();
  o.viewerEnabled = program.model().btn_ViewVidInfo->enabled();
  o.pipeCreated = engine().g_PipeCreated;
  o.processResult = engine().g_ProcessResult;
  o.exitCode = engine().g_ExitCode;
  return o;
}

bool linkTool(const QString& bin, const char* tool) {
  return QFile::link(QStringLiteral("/usr/bin/") + QLatin1String(tool), bin + QLatin1Char('/') + QLatin1String(tool));
}

bool fakeTool(const QString& path, const QString& shell, int exitCode = 0) {
  test::FakeToolSpec spec;
  spec.extraShell = shell;
  spec.exitCode = exitCode;
  return test::FakeTools::write(path, spec);
}

TEST(VersionQuestionsAtStart, SideBySideGiveWhatOneAfterTheOtherGives) {
  const QuestionsCase cases[] = {
      {"both tools",
       [](StartedProgram&, const QString& bin) {
         EXPECT_TRUE(linkTool(bin, "ffprobe") && linkTool(bin, "mkvmerge"));
         return QStringList();
       }},
      {"no ffprobe",
       [](StartedProgram&, const QString& bin) {
         EXPECT_TRUE(linkTool(bin, "mkvmerge"));
         return QStringList();
       }},
      {"no mkvmerge",
       [](StartedProgram&, const QString& bin) {
         EXPECT_TRUE(linkTool(bin, "ffprobe"));
         return QStringList();
       }},
      {"a mkvmerge that gives no answer",
       [](StartedProgram&, const QString& bin) {
         EXPECT_TRUE(linkTool(bin, "ffprobe") && fakeTool(bin + QStringLiteral("/mkvmerge"), QString()));
         return QStringList();
       }},
      {"a configured mkvmerge that cannot start",
       [](StartedProgram& program, const QString& bin) {
         EXPECT_TRUE(linkTool(bin, "ffprobe") && linkTool(bin, "mkvmerge"));
         EXPECT_TRUE(program.write(QStringLiteral("tools/mkvmerge"), {QStringLiteral("not a program")}));
         return QStringList{QStringLiteral("[Paths]"),
                            QStringLiteral("System mkvmerge.exe Path=") + program.file(QStringLiteral("tools/mkvmerge"))};
       }},
      {"an ffprobe that never answers",
       [](StartedProgram&, const QString& bin) {
         EXPECT_TRUE(fakeTool(bin + QStringLiteral("/mkvmerge"), QStringLiteral("echo mkvmerge v74.0.0 64-bit")));
         EXPECT_TRUE(fakeTool(bin + QStringLiteral("/ffprobe"), QStringLiteral("exec /bin/sleep 600")));
         return QStringList();
       },
       500},
      {"an ffprobe with an exit code of its own and no mkvmerge",
       [](StartedProgram&, const QString& bin) {
         EXPECT_TRUE(fakeTool(bin + QStringLiteral("/ffprobe"), QStringLiteral("echo ffprobe version 0"), 3));
         return QStringList();
       }},
      {"a local copy beside the program",
       [](StartedProgram& program, const QString& bin) {
         EXPECT_TRUE(linkTool(bin, "ffprobe"));
         EXPECT_TRUE(fakeTool(program.file(QStringLiteral("mkvmerge")),
                              QStringLiteral("echo \"mkvmerge v19.0.0 ('Brave Captain') 64-bit\""), 1));
         return QStringList();
       }},
  };
  for (const QuestionsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadOutcome inTurn = startWith(c, false);
    const LoadOutcome sideBySide = startWith(c, true);
    EXPECT_EQ(sideBySide, inTurn);
  }
}

// ffprobe's question really runs while mkvmerge is asked: this ffprobe
// answers only once mkvmerge has been asked (or after ten seconds).
TEST(VersionQuestionsAtStart, FFprobeAnswersWhileMkvmergeIsAsked) {
  StartedProgram program;
  const QString bin = program.file(QStringLiteral("pathbin"));
  QDir().mkpath(bin);
  const QString asked = program.file(QStringLiteral("mkvmerge-asked"));
  const QString result = program.file(QStringLiteral("ffprobe-result"));
  ASSERT_TRUE(fakeTool(bin + QStringLiteral("/mkvmerge"),
                       QStringLiteral("/usr/bin/touch '%1'\necho \"mkvmerge v74.0.0 ('You Oughta Know') 64-bit\"").arg(asked)));
  ASSERT_TRUE(fakeTool(bin + QStringLiteral("/ffprobe"),
                       QStringLiteral("i=0\n"
                                      "while [ ! -e '%1' ] && [ $i -lt 200 ]; do /bin/sleep 0.05; i=$((i+1)); done\n"
                                      "if [ -e '%1' ]; then echo beside > '%2'; else echo alone > '%2'; fi")
                           .arg(asked, result)));
  test::ScopedEnv path("PATH", bin.toUtf8());
  program.start();
  EXPECT_EQ(program.read(QStringLiteral("ffprobe-result")), QByteArray("beside\n"));
  EXPECT_EQ(foundation().g_SystemMkvmergeVersion, QStringLiteral("mkvmerge v74.0.0 ('You Oughta Know') 64-bit\r\n"));
  EXPECT_EQ(program.boxTitles(), QStringList());
}

// Once ready, the window keeps its size whoever changes it; a minimized
// window is left alone.
class FixedSize : public ::testing::Test {
 protected:
  void SetUp() override { program.start(); }
  StartedProgram program;
};

TEST_F(FixedSize, ASizeSetOnTheModelSnapsBack) {
  forms::StartformModel& f = program.model();
  const MainWindowState& m = mainwin();
  for (const QSize change : {QSize(3000, 0), QSize(-3000, 0), QSize(0, 1500), QSize(-450, -600)}) {
    SCOPED_TRACE(testing::Message() << change.width() << "," << change.height());
    f.move(f.left(), f.top(), f.width() + change.width(), f.height() + change.height());
    EXPECT_EQ(f.width(), m.g_FormWidth);
    EXPECT_EQ(f.height(), m.g_FormHeight);
  }
  QApplication::processEvents();
  EXPECT_EQ(program.window().size(),
            QSize(platform::twipsToPixels(m.g_FormWidth), platform::twipsToPixels(m.g_FormHeight)));
}

TEST_F(FixedSize, TheWidgetCannotBeResized) {
  QWidget& w = program.window();
  const QSize fixed = w.size();
  EXPECT_EQ(w.minimumSize(), fixed);
  EXPECT_EQ(w.maximumSize(), fixed);
  w.resize(fixed + QSize(200, 100));
  EXPECT_EQ(w.size(), fixed);
  // A window manager that forces a size anyway: undone at once.
  w.setMinimumSize(0, 0);
  w.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  w.resize(fixed - QSize(100, 50));
  QApplication::processEvents();
  EXPECT_EQ(w.size(), fixed);
  EXPECT_EQ(program.model().width(), mainwin().g_FormWidth);
}

TEST_F(FixedSize, AMinimizedWindowIsLeftAloneAndRestoresIntact) {
  forms::StartformModel& f = program.model();
  f.setWindowState(1);
  f.move(f.left(), f.top(), 1500, 900);
  EXPECT_EQ(f.width(), 1500) << "a minimized window is not resized";
  f.setWindowState(0);
  f.move(f.left(), f.top(), 1500, 900);
  EXPECT_EQ(f.width(), mainwin().g_FormWidth);
  EXPECT_EQ(f.height(), mainwin().g_FormHeight);
}

TEST(Startup, BeforeTheFirstActivationTheSizeIsFree) {
  StartedProgram program;
  mainwindow::Form_Load(program.folder());
  forms::StartformModel& f = program.model();
  f.move(f.left(), f.top(), 5000, 4000);
  EXPECT_EQ(f.width(), 5000);
  EXPECT_EQ(f.height(), 4000);
}

}  // namespace
