#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "foundation/paths.h"
#include "platform/waited_call.h"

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

// ---- The work on the disk -------------------------------------------------
// What follows runs where the save waits for the disk: in the call, or on the
// short-lived thread of platform::Wait_With_Events. It uses plain system
// calls on the descriptors and buffers the save owns, and touches nothing
// else.

// A part as the disk work takes it: bytes, or a descriptor of its own on the
// part's file, read from its start.
struct Disk_Part {
  QByteArray bytes;
  int fd = -1;
  bool endLine = false;
  off_t length = -1;  // with a file: its first length bytes from `from` on (all of them when negative)
  off_t from = 0;
};

// What the disk work answers: 0, or the errno of its failure; readPart names
// the part whose file could not be read (-1 for a failure of the write).
struct Disk_Outcome {
  int error = 0;
  int readPart = -1;
  bool changed = false;  // an existing file written in place no longer holds what it held
  const char* kind = nullptr;  // with error: what stands at the path instead of a file (Entry_Kind_Name)
};

// The size of the reads of a part's file.
constexpr size_t kReadBytes = size_t{1} << 18;

// Hands every part's content to put (0 or an errno); the failure's outcome.
Disk_Outcome copyParts(const std::vector<Disk_Part>& parts, const std::function<int(const char*, size_t)>& put) {
  std::vector<char> buffer;
  for (size_t i = 0; i < parts.size(); ++i) {
    const Disk_Part& part = parts[i];
    if (part.fd < 0) {
      if (const int e = put(part.bytes.constData(), static_cast<size_t>(part.bytes.size())); e != 0) return {e};
      continue;
    }
    buffer.resize(kReadBytes);
    char last = '\n';
    for (off_t at = 0; part.length < 0 || at < part.length;) {
      const size_t want = part.length < 0 ? buffer.size()
                                          : static_cast<size_t>(std::min<off_t>(part.length - at, kReadBytes));
      const ssize_t got = ::pread(part.fd, buffer.data(), want, part.from + at);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return {errno, static_cast<int>(i)};
      if (got == 0) break;
      if (const int e = put(buffer.data(), static_cast<size_t>(got)); e != 0) return {e};
      last = buffer[static_cast<size_t>(got) - 1];
      at += got;
    }
    if (part.endLine && last != '\n' && last != '\r')
      if (const int e = put("\r\n", 2); e != 0) return {e};
  }
  return {};
}

// Writes the whole buffer at the descriptor's offset (a new or just opened
// file: from its start on); 0 or the errno.
int writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

// The folder part of a path, with its closing "/" ("" for a bare name).
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a path leads to through symbolic links (that file need not exist).
std::string followLinks(const std::string& path) {
  std::string at = path;
  for (int depth = 0; depth < 128; ++depth) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
    target.resize(static_cast<size_t>(n));
    at = target.front() == '/' ? target : folderOf(at) + target;
  }
  return path;  // a loop of links: the name itself is replaced
}

// The letters of the names beside a file (Is_Name_Beside).
constexpr char kNameLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr unsigned kNameLetterCount = sizeof kNameLetters - 1;
constexpr int kNameBesideLetters = 6;

// A name beside final that no file is likely to have had: final, a dot and six letters.
std::string nameBeside(const std::string& final) {
  static std::atomic<unsigned> tries{0};
  std::random_device random;
  unsigned long long seed = (static_cast<unsigned long long>(random()) << 20) ^ (++tries << 8) ^ ::getpid();
  std::string name = final + '.';
  for (int i = 0; i < kNameBesideLetters; ++i, seed /= kNameLetterCount) name += kNameLetters[seed % kNameLetterCount];
  return name;
}

// Runs make with names beside final until one is free; 0, or the errno of the last try.
int withNameBeside(const std::string& final, const std::function<bool(const std::string&)>& make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (make(nameBeside(final))) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// The name through which a file made without a name is reached.
std::string selfName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether a file made without a name can be given one: that goes through its
// descriptor's entry in /proc, which a chroot or a small container may not
// have mounted (or have mounted for other processes than this one).
bool canBeNamed(int fd) {
  struct stat reached {}, held {};
  return ::stat(selfName(fd).c_str(), &reached) == 0 && ::fstat(fd, &held) == 0 && reached.st_dev == held.st_dev &&
         reached.st_ino == held.st_ino;
}

// Makes a file without a name in the folder of final (O_TMPFILE) that can be
// given one later: its descriptor; -1 with *unsupported where the volume has
// no such files or where such a file could not be given a name (no /proc),
// or -1 with errno for any other failure.
int makeUnnamed(const std::string& final, bool& unsupported) {
  unsupported = false;
  const std::string folder = folderOf(final);
  const int unnamed = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (unnamed >= 0) {
    if (canBeNamed(unnamed)) return unnamed;
    ::close(unnamed);
    unsupported = true;
  } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
    unsupported = true;
  }
  return -1;
}

// Makes the new file beside the one named, with the usual rights of a new
// file (the process's umask applies): without a name while it is written
// (O_TMPFILE), so that a program stopped part way leaves nothing behind; with
// a name of its own (*made) where the volume has no such files or where such
// a file could not be given a name afterwards (no /proc). Its descriptor, or
// -1 with errno.
int makeBeside(const std::string& final, std::string& made) {
  bool unsupported = false;
  const int unnamed = makeUnnamed(final, unsupported);
  if (unnamed >= 0 || !unsupported) return unnamed;
  int fd = -1;
  const int error = withNameBeside(final, [&](const std::string& name) {
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) made = name;
    return fd >= 0;
  });
  errno = error;
  return fd;
}

// Gives a file made without a name a name beside the one named (*made); 0 or the errno.
int giveNameBeside(int fd, const std::string& final, std::string& made) {
  const std::string self = selfName(fd);
  return withNameBeside(final, [&](const std::string& name) {
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
    made = name;
    return true;
  });
}

// The atomic replace: the content is written into a new file beside the
// file the path leads to, reaches the disk, and then takes its name.
Disk_Outcome replaceAtomically(const std::string& path, const std::string& rightsFrom,
                               const std::vector<Disk_Part>& parts, Data_Flush flush) {
  const std::string final = followLinks(path);
  // Something that is not a file is neither opened nor replaced (a loop of
  // links, whose name is replaced, aside).
  struct stat there {};
  if (::lstat(final.c_str(), &there) == 0 && !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode))
    return {EINVAL, -1, false, Entry_Kind_Name(there.st_mode)};
  // The rights the new file takes, read before anything is written.
  struct stat rights {};
  const bool haveRights =
      ::stat((rightsFrom.empty() ? final : rightsFrom).c_str(), &rights) == 0 && S_ISREG(rights.st_mode);
  // A file that may not be written is not replaced either.
  if (::access(final.c_str(), F_OK) == 0 && ::access(final.c_str(), W_OK) != 0) return {errno};
  std::string made;
  const int fd = makeBeside(final, made);
  if (fd < 0) return {errno};
  struct stat existing {};
  if (haveRights)
    Give_File_Rights(fd, rights);
  else if (::stat(final.c_str(), &existing) == 0)
    (void)::fchmod(fd, existing.st_mode & 07777);  // at least the mode of the file it replaces
  Disk_Outcome outcome = copyParts(parts, [fd](const char* data, size_t size) { return writeAll(fd, data, size); });
  if (outcome.error == 0) outcome.error = flush(fd);
  if (outcome.error == 0 && made.empty()) outcome.error = giveNameBeside(fd, final, made);
  if (::close(fd) != 0 && outcome.error == 0) outcome.error = errno;
  if (outcome.error == 0 && ::rename(made.c_str(), final.c_str()) != 0) outcome.error = errno;
  if (outcome.error != 0 && !made.empty()) ::unlink(made.c_str());
  return outcome;
}

// The length of the parts' content as copyParts writes it (*length), read
// from the parts' files as they stand now; the failure's outcome.
Disk_Outcome contentLength(const std::vector<Disk_Part>& parts, off_t& length) {
  length = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const Disk_Part& part = parts[i];
    if (part.fd < 0) {
      length += static_cast<off_t>(part.bytes.size());
      continue;
    }
    struct stat info {};
    if (::fstat(part.fd, &info) != 0) return {errno, static_cast<int>(i)};
    const off_t there = std::max<off_t>(info.st_size - part.from, 0);
    const off_t size = part.length < 0 ? there : std::min(part.length, there);
    length += size;
    if (!part.endLine || size == 0) continue;
    char last = '\n';
    ssize_t got = 0;
    do got = ::pread(part.fd, &last, 1, part.from + size - 1);
    while (got < 0 && errno == EINTR);
    if (got < 0) return {errno, static_cast<int>(i)};
    if (last != '\n' && last != '\r') length += 2;
  }
  return {};
}

// Gives the open file (of size bytes) the length `length` with its blocks
// taken on the volume, without reading it: fallocate where the volume has it,
// else a zero byte written into each new block past the old end (the old
// content is never touched). 0 or the errno.
int growInto(int fd, off_t length, off_t size) {
  int error = 0;
  while (::fallocate(fd, 0, size, length - size) != 0) {
    error = errno;
    if (error != EINTR) break;
    error = 0;
  }
  if (error != EOPNOTSUPP && error != ENOSYS) return error;
  struct stat info {};
  const off_t block = ::fstat(fd, &info) == 0 && info.st_blksize >= 512 ? info.st_blksize : 4096;
  for (off_t start = size - size % block; start < length; start += block) {
    const off_t at = std::min(start + block, length) - 1;
    if (at < size) continue;
    ssize_t n = 0;
    do n = ::pwrite(fd, "", 1, at);
    while (n < 0 && errno == EINTR);
    if (n != 1) return n < 0 ? errno : EIO;
  }
  return 0;
}

// Reserves room on the volume for the first length bytes of the open file
// (of size bytes now), so that writing them cannot run out of room part way,
// without reading the file (it may be open for writing only). Where the
// volume keeps room past a file's end the file's content and length stay as
// they are (fallocate, keeping the size); where it does not (ramfs, NFSv3,
// FUSE volumes) the file is given its new length at once, the new blocks
// taken (growInto); a network volume may still refuse later. On a failure
// the file gets its own length back. 0 or the errno; *lengthKept is false
// when the file's length could not be given back.
int reserveRoom(int fd, off_t length, off_t size, bool& lengthKept) {
  lengthKept = true;
  if (length <= 0) return 0;
  int error = 0;
  while (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) != 0) {
    error = errno;
    if (error != EINTR) break;
    error = 0;
  }
  if (error == EOPNOTSUPP || error == ENOSYS) error = length > size ? growInto(fd, length, size) : 0;
  if (error == 0) return 0;
  // Room taken past the file's end (or the length it was given) goes back.
  struct stat now {};
  if (::ftruncate(fd, size) != 0 || ::fstat(fd, &now) != 0 || now.st_size != size) lengthKept = false;
  return error;
}

// Writes over the content of the existing file, in place, once the room for
// its new length is reserved.
Disk_Outcome writeInPlace(const std::string& path, const std::vector<Disk_Part>& parts, Data_Flush flush) {
  // Never blocks on something that is not a file (a pipe without a reader).
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {errno};
  Disk_Outcome outcome;
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    outcome.error = errno;
  else if (!S_ISREG(info.st_mode))
    outcome = {EINVAL, -1, false, Entry_Kind_Name(info.st_mode)};
  off_t length = 0;
  if (outcome.error == 0) outcome = contentLength(parts, length);
  if (outcome.error == 0) {
    bool lengthKept = true;
    outcome.error = reserveRoom(fd, length, info.st_size, lengthKept);
    outcome.changed = !lengthKept;
  }
  off_t done = 0;
  if (outcome.error == 0) {
    // From here on the file may hold a part of the new content.
    outcome = copyParts(parts, [fd, &done](const char* data, size_t size) {
      done += static_cast<off_t>(size);
      return writeAll(fd, data, size);
    });
    outcome.changed = true;
  }
  if (outcome.error == 0 && ::ftruncate(fd, done) != 0) outcome.error = errno;
  if (outcome.error == 0) outcome.error = flush(fd);
  if (::close(fd) != 0 && outcome.error == 0) outcome.error = errno;
  return outcome;
}

// Writes the content into a new file that takes the name path only where no
// entry stands (*taken tells that one did): made without a name and linked
// to it once written and flushed; where the volume cannot, made under the
// name (never over an entry), and removed again on a failure.
Disk_Outcome saveNew(const std::string& path, const std::string& rightsFrom, const std::vector<Disk_Part>& parts,
                     Data_Flush flush, bool& taken) {
  taken = false;
  struct stat rights {};
  const bool haveRights = !rightsFrom.empty() && ::stat(rightsFrom.c_str(), &rights) == 0 && S_ISREG(rights.st_mode);
  struct stat there {};
  if (::lstat(path.c_str(), &there) == 0) {
    taken = true;
    return {EEXIST};
  }
  bool unsupported = false;
  int fd = makeUnnamed(path, unsupported);
  const bool unnamed = fd >= 0;
  if (!unnamed) {
    if (!unsupported) return {errno};
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
      taken = errno == EEXIST;
      return {errno};
    }
  }
  if (haveRights) Give_File_Rights(fd, rights);
  Disk_Outcome outcome = copyParts(parts, [fd](const char* data, size_t size) { return writeAll(fd, data, size); });
  if (outcome.error == 0) outcome.error = flush(fd);
  if (outcome.error == 0 && unnamed &&
      ::linkat(AT_FDCWD, selfName(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    outcome.error = errno;
    taken = errno == EEXIST;
  }
  if (::close(fd) != 0 && outcome.error == 0) outcome.error = errno;
  if (outcome.error != 0 && !unnamed) ::unlink(path.c_str());
  return outcome;
}

// ---- The save as the caller sees it ---------------------------------------

// The parts as the disk work takes them: each file part gets a descriptor of
// its own. False (with *error) when a part's file is not open.
bool diskParts(const Save_Parts& parts, std::vector<Disk_Part>& out, QString* error) {
  for (const Save_Part& part : parts) {
    Disk_Part disk{part.bytes, -1, part.endLine, part.file ? part.length : -1, part.file ? part.from : 0};
    if (part.file) {
      disk.fd = part.file->isOpen() && part.file->handle() >= 0 ? ::fcntl(part.file->handle(), F_DUPFD_CLOEXEC, 0) : -1;
      if (disk.fd < 0) {
        const QString reason = part.file->isOpen() ? qt_error_string(errno) : part.file->errorString();
        if (error) *error = QStringLiteral("Cannot read %1: %2").arg(part.file->fileName(), reason);
        for (const Disk_Part& made : out) ::close(made.fd);
        return false;
      }
    }
    out.push_back(std::move(disk));
  }
  return true;
}

// Runs the disk work as the wait asks, and answers as the writers do;
// *unchanged (optional) tells whether a file written in place still holds
// what it held.
bool onDisk(const QString& path, const Save_Parts& parts, QString* error, Disk_Wait wait,
            const std::function<Disk_Outcome(const std::vector<Disk_Part>&, Data_Flush)>& work,
            bool* unchanged = nullptr) {
  if (unchanged) *unchanged = true;
  std::vector<Disk_Part> disk;
  if (!diskParts(parts, disk, error)) return false;
  const Data_Flush flush = wait == Disk_Wait::EventsRun ? g_flush.load() : systemFlush;
  Disk_Outcome outcome;
  const auto call = [&] {
    outcome = work(disk, flush);
    return outcome.error;
  };
  if (wait == Disk_Wait::EventsRun)
    platform::Wait_With_Events(call);
  else
    call();
  for (const Disk_Part& part : disk)
    if (part.fd >= 0) ::close(part.fd);
  if (unchanged) *unchanged = !outcome.changed;
  if (outcome.error == 0) return true;
  if (error) {
    if (outcome.readPart >= 0)
      *error = QStringLiteral("Cannot read %1: %2")
                   .arg(parts[outcome.readPart].file->fileName(), qt_error_string(outcome.error));
    else if (outcome.kind)
      *error = cannotWrite(path, QStringLiteral("it is ") + QString::fromLatin1(outcome.kind));
    else
      *error = cannotWrite(path, qt_error_string(outcome.error));
  }
  return false;
}

}  // namespace

bool Save_File_Atomically(const QString& path, const Save_Parts& parts, QString* error, const QString& rightsFrom,
                          Disk_Wait wait) {
  const std::string name = QFile::encodeName(path).toStdString();
  const std::string from = rightsFrom.isEmpty() ? std::string() : QFile::encodeName(rightsFrom).toStdString();
  return onDisk(path, parts, error, wait, [&name, &from](const std::vector<Disk_Part>& disk, Data_Flush flush) {
    return replaceAtomically(name, from, disk, flush);
  });
}

bool Save_File_Atomically(const QString& path, const QByteArray& bytes, QString* error, const QString& rightsFrom,
                          Disk_Wait wait) {
  return Save_File_Atomically(path, Save_Parts{Save_Part{bytes, nullptr}}, error, rightsFrom, wait);
}

bool Write_File_In_Place(const QString& path, const Save_Parts& parts, QString* error, Disk_Wait wait,
                         bool* unchanged) {
  const std::string name = QFile::encodeName(path).toStdString();
  return onDisk(
      path, parts, error, wait,
      [&name](const std::vector<Disk_Part>& disk, Data_Flush flush) { return writeInPlace(name, disk, flush); },
      unchanged);
}

bool Write_File_In_Place(const QString& path, const QByteArray& bytes, QString* error, Disk_Wait wait) {
  return Write_File_In_Place(path, Save_Parts{Save_Part{bytes, nullptr}}, error, wait);
}

bool Is_Name_Beside(const QString& name, const QString& finalName) {
  if (name.size() != finalName.size() + 1 + kNameBesideLetters || !name.startsWith(finalName) ||
      name.at(finalName.size()) != QLatin1Char('.'))
    return false;
  for (qsizetype i = finalName.size() + 1; i < name.size(); ++i) {
    const char16_t c = name.at(i).unicode();
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) return false;
  }
  return true;
}

QString Free_Name_Beside(const QString& path) {
  const std::string final = QFile::encodeName(path).toStdString();
  std::string name = nameBeside(final);
  struct stat there {};
  for (int attempt = 0; attempt < 100 && ::lstat(name.c_str(), &there) == 0; ++attempt) name = nameBeside(final);
  return QFile::decodeName(QByteArray::fromStdString(name));
}

bool Save_New_File(const QString& path, const Save_Parts& parts, QString* error, const QString& rightsFrom,
                   Disk_Wait wait, bool* nameTaken) {
  const std::string name = QFile::encodeName(path).toStdString();
  const std::string from = rightsFrom.isEmpty() ? std::string() : QFile::encodeName(rightsFrom).toStdString();
  bool taken = false;
  const bool saved =
      onDisk(path, parts, error, wait, [&name, &from, &taken](const std::vector<Disk_Part>& disk, Data_Flush flush) {
        return saveNew(name, from, disk, flush, taken);
      });
  if (nameTaken) *nameTaken = taken;
  return saved;
}

qint64 Parts_Length(const Save_Parts& parts, Disk_Wait wait) {
  std::vector<Disk_Part> disk;
  if (!diskParts(parts, disk, nullptr)) return -1;
  off_t length = 0;
  const auto measure = [&] { return contentLength(disk, length).error; };
  const int error = wait == Disk_Wait::EventsRun ? platform::Wait_With_Events(measure) : measure();
  for (const Disk_Part& part : disk)
    if (part.fd >= 0) ::close(part.fd);
  return error == 0 ? static_cast<qint64>(length) : -1;
}

Data_Flush Replace_Data_Flush(Data_Flush flush) { return g_flush.exchange(flush ? flush : systemFlush); }

}  // namespace ostrevin
