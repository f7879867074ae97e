// Moving files and folders to the freedesktop trash (declared in paths.h).
//
// QFile::moveToTrash does the move and writes the .trashinfo, but on its own
// it is not safe enough (Qt 6.4): when the data folder (XDG_DATA_HOME) does
// not exist yet, it cannot make the trash and then "trashes" into files/ and
// info/ below the current folder while answering success; and while it cannot
// write the .trashinfo file it tries again for ever. So the trash folders are
// made and tested first, and afterwards the item is looked for where it must
// be; an item found anywhere else is put back and the failure reported.
// Nothing is ever deleted for good.
//
// The same endless retry waits for a name too long for its .trashinfo file:
// Qt adds ".trashinfo" to the item's name, and "-0001", "-0002", ... before it
// when the trash already holds that name. An item whose name leaves no room
// for both is not offered to Qt at all; it stays and the failure is reported.
//
// An item of another volume than the home folder's goes to that volume's own
// trash when it has one ("$top/.Trash/$uid" or "$top/.Trash-$uid"), so such a
// trash that is there is tested the same way (a volume mounted read-only that
// holds a trash would otherwise stop the program for good).
//
// Qt writes the item's original path into the .trashinfo file as it stands,
// while a trash reader decodes it as a URL path: a name holding "%41" would
// be restored as "A". Once the item is in place its .trashinfo is written
// anew with the path percent-encoded byte for byte ("/" kept), and for a
// volume's own trash relative to that volume's top folder, as the trash
// layout asks there. Qt does not look whether its own write of that file
// succeeded (on a full volume it leaves it empty), so the item counts as
// trashed only once the new file is written, flushed and in place; otherwise
// the item is put back, the .trashinfo removed, and the failure reported.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "foundation/paths.h"
#include "foundation/system_facts.h"

namespace ostrevin {
namespace {

constexpr QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

void addError(QString* errorText, const QString& path, const QString& reason) {
  if (!errorText) return;
  if (!errorText->isEmpty()) errorText->append(QLatin1Char('\n'));
  errorText->append(QStringLiteral("Could not move \"%1\" to the trash: %2").arg(path, reason));
}

// Makes the folder (and what is missing above it) when it is not there;
// folders made here are readable by their owner only, as the trash asks.
bool makeFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isDir()) return true;
  if (info.exists() || info.isSymLink()) return false;  // something else is in the way
  if (!QDir().mkpath(folder)) return false;
  QFile::setPermissions(folder, kOwnerOnly);
  return QFileInfo(folder).isDir();
}

// A file can be made in the folder. QFile::moveToTrash (Qt 6.4) retries for
// ever while it cannot make the .trashinfo file, so this is asked first.
// The probe gets a fresh name each time, so a probe left behind by a copy
// that was killed never stands in the way.
bool canWriteIn(const QString& folder) {
  QTemporaryFile probe(folder + QStringLiteral("/.ostrevin-probe-XXXXXX"));
  return probe.open();  // and removed again when probe goes
}

// What Qt may add to an item's name for its .trashinfo file: "-NNNN" and ".trashinfo".
constexpr qsizetype kTrashInfoNameExtra = 5 + 10;

// The longest name a folder entry may have there, in bytes (at most 255).
qsizetype longestName(const QString& folder) {
  const long max = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
  return max > 0 ? std::min<qsizetype>(max, 255) : 255;
}

// The item's .trashinfo file can be named in the trash, also with a number added.
bool nameFitsTheTrash(const QString& path, const QString& infoFolder) {
  const QFileInfo item(path);
  const qsizetype limit = std::min(longestName(infoFolder), longestName(item.absolutePath()));
  return QFile::encodeName(item.fileName()).size() + kTrashInfoNameExtra <= limit;
}

bool exists(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

QString canonical(const QString& path) {
  const QString c = QFileInfo(path).canonicalFilePath();
  return c.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : c;
}

// The trash folder the item at inTrash (".../files/<name>") belongs to, when
// that is a trash the item may go to: the home trash, or for an item from
// another volume that volume's own trash ("$top/.Trash/$uid" or "$top/.Trash-$uid").
bool isProperTrash(const QString& trashRoot, const QString& source) {
  const QString root = canonical(trashRoot);
  if (root == canonical(Home_Trash_Folder())) return true;
  const QStorageInfo volume(QFileInfo(source).absolutePath());
  if (!volume.isValid()) return false;
  const QString top = canonical(volume.rootPath());
  const QString uid = QString::number(::getuid());
  const QString base = top.endsWith(QLatin1Char('/')) ? top : top + QLatin1Char('/');
  return root == base + QStringLiteral(".Trash-") + uid || root == base + QStringLiteral(".Trash/") + uid;
}

// The trash folders of the item's own volume that Qt may take for it, when
// that volume is not the home folder's: "$top/.Trash/$uid", "$top/.Trash-$uid".
QStringList volumeTrashFolders(const QString& path) {
  const QStorageInfo volume(QFileInfo(path).absoluteFilePath());
  if (!volume.isValid() || volume == QStorageInfo(QDir::home())) return {};
  QString top = volume.rootPath();
  if (!top.endsWith(QLatin1Char('/'))) top += QLatin1Char('/');
  const QString uid = QString::number(::getuid());
  return {top + QStringLiteral(".Trash/") + uid, top + QStringLiteral(".Trash-") + uid};
}

// Why the item cannot go to a trash of its own volume that is there already
// ("" when it can, or when there is none): the info folder, when there is one,
// must be a folder that takes a new file with a name long enough.
QString volumeTrashProblem(const QString& path) {
  for (const QString& trash : volumeTrashFolders(path)) {
    const QString info = trash + QStringLiteral("/info");
    if (!QFileInfo(trash).isDir() || !exists(info)) continue;  // Qt makes what is missing, or gives up
    if (!QFileInfo(info).isDir() || !canWriteIn(info))
      return QStringLiteral("the trash folder \"%1\" cannot be written").arg(trash);
    if (!nameFitsTheTrash(path, info)) return QStringLiteral("its name is too long for the trash");
  }
  return {};
}

// The top folder of the volume whose own trash trashRoot is ("$top/.Trash-$uid"
// or "$top/.Trash/$uid"); "" for any other folder.
QString volumeTopOf(const QString& trashRoot) {
  const QString uid = QString::number(::getuid());
  const QFileInfo root(canonical(trashRoot));
  if (root.fileName() == QStringLiteral(".Trash-") + uid) return root.absolutePath();
  const QFileInfo parent(root.absolutePath());
  if (root.fileName() == uid && parent.fileName() == QStringLiteral(".Trash")) return parent.absolutePath();
  return {};
}

// The original place of an item as its .trashinfo gives it: the absolute path
// in the home trash; in a volume's own trash the path relative to the volume's
// top folder (absolute for an item that does not lie below it). Percent-encoded
// byte for byte, "/" kept, as a URL path.
QByteArray trashInfoPath(const QString& source, const QString& trashRoot) {
  QString place = QFileInfo(source).absoluteFilePath();
  const QString top = volumeTopOf(trashRoot);
  if (!top.isEmpty()) {
    // The item's folder is still there: through it, the place without links.
    const QFileInfo item(place);
    const QString real = canonical(item.absolutePath()) + QLatin1Char('/') + item.fileName();
    const QString base = top.endsWith(QLatin1Char('/')) ? top : top + QLatin1Char('/');
    if (real.startsWith(base) && real.size() > base.size()) place = real.mid(base.size());
  }
  return QUrl::toPercentEncoding(QFile::encodeName(place), "/");
}

// Writes the .trashinfo file of an item that is in the trash anew, with its
// path encoded (trashInfoPath) and Qt's deletion date, and answers whether it
// stands complete: written, flushed and in its place; otherwise *why says
// what failed (Qt's own file may be empty then: Qt does not look whether its
// write succeeded).
bool writeTrashInfo(const QString& infoFile, const QString& source, const QString& trashRoot, QString* why) {
  QByteArray deletionDate;
  QFile old(infoFile);
  if (old.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : old.readAll().split('\n'))
      if (line.startsWith("DeletionDate=")) deletionDate = line.mid(13).trimmed();
    old.close();
  }
  if (deletionDate.isEmpty())
    deletionDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1();
  const QByteArray info = "[Trash Info]\nPath=" + trashInfoPath(source, trashRoot) +
                          "\nDeletionDate=" + deletionDate + "\n";
  // A short name of its own (not "<item>.trashinfo" and more), which fits
  // however long the item's name is; it takes the place of Qt's file in one step.
  QTemporaryFile fresh(QFileInfo(infoFile).absolutePath() + QStringLiteral("/.ostrevin-info-XXXXXX"));
  if (!fresh.open()) {
    *why = fresh.errorString();
    return false;
  }
  // Written straight to the file, not through QFile's buffer: a write that
  // stops part way (the file-size limit) leaves QFile without the system's
  // reason ("Unknown error").
  for (qsizetype at = 0; at < info.size();) {
    const ssize_t written = ::write(fresh.handle(), info.constData() + at, static_cast<size_t>(info.size() - at));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      *why = System_Error_Text(written < 0 ? errno : EIO);
      return false;
    }
    at += written;
  }
  fresh.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (std::rename(QFile::encodeName(fresh.fileName()).constData(), QFile::encodeName(infoFile).constData()) != 0) {
    *why = System_Error_Text(errno);
    return false;
  }
  fresh.setAutoRemove(false);
  return true;
}

// Moves the item at pathIn to the trash; its .trashinfo names shownPath as
// the place it came from (pathIn itself when empty).
bool trashItem(const QString& pathIn, const QString& shownPath, QString* errorText) {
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

  const QString trash = Home_Trash_Folder();
  const QString data = QFileInfo(trash).absolutePath();
  if (!makeFolder(data) || !makeFolder(trash) || !makeFolder(trash + QStringLiteral("/files")) ||
      !makeFolder(trash + QStringLiteral("/info"))) {
    addError(errorText, path, QStringLiteral("the trash folder \"%1\" cannot be made").arg(trash));
    return false;
  }
  if (!canWriteIn(trash + QStringLiteral("/info"))) {
    addError(errorText, path, QStringLiteral("the trash folder \"%1\" cannot be written").arg(trash));
    return false;
  }
  if (!nameFitsTheTrash(path, trash + QStringLiteral("/info"))) {
    addError(errorText, path, QStringLiteral("its name is too long for the trash"));
    return false;
  }
  if (const QString problem = volumeTrashProblem(path); !problem.isEmpty()) {
    addError(errorText, path, problem);
    return false;
  }

  QFile file(path);
  if (!file.moveToTrash()) {
    if (!exists(path)) {
      addError(errorText, path, QStringLiteral("the move failed and the file is no longer there"));
    } else {
      const QString why = file.errorString();
      addError(errorText, path, why.isEmpty() ? QStringLiteral("the move was refused") : why);
    }
    return false;
  }

  // Where did it go? file.fileName() is now the item's place in the trash.
  const QFileInfo moved(file.fileName());
  const QString inTrash = moved.absoluteFilePath();
  const QString filesFolder = moved.absolutePath();
  const QString trashRoot = QFileInfo(filesFolder).absolutePath();
  const QString infoFile = trashRoot + QStringLiteral("/info/") + moved.fileName() + QStringLiteral(".trashinfo");
  const bool inPlace = QFileInfo(filesFolder).fileName() == QStringLiteral("files") && exists(inTrash) &&
                       QFileInfo(infoFile).isFile() && isProperTrash(trashRoot, path) && !exists(path);
  QString why;
  if (inPlace && writeTrashInfo(infoFile, shownPath.isEmpty() ? path : shownPath, trashRoot, &why)) return true;

  // Not in a trash, or without its complete .trashinfo (a trash application
  // could neither show where it came from nor restore it): put it back where
  // it was and drop the .trashinfo.
  const QString reason = inPlace ? QStringLiteral("its trash entry could not be written (%1)").arg(why)
                                 : QStringLiteral("the trash did not take it");
  if (exists(inTrash) && !exists(path) && QFile::rename(inTrash, path)) {
    if (QFileInfo(infoFile).isFile()) QFile::remove(infoFile);
    addError(errorText, path, reason + QStringLiteral("; it was left in place"));
  } else if (inPlace) {
    addError(errorText, path, reason + QStringLiteral("; it is in \"%1\"").arg(inTrash));
  } else if (exists(path)) {
    addError(errorText, path, reason + QStringLiteral("; it was left in place"));
  } else {
    addError(errorText, path, QStringLiteral("it was moved to \"%1\", which is not the trash").arg(inTrash));
  }
  return false;
}

}  // namespace

QString Home_Trash_Folder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

bool Delete_To_RecycleBin(const QString& path, QString* errorText) { return trashItem(path, {}, errorText); }

bool Delete_To_RecycleBin_As(const QString& path, const QString& shownPath, QString* errorText) {
  const QFileInfo item(path);
  const QString shownName = QFileInfo(shownPath).fileName();
  if (shownName.isEmpty() || !QDir::isAbsolutePath(shownPath) || item.fileName() == shownName)
    return trashItem(path, shownPath, errorText);
  if (!QDir::isAbsolutePath(path) || !exists(path)) return trashItem(path, shownPath, errorText);  // its error
  // The item takes the shown name in a folder of its own beside it (so no
  // file of that name is touched), and goes to the trash from there.
  QTemporaryDir holder(item.absolutePath() + QStringLiteral("/.ostrevin-trash-XXXXXX"));
  holder.setAutoRemove(false);  // never removed with what it holds
  const QString held = holder.path() + QLatin1Char('/') + shownName;
  if (!holder.isValid() ||
      std::rename(QFile::encodeName(path).constData(), QFile::encodeName(held).constData()) != 0) {
    if (holder.isValid()) QDir().rmdir(holder.path());
    addError(errorText, path, QStringLiteral("it could not be given the name \"%1\" for the trash").arg(shownName));
    return false;
  }
  QString error;
  const bool moved = trashItem(held, shownPath, &error);
  if (!moved && exists(held)) std::rename(QFile::encodeName(held).constData(), QFile::encodeName(path).constData());
  QDir().rmdir(holder.path());
  if (!moved && errorText) {
    if (!errorText->isEmpty()) errorText->append(QLatin1Char('\n'));
    errorText->append(error.replace(held, path));
  }
  return moved;
}

Trash_Outcome Delete_To_RecycleBin_If(const QString& pathIn,
                                      const std::function<bool(const QString& heldPath)>& isTheOne, QString* errorText) {
  QString path = pathIn;
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  if (path.isEmpty() || !QDir::isAbsolutePath(path) || !exists(path))
    return trashItem(pathIn, {}, errorText) ? Trash_Outcome::Moved : Trash_Outcome::Failed;  // its error
  const QFileInfo item(path);
  QTemporaryDir holder(item.absolutePath() + QStringLiteral("/.ostrevin-trash-XXXXXX"));
  holder.setAutoRemove(false);  // never removed with what it holds
  const QString held = holder.path() + QLatin1Char('/') + item.fileName();
  if (!holder.isValid() || !Rename_No_Replace(path, held)) {
    const QString why = holder.isValid() ? System_Error_Text(errno) : holder.errorString();
    if (holder.isValid()) QDir().rmdir(holder.path());
    addError(errorText, path, QStringLiteral("it could not be set aside for the trash (%1)").arg(why));
    return Trash_Outcome::Failed;
  }
  const bool theOne = isTheOne(held);
  QString error;
  if (theOne && trashItem(held, path, &error)) {
    QDir().rmdir(holder.path());
    return Trash_Outcome::Moved;
  }
  // What the trash did not take (its own error says where it is when that is not the holder).
  if (!error.isEmpty() && errorText) {
    if (!errorText->isEmpty()) errorText->append(QLatin1Char('\n'));
    errorText->append(error.replace(held, path));
  }
  if (exists(held) && !Rename_No_Replace(held, path)) {
    addError(errorText, path,
             QStringLiteral("%1it could not take back its name (%2); it is in \"%3\"")
                 .arg(theOne ? QString() : QStringLiteral("it is not the item it was, and "),
                      System_Error_Text(errno), held));
    return Trash_Outcome::Failed;
  }
  QDir().rmdir(holder.path());
  return theOne ? Trash_Outcome::Failed : Trash_Outcome::Kept;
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
