// What a tool starts with and how its end is read: the program's environment
// byte for byte (a value that is no UTF-8 included) with LC_ALL=C.UTF-8 set
// once; every signal at its default and none blocked, whatever the program
// ignores or blocks itself, but for a request to end the program was started
// with ignored (nohup); mkvmerge's option file written where the bytes of
// TMPDIR lead, also when they are no UTF-8, with the real mkvmerge; and a
// tool whose end the system reaped itself (SIGCHLD ignored) is never taken
// for one that ended well, nor for a crash.
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <initializer_list>
#include <iterator>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/console_runner.h"
#include "engine/shared_state.h"
#include "foundation/shared_state.h"
#include "tests/support/media.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;
using ostrevin::test::Media;
using ostrevin::test::ScopedEnv;

namespace {

QByteArray readBytes(const QByteArray& path) {
  // Opened by its bytes: a name that is no UTF-8 does not survive QString.
  FILE* file = std::fopen(path.constData(), "rb");
  if (!file) return "<missing>";
  QByteArray bytes;
  char chunk[4096];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, static_cast<qsizetype>(got));
  std::fclose(file);
  return bytes;
}

// An executable shell script at path (given as bytes) with the body.
bool writeScript(const QByteArray& path, const QByteArray& body) {
  FILE* file = std::fopen(path.constData(), "wb");
  if (!file) return false;
  const QByteArray text = "#!/bin/sh\n" + body + "\n";
  const bool written = std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), file) ==
                       static_cast<size_t>(text.size());
  return std::fclose(file) == 0 && written && ::chmod(path.constData(), 0700) == 0;
}

// The names in a folder given by its bytes, "." and ".." left out.
QList<QByteArray> namesIn(const QByteArray& folder) {
  QList<QByteArray> names;
  DIR* dir = ::opendir(folder.constData());
  if (!dir) return {"<no folder>"};
  while (const dirent* entry = ::readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names << entry->d_name;
  ::closedir(dir);
  return names;
}

// Sets a signal's action for a scope and puts the old one back afterwards.
class ScopedAction {
 public:
  ScopedAction(int signo, void (*handler)(int)) : m_signo(signo) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    m_set = ::sigaction(signo, &action, &m_old) == 0;
  }
  ~ScopedAction() {
    if (m_set) ::sigaction(m_signo, &m_old, nullptr);
  }
  ScopedAction(const ScopedAction&) = delete;
  ScopedAction& operator=(const ScopedAction&) = delete;
  bool set() const { return m_set; }

 private:
  int m_signo;
  struct sigaction m_old {};
  bool m_set = false;
};

// Blocks signals in the calling thread for a scope.
class ScopedBlock {
 public:
  explicit ScopedBlock(std::initializer_list<int> signos) {
    sigset_t set;
    sigemptyset(&set);
    for (const int signo : signos) sigaddset(&set, signo);
    m_set = ::pthread_sigmask(SIG_BLOCK, &set, &m_old) == 0;
  }
  ~ScopedBlock() {
    if (m_set) ::pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
  }
  ScopedBlock(const ScopedBlock&) = delete;
  ScopedBlock& operator=(const ScopedBlock&) = delete;
  bool set() const { return m_set; }

 private:
  sigset_t m_old{};
  bool m_set = false;
};

quint64 bit(int signo) { return quint64{1} << (signo - 1); }

class ToolStart : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QByteArray path(const char* name) const { return QFile::encodeName(dir.path()) + '/' + name; }
  QString qpath(const char* name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }

  // Starts a tool that writes what its body writes and ends; true when it
  // ran and ended by itself.
  bool run(const char* name, const QByteArray& body) {
    if (!writeScript(path(name), body)) return false;
    QString output;
    Run_And_Capture(qpath(name), {}, output);
    return engine().g_ProcessResult == -1 && engine().g_ExitCode == 0;
  }

  // The ignored and blocked signals of a tool, as the system shows them for
  // its process (grep, reading its own status), but for the two signals the
  // C library keeps for its threads below SIGRTMIN: its posix_spawn leaves
  // them ignored in every child, where the tool's own C library takes them up.
  void toolSignals(quint64& ignored, quint64& blocked) {
    ignored = blocked = ~quint64{0};
    const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
    ASSERT_FALSE(grep.isEmpty());
    QString output;
    Run_And_Capture(grep, {QStringLiteral("-E"), QStringLiteral("^Sig(Ign|Blk):"), QStringLiteral("/proc/self/status")},
                    output);
    ASSERT_EQ(engine().g_ExitCode, 0) << output.toStdString();
    quint64 library = 0;
    for (int signo = 32; signo < SIGRTMIN; ++signo) library |= bit(signo);
    for (const QString& line : output.split(QStringLiteral("\r\n"))) {
      if (line.startsWith(QLatin1String("SigIgn:"))) ignored = line.mid(7).trimmed().toULongLong(nullptr, 16) & ~library;
      if (line.startsWith(QLatin1String("SigBlk:"))) blocked = line.mid(7).trimmed().toULongLong(nullptr, 16);
    }
  }
};

// ---------------------------------------------------------------------------
// The environment.

TEST_F(ToolStart, TheToolGetsTheEnvironmentByteForByteWithLcAllSetOnce) {
  const QByteArray notUtf8("caf\xe9 cr\xe8me", 10);
  ScopedEnv value("OSTREVIN_NOT_UTF8", notUtf8);
  ScopedEnv control("OSTREVIN_CONTROL", QByteArray("tab\there\x01", 9));
  ScopedEnv locale("LC_ALL", "POSIX");  // the program's own is replaced
  // The environment the shell was started with, as the system keeps it.
  ASSERT_TRUE(run("environment", "cat /proc/$$/environ > '" + path("environ") + "'"));
  QList<QByteArray> got = readBytes(path("environ")).split('\0');
  ASSERT_FALSE(got.isEmpty());
  ASSERT_TRUE(got.last().isEmpty()) << "every entry ends with a NUL";
  got.removeLast();

  QList<QByteArray> expected;
  for (char** entry = environ; *entry; ++entry)
    if (!QByteArray(*entry).startsWith("LC_ALL=")) expected << QByteArray(*entry);
  expected << "LC_ALL=C.UTF-8";
  EXPECT_TRUE(got.contains("OSTREVIN_NOT_UTF8=" + notUtf8));
  EXPECT_TRUE(got.contains(QByteArray("OSTREVIN_CONTROL=tab\there\x01", 26)));
  EXPECT_EQ(std::count_if(got.cbegin(), got.cend(), [](const QByteArray& e) { return e.startsWith("LC_ALL="); }), 1);
  EXPECT_TRUE(got.contains("LC_ALL=C.UTF-8"));
  // Every other variable as it stands, and no other: only the names of those
  // that differ are shown.
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  QList<QByteArray> differing;
  std::set_symmetric_difference(got.cbegin(), got.cend(), expected.cbegin(), expected.cend(),
                                std::back_inserter(differing));
  for (QByteArray& entry : differing) entry = entry.left(entry.indexOf('='));
  EXPECT_EQ(differing, QList<QByteArray>());
}

// ---------------------------------------------------------------------------
// The signals.

TEST_F(ToolStart, TheToolStartsWithEverySignalAtItsDefaultAndNoneBlocked) {
  // What the program may have set for itself or been started with.
  ScopedAction pipe(SIGPIPE, SIG_IGN);
  ScopedAction quit(SIGQUIT, SIG_IGN);
  ScopedAction user(SIGUSR1, SIG_IGN);
  ScopedAction fileSize(SIGXFSZ, SIG_IGN);
  ScopedBlock blocked({SIGUSR2, SIGHUP, SIGTERM, SIGCHLD, SIGRTMIN + 3});
  ASSERT_TRUE(pipe.set() && quit.set() && user.set() && fileSize.set() && blocked.set());
  quint64 toolIgnored = 0;
  quint64 toolBlocked = 0;
  toolSignals(toolIgnored, toolBlocked);
  EXPECT_EQ(toolIgnored, 0u) << std::hex << toolIgnored;
  EXPECT_EQ(toolBlocked, 0u) << std::hex << toolBlocked;
}

// Started with a request to end ignored (nohup ignores SIGHUP, a shell's
// background job SIGINT), the program keeps it ignored, and so does each
// tool of the job: a terminal that closes ends neither its run nor its tools.
TEST_F(ToolStart, ARequestToEndTheProgramWasStartedWithIgnoredStaysIgnoredInTheTool) {
  ScopedAction hangUp(SIGHUP, SIG_IGN);
  ScopedAction interrupt(SIGINT, SIG_IGN);
  ScopedAction user(SIGUSR1, SIG_IGN);
  ASSERT_TRUE(hangUp.set() && interrupt.set() && user.set());
  quint64 toolIgnored = 0;
  quint64 toolBlocked = 0;
  toolSignals(toolIgnored, toolBlocked);
  EXPECT_EQ(toolIgnored, bit(SIGHUP) | bit(SIGINT)) << std::hex << toolIgnored;
  EXPECT_EQ(toolBlocked, 0u) << std::hex << toolBlocked;
}

// ---------------------------------------------------------------------------
// An end whose exit status the system did not keep.

TEST_F(ToolStart, AToolTheSystemReapedItselfIsNeitherASuccessNorACrash) {
  for (const int code : {0, 1, 2}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(writeScript(path("ends"), "echo 'all written'\nexit " + QByteArray::number(code)));
    QString output;
    {
      // With SIGCHLD ignored the system reaps every child as it ends.
      ScopedAction child(SIGCHLD, SIG_IGN);
      ASSERT_TRUE(child.set());
      Run_And_Capture(qpath("ends"), {}, output);
    }
    EXPECT_EQ(engine().g_ProcessResult, -1);
    EXPECT_EQ(output, QStringLiteral("all written\r\n"));
    EXPECT_EQ(engine().g_ExitCode, -1);
    EXPECT_TRUE(engine().g_ExitStatusLost);

    // Once the system leaves the end to the program, the exit code is read.
    Run_And_Capture(qpath("ends"), {}, output);
    EXPECT_EQ(engine().g_ExitCode, code);
    EXPECT_FALSE(engine().g_ExitStatusLost);
  }
}

// ---------------------------------------------------------------------------
// mkvmerge's option file.

// A TMPDIR named in bytes that are no UTF-8, a real folder: the option file
// is written there and named to the real mkvmerge by those bytes, and the
// run makes its output.
TEST_F(ToolStart, TheOptionFileIsWrittenWhereTheBytesOfTmpdirLead) {
  ASSERT_TRUE(Media::available()) << "ffmpeg makes the test video";
  const QByteArray temporary = path("tmp-caf\xe9");
  ASSERT_EQ(::mkdir(temporary.constData(), 0700), 0);
  // Qt cannot name what is in it: the folder goes by its bytes.
  const auto removeTemporary = qScopeGuard([&temporary] {
    for (const QByteArray& name : namesIn(temporary)) ::unlink((temporary + '/' + name).constData());
    ::rmdir(temporary.constData());
  });
  ScopedEnv tmp("TMPDIR", temporary);
  const QString mkvmerge = QStringLiteral("/usr/bin/mkvmerge");
  ASSERT_TRUE(QFile::exists(mkvmerge));
  // The real mkvmerge, with its first argument (the option file's name) kept.
  ASSERT_TRUE(writeScript(path("mkvmerge"), "printf '%s' \"$1\" > '" + path("argument") + "'\nexec " +
                                                 QFile::encodeName(mkvmerge) + " \"$@\""));
  const QString source = qpath("in.mp4");
  ASSERT_TRUE(Media::video(source, {}));
  const QString output = qpath("out.mkv");

  foundation().g_MkvmergeOutput.Clear();
  Run_Mkvmerge_With_Progress(qpath("mkvmerge"), {QStringLiteral("-o"), output, source});
  EXPECT_EQ(engine().g_OptionFileError, 0);
  EXPECT_EQ(engine().g_ProcessResult, -1);
  EXPECT_EQ(engine().g_ExitCode, 0) << foundation().g_MkvmergeOutput.ToString().toStdString();
  const QByteArray argument = readBytes(path("argument"));
  EXPECT_TRUE(argument.startsWith('@' + temporary + "/ostrevin-mkvmerge-")) << argument.toStdString();
  EXPECT_TRUE(argument.endsWith(".json")) << argument.toStdString();
  EXPECT_EQ(namesIn(temporary), QList<QByteArray>()) << "the option file outlived the run";

  const QJsonObject id = Media::identify(output);
  EXPECT_TRUE(id[QStringLiteral("container")][QStringLiteral("recognized")].toBool());
  EXPECT_EQ(Media::tracksOf(id, "video").size(), 1);
  EXPECT_EQ(Media::tracksOf(id, "audio").size(), 1);
}

}  // namespace
