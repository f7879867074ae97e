// The one-copy-per-folder lock: taken once, refused while held, taken over
// from a copy that has ended without giving it back, whatever its file holds;
// what is not a file under its name is never opened and stays as it is; and
// a copy of an earlier version (which held the file with a QLockFile) and
// this one keep each other out.
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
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

}  // namespace
