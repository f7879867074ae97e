/*
 * Answers file-system questions through POSIX and Linux calls and Qt's file classes: existence,
 * device-and-inode identity, what stands at a path, plain-file opening, no-replace renames, statx
 * stamps, volume types, path splitting, wildcard masks and folder listings. Shared state is small:
 * foundation().g_FolderCounts, foundation().g_ExeBaseName and the atomic rename-fault hook. A
 * rename tries renameat2, then a second name followed by removal of the first, then a plain
 * rename. Masks are case-folded once in File_Spec_List, and each name is folded the same way
 * before matchesFolded compares it.
 */
#include "foundation/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "foundation/companion_names.h"
#include "foundation/event_slices.h"
#include "foundation/folder_listing.h"
#include "foundation/shared_state.h"
#include "platform/event_waits.h"

namespace ostrevin {

bool File_Exists(const QString& path) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
  const QFileInfo info(path);
  return info.exists() && !info.isDir();
}

bool Folder_Exists(const QString& path) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
  return QFileInfo(path).isDir();
}

// Unlike Folder_Exists, a relative path is resolved against the current working folder.
bool Folder_Path_Exists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool Folder_Has_Content(const QString& folder) {
  Folder_Count_Record& counts = foundation().g_FolderCounts;
  // Counts are reset first, so a missing folder leaves both at 0.
  counts = Folder_Count_Record{};
  if (!Folder_Path_Exists(folder)) return false;
  const QDir dir(folder);
  counts.Sub_Folders = static_cast<int>(dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).size());
  counts.Files = static_cast<int>(dir.entryList(QDir::Files | QDir::Hidden | QDir::System).size());
  return counts.Sub_Folders + counts.Files > 0;
}

File_Identity Identity_Of(const QString& path) {
  File_Identity identity;
  struct stat info {};
  // stat follows links, and an inode of 0 leaves the identity unknown.
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || info.st_ino == 0) return identity;
  identity.device = static_cast<quint64>(info.st_dev);
  identity.inode = static_cast<quint64>(info.st_ino);
  identity.known = true;
  return identity;
}

bool Same_File(const QString& a, const QString& b) {
  const File_Identity first = Identity_Of(a);
  // Checking known keeps two paths that both lead nowhere from comparing equal as two default
  // identities.
  return first.known && first == Identity_Of(b);
}

bool Is_Link(const QString& path) {
  struct stat info {};
  if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
  // A folder's link count also counts its sub-folders' ".." entries, so only non-folders are
  // judged by it.
  return S_ISLNK(info.st_mode) || (!S_ISDIR(info.st_mode) && info.st_nlink > 1);
}

const char* Entry_Kind_Name(unsigned mode) {
  // Masking with S_IFMT drops the permission bits, so only the type decides.
  switch (mode & S_IFMT) {
    case S_IFREG: return "a file";
    case S_IFDIR: return "a folder";
    case S_IFIFO: return "a named pipe";
    case S_IFSOCK: return "a socket";
    case S_IFCHR:
    case S_IFBLK: return "a device";
    case S_IFLNK: return "a symbolic link";
    default: return "an entry of an unknown kind";
  }
}

QString Describe_Entry(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (path.isEmpty() || ::lstat(name.constData(), &info) != 0) return {};
  if (!S_ISLNK(info.st_mode)) return QString::fromLatin1(Entry_Kind_Name(info.st_mode));
  // The link as it is written, not made absolute.
  QByteArray target(PATH_MAX, '\0');
  // readlink writes no terminating NUL and answers the byte count, or -1; a failure gives an empty
  // target text.
  const ssize_t n = ::readlink(name.constData(), target.data(), static_cast<size_t>(target.size()));
  QString text = QStringLiteral("a symbolic link to \"%1\"").arg(QFile::decodeName(target.left(n > 0 ? n : 0)));
  // stat follows the link, so its failure means nothing can be reached through it.
  if (::stat(name.constData(), &info) != 0) text += QStringLiteral(", which leads nowhere");
  return text;
}

bool Open_Plain_File(QFile& file, bool followLinks, QString* reason) {
  const QByteArray name = QFile::encodeName(file.fileName());
  const auto refuse = [reason](const QString& why) {
    if (reason) *reason = why;
    return false;
  };
  const auto kindOf = [](const struct stat& info) {
    return QStringLiteral("it is ") + QString::fromLatin1(Entry_Kind_Name(info.st_mode));
  };
  struct stat info {};
  if ((followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
    return refuse(qt_error_string(errno));
  if (!S_ISREG(info.st_mode)) return refuse(kindOf(info));
  // Opened without waiting, whatever took the name meanwhile, and looked at again.
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
  // With O_NOFOLLOW, ELOOP means the last part of the name is a symbolic link.
  if (fd < 0) return refuse(errno == ELOOP && !followLinks ? QStringLiteral("it is a symbolic link") : qt_error_string(errno));
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // When fstat fails, info still holds the earlier look at a plain file, so the errno text is
    // given; otherwise the kind found is named.
    const QString why = S_ISREG(info.st_mode) ? qt_error_string(errno) : kindOf(info);
    ::close(fd);
    return refuse(why);
  }
  // The file keeps its name for what reports on it: opened by name, it must
  // be the plain file just looked at.
  const bool opened = file.open(QIODevice::ReadOnly);
  struct stat held {};
  // The first descriptor is still open while the comparison runs, so its inode cannot be freed and
  // given to another file. A matching device and inode therefore means the QFile opened that very
  // file.
  const bool same = opened && ::fstat(file.handle(), &held) == 0 && held.st_dev == info.st_dev &&
                    held.st_ino == info.st_ino;
  ::close(fd);
  if (same) return true;
  const QString why = opened ? QStringLiteral("it was replaced while it was opened") : file.errorString();
  file.close();
  return refuse(why);
}

bool Rename_No_Replace(const QString& from, const QString& to) {
  // AT_FDCWD for both folders: relative names resolve against the current working folder.
  return Rename_No_Replace_At(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

// Null means no fault; being atomic, the hook may be swapped while other threads rename.
std::atomic<Rename_Fault> g_renameFault{nullptr};

// The errno the test seam makes the step fail with, 0 for none.
int renameFault(Rename_Step step, const QByteArray& from) {
  const Rename_Fault fault = g_renameFault.load();
  return fault ? fault(step, from) : 0;
}

}  // namespace

Rename_Fault Replace_Rename_Fault(Rename_Fault fault) { return g_renameFault.exchange(fault); }

bool Same_File_Seen(const struct stat& a, const struct stat& b, bool ownNumbers) {
  if (a.st_dev != b.st_dev || (a.st_mode & S_IFMT) != (b.st_mode & S_IFMT)) return false;
  // A folder's size is skipped, because it changes with its entries.
  if (!S_ISDIR(a.st_mode) && a.st_size != b.st_size) return false;
  if (!ownNumbers) return a.st_ino == b.st_ino;
  // With numbers of its own per name, the modification time to the nanosecond and the owner stand
  // in for the inode.
  return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_uid == b.st_uid;
}

namespace {

constexpr unsigned long kFuseType = 0x65735546;  // FUSE_SUPER_MAGIC

bool onFuse(int fd) {
  struct statfs volume {};
  return ::fstatfs(fd, &volume) == 0 && static_cast<unsigned long>(volume.f_type) == kFuseType;
}

// A descriptor held on an entry, closed when it goes.
class Held_Entry {
 public:
  // A negative descriptor, from a failed openat, is kept but never closed; copying is barred so
  // the descriptor is closed once.
  explicit Held_Entry(int fd) : m_fd(fd) {}
  Held_Entry(const Held_Entry&) = delete;
  Held_Entry& operator=(const Held_Entry&) = delete;
  ~Held_Entry() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int fd() const { return m_fd; }

 private:
  int m_fd;
};

// The second name of a link made a moment ago, where the first could not
// go: taken back while both still name the one file (false, road None), or
// kept where the first went meanwhile or now leads to another file (true:
// the entry moved). ownNumbers: the volume gave the second name a number of
// its own.
bool takeBackSecondName(int fromFolder, const QByteArray& a, int toFolder, const QByteArray& b, bool ownNumbers,
                        int error, Rename_Road& road) {
  struct stat first {};
  struct stat second {};
  // The first name went meanwhile, so the entry now stands under the second name alone and counts
  // as moved; road keeps the caller's value.
  if (::fstatat(fromFolder, a.constData(), &first, AT_SYMLINK_NOFOLLOW) != 0) return true;  // it went meanwhile
  if (::fstatat(toFolder, b.constData(), &second, AT_SYMLINK_NOFOLLOW) != 0) {
    road = Rename_Road::None;  // another took the second name away: the entry stands under its first alone
    errno = error;
    return false;
  }
  if (!Same_File_Seen(first, second, ownNumbers)) return true;  // the first name leads to another file now
  // If the second name cannot be removed, the entry stands under both names.
  road = ::unlinkat(toFolder, b.constData(), 0) == 0 ? Rename_Road::None : Rename_Road::Both_Names;
  // errno is restored to the failure of the first name's removal, not that of fstatat or unlinkat.
  errno = error;
  return false;
}

}  // namespace

bool Rename_No_Replace_At(int fromFolder, const QString& from, int toFolder, const QString& to, Rename_Road* road) {
  Rename_Road how = Rename_Road::None;
  const bool moved = [&] {
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    // A test fault takes the place of renameat2 failing with its errno.
    if (const int fault = renameFault(Rename_Step::Rename, a); fault != 0) {
      errno = fault;
    } else if (::renameat2(fromFolder, a.constData(), toFolder, b.constData(), RENAME_NOREPLACE) == 0) {
      how = Rename_Road::Renamed;
      return true;
    }
    // EINVAL and ENOSYS mean the flag or the call is unsupported; only then are the fallbacks
    // tried.
    if (errno != EINVAL && errno != ENOSYS) return false;  // EEXIST among them: something came in meanwhile
    // The entry held across the link: a volume that numbers each name apart
    // (sshfs) keeps its number under the first name, and shows another under
    // the second.
    const Held_Entry held(::openat(fromFolder, a.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat heldInfo {};
    const bool isHeld = held.fd() >= 0 && ::fstat(held.fd(), &heldInfo) == 0;
    // linkat fails with EEXIST when the new name is taken, so this step never replaces an entry
    // either.
    if (::linkat(fromFolder, a.constData(), toFolder, b.constData(), 0) == 0) {
      struct stat first {};
      struct stat second {};
      // Example: held inode 100, second name showing 205 and first still showing 100 on FUSE gives
      // Own_Numbers; any failed look gives Second_Name.
      const bool ownNumbers = isHeld && onFuse(held.fd()) &&
                              ::fstatat(toFolder, b.constData(), &second, AT_SYMLINK_NOFOLLOW) == 0 &&
                              second.st_ino != heldInfo.st_ino &&
                              ::fstatat(fromFolder, a.constData(), &first, AT_SYMLINK_NOFOLLOW) == 0 &&
                              first.st_ino == heldInfo.st_ino;
      how = ownNumbers ? Rename_Road::Own_Numbers : Rename_Road::Second_Name;
      const int fault = renameFault(Rename_Step::Unlink, a);
      if (fault == 0 && ::unlinkat(fromFolder, a.constData(), 0) == 0) return true;
      // The reason passed on is the test fault, or else the errno of the failed unlinkat.
      return takeBackSecondName(fromFolder, a, toFolder, b, ownNumbers, fault != 0 ? fault : errno, how);
    }
    // EEXIST from linkat: the name is taken, and nothing was changed.
    if (errno == EEXIST) return false;
    struct stat info {};
    // Where no second name can be made, the new name is looked at first; only when nothing stands
    // there does the plain renameat run.
    if (::fstatat(toFolder, b.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
      errno = EEXIST;
      return false;
    }
    if (::renameat(fromFolder, a.constData(), toFolder, b.constData()) != 0) return false;
    how = Rename_Road::Renamed;
    return true;
  }();
  // road is written on every path; it stays None when the entry never moved.
  if (road) *road = how;
  return moved;
}

namespace {

File_Stamp stampFrom(const struct ::statx& info) {
  File_Stamp stamp;
  if (info.stx_ino == 0) return stamp;
  // The device is rebuilt with makedev so it compares equal to the st_dev that Identity_Of stores.
  stamp.identity.device = static_cast<quint64>(makedev(info.stx_dev_major, info.stx_dev_minor));  // as st_dev
  stamp.identity.inode = info.stx_ino;
  stamp.identity.known = true;
  stamp.kind = info.stx_mode & S_IFMT;
  // A folder's size and times stay 0, so comparing two folder stamps never finds them different.
  if (!S_ISDIR(info.stx_mode)) {
    stamp.size = static_cast<qint64>(info.stx_size);
    // Example: tv_sec 2 and tv_nsec 5 give 2000000005 nanoseconds.
    stamp.modifiedNs = static_cast<qint64>(info.stx_mtime.tv_sec) * 1000000000 + info.stx_mtime.tv_nsec;
    stamp.statusChangedNs = static_cast<qint64>(info.stx_ctime.tv_sec) * 1000000000 + info.stx_ctime.tv_nsec;
  }
  // The birth time is kept only when statx reports it, otherwise it stays -1.
  if (info.stx_mask & STATX_BTIME)
    stamp.bornNs = static_cast<qint64>(info.stx_btime.tv_sec) * 1000000000 + info.stx_btime.tv_nsec;
  return stamp;
}

}  // namespace

File_Stamp Stamp_Of(const QString& path, bool followLinks) {
  return path.isEmpty() ? File_Stamp{} : Stamp_Of_Encoded(QFile::encodeName(path), followLinks);
}

File_Stamp Stamp_Of_Encoded(const QByteArray& name, bool followLinks) {
  File_Stamp stamp;
  if (name.isEmpty()) return stamp;
  constexpr unsigned kWanted = STATX_BASIC_STATS | STATX_BTIME;
  struct ::statx info {};
  // A failed statx leaves the stamp unknown, which Compare_Stamps reads as Gone.
  if (::statx(AT_FDCWD, name.constData(), followLinks ? 0 : AT_SYMLINK_NOFOLLOW, kWanted, &info) != 0) return stamp;
  stamp = stampFrom(info);
  // The generation is asked of an open file; only plain files and folders
  // are opened (opening a device or a pipe may act), and only for reading.
  if (!stamp.identity.known || (!S_ISREG(info.stx_mode) && !S_ISDIR(info.stx_mode))) return stamp;
  const int fd =
      ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) return stamp;
  struct ::statx opened {};
  int generation = 0;
  // The generation counts only for the entry stamped (not one that took its name meanwhile).
  if (::statx(fd, "", AT_EMPTY_PATH, kWanted, &opened) == 0 && opened.stx_ino == info.stx_ino &&
      opened.stx_dev_major == info.stx_dev_major && opened.stx_dev_minor == info.stx_dev_minor &&
      ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0)
    stamp.generation = static_cast<quint32>(generation);
  ::close(fd);
  return stamp;
}

File_Change Compare_Stamps(const File_Stamp& was, const File_Stamp& now, Stamp_Fields fields) {
  // Gone is tested first, so two unknown stamps compare as Gone.
  if (!now.identity.known) return File_Change::Gone;
  if (!was.identity.known) return File_Change::New;
  // -1, meaning not given, never counts as a difference.
  const auto differ = [](qint64 a, qint64 b) { return a != -1 && b != -1 && a != b; };
  // The kind is compared at every field level, Kind_Size included.
  if (was.kind != now.kind) return File_Change::Replaced;
  const bool byIdentity = fields == Stamp_Fields::All || fields == Stamp_Fields::Moved;
  if (byIdentity &&
      (!(was.identity == now.identity) || differ(was.bornNs, now.bornNs) || differ(was.generation, now.generation)))
    return File_Change::Replaced;
  // Example: with Kind_Size only the kind and the size are compared; with Moved the identity,
  // birth time, generation, size and modification time are compared, but not the change time.
  if (was.size != now.size) return File_Change::Changed;
  if (fields != Stamp_Fields::Kind_Size && was.modifiedNs != now.modifiedNs) return File_Change::Changed;
  if (fields == Stamp_Fields::All && was.statusChangedNs != now.statusChangedNs) return File_Change::Changed;
  return File_Change::Same;
}

bool Is_Local_Volume_Type(unsigned long type) {
  // Only the listed type numbers count as local; every other type answers false.
  switch (type) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // XFS
    case 0x9123683EUL:  // Btrfs
    case 0x01021994UL:  // tmpfs
    case 0x858458F6UL:  // ramfs
    case 0xF2F52010UL:  // F2FS
    case 0x2FC12FC1UL:  // ZFS
    case 0xCA451A4EUL:  // bcachefs
    case 0x52654973UL:  // ReiserFS
    case 0x3153464AUL:  // JFS
    case 0x4D44UL:      // FAT
    case 0x2011BAB0UL:  // exFAT
    case 0x5346544EUL:  // NTFS
    case 0x15013346UL:  // UDF
    case 0x9660UL:      // ISO 9660
    case 0x73717368UL:  // SquashFS
    case 0x794C7630UL:  // overlay
      return true;
    default:
      return false;
  }
}

namespace {

// Whether the NFS volume of the device was mounted with its locks forwarded
// to the server: its mount options (in /proc/self/mountinfo, after the " - "
// that ends a mount's own fields) say local_lock=none.
bool nfsLocksForwarded(dev_t device) {
  QFile mounts(QStringLiteral("/proc/self/mountinfo"));
  if (!mounts.open(QIODevice::ReadOnly)) return false;
  // The device as mountinfo's third field writes it, major:minor.
  const QByteArray id = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
  for (const QByteArray& line : mounts.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    const qsizetype dash = fields.indexOf("-");
    // Lines too short, for another device, or lacking the fields after the separator are skipped.
    if (fields.size() < 3 || fields[2] != id || dash < 0 || dash + 3 >= fields.size()) continue;
    // In mountinfo the separator is followed by the type, the source and then the volume's
    // options. The first line for the device decides.
    return fields[dash + 3].split(',').contains("local_lock=none");
  }
  return false;
}

}  // namespace

bool Locks_Reach_Every_Writer(int fd) {
  struct statfs volume {};
  struct stat file {};
  // If either look fails, the answer is false.
  if (::fstatfs(fd, &volume) != 0 || ::fstat(fd, &file) != 0) return false;
  const auto type = static_cast<unsigned long>(volume.f_type);
  if (Is_Local_Volume_Type(type)) return true;
  // Among other volume types, only NFS can answer true, and only when its locks are forwarded.
  return type == static_cast<unsigned long>(NFS_SUPER_MAGIC) && nfsLocksForwarded(file.st_dev);
}

Stamp_Fields Fields_Kept_By_A_Move_Into(const QString& folder) {
  struct statfs volume {};
  // If the folder cannot be looked at, the broader Moved is kept.
  if (::statfs(QFile::encodeName(folder).constData(), &volume) != 0) return Stamp_Fields::Moved;
  const auto type = static_cast<unsigned long>(volume.f_type);
  if (type == static_cast<unsigned long>(OVERLAYFS_SUPER_MAGIC) || type == kFuseType)
    return Stamp_Fields::Kind_Size_Modified;
  return Stamp_Fields::Moved;
}

Stamp_Fields Fields_Kept_By_A_Held_Move_Into(const QString& folder) {
  struct statfs volume {};
  if (::statfs(QFile::encodeName(folder).constData(), &volume) == 0 &&
      static_cast<unsigned long>(volume.f_type) == kFuseType)
    return Stamp_Fields::Kind_Size;
  return Fields_Kept_By_A_Move_Into(folder);
}

bool Path_To_Folder(QString& path) {
  if (!File_Exists(path)) return false;
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) {
    path.clear();
    return false;
  }
  // Example: "/a/b.txt" becomes "/a/". Anything that is not an existing file is left untouched.
  path = path.left(slash + 1);
  return true;
}

QString Get_Folder_Of(const QString& path) {
  // An existing folder is returned unchanged, with no "/" added.
  if (Folder_Exists(path)) return path;
  if (File_Exists(path)) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
      const QString folder = path.left(slash + 1);
      if (Folder_Exists(folder)) return folder;
    }
  }
  return {};
}

// With no "/", lastIndexOf gives -1 and mid(0) keeps the whole text.
QString Get_File_Name(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString Get_Base_Name(const QString& path) {
  const QString name = Get_File_Name(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Example: "archive.tar.gz" gives "archive.tar"; ".hidden" gives "", since its dot is the first
  // character.
  return dot < 0 ? name : name.left(dot);
}

bool Split_Name_Ext(QStringList& parts) {
  while (parts.size() < 3) parts.append(QString());
  const qsizetype dot = parts[0].lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return true;
  parts[1] = parts[0].left(dot);
  // Example: "a.b.c" gives "a.b" and "c".
  parts[2] = parts[0].mid(dot + 1);
  return true;
}

QString Get_Extension(const QString& name) {
  // The parts start empty, so a name without "." gives "".
  QStringList parts{name, QString(), QString()};
  Split_Name_Ext(parts);
  return parts[2];
}

QString Strip_Nulls(const QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  return nul < 0 ? text : text.left(nul);
}

void Get_Exe_Base_Name() {
  foundation().g_ExeBaseName = Get_Base_Name(Strip_Nulls(QCoreApplication::applicationFilePath()));
}

// ---- Wildcard masks -----------------------------------------------------

std::u32string File_Spec_List::fold(const QString& text) {
  std::u32string out;
  out.reserve(static_cast<size_t>(text.size()));
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    char32_t c = text.at(i).unicode();
    if (c < 0x80) {
      // Only A to Z are lowered on the ASCII path; every other character below 0x80 stays as it
      // is.
      if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
    } else {
      // A surrogate pair becomes one code point before folding; a lone surrogate is folded as it
      // stands.
      if (QChar::isHighSurrogate(c) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
        c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
        ++i;
      }
      c = QChar::toCaseFolded(c);
    }
    out.push_back(c);
  }
  return out;
}

File_Spec_List::File_Spec_List(const QString& masks) {
  const auto pieces = masks.split(QLatin1Char(';'));
  for (const QString& piece : pieces) {
    qsizetype start = 0;
    while (start < piece.size() && piece.at(start) == QLatin1Char(' ')) ++start;
    if (start == piece.size()) continue;
    Mask mask;
    mask.text = fold(piece.mid(start));
    const auto wildcards = std::count_if(mask.text.begin(), mask.text.end(),
                                         [](char32_t c) { return c == U'*' || c == U'?'; });
    // The comparison runs after folding, which leaves "*" and "." alone.
    if (mask.text == U"*.*") {
      mask.kind = Mask::Everything;
      mask.text.clear();
    } else if (wildcards == 0) {
      mask.kind = Mask::Exact;
    } else if (wildcards == 1 && mask.text.front() == U'*') {
      mask.kind = Mask::Suffix;
      mask.text.erase(0, 1);
    }
    const bool known = std::any_of(m_masks.cbegin(), m_masks.cend(), [&](const Mask& m) {
      return m.kind == mask.kind && m.text == mask.text;
    });
    // Duplicates are judged after folding, so "*.TXT;*.txt" keeps one mask.
    if (!known) m_masks.append(mask);
  }
}

bool File_Spec_List::globMatch(const std::u32string& name, const std::u32string& mask) {
  // "*" takes any run of characters; on a mismatch the last "*" takes one more.
  size_t n = 0, m = 0;
  size_t starMask = std::u32string::npos, starName = 0;
  while (n < name.size()) {
    // Example: "a*c" against "abcbc" first lets the star take "b". When "c" then fails to end the
    // name, the star takes "bcb" and the final "c" matches.
    if (m < mask.size() && mask[m] == U'*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == U'?' || mask[m] == name[n])) {
      ++m;
      ++n;
    } else if (starMask != std::u32string::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == U'*') ++m;
  return m == mask.size();
}

bool File_Spec_List::matches(const QString& name) const {
  if (m_masks.isEmpty()) return false;
  return matchesFolded(fold(name));
}

bool File_Spec_List::matchesFolded(const std::u32string& folded) const {
  for (const Mask& mask : m_masks) {
    switch (mask.kind) {
      case Mask::Everything:
        return true;
      case Mask::Exact:
        if (folded == mask.text) return true;
        break;
      case Mask::Suffix:
        // The size check comes first, so the offset cannot underflow.
        if (folded.size() >= mask.text.size() &&
            folded.compare(folded.size() - mask.text.size(), mask.text.size(), mask.text) == 0)
          return true;
        break;
      case Mask::Pattern:
        if (globMatch(folded, mask.text)) return true;
        break;
    }
  }
  return false;
}

// Builds and folds a new list on each call; a caller matching many names is better served by one
// File_Spec_List.
bool Path_Matches_Spec(const QString& name, const QString& spec) { return File_Spec_List(spec).matches(name); }

bool Matches_File_Specs(const QString& name, const QString& masks) {
  return !name.isEmpty() && !masks.isEmpty() && Path_Matches_Spec(name, masks);
}

// ---- Folder listing -----------------------------------------------------

namespace {

// The files of the folder that match the masks and, when companionsOf is
// given, belong to its video, sorted; Get_Folder_Files' rules.
bool listFolderFiles(const QString& folder, const QString& masks, const Companion_Test* companionsOf,
                     QStringList& names) {
  // names is reset before any early return, so a failure always leaves one empty element.
  names = QStringList{QString()};
  // Events are let through once before anything is checked.
  platform::Let_Events_Through();
  if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) return false;
  const File_Spec_List specs(masks);
  // A mask text holding no mask at all, such as ";; ", lists nothing.
  if (specs.isEmpty()) return false;
  const auto holdsText = [companionsOf](const QString& lower) {
    return !companionsOf || companionsOf->holdsLower(lower);
  };

  QStringList found;
  // During a walk the names may come from the listing it keeps.
  const bool kept = Visit_Kept_Listing(folder, Listed_Entries::Files, [&](const Listed_Name& entry) {
    if (holdsText(entry.lower) && specs.matchesFolded(entry.folded)) found.append(entry.name);
  });
  if (kept) {
    if (found.isEmpty()) return false;
    names = found;
    return true;
  }

  // Events are let through once a slice of the reading has passed rather than
  // at every entry: the window answers just as well, and a pass costs a system call.
  Events_Every_Slice events;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    const QString name = it.fileName();
    // The !companionsOf test avoids lowering each name when no companion test is given.
    if ((!companionsOf || holdsText(name.toLower())) && specs.matches(name)) found.append(name);
    events.letThrough();
  }
  if (found.isEmpty()) return false;
  Sort_Listing(found);
  names = found;
  return true;
}

}  // namespace

bool Get_Folder_Files(const QString& folder, const QString& masks, QStringList& names) {
  return listFolderFiles(folder, masks, nullptr, names);
}

bool Get_Folder_Companion_Files(const QString& folder, const QString& masks, const Companion_Test& companionsOf,
                                QStringList& names) {
  return listFolderFiles(folder, masks, &companionsOf, names);
}

QStringList Matching_File_Names(const QString& folder, const QString& prefix, const QString& mask) {
  if (folder.isEmpty() || prefix.isEmpty()) return {};
  const File_Spec_List spec(mask);
  QStringList names;
  // The "" that Get_Folder_Files leaves when nothing matched is skipped by the isEmpty test below.
  Get_Folder_Files(folder, QStringLiteral("*.*"), names);
  QStringList matching;
  for (const QString& name : std::as_const(names))
    if (!name.isEmpty() && name.startsWith(prefix, Qt::CaseSensitive) && spec.matches(name.mid(prefix.size())))
      matching << name;
  return matching;
}

QString Pick_Name_Any_Case(const QString& wanted, const QStringList& names) {
  QString best;
  for (const QString& n : names) {
    if (n.compare(wanted, Qt::CaseInsensitive) != 0) continue;
    if (best.isEmpty()) {
      best = n;
      continue;
    }
    const int c = n.compare(best, Qt::CaseInsensitive);
    // Ties under the case-blind comparison go to the exact comparison. Example: "Movie.SRT" and
    // "movie.srt" give "Movie.SRT", since "M" sorts before "m".
    if (c < 0 || (c == 0 && n < best)) best = n;
  }
  return best;
}

}  // namespace ostrevin
