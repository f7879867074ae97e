#include "engine/known_sources.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrevin {

// An entry held open while it is known, closed when the last copy of its
// item goes.
class Known_Item::Held {
 public:
  // Holds the entry at path (bytes as the file system holds them, a link
  // not followed) when the bound leaves room: none otherwise.
  static std::shared_ptr<const Held> take(const QByteArray& path) {
    if (s_count.fetch_add(1) >= bound()) {
      --s_count;
      return {};
    }
    const int fd = ::open(path.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      --s_count;
      return {};
    }
    return std::shared_ptr<const Held>(new Held(fd));
  }
  ~Held() {
    ::close(m_fd);
    --s_count;
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  explicit Held(int fd) : m_fd(fd) {}
  // A quarter of the descriptors the process may have open, at most 256.
  static int bound() {
    static const int most = [] {
      struct rlimit limit {};
      if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 256;
      return static_cast<int>(std::min<rlim_t>(256, limit.rlim_cur / 4));
    }();
    return most;
  }
  static inline std::atomic<int> s_count{0};
  int m_fd;
};

namespace {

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

QString Known_Sources::withoutSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

void Known_Sources::clear() { m_items.clear(); }

void Known_Sources::add(const QString& path) {
  const QString key = withoutSlash(path);
  Known_Item item;
  item.m_path = key;
  // Held first, so that what is stamped is the entry held.
  item.m_held = Known_Item::Held::take(QFile::encodeName(key));
  item.m_entry = Stamp_Of(key, false);
  item.m_target = Stamp_Of(key, true);
  if (!item.isEmpty()) m_items.insert(key, item);
}

void Known_Sources::addTree(const QString& folder) {
  const QString key = withoutSlash(folder);
  add(key);
  // A link goes to the trash alone: what it leads to stays where it is.
  const auto it = m_items.find(key);
  if (it == m_items.end() || it->m_entry.kind == S_IFLNK) return;
  it->m_tree = true;
  it->m_below.clear();
  it->m_belowHeld.clear();
  const QByteArray base = QFile::encodeName(key) + '/';
  for (const QByteArray& relative : entriesBelow(key)) {
    if (auto held = Known_Item::Held::take(base + relative)) it->m_belowHeld.append(std::move(held));
    it->m_below.insert(relative, Stamp_Of_Encoded(base + relative));
  }
}

File_Change Known_Sources::changeAt(const QString& path) const {
  const QString key = withoutSlash(path);
  const auto it = m_items.constFind(key);
  if (it == m_items.cend()) return Stamp_Of(key).identity.known ? File_Change::New : File_Change::Gone;
  return it->changeAt(key);
}

QList<QPair<QString, File_Change>> Known_Sources::changesBelow(const QString& folder) const {
  const QString key = withoutSlash(folder);
  return item(key).changesBelow(key, Stamp_Fields::All);
}

File_Change Known_Item::changeAt(const QString& at) const {
  if (isEmpty()) return Stamp_Of(at).identity.known ? File_Change::New : File_Change::Gone;
  const File_Change entry = Compare_Stamps(m_entry, Stamp_Of(at, false));
  if (entry != File_Change::Same) return entry;
  // The same link may lead to another file now.
  const File_Change target = Compare_Stamps(m_target, Stamp_Of(at, true));
  return target == File_Change::Gone || target == File_Change::New ? File_Change::Replaced : target;
}

bool Known_Item::holds(const QString& at, Stamp_Fields fields) const {
  return !isEmpty() && Compare_Stamps(m_entry, Stamp_Of(at, false), fields) == File_Change::Same;
}

QList<QPair<QString, File_Change>> Known_Item::changesBelow(const QString& holder, Stamp_Fields fields) const {
  QList<QPair<QString, File_Change>> changes;
  if (!m_tree) return changes;
  QString at = holder;
  while (at.size() > 1 && at.endsWith(QLatin1Char('/'))) at.chop(1);
  const QByteArray base = QFile::encodeName(at) + '/';
  for (const QByteArray& relative : entriesBelow(at)) {
    const auto known = m_below.constFind(relative);
    const File_Stamp now = Stamp_Of_Encoded(base + relative);
    const File_Change change = known == m_below.cend() ? File_Change::New : Compare_Stamps(*known, now, fields);
    if (change != File_Change::Same && change != File_Change::Gone)
      changes.append({m_path + QLatin1Char('/') + QFile::decodeName(relative), change});
  }
  return changes;
}

}  // namespace ostrevin
