/*
 * Mounts small test filesystems inside a mount namespace private to the test process. mountOwn
 * unshares the namespace, marks the whole tree private, then mounts. Every mount function returns
 * an empty string on success or the strerror text of the step that failed. The overlay is built on
 * a tmpfs scratch area, which is unmounted again if the overlay mount fails. Fill_Test_Volume
 * writes until the volume refuses even a single byte.
 */
#include "tests/support/test_volume.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace ostrevin::test {

namespace {

QString mountOwn(const QString& volume, const char* type, const QByteArray& options) {
  QDir().mkpath(volume);
  // Making "/" recursively private keeps the mounts below from propagating back into the parent
  // namespace.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("ostrevin-test", QFile::encodeName(volume).constData(), type, 0, options.constData()) != 0)
    return QString::fromLocal8Bit(std::strerror(errno));
  return {};
}

}  // namespace

QString Mount_Test_Volume(const QString& volume, const char* size) {
  return mountOwn(volume, "tmpfs", QByteArray("size=") + size + ",mode=0755");
}

QString Mount_Test_Ramfs(const QString& volume) { return mountOwn(volume, "ramfs", "mode=0755"); }

QString Mount_Test_Overlay(const QString& lower, const QString& scratch, const QString& merged) {
  // The upper and work folders must lie on one filesystem. The scratch tmpfs provides it, sized
  // 64m.
  if (const QString why = Mount_Test_Volume(scratch, "64m"); !why.isEmpty()) return why;
  const QString upper = scratch + QStringLiteral("/upper");
  const QString work = scratch + QStringLiteral("/work");
  QDir().mkpath(upper);
  QDir().mkpath(work);
  QDir().mkpath(merged);
  const QByteArray options = "lowerdir=" + QFile::encodeName(lower) + ",upperdir=" + QFile::encodeName(upper) +
                             ",workdir=" + QFile::encodeName(work);
  if (::mount("overlay", QFile::encodeName(merged).constData(), "overlay", 0, options.constData()) != 0) {
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    Unmount_Test_Volume(scratch);
    return why;
  }
  return {};
}

// MNT_DETACH detaches the mount even while files on it are still open.
void Unmount_Test_Volume(const QString& volume) { ::umount2(QFile::encodeName(volume).constData(), MNT_DETACH); }

bool Fill_Test_Volume(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const QByteArray block(64 * 1024, 'f');
  bool full = false;
  // Successful writes repeat at the same size. Each ENOSPC halves the size: 65536, 32768, and so
  // on down to 1. When a 1-byte write fails, full becomes true and the size drops to 0, which ends
  // the loop. Any other error leaves the function with false.
  for (qsizetype size = block.size(); size > 0;) {
    if (::write(fd, block.constData(), static_cast<size_t>(size)) >= 0) continue;
    if (errno != ENOSPC) break;
    if (size == 1) full = true;
    size /= 2;  // the last pieces, down to a single byte
  }
  ::close(fd);
  return full;
}

}  // namespace ostrevin::test
