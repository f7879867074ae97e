#include "platform/instance_lock.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrevin::platform {
namespace {

// Something that is no plain file stands under the name (not followed).
bool standsNoFile(const QByteArray& name) {
  struct stat info {};
  return ::lstat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace

Instance_Lock::~Instance_Lock() {
  if (m_fd >= 0) ::close(m_fd);
}

Instance_Lock::Outcome Instance_Lock::acquire(const QString& programFolder) {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_path = QDir(programFolder).filePath(QString::fromLatin1(kInstanceLockName));
  const QByteArray name = QFile::encodeName(m_path);
  // Only a plain file, or nothing, is opened: a pipe or a device is never
  // opened at all, a link never followed.
  if (standsNoFile(name)) return Outcome::NotAFile;
  // Opened without waiting (O_NONBLOCK) whatever took the name meanwhile,
  // and looked at once open. A file the user may only read (another user's,
  // left by a start with sudo; one made read-only; a read-only volume) is
  // opened for reading: its locks keep copies apart as well.
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(name.constData(), O_RDWR | O_CREAT | kFlags, 0644);
  const bool readOnly = fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
  if (readOnly) fd = ::open(name.constData(), O_RDONLY | kFlags);
  if (fd < 0) return standsNoFile(name) ? Outcome::NotAFile : Outcome::NotPossible;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const bool noFile = (info.st_mode & S_IFMT) != 0 && !S_ISREG(info.st_mode);
    ::close(fd);
    return noFile ? Outcome::NotAFile : Outcome::NotPossible;
  }
  // The whole file, for this open file description: the kernel lets it go
  // when the descriptor closes, at the process's end whatever the end. A
  // write lock needs a file open for writing; one open for reading only
  // takes a read lock, which keeps every copy that takes the write lock out
  // (and is kept out by it).
  struct flock lock {};
  lock.l_type = readOnly ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    const int error = errno;
    ::close(fd);
    // Any other refusal: the volume keeps no such locks (ENOLCK, EINVAL,
    // EOPNOTSUPP), which says nothing of another copy.
    return error == EAGAIN || error == EACCES ? Outcome::HeldByAnother : Outcome::NotPossible;
  }
  // The flock, which needs no write access, keeps out an earlier version's
  // running copy (an flock alone) and a copy that holds the file open for
  // reading too (two read locks do not exclude each other).
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      ::close(fd);
      return Outcome::HeldByAnother;
    }
    // A volume that keeps no flocks: a write lock above does the work alone;
    // a read lock alone would let a second copy that reads the file beside
    // this one.
    if (readOnly) {
      ::close(fd);
      return Outcome::NotPossible;
    }
  }
  m_fd = fd;
  return Outcome::Taken;
}

}  // namespace ostrevin::platform
