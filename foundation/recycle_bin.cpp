// Moving files and folders to the freedesktop trash (declared in paths.h).
//
// The move is the program's own, in the order the trash layout asks for: the
// item's .trashinfo is made first under a free name (O_EXCL) and written
// whole, with the item's original path percent-encoded byte for byte ("/"
// kept; relative to the volume's top folder in a volume's own trash) and the
// deletion date; only then does the item take that name in files/, in one
// rename that replaces nothing. So at every moment the item stands either
// under its own name or in the trash with its complete entry: a program
// killed part way leaves nothing where the user cannot see it (at worst an
// entry without its item, which trash applications pass over). A write that
// fails (a full volume, the file-size limit) removes the entry and leaves the
// item in place, with the system's reason.
//
// The trash is the one the freedesktop layout gives: the home trash for an
// item of the home folder's volume; for an item of another volume that
// volume's own trash, "$top/.Trash/$uid" (below an administrator's sticky
// "$top/.Trash") or else "$top/.Trash-$uid", made when missing. A volume's
// top folder is where other users may write, and a trash another controls
// could lose the user's item for good: such a trash folder, and its files/
// and info/, is taken only when it is a real folder (no link) that the user
// owns; otherwise it is passed over as it stands (never changed or removed:
// it is not ours) and the next one is tried. Its mode is not judged: on the
// volumes users plug in (NTFS through ntfs-3g, FAT or exFAT mounted with
// umask=0) every entry shows one mode, which says nothing of who may write,
// and the desktop's own trash uses the same folders. The home trash cannot take an item of another volume (no rename
// crosses volumes): with no trash of its volume left, the item stays, and the
// reason names each trash passed over and why. The home trash lies in the
// data folder the user's own settings name, and is taken as it is, links
// followed. Every folder of a trash is made here when it is missing (also the
// data folder, XDG_DATA_HOME, itself), one level at a time below the data
// folder or the volume's top, readable by its owner only. Once judged, the
// folders are held open and used through their descriptors: the entry is
// made in the info folder opened, the item renamed into the files folder
// opened, so a folder put in their place afterwards is never written. A trash
// that was taken but cannot take the entry (a volume mounted read-only) is
// reported, and an item whose name leaves no room for ".trashinfo" and a
// number is not moved. Nothing is ever deleted for good: an item that cannot
// go stays, and the failure is reported.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/paths.h"
#include "foundation/system_facts.h"
#include "foundation/text_helpers.h"

namespace ostrevin {
namespace {

std::atomic<Trash_Step> g_trashStep{nullptr};

// One line for each item that could not go, its line breaks shown ("\x0A"):
// a name may hold them, and callers take each line of the text for one item.
void addError(QString* errorText, const QString& path, const QString& reason) {
  if (!errorText) return;
  if (!errorText->isEmpty()) errorText->append(QLatin1Char('\n'));
  errorText->append(Show_Line_Breaks(QStringLiteral("Could not move \"%1\" to the trash: %2").arg(path, reason)));
}

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// The entry itself is there (a link not followed, one that leads nowhere too).
bool exists(const QString& path) {
  struct stat info {};
  return ::lstat(encoded(path).constData(), &info) == 0;
}

QString canonical(const QString& path) {
  const QString c = QFileInfo(path).canonicalFilePath();
  return c.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : c;
}

QString withSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Makes the folder (and what is missing above it) when it is not there;
// folders made here are readable by their owner only, as the trash asks.
// For the data folder alone, which the user's own settings name.
bool makeFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isDir()) return true;
  if (info.exists() || info.isSymLink()) return false;  // something else is in the way
  if (!QDir().mkpath(folder)) return false;
  ::chmod(encoded(folder).constData(), S_IRWXU);
  return QFileInfo(folder).isDir();
}

// An open folder (or an item held across its move), closed when it goes.
class Open_Folder {
 public:
  Open_Folder() = default;
  explicit Open_Folder(int fd) : m_fd(fd) {}
  Open_Folder(Open_Folder&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  Open_Folder& operator=(Open_Folder&& other) noexcept {
    if (this != &other) {
      close();
      m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
  }
  Open_Folder(const Open_Folder&) = delete;
  Open_Folder& operator=(const Open_Folder&) = delete;
  ~Open_Folder() { close(); }
  int fd() const { return m_fd; }
  bool isOpen() const { return m_fd >= 0; }

 private:
  void close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }
  int m_fd = -1;
};

// Opened only to be named in further calls: a folder that may be entered but
// not read (an administrator's "$top/.Trash") opens too.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// How a folder of a trash is taken. A volume's trash lies where others may
// write: each of its folders must be the user's own. The home trash is the
// user's own, below the data folder the user's settings name; a link there
// is the user's too, and is followed.
enum class Ownership { Judged, Taken_As_It_Is };

// Opens the folder name of the open folder parent (whose path is
// parentPath), made (readable by its owner only) when nothing stands there.
// A judged folder must be the very folder opened, no link, owned by the
// user (its mode is not judged); what is there is never changed. Not open,
// with why, otherwise.
Open_Folder openTrashFolder(int parent, const QString& parentPath, const QString& name, Ownership ownership,
                            QString& why) {
  const QString path = withSlash(parentPath) + name;
  const QByteArray entry = encoded(name);
  const int flags = kFolderFlags | (ownership == Ownership::Judged ? O_NOFOLLOW : 0);
  int fd = ::openat(parent, entry.constData(), flags);
  if (fd < 0 && errno == ENOENT) {
    // Made here; should another put something under the name first, that is what is judged.
    if (::mkdirat(parent, entry.constData(), S_IRWXU) != 0 && errno != EEXIST) {
      why = QStringLiteral("the trash folder \"%1\" cannot be made (%2)").arg(path, System_Error_Text(errno));
      return {};
    }
    fd = ::openat(parent, entry.constData(), flags);
  }
  if (fd < 0) {
    const int error = errno;
    struct stat info {};
    if (error == ENOTDIR && ::fstatat(parent, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
      why = S_ISLNK(info.st_mode) && ownership == Ownership::Judged
                ? QStringLiteral("\"%1\" is a link").arg(path)
                : QStringLiteral("\"%1\" is not a folder").arg(path);
    else
      why = QStringLiteral("the trash folder \"%1\" cannot be opened (%2)").arg(path, System_Error_Text(error));
    return {};
  }
  Open_Folder folder(fd);
  struct stat info {};
  if (::fstat(folder.fd(), &info) != 0) {
    why = QStringLiteral("the trash folder \"%1\" cannot be opened (%2)").arg(path, System_Error_Text(errno));
    return {};
  }
  if (ownership == Ownership::Judged && info.st_uid != ::getuid()) {
    why = QStringLiteral("\"%1\" is owned by another user").arg(path);
    return {};
  }
  return folder;
}

// What may be added to an item's name for its .trashinfo file: "-NNNN" and ".trashinfo".
constexpr qsizetype kTrashInfoNameExtra = 5 + 10;
// The numbers tried after the item's own name when the trash holds that name.
constexpr int kMostNumbers = 9999;

qsizetype nameLimit(long max) { return max > 0 ? std::min<qsizetype>(max, 255) : 255; }

// The longest name a folder entry may have there, in bytes (at most 255).
qsizetype longestName(const QString& folder) { return nameLimit(::pathconf(encoded(folder).constData(), _PC_NAME_MAX)); }
qsizetype longestName(const Open_Folder& folder) { return nameLimit(::fpathconf(folder.fd(), _PC_NAME_MAX)); }

// The trash an item goes to: its folder, for a volume's own trash the
// volume's top folder ("" for the home trash), and its files/ and info/
// folders as they were judged, held open: what is written goes into them,
// whatever takes their paths meanwhile.
struct Trash_Place {
  QString root;
  QString top;
  Open_Folder files;
  Open_Folder info;
  QString filesPath() const { return root + QStringLiteral("/files/"); }
};

// Opens the trash root name of the open folder parent and its files/ and
// info/, each made where it is missing; false with why when one of them
// cannot be had.
bool openTrash(int parent, const QString& parentPath, const QString& name, Ownership ownership, Trash_Place& place,
               QString& why) {
  const Open_Folder root = openTrashFolder(parent, parentPath, name, ownership, why);
  if (!root.isOpen()) return false;
  place.root = withSlash(parentPath) + name;
  place.files = openTrashFolder(root.fd(), place.root, QStringLiteral("files"), ownership, why);
  if (!place.files.isOpen()) return false;
  place.info = openTrashFolder(root.fd(), place.root, QStringLiteral("info"), ownership, why);
  return place.info.isOpen();
}

// The trash of the item's volume, its folders made where they are missing
// and held open; false with why when no trash can take the item.
bool trashFor(const QString& path, Trash_Place& place, QString& why) {
  const QStorageInfo volume(QFileInfo(path).absolutePath());
  if (volume.isValid() && volume != QStorageInfo(QDir::home())) {
    // The volume's own trash, or none: the home trash lies on another volume,
    // where no rename can take the item.
    const QString top = withSlash(volume.rootPath());
    const QString uid = QString::number(::getuid());
    place.top = top;
    const Open_Folder topFolder(::open(encoded(top).constData(), kFolderFlags));
    if (!topFolder.isOpen()) {
      why = QStringLiteral("the volume's top folder \"%1\" cannot be opened (%2)").arg(top, System_Error_Text(errno));
      return false;
    }
    QStringList passedOver;
    // An administrator's "$top/.Trash" counts only as a real folder with the sticky bit.
    const Open_Folder shared(::openat(topFolder.fd(), ".Trash", kFolderFlags | O_NOFOLLOW));
    struct stat sharedInfo {};
    if (shared.isOpen() && ::fstat(shared.fd(), &sharedInfo) == 0 && (sharedInfo.st_mode & S_ISVTX)) {
      if (openTrash(shared.fd(), top + QStringLiteral(".Trash"), uid, Ownership::Judged, place, why)) return true;
      passedOver << why;
    }
    if (openTrash(topFolder.fd(), top, QStringLiteral(".Trash-") + uid, Ownership::Judged, place, why)) return true;
    passedOver << why;
    why = passedOver.join(QStringLiteral("; "));
    return false;
  }
  const QString data = QFileInfo(Home_Trash_Folder()).absolutePath();
  if (!makeFolder(data)) {
    why = QStringLiteral("the trash folder \"%1\" cannot be made").arg(Home_Trash_Folder());
    return false;
  }
  const Open_Folder dataFolder(::open(encoded(data).constData(), kFolderFlags));
  if (!dataFolder.isOpen()) {
    why = QStringLiteral("the trash folder \"%1\" cannot be opened (%2)").arg(data, System_Error_Text(errno));
    return false;
  }
  place.top.clear();
  return openTrash(dataFolder.fd(), data, QStringLiteral("Trash"), Ownership::Taken_As_It_Is, place, why);
}

// The original place of an item as its .trashinfo gives it: the absolute path
// in the home trash; in a volume's own trash the path relative to the volume's
// top folder (absolute for an item that does not lie below it). Percent-encoded
// byte for byte, "/" kept, as a URL path.
QByteArray trashInfoPath(const QString& source, const QString& top) {
  QString place = QFileInfo(source).absoluteFilePath();
  if (!top.isEmpty()) {
    // The item's folder is still there: through it, the place without links.
    const QFileInfo item(place);
    const QString real = canonical(item.absolutePath()) + QLatin1Char('/') + item.fileName();
    for (const QString& base : {top, withSlash(canonical(top))})
      if (real.startsWith(base) && real.size() > base.size()) {
        place = real.mid(base.size());
        break;
      }
  }
  return QUrl::toPercentEncoding(encoded(place), "/");
}

// Writes the bytes whole into the open file: 0, or the system's reason
// (written straight to the file, so that a write that stops part way, as at
// the file-size limit, keeps it).
int writeWhole(int fd, const QByteArray& bytes) {
  for (qsizetype at = 0; at < bytes.size();) {
    const ssize_t written = ::write(fd, bytes.constData() + at, static_cast<size_t>(bytes.size() - at));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    at += written;
  }
  return 0;
}

// The item judged, held open (O_PATH) across its move, and how it looked
// when it was judged.
struct Held_Item {
  Open_Folder entry;  // a descriptor of the entry itself (a link not followed)
  struct stat seen {};
};

// Moves the item at pathIn to the trash: its entry first, whole, then the
// item under the entry's name. The trash shows it as shownPath (its name in
// files/, the place its .trashinfo gives), pathIn itself when empty. When
// given (with held, the item judged), what arrived in the trash must be the
// file held (Same_File_Seen) and is asked of stillTheOne: an item that is
// not goes back under its name, its entry removed (Put_Back).
Trash_Outcome trashItem(const QString& pathIn, const QString& shownPath, QString* errorText,
                        const std::function<bool(const QString& inTrash)>& stillTheOne = {},
                        const Held_Item* held = nullptr) {
  QString path = pathIn;
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
    addError(errorText, pathIn, QStringLiteral("the path is not absolute"));
    return Trash_Outcome::Failed;
  }
  if (!exists(path)) {
    addError(errorText, path, QStringLiteral("it does not exist"));
    return Trash_Outcome::Failed;
  }
  const QString shown = shownPath.isEmpty() ? path : shownPath;
  const QString shownName = QFileInfo(shown).fileName();

  Trash_Place place;
  QString why;
  if (!trashFor(path, place, why)) {
    addError(errorText, path, why);
    return Trash_Outcome::Failed;
  }
  const Trash_Step step = g_trashStep.load();
  if (step) step(path, Trash_Stage::Judged);
  // The entry's name with ".trashinfo" and a number added must fit, in both folders.
  const qsizetype limit = std::min({longestName(place.info), longestName(place.files),
                                    longestName(QFileInfo(path).absolutePath())});
  if (encoded(shownName).size() + kTrashInfoNameExtra > limit) {
    addError(errorText, path, QStringLiteral("its name is too long for the trash"));
    return Trash_Outcome::Failed;
  }

  const QByteArray info =
      "[Trash Info]\nPath=" + trashInfoPath(shown, place.top) + "\nDeletionDate=" +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + "\n";
  for (int number = 0; number <= kMostNumbers; ++number) {
    const QString name = number == 0 ? shownName : shownName + QString::asprintf("-%04d", number);
    struct stat taken {};
    if (::fstatat(place.files.fd(), encoded(name).constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0) continue;
    const QByteArray entry = encoded(name + QStringLiteral(".trashinfo"));
    const int fd = ::openat(place.info.fd(), entry.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            S_IRUSR | S_IWUSR);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      addError(errorText, path,
               errno == ENAMETOOLONG ? QStringLiteral("its name is too long for the trash")
                                     : QStringLiteral("the trash folder \"%1\" cannot be written (%2)")
                                           .arg(place.root, System_Error_Text(errno)));
      return Trash_Outcome::Failed;
    }
    const int written = writeWhole(fd, info);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (written != 0 || closed != 0) {
      ::unlinkat(place.info.fd(), entry.constData(), 0);
      addError(errorText, path,
               QStringLiteral("its trash entry could not be written (%1); it was left in place")
                   .arg(System_Error_Text(written != 0 ? written : closed)));
      return Trash_Outcome::Failed;
    }
    // The entry stands whole: the item takes its name in files/, over nothing.
    if (step) step(path, Trash_Stage::Entry_Written);
    Rename_Road road = Rename_Road::None;
    if (!Rename_No_Replace_At(AT_FDCWD, path, place.files.fd(), name, &road)) {
      const int error = errno;
      if (road == Rename_Road::Both_Names) {
        // Its name could not go, and the second name it took in the trash
        // could not be taken back: it stands in both, its entry with it.
        addError(errorText, path,
                 QStringLiteral("it could not leave its place (%1), and it also stands in the trash as \"%2\"")
                     .arg(System_Error_Text(error), place.filesPath() + name));
        return Trash_Outcome::Failed;
      }
      ::unlinkat(place.info.fd(), entry.constData(), 0);
      if (error == EEXIST) continue;  // an item of that name came in meanwhile
      addError(errorText, path,
               QStringLiteral("the trash did not take it (%1); it was left in place").arg(System_Error_Text(error)));
      return Trash_Outcome::Failed;
    }
    const QString inTrash = place.filesPath() + name;
    if (!stillTheOne) return Trash_Outcome::Moved;
    struct stat arrived {};
    const bool theHeldFile =
        held && ::fstatat(place.files.fd(), encoded(name).constData(), &arrived, AT_SYMLINK_NOFOLLOW) == 0 &&
        Same_File_Seen(held->seen, arrived, road == Rename_Road::Own_Numbers);
    if (theHeldFile && stillTheOne(inTrash)) return Trash_Outcome::Moved;
    // Not the item judged: it takes back its name, unless another took it in that moment.
    if (Rename_No_Replace_At(place.files.fd(), name, AT_FDCWD, path)) {
      ::unlinkat(place.info.fd(), entry.constData(), 0);
      return Trash_Outcome::Put_Back;
    }
    // Its name was taken again meanwhile: it stays in the trash, whole, and the error says where.
    const int error = errno;
    addError(errorText, path,
             QStringLiteral("it is not the item it was, and it could not take back its name (%1); it is in \"%2\"")
                 .arg(System_Error_Text(error), inTrash));
    return Trash_Outcome::Failed;
  }
  addError(errorText, path, QStringLiteral("the trash holds too many items of its name"));
  return Trash_Outcome::Failed;
}

}  // namespace

Trash_Step Replace_Trash_Step(Trash_Step step) { return g_trashStep.exchange(step); }

QString Home_Trash_Folder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

bool Delete_To_RecycleBin(const QString& path, QString* errorText) {
  return trashItem(path, {}, errorText) == Trash_Outcome::Moved;
}

bool Delete_To_RecycleBin_As(const QString& path, const QString& shownPath, QString* errorText) {
  const bool shownAsFile = QDir::isAbsolutePath(shownPath) && !QFileInfo(shownPath).fileName().isEmpty();
  return trashItem(path, shownAsFile ? shownPath : QString(), errorText) == Trash_Outcome::Moved;
}

Trash_Outcome Delete_To_RecycleBin_If(const QString& pathIn,
                                      const std::function<bool(const QString& at, Stamp_Fields fields)>& isTheOne,
                                      QString* errorText) {
  QString path = pathIn;
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  if (path.isEmpty() || !QDir::isAbsolutePath(path) || !exists(path))
    return trashItem(pathIn, {}, errorText);  // its error
  // Held from before it is judged until it is judged in the trash: what
  // arrives there is told from any other file by this descriptor, never by
  // a number or a time that a driver may make up (a FUSE driver numbers a
  // file anew once it leaves the cache, and fusefat stamps the entry renamed
  // with the time of the rename).
  Held_Item held;
  held.entry = Open_Folder(::open(encoded(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!held.entry.isOpen() || ::fstat(held.entry.fd(), &held.seen) != 0) {
    // Never moved unjudged: what stands under the name by now may be
    // another file.
    const int error = errno;
    addError(errorText, path,
             error == ENOENT ? QStringLiteral("it does not exist")
                             : QStringLiteral("it could not be held to be judged (%1); it was left in place")
                                   .arg(System_Error_Text(error)));
    return Trash_Outcome::Failed;
  }
  // Judged whole where it stands, a moment before it moves: the file held.
  struct stat standing {};
  if (!isTheOne(path, Stamp_Fields::All) || ::lstat(encoded(path).constData(), &standing) != 0 ||
      !Same_File_Seen(held.seen, standing, false))
    return Trash_Outcome::Kept;
  // What went is the item judged, unless another took its name in that moment.
  return trashItem(
      path, {}, errorText,
      [&isTheOne](const QString& inTrash) {
        return isTheOne(inTrash, Fields_Kept_By_A_Held_Move_Into(QFileInfo(inTrash).absolutePath()));
      },
      &held);
}

bool Delete_Matching_To_RecycleBin(const QString& folder, const QString& prefix, const QString& mask,
                                   QStringList* trashed, QString* errorText,
                                   const std::function<bool(const QString& name)>& spared) {
  if (folder.isEmpty() || prefix.isEmpty()) {
    addError(errorText, folder + prefix + mask, QStringLiteral("no folder or name to match"));
    return false;
  }
  const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  bool allMoved = true;
  for (const QString& name : Matching_File_Names(folder, prefix, mask)) {
    if (spared && spared(name)) continue;
    if (Delete_To_RecycleBin(dir + name, errorText)) {
      if (trashed) trashed->append(dir + name);
    } else {
      allMoved = false;
    }
  }
  return allMoved;
}

bool Delete_File_If_Exists(const QString& path, QString* errorText) {
  if (!File_Exists(path)) return true;
  return Delete_To_RecycleBin(path, errorText);
}

}  // namespace ostrevin
