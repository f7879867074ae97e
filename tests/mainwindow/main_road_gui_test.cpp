// The main road, end to end, on the real window started from a program folder
// of the test's own: its settings name a video folder of three generated
// videos (each with an English SubRip file and a French AC3 file beside it)
// and a target folder. A click on Run puts them through the real ffprobe and
// mkvmerge; the outputs are checked with `mkvmerge -J` and the run's entry in
// the process log. A halt during the second video (the Halt button or Esc)
// keeps the first output and leaves no partial one. The early stops of the Run
// button leave their line in the log, or no entry at all.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QWindow>
#include <functional>
#include <unistd.h>

#include "engine/shared_state.h"
#include "mainwindow/close_path.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/media.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;
using ostrevin::test::StartedProgram;

namespace {

const QStringList kVideos = {QStringLiteral("Alpha Movie.mp4"), QStringLiteral("Beta Movie.mkv"),
                             QStringLiteral("Gamma Movie.mp4")};

QString baseOf(const QString& name) { return name.left(name.lastIndexOf(QLatin1Char('.'))); }

// mkvmerge's identification of a file, as JSON ({} when it cannot be read).
QJsonObject identify(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("mkvmerge"), {QStringLiteral("-J"), path});
  if (!p.waitForFinished(60000)) return {};
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The number of tracks of each type ("video", "audio", "subtitles").
QMap<QString, int> trackTypes(const QJsonObject& id) {
  QMap<QString, int> types;
  for (const QJsonValue& t : id.value(QStringLiteral("tracks")).toArray())
    ++types[t.toObject().value(QStringLiteral("type")).toString()];
  return types;
}

// The window's state while a run goes on, as seen from inside the run.
struct RunState {
  bool seen = false;
  bool busy = false, runShown = true, haltShown = false, haltEnabled = false, quitShown = true, viewerEnabled = true,
       menusShown = true, optionsEnabled = true;
  QString haltCaption;
};

class MainRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::Media::available()) << "ffmpeg makes the test videos";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("mkvmerge")).isEmpty());
    // A trash of the test's own: what an earlier test of this program put
    // there (a halted run's partial "Beta Movie.mkv") is not this test's.
    ownTrash = std::make_unique<test::ScopedEnv>("XDG_DATA_HOME", program.file(QStringLiteral("data")).toUtf8());
    videos = program.file(QStringLiteral("videos")) + QLatin1Char('/');
    target = program.file(QStringLiteral("target")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(videos));
    ASSERT_TRUE(QDir().mkpath(target));
    for (int i = 0; i < kVideos.size(); ++i) {
      test::VideoSpec spec;
      spec.seconds = i == 1 ? 8 : 2;
      QString error;
      ASSERT_TRUE(test::Media::video(videos + kVideos[i], spec, &error)) << error.toStdString();
      const QString base = baseOf(kVideos[i]);
      ASSERT_TRUE(test::Media::srt(videos + base + QStringLiteral(".eng.srt"),
                                   {QStringLiteral("Hello"), QStringLiteral("World")}));
      ASSERT_TRUE(test::Media::audio(videos + base + QStringLiteral(".fre.ac3"), spec.seconds, QStringLiteral("fre"),
                                     QString(), &error))
          << error.toStdString();
    }
    ASSERT_TRUE(program.write(
        QStringLiteral("Ostrevin.ini"),
        {QStringLiteral("[Menu]"), QStringLiteral("Append Logs=False"), QStringLiteral("Log Verbosity =2"),
         QStringLiteral("Delete Processed File=") + iniDeleteProcessed,
         QStringLiteral("Delete Source Video Sundry Files=False"),
         QStringLiteral("[Audio]"), QStringLiteral("Add Audio Files=on"), QStringLiteral("[Subtitles]"),
         QStringLiteral("Add Subtitles=on"), QStringLiteral("[Most Recently Used Sources]"),
         QStringLiteral("MRU Sources=") + videos, QStringLiteral("[Most Recently Used Destinations]"),
         QStringLiteral("MRU Targets=") + target}));
    program.start();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(foundation().g_VideosPath, videos);
    ASSERT_EQ(foundation().g_TargetPath, target);
    ASSERT_TRUE(f().btn_RunOstrevin->enabled());
    watchTheRun();
  }
  forms::StartformModel& f() { return program.model(); }

  // Records the window's state the first time the run shows a file's name.
  void watchTheRun() {
    MainWindowHooks& hooks = engine().hooks;
    auto setTitle = hooks.Set_Title;
    hooks.Set_Title = [this, setTitle](const QString& text) {
      if (!during.seen) {
        forms::StartformModel& m = f();
        during = {true,
                  foundation().g_Busy,
                  m.btn_RunOstrevin->visible(),
                  m.btn_Halt->visible(),
                  m.btn_Halt->enabled(),
                  m.pic_QuitButton->visible(),
                  m.btn_ViewVidInfo->enabled(),
                  m.mnu_File->visible(),
                  m.fram_WholeForm->enabled(),
                  m.btn_Halt->caption()};
      }
      if (setTitle) setTitle(text);
    };
  }

  // Asks for a halt, the way given, at the first progress report of the second video.
  void haltInSecondVideo(std::function<void()> ask) {
    MainWindowHooks& hooks = engine().hooks;
    auto progress = hooks.Progress_Update;
    hooks.Progress_Update = [this, progress, ask](int& percentage, int& total) {
      if (!halted && engine().g_FileIndex == 1 && percentage >= 0) {
        halted = true;
        // mkvmerge writes under a working name of its own until it has finished.
        partialAtHalt = !QDir(target).entryList({QStringLiteral(".ostrevin-*")}, QDir::Files | QDir::Hidden).isEmpty();
        ask();
      }
      if (progress) progress(percentage, total);
    };
  }

  void clickRun() {
    QTest::mouseClick(program.widget(f().btn_RunOstrevin), Qt::LeftButton);
    QCoreApplication::processEvents();  // the Run handler starts once the release is delivered, and runs to the end
  }

  QString log() const { return QString::fromUtf8(program.read(QStringLiteral("Ostrevin_Process.log"))); }
  QStringList targetFiles() const { return QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

  void expectIdleAfterTheRun() {
    EXPECT_FALSE(foundation().g_Busy);
    EXPECT_FALSE(foundation().g_Halt);
    EXPECT_TRUE(f().btn_RunOstrevin->visible());
    EXPECT_FALSE(f().btn_Halt->visible());
    EXPECT_EQ(f().btn_Halt->caption(), QStringLiteral("HALT"));
    EXPECT_TRUE(f().btn_Halt->enabled());
    EXPECT_TRUE(f().pic_QuitButton->visible());
    EXPECT_TRUE(f().btn_ViewVidInfo->enabled());
    EXPECT_TRUE(f().mnu_File->visible());
    EXPECT_TRUE(f().fram_WholeForm->enabled());
    EXPECT_TRUE(program.widget(f().btn_RunOstrevin)->isVisible());
    EXPECT_FALSE(program.widget(f().btn_Halt)->isVisible());
  }

  // The value of one key of the program folder's settings file ("" when missing).
  QString iniValue(const QString& key) const {
    for (const QString& line : QString::fromUtf8(program.read(QStringLiteral("Ostrevin.ini"))).split(u'\n'))
      if (line.section(u'=', 0, 0).trimmed() == key) return line.section(u'=', 1).trimmed();
    return {};
  }

  StartedProgram program;
  std::unique_ptr<test::ScopedEnv> ownTrash;
  QString iniDeleteProcessed = QStringLiteral("False");  // the delete switch in the settings file at start
  QString videos, target;
  RunState during;
  bool halted = false;
  bool partialAtHalt = false;  // mkvmerge had begun the second output when the halt came
};

TEST_F(MainRoad, ARunPutsEveryVideoThroughAndLogsIt) {
  clickRun();

  EXPECT_EQ(f().lbl_ProgressFinished->caption(), QStringLiteral("FINISHED"));
  EXPECT_TRUE(f().lbl_ProgressFinished->visible());
  expectIdleAfterTheRun();

  // While it ran: only the Halt button acted.
  ASSERT_TRUE(during.seen);
  EXPECT_TRUE(during.busy);
  EXPECT_FALSE(during.runShown);
  EXPECT_TRUE(during.haltShown);
  EXPECT_TRUE(during.haltEnabled);
  EXPECT_EQ(during.haltCaption, QStringLiteral("HALT"));
  EXPECT_FALSE(during.quitShown);
  EXPECT_FALSE(during.viewerEnabled);
  EXPECT_FALSE(during.menusShown);
  EXPECT_FALSE(during.optionsEnabled);

  // One Matroska file per video, each with its companions.
  ASSERT_EQ(targetFiles(), (QStringList{QStringLiteral("Alpha Movie.mkv"), QStringLiteral("Beta Movie.mkv"),
                                        QStringLiteral("Gamma Movie.mkv")}));
  for (const QString& video : kVideos) {
    SCOPED_TRACE(video.toStdString());
    const QJsonObject id = identify(target + baseOf(video) + QStringLiteral(".mkv"));
    EXPECT_TRUE(id.value(QStringLiteral("container")).toObject().value(QStringLiteral("recognized")).toBool());
    const QMap<QString, int> types = trackTypes(id);
    EXPECT_EQ(types.value(QStringLiteral("video")), 1);
    EXPECT_EQ(types.value(QStringLiteral("audio")), 2) << "the video's own and the French AC3";
    EXPECT_EQ(types.value(QStringLiteral("subtitles")), 1) << "the English SubRip";
    // The sources stay where they were.
    EXPECT_TRUE(QFile::exists(videos + video));
  }

  // The run's entry heads the process log.
  const QString entry = log();
  EXPECT_TRUE(entry.startsWith(QStringLiteral("This entry generated on - "))) << entry.left(200).toStdString();
  EXPECT_TRUE(entry.section(QStringLiteral("\r\n"), 0, 0)
                  .endsWith(QStringLiteral(" local time by Ostrevin ver 2.5.5 :: Log verbosity=2")))
      << entry.left(200).toStdString();
  for (const QString& video : kVideos)
    EXPECT_TRUE(entry.contains(QStringLiteral("-- Processing video file - \"") + videos + video + QLatin1Char('"')))
        << video.toStdString();
  EXPECT_FALSE(entry.contains(QStringLiteral("Process halted")));
  EXPECT_EQ(program.seams().count(QStringLiteral("messageBox")), 0) << program.boxTitles().join(u'|').toStdString();
}

struct HaltWay {
  const char* name;
  std::function<void(StartedProgram&)> ask;
};

class HaltDuringARun : public MainRoad, public ::testing::WithParamInterface<HaltWay> {};

TEST_P(HaltDuringARun, KeepsTheFirstOutputAndNoPartialOne) {
  haltInSecondVideo([this] { GetParam().ask(program); });
  clickRun();
  ASSERT_TRUE(halted) << "the second video was reported running";
  EXPECT_TRUE(partialAtHalt) << "the halt came while mkvmerge wrote the second output";

  EXPECT_EQ(f().lbl_ProgressFinished->caption(), QStringLiteral("INTERRUPTED"));
  expectIdleAfterTheRun();
  EXPECT_EQ(targetFiles(), QStringList{QStringLiteral("Alpha Movie.mkv")}) << "no partial Beta Movie.mkv, no Gamma";
  const QMap<QString, int> types = trackTypes(identify(target + QStringLiteral("Alpha Movie.mkv")));
  EXPECT_EQ(types.value(QStringLiteral("video")), 1);
  EXPECT_EQ(types.value(QStringLiteral("audio")), 2);
  for (const QString& video : kVideos) EXPECT_TRUE(QFile::exists(videos + video));
  EXPECT_TRUE(log().contains(QStringLiteral("        *** Process halted before finishing!")));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HaltDuringARun,
    ::testing::Values(HaltWay{"HaltButton",
                              [](StartedProgram& p) {
                                QTest::mouseClick(p.widget(p.model().btn_Halt), Qt::LeftButton);
                                EXPECT_EQ(p.model().btn_Halt->caption(), QStringLiteral("HALTING"));
                                EXPECT_FALSE(p.model().btn_Halt->enabled());
                              }},
                      HaltWay{"Escape",
                              [](StartedProgram& p) {
                                QTest::keyClick(p.window().windowHandle(), Qt::Key_Escape);
                                EXPECT_EQ(p.model().btn_Halt->caption(), QStringLiteral("HALTING"));
                                EXPECT_TRUE(p.model().btn_Halt->enabled());
                              }}),
    [](const ::testing::TestParamInfo<HaltWay>& p) { return std::string(p.param.name); });

// The delete-after-processing box: the run does what the box shows when Run
// is released, not what the settings file said at start, and the settings
// written afterwards hold what the box showed.
struct DeleteBoxCase {
  const char* name;
  const char* atStart;  // the settings file's "Delete Processed File"
  bool sourcesStay;     // after the user's click on the box
};

class DeleteBox : public MainRoad, public ::testing::WithParamInterface<DeleteBoxCase> {
 public:
  DeleteBox() { iniDeleteProcessed = QString::fromLatin1(GetParam().atStart); }
};

TEST_P(DeleteBox, TheRunAndTheSettingsFollowTheBox) {
  const DeleteBoxCase& c = GetParam();
  const int startValue = c.sourcesStay ? 1 : 0;
  ASSERT_EQ(f().chk_DeleteVideoAP->value(), startValue) << "the box shows the settings file's value";
  QWidget* box = program.widget(f().chk_DeleteVideoAP);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible() && box->isEnabled());
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  ASSERT_EQ(f().chk_DeleteVideoAP->value(), 1 - startValue) << "the click changed the box";

  const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/");
  clickRun();
  EXPECT_EQ(f().lbl_ProgressFinished->caption(), QStringLiteral("FINISHED"));
  ASSERT_EQ(targetFiles().size(), kVideos.size());
  for (const QString& video : kVideos) {
    SCOPED_TRACE(video.toStdString());
    EXPECT_EQ(QFile::exists(videos + video), c.sourcesStay);
    EXPECT_EQ(QFile::exists(trash + video), !c.sourcesStay);
  }

  ASSERT_TRUE(mainwindow::Unload_Startform());
  EXPECT_EQ(iniValue(QStringLiteral("Delete Processed File")),
            c.sourcesStay ? QStringLiteral("False") : QStringLiteral("True"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteBox,
                         ::testing::Values(DeleteBoxCase{"UntickedBeforeRun", "True", true},
                                           DeleteBoxCase{"TickedBeforeRun", "False", false}),
                         [](const ::testing::TestParamInfo<DeleteBoxCase>& p) { return std::string(p.param.name); });

// Every batch ends with a visible end state, also one in which mkvmerge never
// reported any progress; one that left a video unprocessed keeps the failure
// picture in view, and the log's last lines count the videos. Both walks.
struct EndStateCase {
  const char* name;
  std::function<bool(MainRoad&, const QString& videos, const QString& target)> arrange;  // false: skip
  const char* caption;
  int notProcessed;  // videos the batch left unprocessed (none processed in any case)
};

class EndState : public MainRoad, public ::testing::WithParamInterface<std::tuple<EndStateCase, bool>> {
 public:
  void haltAtFirstTitle() {
    MainWindowHooks& hooks = engine().hooks;
    auto setTitle = hooks.Set_Title;
    hooks.Set_Title = [this, setTitle](const QString& text) {
      if (!halted) {
        halted = true;
        QTest::mouseClick(program.widget(f().btn_Halt), Qt::LeftButton);
      }
      if (setTitle) setTitle(text);
    };
  }
  StartedProgram& programOf() { return program; }
  bool progressSeen = false;
};

TEST_P(EndState, ShowsWithoutAnyProgress) {
  const auto& [c, split] = GetParam();
  if (!c.arrange(*this, videos, target)) GTEST_SKIP() << "runs with rights that ignore folder permissions";
  MainWindowHooks& hooks = engine().hooks;
  auto progress = hooks.Progress_Update;
  hooks.Progress_Update = [this, progress](int& percentage, int& total) {
    if (percentage >= 0) progressSeen = true;
    if (progress) progress(percentage, total);
  };
  f().chk_SplitVideos->setValue(split ? 1 : 0);
  f().pic_ProcessFailed->setVisible(true);  // as an earlier run may have left it
  clickRun();
  QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  EXPECT_FALSE(progressSeen) << "the case is one without progress";
  EXPECT_EQ(f().lbl_ProgressFinished->caption(), QString::fromLatin1(c.caption));
  EXPECT_TRUE(f().lbl_ProgressFinished->visible());
  EXPECT_TRUE(program.widget(f().lbl_ProgressFinished)->isVisible());
  const bool failed = c.notProcessed > 0;
  EXPECT_EQ(f().pic_ProcessFailed->visible(), failed);
  EXPECT_EQ(program.widget(f().pic_ProcessFailed)->isVisible(), failed);
  if (failed) {
    EXPECT_EQ(f().img_ProcessFailed->left(), 0) << "the whole picture in view";
  }
  const QString counts = QStringLiteral("        -- Video files processed: 0\r\n"
                                        "        -- Video files NOT processed: %1\r\n")
                             .arg(c.notProcessed);
  EXPECT_TRUE(log().contains(counts)) << log().toStdString();
  expectIdleAfterTheRun();
  for (const QString& video : kVideos) EXPECT_TRUE(QFile::exists(videos + video)) << video.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, EndState,
    ::testing::Combine(
        ::testing::Values(
            EndStateCase{"EveryVideoFailsToProbe",
                         [](MainRoad&, const QString& v, const QString&) {
                           for (const QString& video : kVideos) {
                             QFile file(v + video);
                             if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
                             file.write("not a video at all");
                           }
                           return true;
                         },
                         "FINISHED", 3},
            EndStateCase{"TargetFolderNotWritable",
                         [](MainRoad&, const QString&, const QString& tgt) {
                           if (::geteuid() == 0) return false;
                           return QFile(tgt).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
                         },
                         "FINISHED", 3},
            EndStateCase{"OutputsBlockedByFolders",  // mkvmerge cannot write the target, whatever the rights
                         [](MainRoad&, const QString&, const QString& tgt) {
                           for (const QString& video : kVideos)
                             for (const QString& output : {QStringLiteral(".mkv"), QStringLiteral("-001.mkv")})
                               if (!QDir().mkpath(tgt + baseOf(video) + output + QStringLiteral("/inside"))) return false;
                           return true;
                         },
                         "FINISHED", 3},
            EndStateCase{"MkvmergeCannotStart",  // which ends the batch at its first video
                         [](MainRoad& road, const QString&, const QString&) {
                           auto& e = static_cast<EndState&>(road);
                           // A program by its rights, which the system cannot start: its interpreter is missing.
                           const QString tool = e.programOf().file(QStringLiteral("notrunnable/mkvmerge"));
                           if (!e.programOf().write(QStringLiteral("notrunnable/mkvmerge"),
                                                    {QStringLiteral("#!/no/such/interpreter")}))
                             return false;
                           QFile(tool).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                           foundation().g_SystemMkvmergePath = tool;
                           return true;
                         },
                         "INTERRUPTED", 1},
            EndStateCase{"HaltBeforeAnyProgress",  // a halted video did not fail
                         [](MainRoad& road, const QString&, const QString&) {
                           static_cast<EndState&>(road).haltAtFirstTitle();
                           return true;
                         },
                         "INTERRUPTED", 0}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<EndStateCase, bool>>& p) {
      return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "_Split" : "_Merge");
    });

// A batch in which some videos went through and one could not be probed: the
// log's last lines count both, the failure picture stays in view after the
// run, and the next run hides it again when it begins. Both walks.
TEST_F(MainRoad, AMixedBatchCountsItsVideosAndKeepsTheFailurePicture) {
  const QByteArray beta = program.read(QStringLiteral("videos/Beta Movie.mkv"));
  const auto putBeta = [this](const QByteArray& bytes) {
    QFile file(videos + QStringLiteral("Beta Movie.mkv"));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
  };
  // Whether the failure picture showed while the run went on (at its last video).
  bool shownWhileRunning = true;
  MainWindowHooks& hooks = engine().hooks;
  auto setTitle = hooks.Set_Title;
  hooks.Set_Title = [&](const QString& text) {
    shownWhileRunning = f().pic_ProcessFailed->visible();
    if (setTitle) setTitle(text);
  };
  const auto lastEntry = [this] { return log().section(QStringLiteral("This entry generated on - "), 1, 1); };

  // Beta broken, then mended: each run hides the picture as it begins.
  const struct {
    const char* name;
    QByteArray betaBytes;
    int processed, notProcessed;
  } rounds[] = {{"one video broken", "not a video at all", 2, 1}, {"mended", beta, 3, 0}};
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split walk" : "merge walk");
    f().chk_SplitVideos->setValue(split ? 1 : 0);
    f().pic_ProcessFailed->setVisible(true);  // as an earlier run may have left it
    for (const auto& round : rounds) {
      SCOPED_TRACE(round.name);
      for (const QString& file : targetFiles()) QFile::remove(target + file);
      ASSERT_TRUE(putBeta(round.betaBytes));
      shownWhileRunning = true;
      clickRun();

      EXPECT_FALSE(shownWhileRunning) << "hidden when the run began";
      EXPECT_EQ(f().lbl_ProgressFinished->caption(), QStringLiteral("FINISHED"));
      const bool failed = round.notProcessed > 0;
      EXPECT_EQ(f().pic_ProcessFailed->visible(), failed);
      EXPECT_EQ(program.widget(f().pic_ProcessFailed)->isVisible(), failed);
      EXPECT_TRUE(lastEntry().endsWith(QStringLiteral("        -- Video files processed: %1\r\n"
                                                      "        -- Video files NOT processed: %2\r\n\r\n\r\n")
                                           .arg(round.processed)
                                           .arg(round.notProcessed)))
          << lastEntry().toStdString();
      EXPECT_EQ(targetFiles().size(), round.processed) << targetFiles().join(u' ').toStdString();
      expectIdleAfterTheRun();
    }
  }
}

// The early stops write the run's entry with their line, or (for a missing
// tool) no entry at all.
struct StopLine {
  const char* name;
  std::function<void(MainRoad&, const QString& videos, const QString& target)> arrange;
  QString line;  // "" for no log entry
};

class EarlyStopLog : public MainRoad, public ::testing::WithParamInterface<StopLine> {
 public:
  std::unique_ptr<test::ScopedEnv> path;
  StartedProgram& programOf() { return program; }
};

TEST_P(EarlyStopLog, WritesItsLineOrNothing) {
  const StopLine& c = GetParam();
  c.arrange(*this, videos, target);
  clickRun();
  EXPECT_TRUE(targetFiles().isEmpty());
  if (c.line.isEmpty()) {
    EXPECT_FALSE(QFile::exists(program.file(QStringLiteral("Ostrevin_Process.log"))));
  } else {
    const QStringList lines = log().split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("This entry generated on - ")));
    EXPECT_EQ(lines.count(c.line), 1) << log().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EarlyStopLog,
    ::testing::Values(
        StopLine{"NoFfprobe",
                 [](MainRoad& road, const QString&, const QString&) {
                   auto& e = static_cast<EarlyStopLog&>(road);
                   const QString bin = e.programOf().file(QStringLiteral("pathbin"));
                   QDir().mkpath(bin);
                   QFile::link(QStringLiteral("/usr/bin/mkvmerge"), bin + QStringLiteral("/mkvmerge"));
                   e.path = std::make_unique<test::ScopedEnv>("PATH", bin.toUtf8());
                 },
                 QString()},
        StopLine{"NoMkvmerge",
                 [](MainRoad& road, const QString&, const QString&) {
                   auto& e = static_cast<EarlyStopLog&>(road);
                   const QString bin = e.programOf().file(QStringLiteral("pathbin"));
                   QDir().mkpath(bin);
                   QFile::link(QStringLiteral("/usr/bin/ffprobe"), bin + QStringLiteral("/ffprobe"));
                   e.path = std::make_unique<test::ScopedEnv>("PATH", bin.toUtf8());
                   foundation().g_SystemMkvmergePath = e.programOf().file(QStringLiteral("gone/mkvmerge"));
                 },
                 QString()},
        StopLine{"NoVideoFolder",
                 [](MainRoad&, const QString& v, const QString&) { QDir(v).removeRecursively(); },
                 QStringLiteral("        -- The Video path does not exist!")},
        StopLine{"NoTargetFolder",
                 [](MainRoad&, const QString&, const QString& tgt) { QDir(tgt).removeRecursively(); },
                 QStringLiteral("        -- The Target path does not exist!")},
        StopLine{"NeitherFolder",
                 [](MainRoad&, const QString& v, const QString& tgt) {
                   QDir(v).removeRecursively();
                   QDir(tgt).removeRecursively();
                 },
                 QStringLiteral("        -- The Video path and the Target path do not exist!")},
        StopLine{"NoVideoFiles",
                 [](MainRoad&, const QString& v, const QString&) {
                   for (const QString& name : QDir(v).entryList(QDir::Files))
                     if (name.endsWith(QLatin1String(".mp4")) || name.endsWith(QLatin1String(".mkv")))
                       QFile::remove(v + name);
                 },
                 QStringLiteral("        -- NO VIDEO FILES FOUND!")}),
    [](const ::testing::TestParamInfo<StopLine>& p) { return std::string(p.param.name); });

// A video folder whose one video has a name that is no valid UTF-8 (copied
// from an old disk in Latin-1): Qt lists no video, and the log says which
// file is there and was not processed, instead of "no video files" alone.
TEST_F(MainRoad, AVideoNamedOutsideUtf8IsNamedBesideNoVideoFilesFound) {
  const QByteArray folder = QFile::encodeName(videos);
  const QByteArray latin("Alph\xE1 Movie.mp4");
  ASSERT_EQ(::rename((folder + "Alpha Movie.mp4").constData(), (folder + latin).constData()), 0);
  // Qt can neither list nor remove it: it goes here, also when the test fails.
  const auto removeRaw = qScopeGuard([&] { ::unlink((folder + latin).constData()); });
  ASSERT_TRUE(QFile::remove(videos + QStringLiteral("Beta Movie.mkv")));
  ASSERT_TRUE(QFile::remove(videos + QStringLiteral("Gamma Movie.mp4")));

  clickRun();

  EXPECT_EQ(f().lbl_VideoPathFault->caption(), QStringLiteral("NO VIDEO FILES FOUND!"));
  EXPECT_TRUE(targetFiles().isEmpty());
  EXPECT_EQ(::access((folder + latin).constData(), F_OK), 0);
  const QStringList lines = log().split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines.count(QStringLiteral("        -- NO VIDEO FILES FOUND!")), 1) << log().toStdString();
  EXPECT_EQ(lines.count(QStringLiteral("            -- File NOT PROCESSED, its name is not valid UTF-8 - \"") + videos +
                        QStringLiteral("Alph\\xE1 Movie.mp4\"")),
            1)
      << log().toStdString();
}

}  // namespace
