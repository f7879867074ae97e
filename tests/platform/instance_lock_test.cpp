// The one-copy-per-folder lock: taken once, refused while held, taken over
// from a copy that has ended without giving it back.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/instance_lock.h"

using namespace ostrevin::platform;

namespace {

TEST(InstanceLock, TakenOnceAndRefusedWhileHeld) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Instance_Lock first;
  ASSERT_EQ(first.acquire(dir.path()), Instance_Lock::Outcome::Taken);
  EXPECT_TRUE(first.held());
  EXPECT_EQ(first.path(), dir.filePath(QStringLiteral("Ostrevin.lock")));
  EXPECT_TRUE(QFile::exists(first.path()));

  Instance_Lock second;
  EXPECT_EQ(second.acquire(dir.path()), Instance_Lock::Outcome::HeldByAnother);
  EXPECT_FALSE(second.held());
  // The refused copy leaves the holder's lock as it was.
  EXPECT_TRUE(first.held());
  EXPECT_TRUE(QFile::exists(first.path()));
}

TEST(InstanceLock, FreeAgainWhenTheHolderEnds) {
  QTemporaryDir dir;
  {
    Instance_Lock first;
    ASSERT_EQ(first.acquire(dir.path()), Instance_Lock::Outcome::Taken);
  }
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Ostrevin.lock"))));
  Instance_Lock again;
  EXPECT_EQ(again.acquire(dir.path()), Instance_Lock::Outcome::Taken);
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
    QFile lock(dir.filePath(QStringLiteral("Ostrevin.lock")));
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

}  // namespace
