#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "foundation/paths.h"
#include "platform/event_waits.h"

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

// The kernel's asynchronous requests (io_uring), of which this program asks
// one thing: a file's data flushed to the disk, with its end noticed by the
// event loop (the ring's descriptor becomes readable). One ring for the
// program, set up at the first use; where the system refuses it (an old
// kernel, a sandbox), every flush waits in the call.
class Flush_Ring {
 public:
  static Flush_Ring& instance() {
    static Flush_Ring ring;
    return ring;
  }
  bool ready() const { return m_fd >= 0; }

  // Flushes the file's data while the event loop runs; the flush's outcome (0 or an errno).
  int flush(int fd) {
    const unsigned slot = *m_sqTail & *m_sqMask;
    io_uring_sqe& request = m_requests[slot];
    std::memset(&request, 0, sizeof request);
    request.opcode = IORING_OP_FSYNC;
    request.fd = fd;
    request.fsync_flags = IORING_FSYNC_DATASYNC;
    request.user_data = ++m_asked;
    m_sqArray[slot] = slot;
    std::atomic_ref<unsigned>(*m_sqTail).store(*m_sqTail + 1, std::memory_order_release);
    long sent = 0;
    do {
      sent = ::syscall(__NR_io_uring_enter, m_fd, 1, 0, 0, nullptr, 0);
    } while (sent < 0 && errno == EINTR);
    if (sent != 1) {
      // Not taken: the request is withdrawn and the flush waits in the call.
      std::atomic_ref<unsigned>(*m_sqTail).store(*m_sqTail - 1, std::memory_order_release);
      return ::fdatasync(fd) == 0 ? 0 : errno;
    }
    QSocketNotifier ended(m_fd, QSocketNotifier::Read);
    int outcome = 0;
    while (!answer(outcome)) platform::Wait_For_Events();
    return outcome;
  }

 private:
  Flush_Ring() {
    io_uring_params params{};
    const long fd = ::syscall(__NR_io_uring_setup, 2, &params);
    if (fd < 0) return;
    const int ring = static_cast<int>(fd);
    ::fcntl(ring, F_SETFD, FD_CLOEXEC);
    // The rings stay mapped for as long as the program runs.
    const bool single = params.features & IORING_FEAT_SINGLE_MMAP;
    const size_t sqSize = params.sq_off.array + params.sq_entries * sizeof(unsigned);
    const size_t cqSize = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
    const auto map = [ring](size_t size, off_t what) {
      return ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring, what);
    };
    void* sqRing = map(single ? std::max(sqSize, cqSize) : sqSize, IORING_OFF_SQ_RING);
    void* cqRing = single ? sqRing : map(cqSize, IORING_OFF_CQ_RING);
    void* requests = map(params.sq_entries * sizeof(io_uring_sqe), IORING_OFF_SQES);
    if (sqRing == MAP_FAILED || cqRing == MAP_FAILED || requests == MAP_FAILED) {
      ::close(ring);
      return;
    }
    auto* sq = static_cast<char*>(sqRing);
    auto* cq = static_cast<char*>(cqRing);
    m_sqTail = reinterpret_cast<unsigned*>(sq + params.sq_off.tail);
    m_sqMask = reinterpret_cast<unsigned*>(sq + params.sq_off.ring_mask);
    m_sqArray = reinterpret_cast<unsigned*>(sq + params.sq_off.array);
    m_cqHead = reinterpret_cast<unsigned*>(cq + params.cq_off.head);
    m_cqTail = reinterpret_cast<unsigned*>(cq + params.cq_off.tail);
    m_cqMask = reinterpret_cast<unsigned*>(cq + params.cq_off.ring_mask);
    m_answers = reinterpret_cast<io_uring_cqe*>(cq + params.cq_off.cqes);
    m_requests = static_cast<io_uring_sqe*>(requests);
    m_fd = ring;
  }

  // Takes the answers that came; true once the one to the last request is among them.
  bool answer(int& outcome) {
    bool done = false;
    unsigned head = *m_cqHead;
    while (head != std::atomic_ref<unsigned>(*m_cqTail).load(std::memory_order_acquire)) {
      const io_uring_cqe& answer = m_answers[head & *m_cqMask];
      if (answer.user_data == m_asked) {
        done = true;
        outcome = answer.res < 0 ? -answer.res : 0;
      }
      ++head;
    }
    std::atomic_ref<unsigned>(*m_cqHead).store(head, std::memory_order_release);
    return done;
  }

  int m_fd = -1;
  unsigned* m_sqTail = nullptr;
  unsigned* m_sqMask = nullptr;
  unsigned* m_sqArray = nullptr;
  unsigned* m_cqHead = nullptr;
  unsigned* m_cqTail = nullptr;
  unsigned* m_cqMask = nullptr;
  io_uring_cqe* m_answers = nullptr;
  io_uring_sqe* m_requests = nullptr;
  quint64 m_asked = 0;
};

// Flushes the file's data to the disk; 0 or the errno of the failure.
int flushData(int fd, Disk_Wait wait) {
  // The event loop runs only on a thread that has one, and not from within a
  // flush it is already waiting for.
  static bool waiting = false;
  if (wait == Disk_Wait::EventsRun && !waiting && QCoreApplication::instance() &&
      QAbstractEventDispatcher::instance() && Flush_Ring::instance().ready()) {
    waiting = true;
    const int outcome = Flush_Ring::instance().flush(fd);
    waiting = false;
    return outcome;
  }
  return ::fdatasync(fd) == 0 ? 0 : errno;
}

}  // namespace

bool Save_File_Atomically(const QString& path, const QByteArray& bytes, QString* error, const QString& rightsFrom,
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
  if (haveRights && file.handle() >= 0) takeRights(file.handle(), rights);
  if (file.write(bytes) != bytes.size()) {
    const int systemError = errno;
    const QString reason = file.errorString();
    file.cancelWriting();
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

bool Write_File_In_Place(const QString& path, const QByteArray& bytes, QString* error, Disk_Wait wait) {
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
  if (::ftruncate(fd, bytes.size()) != 0) {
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

}  // namespace ostrevin
