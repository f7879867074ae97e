#include "engine/known_sources.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace ostrevin {
namespace {

QString withoutSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

// Every entry below folder (hidden ones too; links not followed; names as
// the bytes the file system holds, so none is left out), by its path
// relative to folder.
void entriesBelow(const QByteArray& folder, const QByteArray& relative, QList<QByteArray>& out) {
  DIR* dir = ::opendir((relative.isEmpty() ? folder : folder + '/' + relative).constData());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name == "." || name == "..") continue;
    const QByteArray path = relative.isEmpty() ? name : relative + '/' + name;
    out << path;
    bool folderEntry = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      folderEntry = ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    }
    if (folderEntry) entriesBelow(folder, path, out);
  }
  ::closedir(dir);
}

QList<QByteArray> entriesBelow(const QString& folder) {
  QList<QByteArray> out;
  entriesBelow(QFile::encodeName(folder), {}, out);
  return out;
}

}  // namespace

void Known_Sources::clear() {
  m_items.clear();
  m_trees.clear();
}

void Known_Sources::add(const QString& path) {
  const QString key = withoutSlash(path);
  const Item item{Stamp_Of(key, false), Stamp_Of(key, true)};
  if (item.entry.identity.known) m_items.insert(key, item);
}

void Known_Sources::addTree(const QString& folder) {
  const QString key = withoutSlash(folder);
  add(key);
  // A link goes to the trash alone: what it leads to stays where it is.
  if (!m_items.contains(key) || m_items.value(key).entry.kind == S_IFLNK) return;
  QHash<QByteArray, File_Stamp>& tree = m_trees[key];
  tree.clear();
  const QByteArray base = QFile::encodeName(key) + '/';
  for (const QByteArray& relative : entriesBelow(key)) tree.insert(relative, Stamp_Of_Encoded(base + relative));
}

File_Change Known_Sources::changeAt(const QString& path) const {
  const QString key = withoutSlash(path);
  const auto it = m_items.constFind(key);
  if (it == m_items.cend()) return Stamp_Of(key).identity.known ? File_Change::New : File_Change::Gone;
  const File_Change entry = Compare_Stamps(it->entry, Stamp_Of(key, false));
  if (entry != File_Change::Same) return entry;
  // The same link may lead to another file now.
  const File_Change target = Compare_Stamps(it->target, Stamp_Of(key, true));
  return target == File_Change::Gone || target == File_Change::New ? File_Change::Replaced : target;
}

bool Known_Sources::holds(const QString& path, const QString& heldPath) const {
  const auto it = m_items.constFind(withoutSlash(path));
  return it != m_items.cend() && Compare_Stamps(it->entry, Stamp_Of(heldPath, false)) == File_Change::Same;
}

QList<QPair<QString, File_Change>> Known_Sources::changesBelow(const QString& folder, const QString& holder) const {
  QList<QPair<QString, File_Change>> changes;
  const QString key = withoutSlash(folder);
  if (!m_trees.contains(key)) return changes;
  const QHash<QByteArray, File_Stamp> tree = m_trees.value(key);
  const QString at = withoutSlash(holder);
  const QByteArray base = QFile::encodeName(at) + '/';
  for (const QByteArray& relative : entriesBelow(at)) {
    const auto known = tree.constFind(relative);
    const File_Stamp now = Stamp_Of_Encoded(base + relative);
    const File_Change change = known == tree.cend() ? File_Change::New : Compare_Stamps(*known, now);
    if (change != File_Change::Same && change != File_Change::Gone)
      changes.append({key + QLatin1Char('/') + QFile::decodeName(relative), change});
  }
  return changes;
}

}  // namespace ostrevin
