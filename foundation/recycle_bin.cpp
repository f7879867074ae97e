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
// "$top/.Trash") or else "$top/.Trash-$uid", made when missing, and the home
// trash only where neither can be made. Every folder of the trash is made
// here when it is missing (also the data folder, XDG_DATA_HOME, itself),
// readable by its owner only. A trash that is there but cannot take the
// entry (a volume mounted read-only, an info folder that is no writable
// folder) is reported, never passed over, and an item whose name leaves no
// room for ".trashinfo" and a number is not moved. Nothing is ever deleted
// for good: an item that cannot go stays, and the failure is reported.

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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/paths.h"
#include "foundation/system_facts.h"

namespace ostrevin {
namespace {

std::atomic<Trash_Step> g_trashStep{nullptr};

void addError(QString* errorText, const QString& path, const QString& reason) {
  if (!errorText) return;
  if (!errorText->isEmpty()) errorText->append(QLatin1Char('\n'));
  errorText->append(QStringLiteral("Could not move \"%1\" to the trash: %2").arg(path, reason));
}

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// The entry itself is there (a link not followed, one that leads nowhere too).
bool exists(const QString& path) {
  struct stat info {};
  return ::lstat(encoded(path).constData(), &info) == 0;
}

// Makes the folder (and what is missing above it) when it is not there;
// folders made here are readable by their owner only, as the trash asks.
bool makeFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isDir()) return true;
  if (info.exists() || info.isSymLink()) return false;  // something else is in the way
  if (!QDir().mkpath(folder)) return false;
  ::chmod(encoded(folder).constData(), S_IRWXU);
  return QFileInfo(folder).isDir();
}

// What may be added to an item's name for its .trashinfo file: "-NNNN" and ".trashinfo".
constexpr qsizetype kTrashInfoNameExtra = 5 + 10;
// The numbers tried after the item's own name when the trash holds that name.
constexpr int kMostNumbers = 9999;

// The longest name a folder entry may have there, in bytes (at most 255).
qsizetype longestName(const QString& folder) {
  const long max = ::pathconf(encoded(folder).constData(), _PC_NAME_MAX);
  return max > 0 ? std::min<qsizetype>(max, 255) : 255;
}

QString canonical(const QString& path) {
  const QString c = QFileInfo(path).canonicalFilePath();
  return c.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : c;
}

QString withSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The trash an item goes to: its folder, and for a volume's own trash the
// volume's top folder ("" for the home trash).
struct Trash_Place {
  QString root;
  QString top;
  QString files() const { return root + QStringLiteral("/files/"); }
  QString info() const { return root + QStringLiteral("/info/"); }
};

// The trash of the item's volume, its folders made where they are missing;
// false with why when the trash that must take the item cannot be made.
bool trashFor(const QString& path, Trash_Place& place, QString& why) {
  const QStorageInfo volume(QFileInfo(path).absolutePath());
  if (volume.isValid() && volume != QStorageInfo(QDir::home())) {
    const QString top = withSlash(volume.rootPath());
    const QString uid = QString::number(::getuid());
    QStringList roots;
    // An administrator's "$top/.Trash" counts only as a real folder with the sticky bit.
    struct stat shared {};
    if (::lstat(encoded(top + QStringLiteral(".Trash")).constData(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX))
      roots << top + QStringLiteral(".Trash/") + uid;
    roots << top + QStringLiteral(".Trash-") + uid;
    for (const QString& root : std::as_const(roots)) {
      if (!exists(root) && ::mkdir(encoded(root).constData(), S_IRWXU) != 0) continue;  // none there, none made
      if (!QFileInfo(root).isDir()) continue;
      if (!makeFolder(root + QStringLiteral("/files")) || !makeFolder(root + QStringLiteral("/info"))) {
        why = QStringLiteral("the trash folder \"%1\" cannot be made").arg(root);
        return false;
      }
      place = Trash_Place{root, top};
      return true;
    }
  }
  const QString trash = Home_Trash_Folder();
  if (!makeFolder(QFileInfo(trash).absolutePath()) || !makeFolder(trash) ||
      !makeFolder(trash + QStringLiteral("/files")) || !makeFolder(trash + QStringLiteral("/info"))) {
    why = QStringLiteral("the trash folder \"%1\" cannot be made").arg(trash);
    return false;
  }
  place = Trash_Place{trash, {}};
  return true;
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

// Moves the item at pathIn to the trash: its entry first, whole, then the
// item under the entry's name. The trash shows it as shownPath (its name in
// files/, the place its .trashinfo gives), pathIn itself when empty.
// *inTrash (optional) receives where it stands in the trash.
bool trashItem(const QString& pathIn, const QString& shownPath, QString* errorText, QString* inTrash = nullptr) {
  QString path = pathIn;
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
    addError(errorText, pathIn, QStringLiteral("the path is not absolute"));
    return false;
  }
  if (!exists(path)) {
    addError(errorText, path, QStringLiteral("it does not exist"));
    return false;
  }
  const QString shown = shownPath.isEmpty() ? path : shownPath;
  const QString shownName = QFileInfo(shown).fileName();

  Trash_Place place;
  QString why;
  if (!trashFor(path, place, why)) {
    addError(errorText, path, why);
    return false;
  }
  // The entry's name with ".trashinfo" and a number added must fit, in both folders.
  const qsizetype limit = std::min({longestName(place.info()), longestName(place.files()),
                                    longestName(QFileInfo(path).absolutePath())});
  if (encoded(shownName).size() + kTrashInfoNameExtra > limit) {
    addError(errorText, path, QStringLiteral("its name is too long for the trash"));
    return false;
  }

  const QByteArray info =
      "[Trash Info]\nPath=" + trashInfoPath(shown, place.top) + "\nDeletionDate=" +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + "\n";
  for (int number = 0; number <= kMostNumbers; ++number) {
    const QString name = number == 0 ? shownName : shownName + QString::asprintf("-%04d", number);
    const QString target = place.files() + name;
    if (exists(target)) continue;
    const QByteArray entry = encoded(place.info() + name + QStringLiteral(".trashinfo"));
    const int fd = ::open(entry.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      addError(errorText, path,
               errno == ENAMETOOLONG ? QStringLiteral("its name is too long for the trash")
                                     : QStringLiteral("the trash folder \"%1\" cannot be written (%2)")
                                           .arg(place.root, System_Error_Text(errno)));
      return false;
    }
    const int written = writeWhole(fd, info);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (written != 0 || closed != 0) {
      ::unlink(entry.constData());
      addError(errorText, path,
               QStringLiteral("its trash entry could not be written (%1); it was left in place")
                   .arg(System_Error_Text(written != 0 ? written : closed)));
      return false;
    }
    // The entry stands whole: the item takes its name in files/, over nothing.
    if (const Trash_Step step = g_trashStep.load()) step(path);
    if (Rename_No_Replace(path, target)) {
      if (inTrash) *inTrash = target;
      return true;
    }
    const int error = errno;
    ::unlink(entry.constData());
    if (error == EEXIST) continue;  // an item of that name came in meanwhile
    addError(errorText, path,
             QStringLiteral("the trash did not take it (%1); it was left in place").arg(System_Error_Text(error)));
    return false;
  }
  addError(errorText, path, QStringLiteral("the trash holds too many items of its name"));
  return false;
}

}  // namespace

Trash_Step Replace_Trash_Step(Trash_Step step) { return g_trashStep.exchange(step); }

QString Home_Trash_Folder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

bool Delete_To_RecycleBin(const QString& path, QString* errorText) { return trashItem(path, {}, errorText); }

bool Delete_To_RecycleBin_As(const QString& path, const QString& shownPath, QString* errorText) {
  const bool shownAsFile = QDir::isAbsolutePath(shownPath) && !QFileInfo(shownPath).fileName().isEmpty();
  return trashItem(path, shownAsFile ? shownPath : QString(), errorText);
}

Trash_Outcome Delete_To_RecycleBin_If(const QString& pathIn,
                                      const std::function<bool(const QString& at, Stamp_Fields fields)>& isTheOne,
                                      QString* errorText) {
  QString path = pathIn;
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  if (path.isEmpty() || !QDir::isAbsolutePath(path) || !exists(path))
    return trashItem(pathIn, {}, errorText) ? Trash_Outcome::Moved : Trash_Outcome::Failed;  // its error
  // Judged whole where it stands, a moment before it moves.
  if (!isTheOne(path, Stamp_Fields::All)) return Trash_Outcome::Kept;
  QString inTrash;
  if (!trashItem(path, {}, errorText, &inTrash)) return Trash_Outcome::Failed;
  // What went is the item judged, unless another took its name in that moment.
  const QFileInfo moved(inTrash);
  if (isTheOne(inTrash, Fields_Kept_By_A_Move_Into(moved.absolutePath()))) return Trash_Outcome::Moved;
  const QByteArray entry =
      encoded(QFileInfo(moved.absolutePath()).absolutePath() + QStringLiteral("/info/") + moved.fileName() +
              QStringLiteral(".trashinfo"));
  if (Rename_No_Replace(inTrash, path)) {
    ::unlink(entry.constData());
    return Trash_Outcome::Kept;
  }
  // Its name was taken again meanwhile: it stays in the trash, whole, and the error says where.
  const int error = errno;
  addError(errorText, path,
           QStringLiteral("it is not the item it was, and it could not take back its name (%1); it is in \"%2\"")
               .arg(System_Error_Text(error), inTrash));
  return Trash_Outcome::Failed;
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
