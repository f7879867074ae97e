#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <system_error>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "foundation/event_slices.h"
#include "foundation/paths.h"
#include "platform/event_waits.h"

namespace ostrevin {
namespace {

QString cannotWrite(const QString& path, const QString& reason) {
  return QStringLiteral("Cannot write %1: %2").arg(path, reason);
}

}  // namespace

void Give_File_Rights(int fd, const struct stat& from) {
  if (::fchown(fd, from.st_uid, from.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), from.st_gid);
  (void)::fchmod(fd, from.st_mode & 07777);
}

namespace {

int systemFlush(int fd) { return ::fdatasync(fd) == 0 ? 0 : errno; }

std::atomic<Data_Flush> g_flush{systemFlush};

// Flushes the file's data to the disk; 0 or the errno of the failure.
int flushData(int fd, Disk_Wait wait) {
  const Data_Flush flush = g_flush.load();
  if (wait == Disk_Wait::EventsRun) return Wait_With_Events([fd, flush] { return flush(fd); });
  return flush(fd);
}

// The size of the slices a save writes between two passes of the event loop.
constexpr qint64 kSliceBytes = 1 << 18;

// Hands the parts' content to put, slice by slice, letting the event loop
// run between slices with EventsRun. False when put failed, or when a part's
// file could not be read (then with *readError).
bool putParts(const Save_Parts& parts, Disk_Wait wait, const std::function<bool(const char*, qint64)>& put,
              QString* readError) {
  std::optional<Events_Every_Slice> events;
  if (wait == Disk_Wait::EventsRun) events.emplace();
  const auto putSlice = [&](const char* data, qint64 size) {
    if (!put(data, size)) return false;
    if (events) events->letThrough();
    return true;
  };
  QByteArray buffer;
  for (const Save_Part& part : parts) {
    if (!part.file) {
      for (qint64 at = 0; at < part.bytes.size(); at += kSliceBytes)
        if (!putSlice(part.bytes.constData() + at, std::min(kSliceBytes, part.bytes.size() - at))) return false;
      continue;
    }
    buffer.resize(kSliceBytes);
    qint64 got = part.file->seek(0) ? 0 : -1;
    while (got >= 0 && (got = part.file->read(buffer.data(), kSliceBytes)) > 0)
      if (!putSlice(buffer.constData(), got)) return false;
    if (got < 0) {
      *readError = QStringLiteral("Cannot read %1: %2").arg(part.file->fileName(), part.file->errorString());
      return false;
    }
  }
  return true;
}

}  // namespace

bool Save_File_Atomically(const QString& path, const Save_Parts& parts, QString* error, const QString& rightsFrom,
                          Disk_Wait wait) {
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
  if (haveRights && file.handle() >= 0) Give_File_Rights(file.handle(), rights);
  QString readError;
  const auto put = [&file](const char* data, qint64 size) { return file.write(data, size) == size; };
  if (!putParts(parts, wait, put, &readError)) {
    const int systemError = errno;
    const QString reason = file.errorString();
    file.cancelWriting();
    if (!readError.isEmpty()) {
      if (error) *error = readError;
      return false;
    }
    return fail(reason, systemError);
  }
  // The data reaches the disk first, so that the flush commit() makes before
  // the rename finds nothing left to write.
  if (wait == Disk_Wait::EventsRun && file.flush() && file.handle() >= 0) {
    const int flushError = flushData(file.handle(), wait);
    if (flushError != 0) {
      file.cancelWriting();
      return fail(QString(), flushError);
    }
  }
  errno = 0;
  if (!file.commit()) return fail(file.errorString(), errno);
  return true;
}

bool Save_File_Atomically(const QString& path, const QByteArray& bytes, QString* error, const QString& rightsFrom,
                          Disk_Wait wait) {
  return Save_File_Atomically(path, Save_Parts{Save_Part{bytes, nullptr}}, error, rightsFrom, wait);
}

bool Write_File_In_Place(const QString& path, const Save_Parts& parts, QString* error, Disk_Wait wait) {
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
  off_t done = 0;
  int writeError = 0;
  const auto put = [&](const char* data, qint64 size) {
    for (qint64 at = 0; at < size;) {
      const ssize_t n = ::pwrite(fd, data + at, static_cast<size_t>(size - at), done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        writeError = n < 0 ? errno : EIO;
        return false;
      }
      at += n;
      done += n;
    }
    return true;
  };
  QString readError;
  if (!putParts(parts, wait, put, &readError)) {
    ::close(fd);
    if (!readError.isEmpty()) {
      if (error) *error = readError;
      return false;
    }
    return fail(writeError);
  }
  if (::ftruncate(fd, done) != 0) {
    const int systemError = errno;
    ::close(fd);
    return fail(systemError);
  }
  if (const int flushError = flushData(fd, wait); flushError != 0) {
    ::close(fd);
    return fail(flushError);
  }
  if (::close(fd) != 0) return fail(errno);
  return true;
}

bool Write_File_In_Place(const QString& path, const QByteArray& bytes, QString* error, Disk_Wait wait) {
  return Write_File_In_Place(path, Save_Parts{Save_Part{bytes, nullptr}}, error, wait);
}

int Wait_With_Events(const std::function<int()>& call) {
  if (!QCoreApplication::instance() || !QAbstractEventDispatcher::instance()) return call();
  const int woken = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (woken < 0) return call();
  // The thread touches only the call, this frame's outcome and done flag,
  // and the eventfd that wakes the event loop once it is done.
  int outcome = 0;
  std::atomic<bool> done{false};
  {
    QSocketNotifier ended(woken, QSocketNotifier::Read);
    std::thread caller;
    try {
      caller = std::thread([woken, &call, &outcome, &done] {
        outcome = call();
        done.store(true, std::memory_order_release);
        const quint64 one = 1;
        (void)::write(woken, &one, sizeof one);
      });
    } catch (const std::system_error&) {
      // No thread to be had: the call waits here.
      outcome = call();
      done = true;
    }
    while (!done.load(std::memory_order_acquire)) platform::Wait_For_Events();
    if (caller.joinable()) caller.join();
  }
  ::close(woken);
  return outcome;
}

Data_Flush Replace_Data_Flush(Data_Flush flush) { return g_flush.exchange(flush ? flush : systemFlush); }

}  // namespace ostrevin
