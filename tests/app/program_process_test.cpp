// The program as a whole process, started from a program folder of its own
// on the offscreen platform: a second copy started from the same folder ends
// at once, shows nothing and leaves the settings file alone; a copy that was
// killed does not keep the next one from starting. Whatever a file under the
// lock file's name holds, the program starts, and anything else there is left
// as it is, named in a box; a lock file the user may only read (root's, left
// by a start with sudo) keeps a second copy of the user's out all the same.
// A terminate, interrupt or hang-up signal ends the
// program its own way: when idle through the close
// path, during a run by halting it first (only its own mkvmerge stopped, the
// partial output removed, the log written), with the settings saved and exit
// code 0; also when a terminal's Ctrl+C has stopped mkvmerge at the same time.
// A request is never lost: one that comes during the load step ends the
// program once the load step is done, with every setting in place, and one
// that comes at any point of the Run handler halts the run. A signal the
// program was started with ignored (nohup, a background job) stays ignored.
// Signals the program is started with or raises never decide a run: under a
// file-size limit a trash entry the limit cuts is reported and the run goes
// on; started with SIGCHLD ignored, each tool's end is still read. A named
// pipe under the settings file's name holds neither the start nor the end.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "tests/support/fake_tools.h"
#include "tests/support/fuse_mount.h"
#include "tests/support/lock_entries.h"
#include "tests/support/media.h"
#include "tests/support/named_pipe.h"

namespace {

const QByteArray kShownLine = "ostrevin.startup: window shown";
// The line the program logs when a signal asks it to end.
QByteArray requestLine(int signo) { return "ostrevin.signals: end requested by signal " + QByteArray::number(signo) + "\n"; }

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
  // The program with the test seams is started from a copy in the folder,
  // "run-child", from now on: what another user must reach lies in the
  // test's own folder, wherever the build tree is (under a folder only
  // its owner may enter).
  bool takeRunChildIn() {
    const QString copy = file(QStringLiteral("run-child"));
    if (!QFile::copy(QStringLiteral(OSTREVIN_RUN_CHILD_FILE), copy) ||
        !QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
      return false;
    m_runChild = copy;
    return true;
  }

  // Starts the program; its start-up line is logged on standard error.
  // inChild runs in the new process before the program starts.
  void start(QProcess& process, const std::function<void()>& inChild = {}) const {
    prepare(process, inChild);
    process.start(m_program, {});
  }
  // Starts the program with the test seams, which presses Run once its window shows;
  // in a process group of its own when asked (as a shell starts a job). childArg
  // is a further argument for it (tests/app/run_child.cpp): the Run handler's
  // point at which the program sends itself SIGTERM, or "split=<minutes>".
  // inChild runs in the new process before the program starts.
  void startRunning(QProcess& process, bool ownGroup = false, const QString& childArg = {},
                    const std::function<void()>& inChild = {}) const {
    prepare(process, [ownGroup, inChild] {
      if (ownGroup) ::setpgid(0, 0);
      if (inChild) inChild();
    });
    QStringList args{m_dir.path()};
    if (!childArg.isEmpty()) args << childArg;
    process.start(m_runChild, args);
  }
  // The same with several further arguments.
  void startRunningWith(QProcess& process, const QStringList& childArgs) const {
    prepare(process, {});
    process.start(m_runChild, QStringList{m_dir.path()} + childArgs);
  }
  void prepare(QProcess& process, const std::function<void()>& inChild) const {
    // The program starts with the three signals at their defaults, whatever
    // this test process was started with (nohup, a background job).
    process.setChildProcessModifier([inChild] {
      for (const int signo : {SIGHUP, SIGINT, SIGTERM}) ::signal(signo, SIG_DFL);
      if (inChild) inChild();
    });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("ostrevin.startup.info=true;ostrevin.signals.info=true"));
    if (!path.isEmpty()) env.insert(QStringLiteral("PATH"), path);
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
  // Writes an executable shell script.
  bool script(const QString& name, const QString& body) const {
    return write(name, ("#!/bin/sh\n" + body).toUtf8()) &&
           QFile(file(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // Ready for a run: "videos" holds one test video, "Alpha Movie.mp4", and
  // "target" is empty; the settings name them, the log verbosity 2 and the
  // mkvmerge "tools/mkvmerge", which answers its version question, runs
  // mergeRun for a merge run (arguments in an option file) and is the real
  // mkvmerge for the rest. False with the reason when it cannot be set up.
  bool prepareRun(const QString& mergeRun, QString& error) const {
    const QString videos = file(QStringLiteral("videos")) + QLatin1Char('/');
    const QString target = file(QStringLiteral("target")) + QLatin1Char('/');
    const QString tool = file(QStringLiteral("tools/mkvmerge"));
    error = QStringLiteral("folders, tool or settings not written");
    return QDir().mkpath(videos) && QDir().mkpath(target) &&
           ostrevin::test::Media::video(videos + QStringLiteral("Alpha Movie.mp4"), {}, &error) &&
           script(QStringLiteral("tools/mkvmerge"),
                  QStringLiteral("case \"$1\" in\n"
                                 "  -V) echo \"mkvmerge v74.0.0 ('Test') 64-bit\"; exit 0 ;;\n"
                                 "  @*) %1 ;;\n"
                                 "esac\n"
                                 "exec /usr/bin/mkvmerge \"$@\"\n")
                      .arg(mergeRun)) &&
           write(QStringLiteral("Ostrevin.ini"),
                 (QStringLiteral("[MainWindow]\r\nSave Settings on Exit=True\r\n"
                                 "[Menu]\r\nAppend Logs=False\r\nLog Verbosity =2\r\n"
                                 "[Paths]\r\nSystem mkvmerge.exe Path=") +
                  tool + QStringLiteral("\r\n[Most Recently Used Sources]\r\nMRU Sources=") + videos +
                  QStringLiteral("\r\n[Most Recently Used Destinations]\r\nMRU Targets=") + target +
                  QStringLiteral("\r\n"))
                     .toUtf8());
  }

  QString path;  // the program's PATH when set

 private:
  QTemporaryDir m_dir;
  QString m_program;
  QString m_runChild = QStringLiteral(OSTREVIN_RUN_CHILD_FILE);
  bool m_ok = false;
};

// Reads the process's standard error until it holds the line (true) or the
// process ends or a minute passes (false). What was read is kept in err.
bool waitForLine(QProcess& process, QByteArray& err, const QByteArray& line) {
  for (int i = 0; i < 600; ++i) {
    if (err.contains(line)) return true;
    if (process.state() == QProcess::NotRunning) return false;
    process.waitForReadyRead(100);
    err += process.readAllStandardError();
  }
  return err.contains(line);
}

// The same until its window is shown.
bool waitUntilShown(QProcess& process, QByteArray& err) { return waitForLine(process, err, kShownLine); }

// Waits up to a minute for the file to exist while the process runs.
bool waitForFile(QProcess& process, const QString& file) {
  for (int i = 0; i < 600 && !QFile::exists(file) && process.state() != QProcess::NotRunning; ++i)
    QThread::msleep(100);
  return QFile::exists(file);
}

// Waits up to two minutes for the run's log entry to be written whole while
// the process runs (its last lines count the videos); what was read is in log.
bool waitForRunLog(QProcess& process, const ProgramFolder& folder, QByteArray& log) {
  const auto written = [&] {
    log = folder.read(QStringLiteral("Ostrevin_Process.log"));
    return log.contains("-- Video files NOT processed: ");
  };
  for (int i = 0; i < 1200; ++i) {
    if (written()) return true;
    // Sleeps up to 100 ms, and sees the process end.
    if (process.state() == QProcess::NotRunning || process.waitForFinished(100)) return written();
  }
  return written();
}

// A short video of one small picture, no sound: its Matroska output from
// mkvmerge stays under 8 KiB.
ostrevin::test::VideoSpec tinyVideo() {
  ostrevin::test::VideoSpec spec;
  spec.seconds = 1;
  spec.width = 16;
  spec.height = 16;
  spec.rate = 1;
  spec.audio.clear();
  return spec;
}

// Settings for a run at log verbosity 0 of the real mkvmerge from videos to
// target; further lines of the [Menu] section in menu.
QByteArray runSettings(const QString& videos, const QString& target, const QString& mkvmerge, const char* menu = "") {
  return (QStringLiteral("[MainWindow]\r\nSave Settings on Exit=True\r\n"
                         "[Menu]\r\nAppend Logs=False\r\nLog Verbosity =0\r\n") +
          QLatin1String(menu) + QStringLiteral("[Paths]\r\nSystem mkvmerge.exe Path=") + mkvmerge +
          QStringLiteral("\r\n[Most Recently Used Sources]\r\nMRU Sources=") + videos +
          QStringLiteral("\r\n[Most Recently Used Destinations]\r\nMRU Targets=") + target + QStringLiteral("\r\n"))
      .toUtf8();
}

// What the program folder's own trash holds: its files and their entries.
QStringList trashed(const ProgramFolder& folder) {
  QStringList items;
  for (const char* part : {"files", "info"})
    for (const QString& name : QDir(folder.file(QStringLiteral("data/Trash/") + QLatin1String(part)))
                                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
      items << QLatin1String(part) + QLatin1Char('/') + name;
  return items;
}

// The output is a Matroska file with its one video track, as mkvmerge reads it.
bool oneVideoTrack(const QString& output) {
  const QJsonObject id = ostrevin::test::Media::identify(output);
  return id[QStringLiteral("container")][QStringLiteral("recognized")].toBool() &&
         ostrevin::test::Media::tracksOf(id, "video").size() == 1;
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

// A second copy started beside a running one (inChild: as in startRunning)
// ends at once by itself, without a window or a box.
void expectASecondCopyEndsSilently(const ProgramFolder& folder, const std::function<void()>& inChild = {}) {
  QProcess second;
  folder.startRunning(second, false, QStringLiteral("idle"), inChild);
  QByteArray secondErr;
  EXPECT_TRUE(endsByItself(second, secondErr)) << secondErr.toStdString();
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_FALSE(secondErr.contains(kShownLine)) << secondErr.toStdString();
  EXPECT_FALSE(secondErr.contains("box: ")) << secondErr.toStdString();
  stop(second);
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

// Whatever stands under the lock file's name, the program starts, and ends
// its own way; a file there (whatever it holds, empty, junk or another
// host's lock text: no running copy holds it) is taken as the lock and
// keeps a second copy out, silently; anything else there is never opened,
// waited on or changed: a box says what stands there and that the program
// runs without the guard. It stands as it stood, before and after the end.
class WhatStandsUnderTheLockName : public ::testing::TestWithParam<ostrevin::test::Lock_Entry_Case> {};

TEST_P(WhatStandsUnderTheLockName, TheProgramStartsAndLeavesItAsItIs) {
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString lock = folder.file(QStringLiteral("Ostrevin.lock"));
  const ostrevin::test::Lock_Entry_At entry(GetParam().entry, lock, elsewhere.path());
  ASSERT_TRUE(entry.made());

  QProcess program;
  folder.startRunning(program, false, QStringLiteral("idle"));
  QByteArray err;
  ASSERT_TRUE(waitUntilShown(program, err)) << err.toStdString();
  const QByteArray box = "box: Program Lock Problem: " + lock.toUtf8() + " is " + entry.description().toUtf8() +
                         ", not a file: it was left as it is. |  | The program runs without the guard that keeps a "
                         "second copy from running from its folder.\n";
  if (entry.isFile()) {
    EXPECT_FALSE(err.contains("box: ")) << err.toStdString();
    // The lock is held: a second copy ends at once, silently.
    expectASecondCopyEndsSilently(folder);
  } else {
    EXPECT_TRUE(err.contains(box)) << err.toStdString();
    EXPECT_EQ(err.count("box: "), 1) << err.toStdString();
  }
  EXPECT_TRUE(entry.standsAsMade());

  ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(endsByItself(program, err)) << err.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
  EXPECT_TRUE(entry.standsAsMade());
  EXPECT_EQ(QDir(folder.file(QString())).entryList({QStringLiteral("Ostrevin.lock*")},
                                                    QDir::AllEntries | QDir::Hidden | QDir::System),
            QStringList{QStringLiteral("Ostrevin.lock")});
  stop(program);
}

INSTANTIATE_TEST_SUITE_P(ProgramProcess, WhatStandsUnderTheLockName,
                         ::testing::ValuesIn(ostrevin::test::kLockEntryCases), ostrevin::test::lockEntryName);

// A lock file that a start with sudo left (root's, 0644) in the user's
// program folder: the user may only read it. A copy the user starts takes
// it all the same, and a second copy started by the user beside the running
// one ends at once, silently, and shows nothing.
TEST(ProgramProcess, BesideARunningCopyASecondEndsAlsoWhenTheLockFileIsRootsAndReadOnly) {
  if (::geteuid() != 0) GTEST_SKIP() << "starting a copy as another user needs root here";
  constexpr uid_t kUser = 65534;  // nobody
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  ASSERT_TRUE(folder.takeRunChildIn());
  // The folder and what is in it are the user's; the lock file is root's.
  for (const QString& entry :
       {QString(), QStringLiteral("ostrevin"), QStringLiteral("runtime"), QStringLiteral("run-child")})
    ASSERT_EQ(::chown(QFile::encodeName(folder.file(entry)).constData(), kUser, kUser), 0) << entry.toStdString();
  const QString lock = folder.file(QStringLiteral("Ostrevin.lock"));
  ASSERT_TRUE(folder.write(QStringLiteral("Ostrevin.lock"), {}));
  ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0644), 0);
  const auto asUser = [] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0) ::_exit(120);
  };

  QProcess first;
  folder.startRunning(first, false, QStringLiteral("idle"), asUser);
  QByteArray firstErr;
  ASSERT_TRUE(waitUntilShown(first, firstErr)) << firstErr.toStdString();

  expectASecondCopyEndsSilently(folder, asUser);
  EXPECT_EQ(first.state(), QProcess::Running) << "the first copy runs on";

  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(info.st_size, 0);
  stop(first);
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
  const QString output = folder.file(QStringLiteral("target/Alpha Movie.mkv"));
  const QString pidFile = folder.file(QStringLiteral("mkvmerge.pid"));
  const QString written = folder.file(QStringLiteral("written"));
  // A merge run writes the start of its output (under the name it is given),
  // says where it is and waits (as itself, so that a stop reaches it).
  QString error;
  ASSERT_TRUE(folder.prepareRun(ostrevin::test::FakeTools::findOutputShell() +
                                    QStringLiteral("printf partial > \"$out\"; echo \"$(pwd)/$out\" > '%1'; "
                                                   "echo $$ > '%2'; printf 'Progress: 1%%\\r'; exec sleep 120")
                                        .arg(written, pidFile),
                                error))
      << error.toStdString();
  const QString videos = folder.file(QStringLiteral("videos/"));
  // An earlier batch's output of the same name stays as it was.
  ASSERT_TRUE(folder.write(QStringLiteral("target/Alpha Movie.mkv"), "an earlier batch's output"));

  QProcess program;
  folder.startRunning(program, GetParam().wholeGroup);
  QByteArray err;
  // The run is under way once the slow mkvmerge has written its output.
  ASSERT_TRUE(waitForFile(program, pidFile)) << (err + program.readAllStandardError()).toStdString();
  const QByteArray toolPid = folder.read(QStringLiteral("mkvmerge.pid")).trimmed();
  const QString working = QString::fromUtf8(folder.read(QStringLiteral("written")).trimmed());
  ASSERT_TRUE(QFile::exists(working)) << working.toStdString();
  EXPECT_NE(working, output);

  const auto pid = static_cast<pid_t>(program.processId());
  ASSERT_EQ(::kill(GetParam().wholeGroup ? -pid : pid, GetParam().signo), 0);
  ASSERT_TRUE(endsByItself(program, err)) << err.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << err.toStdString();

  EXPECT_FALSE(QFile::exists(working)) << "the partial output is gone\n"
                                       << folder.read(QStringLiteral("Ostrevin_Process.log")).toStdString()
                                       << err.toStdString();
  EXPECT_EQ(folder.read(QStringLiteral("target/Alpha Movie.mkv")), QByteArray("an earlier batch's output"));
  EXPECT_EQ(folder.read(QStringLiteral("data/Trash/files/Alpha Movie.mkv")), QByteArray("partial"));
  EXPECT_EQ(QDir(folder.file(QStringLiteral("target"))).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("Alpha Movie.mkv")});
  EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/") + QString::fromLatin1(toolPid))) << "its mkvmerge was stopped";
  EXPECT_TRUE(QFile::exists(videos + QStringLiteral("Alpha Movie.mp4")));
  const QByteArray log = folder.read(QStringLiteral("Ostrevin_Process.log"));
  EXPECT_TRUE(log.contains("        *** Process halted before finishing!")) << log.toStdString();
  EXPECT_TRUE(log.contains("-- Unfinished output file moved to the trash, the run was halted - \"" + output.toUtf8() +
                           "\"\r\n"))
      << log.toStdString();
  EXPECT_FALSE(log.contains(".ostrevin-")) << log.toStdString();
  EXPECT_TRUE(settingsSaved(folder.read(QStringLiteral("Ostrevin.ini"))));
  stop(program);
}

INSTANTIATE_TEST_SUITE_P(Senders, SignalDuringARun,
                         ::testing::Values(RunSignal{"TerminateToTheProgram", SIGTERM, false},
                                           RunSignal{"InterruptToTheWholeGroup", SIGINT, true}),
                         [](const ::testing::TestParamInfo<RunSignal>& p) { return std::string(p.param.name); });

// A terminate signal while the load step waits for the program folder's
// mkvmerge to answer its version question (it answers once the test lets
// it): the program ends once the load step is done, through the close path,
// without showing its window, and the settings it saves are the complete
// ones, among them the configured mkvmerge that the load step takes up only
// after that question. When no mkvmerge is found after the request, the
// boxes that say so are dismissed, so that the end waits for no one.
struct LoadStepCase {
  const char* name;
  bool configuredMkvmerge;
};

class EndRequestDuringTheLoadStep : public ::testing::TestWithParam<LoadStepCase> {};

TEST_P(EndRequestDuringTheLoadStep, EndsTheProgramOnceTheLoadStepIsDoneWithCompleteSettings) {
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  const QString asked = folder.file(QStringLiteral("asked"));
  const QString go = folder.file(QStringLiteral("go"));
  // A local copy that is refused (not the required version), after a while.
  ASSERT_TRUE(folder.script(QStringLiteral("mkvmerge"),
                            QStringLiteral("[ \"$1\" = -V ] || exit 2\n: > '%1'\n"
                                           "while [ ! -e '%2' ]; do sleep 0.05; done\n"
                                           "echo \"mkvmerge v74.0.0 ('Late') 64-bit\"\n")
                                .arg(asked, go)));
  const QString tool = folder.file(QStringLiteral("tools/mkvmerge"));
  ASSERT_TRUE(folder.script(QStringLiteral("tools/mkvmerge"), QStringLiteral("echo \"mkvmerge v74.0.0 ('Quick') 64-bit\"\n")));
  const QString videos = folder.file(QStringLiteral("videos")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(videos));
  QByteArray ini = "[MainWindow]\r\nSave Settings on Exit=True\r\n[Menu]\r\nLog Verbosity =5\r\n"
                   "[Most Recently Used Sources]\r\nMRU Sources=" + videos.toUtf8() + "\r\n";
  if (GetParam().configuredMkvmerge) ini += "[Paths]\r\nSystem mkvmerge.exe Path=" + tool.toUtf8() + "\r\n";
  ASSERT_TRUE(folder.write(QStringLiteral("Ostrevin.ini"), ini));
  // ffprobe only: the search for an installed mkvmerge finds none.
  ASSERT_TRUE(QDir().mkpath(folder.file(QStringLiteral("bin"))));
  ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/ffprobe"), folder.file(QStringLiteral("bin/ffprobe"))));
  folder.path = folder.file(QStringLiteral("bin"));

  QProcess program;
  folder.start(program);
  QByteArray err;
  ASSERT_TRUE(waitForFile(program, asked)) << (err + program.readAllStandardError()).toStdString();
  ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
  // The program has taken the request while the question is still open.
  ASSERT_TRUE(waitForLine(program, err, requestLine(SIGTERM))) << err.toStdString();
  ASSERT_TRUE(folder.write(QStringLiteral("go"), {}));

  ASSERT_TRUE(endsByItself(program, err)) << err.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
  EXPECT_FALSE(err.contains(kShownLine)) << err.toStdString();
  const QByteArray saved = folder.read(QStringLiteral("Ostrevin.ini"));
  EXPECT_TRUE(settingsSaved(saved)) << saved.toStdString();
  EXPECT_TRUE(saved.contains("MRU Sources=" + videos.toUtf8())) << saved.toStdString();
  EXPECT_TRUE(saved.contains("Log Verbosity =5") || saved.contains("Log Verbosity=5")) << saved.toStdString();
  if (GetParam().configuredMkvmerge) {
    EXPECT_TRUE(saved.contains("System mkvmerge.exe Path=" + tool.toUtf8() + "\r\n")) << saved.toStdString();
  }
  stop(program);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndRequestDuringTheLoadStep,
                         ::testing::Values(LoadStepCase{"ConfiguredMkvmerge", true},
                                           LoadStepCase{"NoMkvmergeBoxesFollow", false}),
                         [](const ::testing::TestParamInfo<LoadStepCase>& p) { return std::string(p.param.name); });

// A terminate signal that the program sends itself as the Run handler passes
// a point before the run is marked busy: when the handler has begun (the
// request comes while the tools are checked), and in the last event pump
// before the run is marked busy. Either way the run halts before any video
// is touched, and the program then ends its own way.
class SignalInTheRunHandler : public ::testing::TestWithParam<const char*> {};

TEST_P(SignalInTheRunHandler, HaltsTheRunBeforeAnyVideoIsTouched) {
  ASSERT_TRUE(ostrevin::test::Media::available()) << "ffmpeg makes the test video";
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  const QString merged = folder.file(QStringLiteral("merged"));
  // A merge run says that it ran.
  QString error;
  ASSERT_TRUE(folder.prepareRun(QStringLiteral(": > '%1'; exit 2").arg(merged), error)) << error.toStdString();
  const QString videos = folder.file(QStringLiteral("videos/"));
  const QString target = folder.file(QStringLiteral("target/"));

  QProcess program;
  folder.startRunning(program, false, QString::fromLatin1(GetParam()));
  QByteArray err;
  ASSERT_TRUE(endsByItself(program, err)) << err.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
  EXPECT_TRUE(err.contains(requestLine(SIGTERM))) << err.toStdString();

  EXPECT_FALSE(QFile::exists(merged)) << "mkvmerge ran after the request";
  EXPECT_TRUE(QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  EXPECT_TRUE(QFile::exists(videos + QStringLiteral("Alpha Movie.mp4")));
  const QByteArray log = folder.read(QStringLiteral("Ostrevin_Process.log"));
  EXPECT_TRUE(log.contains("        *** Process halted before finishing!")) << log.toStdString();
  EXPECT_TRUE(settingsSaved(folder.read(QStringLiteral("Ostrevin.ini"))));
  stop(program);
}

INSTANTIATE_TEST_SUITE_P(Points, SignalInTheRunHandler, ::testing::Values("begun", "before-busy"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           return std::string(p.param) == "begun" ? std::string("HandlerBegun")
                                                                  : std::string("LastPumpBeforeBusy");
                         });

// A named pipe under the settings file's name: the start neither waits on it
// nor stops there; the window shows with the default settings, after a box
// that says what stands there and that the settings were not read. Asked to
// end, the program ends its own way, and its save leaves the pipe as it is:
// the box says why the settings were not saved. Every wait of the test is
// bounded, the pipe's too (a program that waited on it fails the test).
TEST(ProgramProcess, ANamedPipeAsTheSettingsFileIsNeitherWaitedOnNorWrittenThrough) {
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  const QString ini = folder.file(QStringLiteral("Ostrevin.ini"));
  ostrevin::test::NamedPipe pipe(ini);
  ASSERT_TRUE(pipe.made());
  QProcess program;
  folder.startRunning(program, false, QStringLiteral("idle"));
  QByteArray err;
  ASSERT_TRUE(waitUntilShown(program, err)) << err.toStdString();
  const QByteArray reason = "Cannot read " + ini.toUtf8() + ": it is a named pipe";
  EXPECT_TRUE(err.contains("box: Settings Not Read: The settings could not be read from the file | " + ini.toUtf8() +
                           " |  | " + reason + " |  | The program starts with its default settings; the file was left "
                                               "as it is.\n"))
      << err.toStdString();

  ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(endsByItself(program, err)) << err.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
  EXPECT_TRUE(err.contains("box: Settings Not Saved: The settings could not be saved to the file | " + ini.toUtf8() +
                           " |  | " + reason + " |  | The settings file was left as it was.\n"))
      << err.toStdString();
  EXPECT_EQ(err.count("box: "), 2) << err.toStdString();
  EXPECT_FALSE(pipe.opened()) << "the program waited on the pipe";
  EXPECT_TRUE(pipe.stands());
  EXPECT_EQ(QDir(folder.file(QString())).entryList({QStringLiteral("Ostrevin.ini*")},
                                                    QDir::AllEntries | QDir::Hidden | QDir::System),
            QStringList{QStringLiteral("Ostrevin.ini")});
  stop(program);
}

// Started with SIGHUP and SIGINT ignored (as nohup and a shell's background
// job start a program): both stay ignored, so neither ends the program, and
// SIGTERM still ends it its own way.
TEST(ProgramProcess, SignalsIgnoredAtTheStartStayIgnored) {
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  ASSERT_TRUE(folder.write(QStringLiteral("Ostrevin.ini"), "[MainWindow]\r\nSave Settings on Exit=True\r\n"));
  QProcess program;
  folder.start(program, [] {
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGINT, SIG_IGN);
  });
  QByteArray err;
  ASSERT_TRUE(waitUntilShown(program, err)) << err.toStdString();
  const auto pid = static_cast<pid_t>(program.processId());

  // The signal masks of the running program: ignored, and caught.
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  ASSERT_TRUE(status.open(QIODevice::ReadOnly));
  quint64 ignored = 0, caught = 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("SigIgn:")) ignored = line.mid(7).trimmed().toULongLong(nullptr, 16);
    if (line.startsWith("SigCgt:")) caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
  }
  const auto bit = [](int signo) { return quint64{1} << (signo - 1); };
  EXPECT_TRUE(ignored & bit(SIGHUP));
  EXPECT_TRUE(ignored & bit(SIGINT));
  EXPECT_TRUE(caught & bit(SIGTERM));

  ASSERT_EQ(::kill(pid, SIGHUP), 0);
  ASSERT_EQ(::kill(pid, SIGINT), 0);
  EXPECT_EQ(program.state(), QProcess::Running);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_TRUE(endsByItself(program, err)) << err.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
  // Only the terminate signal reached the program.
  EXPECT_TRUE(err.contains(requestLine(SIGTERM))) << err.toStdString();
  EXPECT_FALSE(err.contains(requestLine(SIGHUP))) << err.toStdString();
  EXPECT_FALSE(err.contains(requestLine(SIGINT))) << err.toStdString();
  EXPECT_TRUE(settingsSaved(folder.read(QStringLiteral("Ostrevin.ini"))));
  stop(program);
}

// Started under a limit on the size of a file it writes (a shell's "ulimit
// -f"), with SIGXFSZ at its default: a write past the limit fails with
// "File too large" and the run goes on. The limit here lets the outputs and
// the log be written, but not the trash entry of a source video that deep in
// a folder of long names (its path percent-encoded there, three bytes for
// each byte of "é"): each source is put back and named, and both videos are
// processed; the program lives on.
TEST(ProgramProcess, UnderAFileSizeLimitATrashEntryTooLargeIsReportedAndTheRunGoesOn) {
  ASSERT_TRUE(ostrevin::test::Media::available()) << "ffmpeg makes the test videos";
  const QString mkvmerge = QStandardPaths::findExecutable(QStringLiteral("mkvmerge"));
  ASSERT_FALSE(mkvmerge.isEmpty());
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  constexpr rlim_t kLimit = 8192;
  // Twelve names of 250 bytes: the trash entry's path alone takes over 9000 bytes.
  QString videos = folder.file(QStringLiteral("videos"));
  for (int i = 0; i < 12; ++i) videos += QLatin1Char('/') + QString(125, QChar(0xE9));
  videos += QLatin1Char('/');
  const QString target = folder.file(QStringLiteral("target")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(videos) && QDir().mkpath(target));
  const QStringList names = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
  QList<QByteArray> sources;
  for (const QString& name : names) {
    QString error;
    ASSERT_TRUE(ostrevin::test::Media::video(videos + name + QStringLiteral(".mp4"), tinyVideo(), &error))
        << error.toStdString();
    QFile source(videos + name + QStringLiteral(".mp4"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    sources << source.readAll();
  }
  ASSERT_TRUE(folder.write(QStringLiteral("Ostrevin.ini"),
                           runSettings(videos, target, mkvmerge, "Delete Processed File=True\r\n")));

  QProcess program;
  folder.startRunning(program, false, {}, [] {
    ::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = kLimit;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  QByteArray log;
  const bool logged = waitForRunLog(program, folder, log);
  const QByteArray err = program.readAllStandardError();
  ASSERT_TRUE(logged) << "exit status " << program.exitStatus() << ", code " << program.exitCode() << "\n"
                      << err.toStdString();
  EXPECT_EQ(program.state(), QProcess::Running) << "the program lives on";

  for (int i = 0; i < names.size(); ++i) {
    const QString source = videos + names[i] + QStringLiteral(".mp4");
    const QByteArray line = "              -- NOT DELETED: Could not move \"" + source.toUtf8() +
                            "\" to the trash: its trash entry could not be written (" + std::strerror(EFBIG) +
                            "); it was left in place\r\n";
    EXPECT_EQ(log.count(line), 1) << names[i].toStdString() << "\n" << log.toStdString();
    QFile kept(source);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << names[i].toStdString();
    EXPECT_EQ(kept.readAll(), sources[i]) << names[i].toStdString();
    EXPECT_TRUE(oneVideoTrack(target + names[i] + QStringLiteral(".mkv"))) << names[i].toStdString();
  }
  EXPECT_TRUE(log.contains("        -- Video files processed: 2\r\n        -- Video files NOT processed: 0\r\n"))
      << log.toStdString();
  EXPECT_EQ(trashed(folder), QStringList());
  stop(program);
}

// Started with SIGCHLD ignored (a parent's setting that survives exec, which
// would have the system reap each tool itself and keep its exit code from
// the program): both runs are read as the real mkvmerge ended them, both
// outputs stand in the target, nothing went to the trash, and the log counts
// both videos as processed.
TEST(ProgramProcess, StartedWithChildSignalsIgnoredEachToolsEndIsStillRead) {
  ASSERT_TRUE(ostrevin::test::Media::available()) << "ffmpeg makes the test videos";
  const QString mkvmerge = QStandardPaths::findExecutable(QStringLiteral("mkvmerge"));
  ASSERT_FALSE(mkvmerge.isEmpty());
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  const QString videos = folder.file(QStringLiteral("videos")) + QLatin1Char('/');
  const QString target = folder.file(QStringLiteral("target")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(videos) && QDir().mkpath(target));
  const QStringList names = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
  for (const QString& name : names) {
    QString error;
    ASSERT_TRUE(ostrevin::test::Media::video(videos + name + QStringLiteral(".mp4"), {}, &error)) << error.toStdString();
  }
  ASSERT_TRUE(folder.write(QStringLiteral("Ostrevin.ini"), runSettings(videos, target, mkvmerge)));

  QProcess program;
  folder.startRunning(program, false, {}, [] { ::signal(SIGCHLD, SIG_IGN); });
  QByteArray log;
  const bool logged = waitForRunLog(program, folder, log);
  ASSERT_TRUE(logged) << program.readAllStandardError().toStdString();
  EXPECT_TRUE(log.contains("        -- Video files processed: 2\r\n        -- Video files NOT processed: 0\r\n"))
      << log.toStdString();
  EXPECT_FALSE(log.contains("NOT PROCESSED")) << log.toStdString();
  EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList{QStringLiteral("Alpha.mkv"), QStringLiteral("Beta.mkv")}));
  for (const QString& name : names) EXPECT_TRUE(oneVideoTrack(target + name + QStringLiteral(".mkv"))) << name.toStdString();
  EXPECT_EQ(trashed(folder), QStringList()) << "an output went to the trash";
  stop(program);
}

// A terminate signal during a split run: the real mkvmerge is held while it
// writes the second part (under a working name) when the signal comes. The
// run is halted, and none of the parts it wrote is left in the target folder:
// each is in the trash under its part's name and named in the log (at
// verbosity 0 too). The source, and the parts of the same names an earlier
// batch left in the target, are as they were.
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
  const QStringList earlier = {QStringLiteral("Alpha-001.mkv"), QStringLiteral("Alpha-002.mkv"),
                               QStringLiteral("Alpha-003.mkv")};
  for (const QString& part : earlier)
    ASSERT_TRUE(folder.write(QStringLiteral("target/") + part, "an earlier batch's " + part.toUtf8()));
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
  folder.startRunning(program, false, QStringLiteral("split=10"));
  QByteArray err;
  for (int i = 0; i < 600 && !QFile::exists(paused) && program.state() != QProcess::NotRunning; ++i)
    QThread::msleep(100);
  ASSERT_TRUE(QFile::exists(paused)) << (err + program.readAllStandardError()).toStdString();
  const QStringList parts = {QStringLiteral("Alpha-001.mkv"), QStringLiteral("Alpha-002.mkv")};
  const QStringList working = QDir(target).entryList({QStringLiteral(".ostrevin-*.mkv")}, QDir::Files | QDir::Hidden);
  ASSERT_EQ(working.size(), 2) << working.join(QLatin1Char(' ')).toStdString();
  const QByteArray held = folder.read(QStringLiteral("mkvmerge.pid")).trimmed();

  ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(endsByItself(program, err)) << err.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << err.toStdString();

  EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name), earlier);
  for (const QString& part : earlier)
    EXPECT_EQ(folder.read(QStringLiteral("target/") + part), "an earlier batch's " + part.toUtf8());
  EXPECT_EQ(QDir(folder.file(QStringLiteral("data/Trash/files"))).entryList(QDir::Files, QDir::Name), parts);
  for (const QString& part : parts)
    EXPECT_FALSE(folder.read(QStringLiteral("data/Trash/files/") + part).startsWith("an earlier")) << part.toStdString();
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

// A copy of the program killed while its mkvmerge run goes on (here: the
// real mkvmerge has written the output under the run's working name, and the
// tool waits before it ends) leaves that file and the run's record in the
// target. The tool, which kept the record's descriptor, still holds its lock:
// a second copy started meanwhile leaves the file and the record alone and
// names neither. Once the tool has ended, the next copy's walk moves the file
// to the trash, shown there under its final name, names it in the log, and
// removes the record. That copy also finds the video that an older copy of
// the program, stopped while it moved it to the trash, left in a hidden
// folder beside its name: it goes back under its name before the videos are
// listed (none stood there) and is merged; a second set-aside file of that
// name stays where it is, and the log says where.
TEST(ProgramProcess, AKilledRunsOutputIsLeftWhileItsToolLivesAndTrashedOnceItHasEnded) {
  ASSERT_TRUE(ostrevin::test::Media::available()) << "ffmpeg makes the test video";
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  const QString started = folder.file(QStringLiteral("started"));
  const QString go = folder.file(QStringLiteral("go"));
  QString error;
  ASSERT_TRUE(folder.prepareRun(QStringLiteral("/usr/bin/mkvmerge \"$@\"; code=$?; echo run >> '%1'; "
                                               "i=0; while [ ! -e '%2' ] && [ $i -lt 2400 ]; do sleep 0.05; i=$((i+1)); done; exit $code")
                                    .arg(started, go),
                                error))
      << error.toStdString();
  const QString target = folder.file(QStringLiteral("target")) + QLatin1Char('/');
  const auto runs = [&] { return folder.read(QStringLiteral("started")).count("run\n"); };
  const auto entries = [&] {
    return QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  };

  // The first copy is killed once its tool has written the output.
  QProcess first;
  folder.startRunning(first);
  ASSERT_TRUE(waitForFile(first, started)) << first.readAllStandardError().toStdString();
  first.kill();
  ASSERT_TRUE(first.waitForFinished(30000));
  const QStringList left = entries();
  ASSERT_EQ(left.size(), 2) << left.join(QLatin1Char(' ')).toStdString();
  const QString working = left[0];
  ASSERT_TRUE(working.startsWith(QStringLiteral(".ostrevin-")) && working.endsWith(QStringLiteral(".mkv")));
  ASSERT_EQ(left[1], working.chopped(4) + QStringLiteral(".run"));
  ASSERT_TRUE(oneVideoTrack(target + working));
  const QByteArray output = folder.read(QStringLiteral("target/") + working);

  // A second copy while the killed copy's tool lives: its run's files stay.
  QProcess second;
  folder.startRunning(second);
  for (int i = 0; i < 600 && runs() < 2 && second.state() != QProcess::NotRunning; ++i) QThread::msleep(100);
  ASSERT_EQ(runs(), 2) << second.readAllStandardError().toStdString();
  EXPECT_EQ(folder.read(QStringLiteral("target/") + working), output);
  EXPECT_TRUE(QFile::exists(target + left[1]));
  ASSERT_TRUE(folder.write(QStringLiteral("go"), "go"));
  QByteArray log;
  ASSERT_TRUE(waitForRunLog(second, folder, log)) << second.readAllStandardError().toStdString();
  EXPECT_FALSE(log.contains(working.chopped(4).toUtf8())) << log.toStdString();
  EXPECT_FALSE(log.contains("stopped run")) << log.toStdString();
  EXPECT_EQ(folder.read(QStringLiteral("target/") + working), output);
  EXPECT_TRUE(oneVideoTrack(target + QStringLiteral("Alpha Movie.mkv")));
  stop(second);

  // The killed copy's tool ends (it saw "go"): its lock goes with it.
  const QByteArray record = QFile::encodeName(target + left[1]);
  const auto held = [&record] {
    const int fd = ::open(record.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool taken = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return taken;
  };
  for (int i = 0; i < 600 && held(); ++i) QThread::msleep(100);
  ASSERT_FALSE(held());

  // Meanwhile an older copy of the program, stopped while it moved sources
  // to the trash, left the video set aside in a hidden folder beside its
  // name, and another file of that name in a second one: no video stands
  // under its name when Run is clicked.
  const QString videos = folder.file(QStringLiteral("videos")) + QLatin1Char('/');
  const QString heldFirst = videos + QStringLiteral(".ostrevin-trash-Aa1111");
  const QString heldSecond = videos + QStringLiteral(".ostrevin-trash-Bb2222");
  ASSERT_TRUE(QDir().mkpath(heldFirst) && QDir().mkpath(heldSecond));
  const QByteArray video = folder.read(QStringLiteral("videos/Alpha Movie.mp4"));
  ASSERT_TRUE(QFile::rename(videos + QStringLiteral("Alpha Movie.mp4"), heldFirst + QStringLiteral("/Alpha Movie.mp4")));
  ASSERT_TRUE(folder.write(QStringLiteral("videos/.ostrevin-trash-Bb2222/Alpha Movie.mp4"), "another file of that name"));

  ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("Ostrevin_Process.log"))));
  QProcess third;
  folder.startRunning(third);
  ASSERT_TRUE(waitForRunLog(third, folder, log)) << third.readAllStandardError().toStdString();
  EXPECT_EQ(log.count(("-- Unfinished output file of a stopped run moved to the trash - \"" + target +
                       QStringLiteral("Alpha Movie.mkv\"\r\n"))
                          .toUtf8()),
            1)
      << log.toStdString();
  EXPECT_EQ(trashed(folder), (QStringList{QStringLiteral("files/Alpha Movie.mkv"),
                                          QStringLiteral("info/Alpha Movie.mkv.trashinfo")}));
  EXPECT_EQ(folder.read(QStringLiteral("data/Trash/files/Alpha Movie.mkv")), output);
  EXPECT_TRUE(folder.read(QStringLiteral("data/Trash/info/Alpha Movie.mkv.trashinfo"))
                  .contains("\nPath=" + QUrl::toPercentEncoding(QFile::encodeName(target), "/") + "Alpha%20Movie.mkv\n"));
  EXPECT_EQ(entries(), QStringList{QStringLiteral("Alpha Movie.mkv")});
  // The video went back under its name before the videos were listed, and was
  // merged; the other file stays where it is, and the log says where.
  EXPECT_EQ(log.count(("-- Set-aside file PUT BACK under its name - \"" + videos + QStringLiteral("Alpha Movie.mp4\"\r\n"))
                          .toUtf8()),
            1)
      << log.toStdString();
  EXPECT_EQ(log.count(("-- Set-aside file LEFT, its name is taken - \"" + videos + QStringLiteral("Alpha Movie.mp4\", it is in \"") +
                       heldSecond + QStringLiteral("/Alpha Movie.mp4\"\r\n"))
                          .toUtf8()),
            1)
      << log.toStdString();
  EXPECT_TRUE(log.contains("-- Video files processed: 1\r\n")) << log.toStdString();
  EXPECT_EQ(folder.read(QStringLiteral("videos/Alpha Movie.mp4")), video);
  EXPECT_EQ(folder.read(QStringLiteral("videos/.ostrevin-trash-Bb2222/Alpha Movie.mp4")), "another file of that name");
  EXPECT_EQ(QDir(videos).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{QStringLiteral(".ostrevin-trash-Bb2222"), QStringLiteral("Alpha Movie.mp4")}));
  stop(third);
}

// The hidden entries and files directly in a folder, in name order.
QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A copy of the program stopped (killed) between the two renames that give a
// finished run's file its final name: the earlier file of that name set aside
// under the run's working name with ".earlier", the new file whole under its
// working name (for a split, the part before it under its final name). The
// next copy's walk gives the target back what the run found there: each
// earlier file under its name again, byte for byte, and the run's whole files
// in the trash under their final names, named as finished outputs (none as
// unfinished); nothing of the run is left.
struct KillCase {
  const char* name;
  bool split;
};

class KillBetweenTheFinalRenames : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillBetweenTheFinalRenames, TheNextRunPutsTheEarlierOutputBackUnderItsName) {
  const KillCase& c = GetParam();
  ASSERT_TRUE(ostrevin::test::Media::available()) << "ffmpeg makes the test video";
  ProgramFolder folder;
  ASSERT_TRUE(folder.ok());
  QString error;
  ASSERT_TRUE(folder.prepareRun(QStringLiteral("exec /usr/bin/mkvmerge \"$@\""), error)) << error.toStdString();
  const QString videos = folder.file(QStringLiteral("videos")) + QLatin1Char('/');
  const QString target = folder.file(QStringLiteral("target")) + QLatin1Char('/');
  if (c.split) {
    // Two parts of ten minutes at most.
    ASSERT_TRUE(ostrevin::test::Media::video(videos + QStringLiteral("Alpha Movie.mp4"), ostrevin::test::longClipSpec(),
                                             &error))
        << error.toStdString();
  }
  const QStringList finals = c.split ? QStringList{QStringLiteral("Alpha Movie-001.mkv"), QStringLiteral("Alpha Movie-002.mkv")}
                                     : QStringList{QStringLiteral("Alpha Movie.mkv")};
  for (const QString& name : finals)
    ASSERT_TRUE(folder.write(QStringLiteral("target/") + name, "an earlier batch's " + name.toUtf8()));

  QProcess first;
  folder.startRunningWith(first, c.split ? QStringList{QStringLiteral("split=10"), QStringLiteral("kill-at=Alpha Movie-002.mkv")}
                                         : QStringList{QStringLiteral("kill-at=Alpha Movie.mkv")});
  ASSERT_TRUE(first.waitForFinished(300000)) << first.readAllStandardError().toStdString();
  ASSERT_EQ(first.exitStatus(), QProcess::CrashExit) << first.readAllStandardError().toStdString();
  // What the stop left: the last earlier file set aside, the new file beside it.
  const QStringList left = filesIn(target);
  const QStringList records = left.filter(QRegularExpression(QStringLiteral("^\\.ostrevin-[a-z0-9]{12}\\.run$")));
  ASSERT_EQ(records.size(), 1) << left.join(QLatin1Char(' ')).toStdString();
  const QString stem = records[0].chopped(4);
  QStringList expectedLeft = c.split ? QStringList{QStringLiteral("Alpha Movie-001.mkv"), stem + QStringLiteral("-001.mkv.earlier"),
                                                   stem + QStringLiteral("-002.mkv"), stem + QStringLiteral("-002.mkv.earlier"),
                                                   records[0]}
                                     : QStringList{stem + QStringLiteral(".mkv"), stem + QStringLiteral(".mkv.earlier"), records[0]};
  expectedLeft.sort();
  ASSERT_EQ(left, expectedLeft);
  ASSERT_TRUE(oneVideoTrack(target + (c.split ? stem + QStringLiteral("-002.mkv") : stem + QStringLiteral(".mkv"))));

  // The next copy: the video went elsewhere meanwhile, and another one is there.
  ASSERT_TRUE(QFile::rename(videos + QStringLiteral("Alpha Movie.mp4"), folder.file(QStringLiteral("Alpha Movie.mp4"))));
  ASSERT_TRUE(ostrevin::test::Media::video(videos + QStringLiteral("Beta.mp4"), tinyVideo(), &error)) << error.toStdString();
  QProcess second;
  folder.startRunning(second);
  QByteArray log;
  ASSERT_TRUE(waitForRunLog(second, folder, log)) << second.readAllStandardError().toStdString();
  stop(second);

  QStringList now = finals;
  now << QStringLiteral("Beta.mkv");
  now.sort();
  EXPECT_EQ(filesIn(target), now);
  QStringList inTrash;
  for (const QString& name : finals) {
    EXPECT_EQ(folder.read(QStringLiteral("target/") + name), "an earlier batch's " + name.toUtf8()) << name.toStdString();
    EXPECT_EQ(log.count(("-- Earlier output file that a stopped run had set aside PUT BACK under its name - \"" + target +
                         name + QStringLiteral("\"\r\n"))
                            .toUtf8()),
              1)
        << log.toStdString();
    // The run's own file, whole, in the trash under its final name.
    EXPECT_TRUE(oneVideoTrack(folder.file(QStringLiteral("data/Trash/files/") + name))) << name.toStdString();
    inTrash << QStringLiteral("files/") + name << QStringLiteral("info/") + name + QStringLiteral(".trashinfo");
  }
  inTrash.sort();
  EXPECT_EQ(trashed(folder), inTrash);
  const QString neverNamed = QStringLiteral("-- Finished output file of a stopped run moved to the trash, it never took "
                                            "its final name - \"") +
                             target + finals.last() + QStringLiteral("\"\r\n");
  EXPECT_EQ(log.count(neverNamed.toUtf8()), 1) << log.toStdString();
  if (c.split) {
    // The part that took its final name gives it back: not every part had taken theirs.
    EXPECT_EQ(log.count(("-- Finished output file of a stopped run moved to the trash, not every file of the run had "
                         "taken its final name - \"" +
                         target + finals.first() + QStringLiteral("\"\r\n"))
                            .toUtf8()),
              1)
        << log.toStdString();
  }
  EXPECT_FALSE(log.contains("Unfinished")) << log.toStdString();
  EXPECT_TRUE(log.contains("-- Video files processed: 1\r\n")) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Runs, KillBetweenTheFinalRenames,
                         ::testing::Values(KillCase{"Merge", false}, KillCase{"Split", true}),
                         [](const ::testing::TestParamInfo<KillCase>& p) { return std::string(p.param.name); });

// Two copies of the program (from two program folders) write into one
// target folder, one of them through a FUSE view of it. A lock taken on one
// road is not seen on the other, so the second copy's walk cannot tell the
// first copy's live run from a stopped one: it leaves that run's files where
// they are and names them. The first copy's run finishes its output, and
// nothing of it goes to the trash. Either copy may be the one that goes
// through the view.
class TwoRoadsToOneTarget : public ::testing::TestWithParam<bool> {};

TEST_P(TwoRoadsToOneTarget, ALiveRunsFilesAreLeftAndItFinishesItsOutput) {
  const bool firstThroughView = GetParam();
  ASSERT_TRUE(ostrevin::test::Media::available()) << "ffmpeg makes the test video";
  ProgramFolder first;
  ProgramFolder second;
  ASSERT_TRUE(first.ok() && second.ok());
  const QString real = first.file(QStringLiteral("target")) + QLatin1Char('/');
  const QString view = first.file(QStringLiteral("view")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(real));
  const ostrevin::test::Fuse_Mount mounted(ostrevin::test::Fuse_Mount::Kind::Bindfs, real, view);
  if (!mounted.why().isEmpty()) GTEST_SKIP() << mounted.why().toStdString();

  // The first copy's mkvmerge writes the output, then waits for its word.
  const QString started = first.file(QStringLiteral("started"));
  const QString go = first.file(QStringLiteral("go"));
  QString error;
  ASSERT_TRUE(first.prepareRun(QStringLiteral("/usr/bin/mkvmerge \"$@\"; code=$?; echo run >> '%1'; "
                                              "i=0; while [ ! -e '%2' ] && [ $i -lt 2400 ]; do sleep 0.05; i=$((i+1)); done; exit $code")
                                   .arg(started, go),
                               error))
      << error.toStdString();
  const QString firstTarget = firstThroughView ? view : real;
  const QString secondTarget = firstThroughView ? real : view;
  ASSERT_TRUE(first.write(QStringLiteral("Ostrevin.ini"),
                          runSettings(first.file(QStringLiteral("videos")) + QLatin1Char('/'), firstTarget,
                                      first.file(QStringLiteral("tools/mkvmerge")))));
  const QString secondVideos = second.file(QStringLiteral("videos")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(secondVideos));
  ASSERT_TRUE(ostrevin::test::Media::video(secondVideos + QStringLiteral("Beta.mp4"), tinyVideo(), &error))
      << error.toStdString();
  ASSERT_TRUE(second.write(QStringLiteral("Ostrevin.ini"),
                           runSettings(secondVideos, secondTarget, QStandardPaths::findExecutable(QStringLiteral("mkvmerge")))));

  QProcess one;
  first.startRunning(one);
  ASSERT_TRUE(waitForFile(one, started)) << one.readAllStandardError().toStdString();
  const QStringList working = filesIn(real).filter(QRegularExpression(QStringLiteral("^\\.ostrevin-[a-z0-9]{12}\\.mkv$")));
  ASSERT_EQ(working.size(), 1) << filesIn(real).join(QLatin1Char(' ')).toStdString();
  const QByteArray output = first.read(QStringLiteral("target/") + working[0]);
  ASSERT_FALSE(output.isEmpty());

  // The second copy's walk while the first copy's mkvmerge waits.
  QProcess two;
  second.startRunning(two);
  QByteArray secondLog;
  ASSERT_TRUE(waitForRunLog(two, second, secondLog)) << two.readAllStandardError().toStdString();
  stop(two);
  EXPECT_EQ(secondLog.count(("-- Working file LEFT, it cannot be told whether another copy of the program still "
                             "writes it (")),
            1)
      << secondLog.toStdString();
  EXPECT_TRUE(secondLog.contains((") - \"" + secondTarget + working[0] + QStringLiteral("\"\r\n")).toUtf8()))
      << secondLog.toStdString();
  EXPECT_FALSE(secondLog.contains("stopped run")) << secondLog.toStdString();
  EXPECT_TRUE(secondLog.contains("-- Video files processed: 1\r\n")) << secondLog.toStdString();
  EXPECT_EQ(trashed(second), QStringList());
  EXPECT_EQ(first.read(QStringLiteral("target/") + working[0]), output);

  // The first copy's run goes on to its end: its output takes its final name.
  ASSERT_TRUE(first.write(QStringLiteral("go"), "go"));
  QByteArray firstLog;
  ASSERT_TRUE(waitForRunLog(one, first, firstLog)) << one.readAllStandardError().toStdString();
  stop(one);
  EXPECT_TRUE(firstLog.contains("-- Video files processed: 1\r\n")) << firstLog.toStdString();
  EXPECT_EQ(first.read(QStringLiteral("target/Alpha Movie.mkv")), output);
  EXPECT_EQ(trashed(first), QStringList());
  QStringList now{QStringLiteral("Alpha Movie.mkv"), QStringLiteral("Beta.mkv")};
  EXPECT_EQ(filesIn(real), now);
}

INSTANTIATE_TEST_SUITE_P(Roads, TwoRoadsToOneTarget, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "FirstThroughTheView" : "SecondThroughTheView");
                         });

}  // namespace
