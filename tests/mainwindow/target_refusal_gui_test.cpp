// A target folder that is the video folder reached another way (a symbolic
// link to it, a bind mount of it) is refused on every road, and the window
// says why in the same words as for the video folder's own path: the target
// box when the settings name it, the box and the run's log line at every Run
// in a row (whether it was so at start or became so before Run), the numbered
// box of a drop. The bind mount is made in a mount
// namespace of the test's own (skipped only where mounting is refused).
// A refused target costs no recent target: a quit keeps the others.
#include <QLabel>
#include <QWindow>
#include <QProcess>
#include <QStandardPaths>

#include "engine/shared_state.h"
#include "foundation/settings_loader.h"
#include "foundation/shared_state.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/dialog_session_gui.h"
#include "tests/support/media.h"

using namespace ostrevin;
using ostrevin::test::StartedProgram;

namespace {

const QString kCaption = QStringLiteral("It CANNOT be the same as the Video Files path.");
const QString kRunLine = QStringLiteral("        -- The Target path CANNOT be the same as the Video Files path!");
const QString kDropBox = QStringLiteral("When processing the Target Path,\r\nthis program experienced an error.\r\n \r\n"
                                        "It CANNOT be the same as the Video Files path.\r\n");
const char* kChildTest = "TargetRefusal.DISABLED_ThroughABindMount";

class TargetRefusal : public ::testing::Test {
 protected:
  // A video folder holding one video, and a real target folder beside it,
  // in the program folder.
  void makeFolders() {
    videos = program.file(QStringLiteral("videos")) + QLatin1Char('/');
    target = program.file(QStringLiteral("target")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(videos));
    ASSERT_TRUE(QDir().mkpath(target));
    test::VideoSpec spec;
    spec.seconds = 1;
    spec.width = 64;
    spec.height = 48;
    ASSERT_TRUE(test::Media::video(videos + QStringLiteral("a.mp4"), spec));
  }
  // Settings that name the video folder and the given target.
  void writeSettings(const QString& settingsTarget, const QStringList& more = {}) {
    ASSERT_TRUE(program.write(QStringLiteral("Ostrevin.ini"),
                              QStringList{QStringLiteral("[Most Recently Used Sources]"),
                                          QStringLiteral("MRU Sources=") + videos,
                                          QStringLiteral("[Most Recently Used Destinations]"),
                                          QStringLiteral("MRU Targets=") + settingsTarget} +
                                  more));
  }
  forms::StartformModel& f() { return program.model(); }

  // The target box says that its folder is the video folder, on the model
  // and on the screen.
  void expectRefusalShown() {
    EXPECT_EQ(foundation().g_TargetPath, QString());
    EXPECT_EQ(f().lbl_TargetPathFault->caption(), kCaption);
    EXPECT_TRUE(f().lbl_TargetPathFault->visible());
    auto* label = qobject_cast<QLabel*>(program.widget(f().lbl_TargetPathFault));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), kCaption);
    EXPECT_TRUE(label->isVisible());
  }

  // Runs in a row, each refused with the same words in the box and the log
  // (the refusal of one Run does not turn the next into a missing target).
  void expectRunsRefused(const char* when) {
    for (int run = 1; run <= 3; ++run) {
      SCOPED_TRACE(std::string(when) + ", Run " + std::to_string(run));
      f().btn_RunOstrevin->setEnabled(true);
      Q_EMIT f().btn_RunOstrevin->mouseUp(1, 0, 10, 10);
      QCoreApplication::processEvents();
      expectRefusalShown();
      const QString log = newestEntry();
      EXPECT_TRUE(log.contains(kRunLine + QStringLiteral("\r\n"))) << log.toStdString();
      EXPECT_FALSE(log.contains(QStringLiteral("-- The Target path does not exist!"))) << log.toStdString();
    }
  }

  // Every road, with alias a folder that is the video folder under another path.
  void checkRoads(const QString& alias) {
    // The settings name it: the load step refuses it, and so does every Run.
    expectRefusalShown();
    expectRunsRefused("named by the settings");

    // A drop of it on the target box: the box says why, the target stays unset.
    program.seams().calls.clear();
    ASSERT_TRUE(test::dropOn(program.widget(f().lbl_TargetPathFault), *test::filesOf(alias)));
    QCoreApplication::processEvents();
    const QVector<test::SeamCall> boxes = program.seams().callsOf(QStringLiteral("messageBox"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Error #405 - Target Path processing error!"));
    EXPECT_EQ(boxes[0].text, kDropBox);
    EXPECT_EQ(foundation().g_TargetPath, QString());

    // A target that became it after it was set: Run refuses it and the log says why.
    foundation().g_TargetPath = alias;
    program.seams().calls.clear();
    expectRunsRefused("became the video folder");
    EXPECT_EQ(QDir(videos).entryList({QStringLiteral("*.mkv")}, QDir::Files), QStringList()) << "nothing ran";

    // A folder that is not there still reads as not set.
    foundation().g_TargetPath = program.file(QStringLiteral("gone")) + QLatin1Char('/');
    Q_EMIT f().btn_RunOstrevin->mouseUp(1, 0, 10, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(f().lbl_TargetPathFault->caption(), QStringLiteral("Target Path Not Set"));
    EXPECT_TRUE(newestEntry().contains(QStringLiteral("        -- The Target path does not exist!\r\n")))
        << newestEntry().toStdString();
  }

  // The settings name refused and two more recent targets; the program
  // starts, refuses it and quits through the window manager's close.
  void expectQuitKeepsOtherRecentTargets(const QString& refused) {
    const QString t2 = program.file(QStringLiteral("T2")) + QLatin1Char('/');
    const QString t3 = program.file(QStringLiteral("T3")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(t2));
    ASSERT_TRUE(QDir().mkpath(t3));
    writeSettings(refused + QLatin1Char(';') + t2 + QLatin1Char(';') + t3);
    ASSERT_FALSE(HasFatalFailure());
    program.start();
    ASSERT_FALSE(HasFatalFailure());
    expectRefusalShown();
    forms::ListControl& recent = *forms::windows().frm_TargetMRU.cmbo_MRU;
    EXPECT_EQ(recent.list(), (QStringList{t2, t3}));

    ASSERT_TRUE(program.window().windowHandle()->close());
    EXPECT_TRUE(foundation().g_Unloading);
    const QString ini = QString::fromUtf8(program.read(QStringLiteral("Ostrevin.ini")));
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nMRU Targets=;") + t2 + QLatin1Char(';') + t3 + QStringLiteral("\r\n")))
        << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nMRU Sources=") + videos + QStringLiteral("\r\n")))
        << ini.toStdString();

    // Read back: no target, the two recent ones listed.
    recent.clear();
    foundation().g_TargetPath = t2;
    Load_Settings();
    EXPECT_EQ(foundation().g_TargetPath, QString());
    EXPECT_EQ(recent.list(), (QStringList{t2, t3}));
  }

  // The process log's newest entry (the log may carry older ones after it).
  QString newestEntry() const {
    const QString log = QString::fromUtf8(program.read(QStringLiteral("Ostrevin_Process.log")));
    const qsizetype next = log.indexOf(QStringLiteral("This entry generated on"), 1);
    return next < 0 ? log : log.left(next);
  }

  StartedProgram program;
  QString videos, target;
};

TEST_F(TargetRefusal, ThroughASymbolicLink) {
  const QString link = program.file(QStringLiteral("videolink"));
  makeFolders();
  ASSERT_FALSE(HasFatalFailure());
  writeSettings(link + QLatin1Char('/'));
  ASSERT_TRUE(QFile::link(videos.chopped(1), link));
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  checkRoads(link + QLatin1Char('/'));
}

TEST_F(TargetRefusal, ThroughTheSamePath) {
  makeFolders();
  ASSERT_FALSE(HasFatalFailure());
  writeSettings(videos);
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  checkRoads(videos);
}

// At verbosity 7 (and from 3, where the folders are listed) the run's log
// names the target folder that was refused, by the path it was given, ahead
// of the line that says why it was refused.
TEST_F(TargetRefusal, TheLogNamesTheRefusedFolder) {
  makeFolders();
  ASSERT_FALSE(HasFatalFailure());
  const QString link = program.file(QStringLiteral("videolink"));
  ASSERT_TRUE(QFile::link(videos.chopped(1), link));
  writeSettings(videos, {QStringLiteral("[Menu]"), QStringLiteral("Log Verbosity =7")});
  ASSERT_FALSE(HasFatalFailure());
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(foundation().g_LogVerbosity, 7);
  const QString aliases[] = {videos, link + QLatin1Char('/')};
  for (const QString& refused : aliases) {
    for (const int verbosity : {7, 3}) {
      SCOPED_TRACE(refused.toStdString() + ", verbosity " + std::to_string(verbosity));
      f().verbosityItem(verbosity)->doClick();
      ASSERT_EQ(foundation().g_LogVerbosity, verbosity);
      // Named by the settings at start, or set since and refused at Run.
      if (refused != videos) foundation().g_TargetPath = refused;
      f().btn_RunOstrevin->setEnabled(true);
      Q_EMIT f().btn_RunOstrevin->mouseUp(1, 0, 10, 10);
      QCoreApplication::processEvents();
      expectRefusalShown();
      const QStringList lines = newestEntry().split(QStringLiteral("\r\n"));
      const qsizetype named = lines.indexOf(QStringLiteral("            ~~ Target Path= ") + refused);
      const qsizetype why = lines.indexOf(kRunLine);
      EXPECT_GE(named, 0) << newestEntry().toStdString();
      EXPECT_GT(why, named) << newestEntry().toStdString();
      EXPECT_FALSE(lines.contains(QStringLiteral("            ~~ Target Path= "))) << newestEntry().toStdString();
    }
  }
}

// The settings name a target that is the video folder (by its own path, or
// through a link that has come to point at it) and two more recent targets;
// the program starts, refuses it, and quits untouched: the saved settings
// keep the other recent targets, and a load of them lists them again.
TEST_F(TargetRefusal, AQuitKeepsTheOtherRecentTargets) {
  makeFolders();
  ASSERT_FALSE(HasFatalFailure());
  expectQuitKeepsOtherRecentTargets(videos);
}

TEST_F(TargetRefusal, AQuitKeepsTheOtherRecentTargetsBesideALinkToTheVideoFolder) {
  makeFolders();
  ASSERT_FALSE(HasFatalFailure());
  const QString link = program.file(QStringLiteral("videolink"));
  ASSERT_TRUE(QFile::link(videos.chopped(1), link));
  expectQuitKeepsOtherRecentTargets(link + QLatin1Char('/'));
}

// The same in a child in a mount namespace of its own, where the target
// folder shows the video folder.
TEST_F(TargetRefusal, ThroughABindMount) {
  makeFolders();
  ASSERT_FALSE(HasFatalFailure());
  const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
  if (unshare.isEmpty()) GTEST_SKIP() << "unshare is not installed";
  const QString mounted = program.file(QStringLiteral("mounted"));
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("OSTREVIN_TEST_FOLDER"), program.folder());
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(unshare, {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                        QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("mount --bind \"$1\" \"$2\" || exit 77\n: > \"$3\"\n"
                                       "exec \"$4\" --gtest_also_run_disabled_tests --gtest_filter=\"$5\""),
                        QStringLiteral("sh"), videos, target, mounted, QCoreApplication::applicationFilePath(),
                        QString::fromLatin1(kChildTest)});
  ASSERT_TRUE(child.waitForFinished(300000));
  const QByteArray said = child.readAll();
  if (!QFile::exists(mounted)) GTEST_SKIP() << "mounting is not allowed here: " << said.trimmed().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
  EXPECT_TRUE(said.contains("[  PASSED  ] 1 test.")) << said.toStdString();
}

// Run by the test above in its mount namespace: the program folder is the
// parent's, whose target folder now shows the video folder.
TEST_F(TargetRefusal, DISABLED_ThroughABindMount) {
  const QString parent = qEnvironmentVariable("OSTREVIN_TEST_FOLDER");
  ASSERT_FALSE(parent.isEmpty()) << "run by ThroughABindMount only";
  videos = parent + QStringLiteral("videos/");
  target = parent + QStringLiteral("target/");
  ASSERT_TRUE(QFile::exists(target + QStringLiteral("a.mp4"))) << "the target shows the video folder";
  writeSettings(target);
  ASSERT_FALSE(HasFatalFailure());
  program.start();
  ASSERT_FALSE(HasFatalFailure());
  checkRoads(target);
}

}  // namespace
