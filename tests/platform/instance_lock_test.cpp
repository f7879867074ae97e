// The one-copy-per-folder lock: taken once, refused while held, taken over
// from a copy that has ended without giving it back, whatever its file holds;
// what is not a file under its name is never opened and stays as it is; and
// a copy of an earlier version (which held the file with a QLockFile) and
// this one keep each other out, also where the user may only read the file.
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <optional>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/instance_lock.h"
#include "tests/support/lock_entries.h"
#include "tests/support/test_files.h"

using namespace ostrevin::platform;
using namespace ostrevin::test;

namespace {

QString lockPath(const QTemporaryDir& dir) { return dir.filePath(QStringLiteral("Ostrevin.lock")); }

QStringList entriesOf(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(InstanceLock, TakenOnceAndRefusedWhileHeld) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Instance_Lock first;
  ASSERT_EQ(first.acquire(dir.path()), Instance_Lock::Outcome::Taken);
  EXPECT_TRUE(first.held());
  EXPECT_EQ(first.path(), lockPath(dir));
  EXPECT_TRUE(QFile::exists(first.path()));

  Instance_Lock second;
  EXPECT_EQ(second.acquire(dir.path()), Instance_Lock::Outcome::HeldByAnother);
  EXPECT_FALSE(second.held());
  // The refused copy leaves the holder's lock as it was.
  EXPECT_TRUE(first.held());
  EXPECT_TRUE(QFile::exists(first.path()));
  Instance_Lock third;
  EXPECT_EQ(third.acquire(dir.path()), Instance_Lock::Outcome::HeldByAnother);
}

// The lock goes with its holder; the file stays (a copy that has just opened
// it would otherwise hold a file no longer under the name) and is taken again.
TEST(InstanceLock, FreeAgainWhenTheHolderEnds) {
  QTemporaryDir dir;
  {
    Instance_Lock first;
    ASSERT_EQ(first.acquire(dir.path()), Instance_Lock::Outcome::Taken);
  }
  EXPECT_TRUE(QFile::exists(lockPath(dir)));
  Instance_Lock again;
  EXPECT_EQ(again.acquire(dir.path()), Instance_Lock::Outcome::Taken);
  EXPECT_TRUE(again.held());
  EXPECT_EQ(entriesOf(dir), QStringList{QStringLiteral("Ostrevin.lock")});
}

// A copy that was killed leaves its lock file behind; its process is gone, so
// the next copy takes the lock over, however young the file is.
TEST(InstanceLock, LeftByAnEndedProcessIsTakenOver) {
  QTemporaryDir dir;
  QProcess ended;
  ended.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")});
  ASSERT_TRUE(ended.waitForStarted(10000));
  const qint64 deadPid = ended.processId();
  ASSERT_GT(deadPid, 1);
  ASSERT_TRUE(ended.waitForFinished(10000));
  {
    QFile lock(lockPath(dir));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(deadPid) + "\nostrevin\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  }
  Instance_Lock next;
  EXPECT_EQ(next.acquire(dir.path()), Instance_Lock::Outcome::Taken);
  EXPECT_TRUE(next.held());
}

TEST(InstanceLock, AFolderThatTakesNoLockFileIsNoOtherCopy) {
  QTemporaryDir dir;
  Instance_Lock lock;
  EXPECT_EQ(lock.acquire(dir.filePath(QStringLiteral("missing/folder"))), Instance_Lock::Outcome::NotPossible);
  EXPECT_FALSE(lock.held());
}

// Whatever a file under the name holds, no running copy holds it: the lock
// is taken, and the file is neither written nor removed, also when the
// holder ends. Anything else there is never opened, taken or changed.
class WhatStandsUnderTheName : public ::testing::TestWithParam<Lock_Entry_Case> {};

TEST_P(WhatStandsUnderTheName, AFileIsTakenOverAndAnythingElseIsLeftAsItIs) {
  QTemporaryDir dir;
  QTemporaryDir elsewhere;
  ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
  const Lock_Entry_At entry(GetParam().entry, lockPath(dir), elsewhere.path());
  ASSERT_TRUE(entry.made());
  {
    Instance_Lock lock;
    EXPECT_EQ(lock.acquire(dir.path()),
              entry.isFile() ? Instance_Lock::Outcome::Taken : Instance_Lock::Outcome::NotAFile);
    EXPECT_EQ(lock.held(), entry.isFile());
    EXPECT_TRUE(entry.standsAsMade());
    // A file taken guards the folder, whatever it holds.
    Instance_Lock second;
    EXPECT_EQ(second.acquire(dir.path()),
              entry.isFile() ? Instance_Lock::Outcome::HeldByAnother : Instance_Lock::Outcome::NotAFile);
    EXPECT_FALSE(second.held());
  }
  EXPECT_TRUE(entry.standsAsMade());
  EXPECT_EQ(entriesOf(dir), QStringList{QStringLiteral("Ostrevin.lock")});
}

INSTANTIATE_TEST_SUITE_P(InstanceLock, WhatStandsUnderTheName, ::testing::ValuesIn(kLockEntryCases), lockEntryName);

// An earlier version's copy that runs holds the file with a QLockFile (the
// file made anew, with its process's text, and an flock on it): this copy
// does not start beside it.
TEST(InstanceLock, AnEarlierVersionsRunningCopyKeepsThisOneOut) {
  QTemporaryDir dir;
  QLockFile earlier(lockPath(dir));
  ASSERT_TRUE(earlier.tryLock(0));
  Instance_Lock lock;
  EXPECT_EQ(lock.acquire(dir.path()), Instance_Lock::Outcome::HeldByAnother);
  EXPECT_FALSE(lock.held());
  EXPECT_TRUE(earlier.isLocked());
}

// The file holds the text of an earlier version's copy that was killed.
// While this copy holds it, an earlier version started from the folder
// takes that text for a stale lock, but may not remove the file and run
// beside this copy; once this copy has ended it takes the file over.
TEST(InstanceLock, AnEarlierVersionStartedMeanwhileCannotTakeTheFileOver) {
  QTemporaryDir dir;
  const QString path = lockPath(dir);
  const pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    QLockFile left(path);
    ::_exit(left.tryLock(0) ? 0 : 1);  // ends without giving the lock back
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const QByteArray leftText = readFile(path);
  ASSERT_TRUE(leftText.startsWith(QByteArray::number(killed) + "\n")) << leftText.toStdString();

  {
    Instance_Lock lock;
    ASSERT_EQ(lock.acquire(dir.path()), Instance_Lock::Outcome::Taken);
    QLockFile earlier(path);
    earlier.setStaleLockTime(0);
    EXPECT_FALSE(earlier.tryLock(0));
    EXPECT_EQ(readFile(path), leftText) << "the file was removed and made anew";
  }
  // No longer held: the stale text is taken over as before.
  QLockFile earlier(path);
  earlier.setStaleLockTime(0);
  EXPECT_TRUE(earlier.tryLock(0));
}

// A copy of this program started by another user (nobody) in a child
// process: it tries the lock once, says what came of it, and holds what it
// took until released.
class Copy_As_Other_User {
 public:
  static constexpr uid_t kUser = 65534;
  explicit Copy_As_Other_User(const QString& folder) {
    int said[2];
    if (::pipe(said) != 0 || ::pipe(m_hold) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(said[0]);
      ::close(m_hold[1]);
      if (::setgroups(0, nullptr) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0) ::_exit(1);
      Instance_Lock lock;
      const char outcome = static_cast<char>(lock.acquire(folder));
      if (::write(said[1], &outcome, 1) != 1) ::_exit(1);
      char release = 0;
      while (::read(m_hold[0], &release, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(said[1]);
    ::close(m_hold[0]);
    char outcome = 0;
    if (m_pid > 0 && ::read(said[0], &outcome, 1) == 1) m_outcome = static_cast<Instance_Lock::Outcome>(outcome);
    ::close(said[0]);
  }
  ~Copy_As_Other_User() {
    ::close(m_hold[1]);
    if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
  }
  Copy_As_Other_User(const Copy_As_Other_User&) = delete;
  Copy_As_Other_User& operator=(const Copy_As_Other_User&) = delete;
  // What its attempt gave; empty when the child could not say.
  std::optional<Instance_Lock::Outcome> outcome() const { return m_outcome; }

 private:
  pid_t m_pid = -1;
  int m_hold[2] = {-1, -1};
  std::optional<Instance_Lock::Outcome> m_outcome;
};

// An earlier version's running copy: an flock on the file, and no other lock.
class Earlier_Version_Copy {
 public:
  explicit Earlier_Version_Copy(const QString& path)
      : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
  ~Earlier_Version_Copy() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Earlier_Version_Copy(const Earlier_Version_Copy&) = delete;
  Earlier_Version_Copy& operator=(const Earlier_Version_Copy&) = delete;
  bool runs() const { return m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0; }

 private:
  int m_fd;
};

// A lock file the user may only read (root's, left by a start with sudo,
// 0644; or the user's own made read-only, 0444) still keeps copies apart:
// the user's copy takes it, and while one copy holds it no other starts,
// in every pairing of a copy that may write the file, a copy that may only
// read it and a running copy of an earlier version. A file the user cannot
// open at all (root's 0600) leaves the user's copy without the guard.
TEST(InstanceLock, AFileTheUserMayOnlyReadStillKeepsCopiesApart) {
  if (::geteuid() != 0) GTEST_SKIP() << "a copy of another user needs root here";
  using O = Instance_Lock::Outcome;
  const struct {
    const char* name;
    uid_t owner;
    mode_t mode;
    O alone;  // what the user's copy gets by itself
  } files[] = {
      {"root's, 0644", 0, 0644, O::Taken},
      {"the user's, 0444", Copy_As_Other_User::kUser, 0444, O::Taken},
      {"root's, 0600", 0, 0600, O::NotPossible},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QByteArray path = QFile::encodeName(lockPath(dir));
    {
      QFile made(lockPath(dir));
      ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chown(path.constData(), f.owner, f.owner), 0);
    ASSERT_EQ(::chmod(path.constData(), f.mode), 0);

    {
      const Copy_As_Other_User alone(dir.path());
      EXPECT_EQ(alone.outcome(), f.alone);
    }
    if (f.alone != O::Taken) continue;
    {
      // The user's copy runs: no copy starts beside it.
      const Copy_As_Other_User running(dir.path());
      ASSERT_EQ(running.outcome(), O::Taken);
      const Copy_As_Other_User second(dir.path());
      EXPECT_EQ(second.outcome(), O::HeldByAnother);
      Instance_Lock writer;
      EXPECT_EQ(writer.acquire(dir.path()), O::HeldByAnother);
      EXPECT_FALSE(Earlier_Version_Copy(lockPath(dir)).runs());
    }
    {
      // A copy that may write the file runs: the user's does not start.
      Instance_Lock writer;
      ASSERT_EQ(writer.acquire(dir.path()), O::Taken);
      const Copy_As_Other_User user(dir.path());
      EXPECT_EQ(user.outcome(), O::HeldByAnother);
    }
    {
      // An earlier version's copy runs: the user's does not start.
      const Earlier_Version_Copy earlier(lockPath(dir));
      ASSERT_TRUE(earlier.runs());
      const Copy_As_Other_User user(dir.path());
      EXPECT_EQ(user.outcome(), O::HeldByAnother);
    }
    // The file stays as it was.
    struct stat info {};
    ASSERT_EQ(::stat(path.constData(), &info), 0);
    EXPECT_EQ(info.st_uid, f.owner);
    EXPECT_EQ(info.st_mode & 07777, f.mode);
    EXPECT_EQ(info.st_size, 0);
  }
}

}  // namespace
