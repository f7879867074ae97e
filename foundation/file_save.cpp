#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/paths.h"

namespace ostrevin {
namespace {

QString cannotWrite(const QString& path, const QString& reason) {
  return QStringLiteral("Cannot write %1: %2").arg(path, reason);
}

// Gives the open file the mode of the file described, and its owner and group
// as far as the system lets this program set them (root may set any owner;
// another user only a group of their own, and nothing is changed when even
// that is refused).
void takeRights(int fd, const struct stat& from) {
  if (::fchown(fd, from.st_uid, from.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), from.st_gid);
  (void)::fchmod(fd, from.st_mode & 07777);
}

}  // namespace

bool Save_File_Atomically(const QString& path, const QByteArray& bytes, QString* error, const QString& rightsFrom) {
  // QSaveFile does not always name the reason of a failure (a temporary file
  // it cannot place or rename): then the system's reason is given.
  auto fail = [&](const QString& reason, int systemError) {
    if (error)
      *error = cannotWrite(path, reason.isEmpty() || reason == QLatin1String("Unknown error") ? qt_error_string(systemError)
                                                                                              : reason);
    return false;
  };
  // The rights the new file takes, read before anything is written.
  struct stat rights {};
  const QString source = rightsFrom.isEmpty() ? path : rightsFrom;
  const bool haveRights = ::stat(QFile::encodeName(source).constData(), &rights) == 0 && S_ISREG(rights.st_mode);
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString(), errno);
  if (haveRights && file.handle() >= 0) takeRights(file.handle(), rights);
  if (file.write(bytes) != bytes.size()) {
    const int systemError = errno;
    const QString reason = file.errorString();
    file.cancelWriting();
    return fail(reason, systemError);
  }
  errno = 0;
  if (!file.commit()) return fail(file.errorString(), errno);
  return true;
}

bool Write_File_In_Place(const QString& path, const QByteArray& bytes, QString* error) {
  auto fail = [&](int systemError) {
    if (error) *error = cannotWrite(path, qt_error_string(systemError));
    return false;
  };
  // Never blocks on something that is not a file (a pipe without a reader).
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fail(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int systemError = errno;
    ::close(fd);
    return fail(systemError);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail(EINVAL);
  }
  qint64 done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int systemError = n < 0 ? errno : EIO;
      ::close(fd);
      return fail(systemError);
    }
    done += n;
  }
  if (::ftruncate(fd, bytes.size()) != 0 || ::fsync(fd) != 0) {
    const int systemError = errno;
    ::close(fd);
    return fail(systemError);
  }
  if (::close(fd) != 0) return fail(errno);
  return true;
}

}  // namespace ostrevin
