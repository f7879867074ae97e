// The program as a whole process, started from a program folder of its own
// on the offscreen platform: a second copy started from the same folder ends
// at once, shows nothing and leaves the settings file alone; a copy that was
// killed does not keep the next one from starting. A terminate, interrupt or
// hang-up signal ends the program its own way: when idle through the close
// path, during a run by halting it first (only its own mkvmerge stopped, the
// partial output removed, the log written), with the settings saved and exit
// code 0; also when a terminal's Ctrl+C has stopped mkvmerge at the same time.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <unistd.h>
#include <gtest/gtest.h>

#include "tests/support/fake_tools.h"
#include "tests/support/media.h"

namespace {

const QByteArray kShownLine = "ostrevin.startup: window shown";

// A program folder holding a copy of the program.
class ProgramFolder {
 public:
  ProgramFolder() {
    m_program = m_dir.filePath(QStringLiteral("ostrevin"));
    m_ok = m_dir.isValid() && QFile::copy(QStringLiteral(OSTREVIN_PROGRAM_FILE), m_program) &&
           QFile(m_program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(m_dir.filePath(QStringLiteral("runtime")));
  }
  bool ok() const { return m_ok; }
  QString file(const QString& name) const { return m_dir.filePath(name); }

  // Starts the program; its start-up line is logged on standard error.
  void start(QProcess& process) const {
    prepare(process);
    process.start(m_program, {});
  }
  // Starts the program with the test seams, which presses Run once its window shows;
  // in a process group of its own when asked (as a shell starts a job).
  // With split minutes, the split option is ticked before Run.
  void startRunning(QProcess& process, bool ownGroup = false, const QString& splitMinutes = QString()) const {
    prepare(process);
    if (ownGroup) process.setChildProcessModifier([] { ::setpgid(0, 0); });
    QStringList args{m_dir.path()};
    if (!splitMinutes.isEmpty()) args << splitMinutes;
    process.start(QStringLiteral(OSTREVIN_RUN_CHILD_FILE), args);
  }
  void prepare(QProcess& process) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ostrevin.startup.info=true"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));  // its trash
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_dir.path());
  }
  bool write(const QString& name, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(file(name)).absolutePath());
    QFile f(file(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
  }
  QByteArray read(const QString& name) const {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

 private:
  QTemporaryDir m_dir;
  QString m_program;
  bool m_ok = false;
};

// Reads the process's standard error until its window is shown (true) or it
// ends or a minute passes (false). What was read is kept in err.
bool waitUntilShown(QProcess& process, QByteArray& err) {
  for (int i = 0; i < 600; ++i) {
    if (err.contains(kShownLine)) return true;
    if (process.state() == QProcess::NotRunning) return false;
    process.waitForReadyRead(100);
    err += process.readAllStandardError();
  }
  return err.contains(kShownLine);
}

// Waits up to a minute for the process to end by itself.
bool endsByItself(QProcess& process, QByteArray& err) {
  const bool ended = process.waitForFinished(60000);
  err += process.readAllStandardError();
  return ended;
}

// The settings written by a save (not only the few lines a test wrote).
bool settingsSaved(const QByteArray& ini) {
  return ini.contains("[Ostrevin - by Vardelune]") && ini.contains("Left=") && ini.contains("Split multiple video files");
}

void stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.kill();
  process.waitForFinished(30000);
}

TEST(ProgramProcess, ASecondCopyEndsAtOnceAndTouchesNothing) {
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());

  QProcess first;
  folder.start(first);
  QByteArray firstErr;
  ASSERT_TRUE(waitUntilShown(first, firstErr)) << firstErr.toStdString();
  const QString ini = folder.file(QStringLiteral("Ostrevin.ini"));
  ASSERT_TRUE(QFile::exists(ini)) << "the first start writes the settings file";
  QFile iniFile(ini);
  ASSERT_TRUE(iniFile.open(QIODevice::ReadOnly));
  const QByteArray before = iniFile.readAll();
  iniFile.close();
  const QDateTime modifiedBefore = QFileInfo(ini).lastModified();

  QProcess second;
  folder.start(second);
  ASSERT_TRUE(second.waitForFinished(60000));
  const QByteArray secondErr = second.readAllStandardError();
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_FALSE(secondErr.contains(kShownLine)) << secondErr.toStdString();

  ASSERT_TRUE(iniFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(iniFile.readAll(), before);
  EXPECT_EQ(QFileInfo(ini).lastModified(), modifiedBefore);
  EXPECT_EQ(first.state(), QProcess::Running) << "the first copy runs on";

  stop(first);
}

TEST(ProgramProcess, AKilledCopyDoesNotBlockTheNext) {
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  QProcess first;
  folder.start(first);
  QByteArray err;
  ASSERT_TRUE(waitUntilShown(first, err)) << err.toStdString();
  stop(first);
  ASSERT_TRUE(QFile::exists(folder.file(QStringLiteral("Ostrevin.lock")))) << "a killed copy leaves its lock file";

  QProcess next;
  folder.start(next);
  QByteArray nextErr;
  EXPECT_TRUE(waitUntilShown(next, nextErr)) << nextErr.toStdString();
  stop(next);
}

struct EndSignal {
  const char* name;
  int signo;
};

class EndingSignal : public ::testing::TestWithParam<EndSignal> {};

// Idle: the signal takes the program's own quit path.
TEST_P(EndingSignal, WhenIdleTheProgramQuitsItsOwnWay) {
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  ASSERT_TRUE(folder.write(QStringLiteral("Ostrevin.ini"), "[MainWindow]\r\nSave Settings on Exit=True\r\n"));
  QProcess program;
  folder.start(program);
  QByteArray err;
  ASSERT_TRUE(waitUntilShown(program, err)) << err.toStdString();
  ASSERT_FALSE(settingsSaved(folder.read(QStringLiteral("Ostrevin.ini")))) << "not a first start: nothing written yet";

  ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), GetParam().signo), 0);
  ASSERT_TRUE(endsByItself(program, err)) << err.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
  EXPECT_TRUE(settingsSaved(folder.read(QStringLiteral("Ostrevin.ini")))) << folder.read(QStringLiteral("Ostrevin.ini")).toStdString();
  stop(program);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(EndSignal{"Terminate", SIGTERM}, EndSignal{"Interrupt", SIGINT},
                                           EndSignal{"HangUp", SIGHUP}),
                         [](const ::testing::TestParamInfo<EndSignal>& p) { return std::string(p.param.name); });

// During a run: a slow mkvmerge has begun the output when the signal comes,
// sent to the program alone (as a session manager or kill sends it) or to its
// whole process group (as Ctrl+C in a terminal does, which reaches mkvmerge
// too, so the halt finds its mkvmerge already gone).
struct RunSignal {
  const char* name;
  int signo;
  bool wholeGroup;
};

class SignalDuringARun : public ::testing::TestWithParam<RunSignal> {};


TEST_P(SignalDuringARun, HaltsTheRunThenQuits) {
  ASSERT_TRUE(ostrevin::test::Media::available()) << "ffmpeg makes the test video";
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  const QString videos = folder.file(QStringLiteral("videos")) + QLatin1Char('/');
  const QString target = folder.file(QStringLiteral("target")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(videos) && QDir().mkpath(target));
  QString error;
  ASSERT_TRUE(ostrevin::test::Media::video(videos + QStringLiteral("Alpha Movie.mp4"), {}, &error))
      << error.toStdString();
  const QString output = target + QStringLiteral("Alpha Movie.mkv");
  const QString pidFile = folder.file(QStringLiteral("mkvmerge.pid"));
  // Answers the version question; a merge run writes the start of its output,
  // says where it is and waits (as itself, so that a stop reaches it).
  const QString tool = folder.file(QStringLiteral("tools/mkvmerge"));
  ASSERT_TRUE(folder.write(QStringLiteral("tools/mkvmerge"),
                           QStringLiteral("#!/bin/sh\n"
                                          "case \"$1\" in\n"
                                          "  -V) echo \"mkvmerge v74.0.0 ('Slow') 64-bit\"; exit 0 ;;\n"
                                          "  @*) printf partial > '%1'; echo $$ > '%2'; printf 'Progress: 1%%\\r';"
                                          " exec sleep 120 ;;\n"
                                          "esac\n"
                                          "exit 2\n")
                               .arg(output, pidFile)
                               .toUtf8()));
  ASSERT_TRUE(QFile(tool).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  ASSERT_TRUE(folder.write(QStringLiteral("Ostrevin.ini"),
                           (QStringLiteral("[MainWindow]\r\nSave Settings on Exit=True\r\n"
                                           "[Menu]\r\nAppend Logs=False\r\nLog Verbosity =2\r\n"
                                           "[Paths]\r\nSystem mkvmerge.exe Path=") +
                            tool +
                            QStringLiteral("\r\n[Most Recently Used Sources]\r\nMRU Sources=") + videos +
                            QStringLiteral("\r\n[Most Recently Used Destinations]\r\nMRU Targets=") + target +
                            QStringLiteral("\r\n"))
                               .toUtf8()));

  QProcess program;
  folder.startRunning(program, GetParam().wholeGroup);
  QByteArray err;
  // The run is under way once the slow mkvmerge has written its output.
  for (int i = 0; i < 600 && !QFile::exists(pidFile) && program.state() != QProcess::NotRunning; ++i)
    QThread::msleep(100);
  ASSERT_TRUE(QFile::exists(pidFile)) << (err + program.readAllStandardError()).toStdString();
  const QByteArray toolPid = folder.read(QStringLiteral("mkvmerge.pid")).trimmed();
  ASSERT_TRUE(QFile::exists(output));

  const auto pid = static_cast<pid_t>(program.processId());
  ASSERT_EQ(::kill(GetParam().wholeGroup ? -pid : pid, GetParam().signo), 0);
  ASSERT_TRUE(endsByItself(program, err)) << err.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << err.toStdString();

  EXPECT_FALSE(QFile::exists(output)) << "the partial output is gone";
  EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/") + QString::fromLatin1(toolPid))) << "its mkvmerge was stopped";
  EXPECT_TRUE(QFile::exists(videos + QStringLiteral("Alpha Movie.mp4")));
  const QByteArray log = folder.read(QStringLiteral("Ostrevin_Process.log"));
  EXPECT_TRUE(log.contains("        *** Process halted before finishing!")) << log.toStdString();
  EXPECT_TRUE(settingsSaved(folder.read(QStringLiteral("Ostrevin.ini"))));
  stop(program);
}

INSTANTIATE_TEST_SUITE_P(Senders, SignalDuringARun,
                         ::testing::Values(RunSignal{"TerminateToTheProgram", SIGTERM, false},
                                           RunSignal{"InterruptToTheWholeGroup", SIGINT, true}),
                         [](const ::testing::TestParamInfo<RunSignal>& p) { return std::string(p.param.name); });


// A terminate signal during a split run: the real mkvmerge is held while it
// writes the second part when the signal comes. The run is halted, and none
// of the parts it wrote is left in the target folder: each is in the trash
// and named in the log (at verbosity 0 too). The source is as it was.
TEST(ProgramProcess, ATerminateSignalDuringASplitRunLeavesNoPartBehind) {
  ASSERT_TRUE(ostrevin::test::Media::available()) << "ffmpeg makes the test video";
  const QString mkvmerge = QStandardPaths::findExecutable(QStringLiteral("mkvmerge"));
  ASSERT_FALSE(mkvmerge.isEmpty());
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  const QString videos = folder.file(QStringLiteral("videos")) + QLatin1Char('/');
  const QString target = folder.file(QStringLiteral("target")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(videos) && QDir().mkpath(target) && QDir().mkpath(folder.file(QStringLiteral("tools"))));
  QString error;
  const QString source = videos + QStringLiteral("Alpha.mp4");
  ASSERT_TRUE(ostrevin::test::Media::video(source, ostrevin::test::longClipSpec(), &error)) << error.toStdString();
  const QByteArray sourceBytes = folder.read(QStringLiteral("videos/Alpha.mp4"));
  const QString paused = folder.file(QStringLiteral("paused"));
  const QString tool = folder.file(QStringLiteral("tools/mkvmerge"));
  ASSERT_TRUE(ostrevin::test::FakeTools::writeHeldAtSecondPart(tool, mkvmerge, paused,
                                                               folder.file(QStringLiteral("mkvmerge.pid"))));
  ASSERT_TRUE(folder.write(QStringLiteral("Ostrevin.ini"),
                           (QStringLiteral("[MainWindow]\r\nSave Settings on Exit=True\r\n"
                                           "[Menu]\r\nAppend Logs=False\r\nLog Verbosity =0\r\n"
                                           "[Paths]\r\nSystem mkvmerge.exe Path=") +
                            tool + QStringLiteral("\r\n[Most Recently Used Sources]\r\nMRU Sources=") + videos +
                            QStringLiteral("\r\n[Most Recently Used Destinations]\r\nMRU Targets=") + target +
                            QStringLiteral("\r\n"))
                               .toUtf8()));

  QProcess program;
  folder.startRunning(program, false, QStringLiteral("10"));
  QByteArray err;
  for (int i = 0; i < 600 && !QFile::exists(paused) && program.state() != QProcess::NotRunning; ++i)
    QThread::msleep(100);
  ASSERT_TRUE(QFile::exists(paused)) << (err + program.readAllStandardError()).toStdString();
  const QStringList parts = {QStringLiteral("Alpha-001.mkv"), QStringLiteral("Alpha-002.mkv")};
  ASSERT_EQ(QDir(target).entryList(QDir::Files), parts);
  const QByteArray held = folder.read(QStringLiteral("mkvmerge.pid")).trimmed();

  ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(endsByItself(program, err)) << err.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << err.toStdString();

  EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList());
  EXPECT_EQ(QDir(folder.file(QStringLiteral("data/Trash/files"))).entryList(QDir::Files, QDir::Name), parts);
  EXPECT_EQ(folder.read(QStringLiteral("videos/Alpha.mp4")), sourceBytes);
  EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/") + QString::fromLatin1(held))) << "the held mkvmerge was ended";
  const QByteArray log = folder.read(QStringLiteral("Ostrevin_Process.log"));
  for (const QString& part : parts)
    EXPECT_TRUE(log.contains(("              -- Unfinished output file moved to the trash, the run was halted - \"" +
                              target + part + QStringLiteral("\"\r\n"))
                                 .toUtf8()))
        << log.toStdString();
  EXPECT_TRUE(log.contains("        *** Process halted before finishing!")) << log.toStdString();
  stop(program);
}
}  // namespace
