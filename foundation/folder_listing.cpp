#include "foundation/folder_listing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <map>
#include <vector>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "foundation/event_slices.h"
#include "foundation/paths.h"

namespace ostrevin {
namespace {

// The changes of a folder that are reported: entries made, removed or renamed,
// and the folder's own attributes, move and removal.
constexpr uint32_t kWatchedChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
constexpr uint32_t kEntryChanged = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// What an entry is, a link followed.
enum class Kind { File, Folder, Other, Nothing };

Kind kindOf(const QFileInfo& info) {
  if (info.isDir()) return Kind::Folder;
  if (info.isFile()) return Kind::File;
  return info.exists() ? Kind::Other : Kind::Nothing;
}

// Whether a listing of that kind holds an entry, as the QDir filters decide
// it: without the system entries, a file or a link to something that is
// neither a folder nor missing; with them, anything but a folder.
bool holds(Listed_Entries entries, bool link, Kind kind) {
  if (kind == Kind::Folder) return false;
  if (entries == Listed_Entries::Files_And_System) return true;
  return kind == Kind::File || (link && kind == Kind::Other);
}

struct Entry {
  QString name;
  QString lower;
  std::u32string folded;
  bool link = false;  // what a link leads to is looked up at every answer
  Kind kind = Kind::Nothing;
};

Entry entryOf(const QString& name, const QFileInfo& info) {
  return {name, name.toLower(), File_Spec_List::Fold_Name(name), info.isSymLink(), kindOf(info)};
}

bool entryBefore(const Entry& e, const QString& name) { return Listing_Order(e.name, name); }

// The comparison keys of names in listing order, all in one buffer. A name's
// key holds, for each of its UTF-16 units, the value that
// QString::compare(a, b, Qt::CaseInsensitive) compares: the unit case-folded,
// and for the second half of a surrogate pair the whole character
// case-folded; each value written as UTF-8 writes a character, which keeps
// the values' order byte for byte. So two names compare without regard to
// case as the bytes of their keys do (the shorter first when one begins the
// other), and a name's key is made once rather than at every comparison.
class ListingKeys {
 public:
  void reserve(qsizetype names) {
    m_spans.reserve(static_cast<size_t>(names));
    m_bytes.reserve(static_cast<size_t>(names) * 24);
  }
  void add(const QString& name) {
    const size_t begin = m_bytes.size();
    char16_t last = 0;
    for (const QChar unit : name) {
      const char16_t c = unit.unicode();
      if (c < 0x80) {
        m_bytes.push_back(static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c));
      } else {
        char32_t value = c;
        if (QChar::isLowSurrogate(c) && QChar::isHighSurrogate(last)) value = QChar::surrogateToUcs4(last, c);
        write(QChar::toCaseFolded(value));
      }
      last = c;
    }
    m_spans.emplace_back(begin, m_bytes.size() - begin);
  }
  std::string_view at(qsizetype i) const {
    const auto& [begin, length] = m_spans[static_cast<size_t>(i)];
    return std::string_view(m_bytes).substr(begin, length);
  }
  qsizetype size() const { return static_cast<qsizetype>(m_spans.size()); }

  // The positions of the names in listing order; nameAt gives the name of a
  // position (names of equal keys go exactly by their UTF-16 units).
  template <typename NameAt>
  std::vector<qsizetype> order(NameAt nameAt) const {
    std::vector<qsizetype> positions(static_cast<size_t>(size()));
    for (qsizetype i = 0; i < size(); ++i) positions[static_cast<size_t>(i)] = i;
    std::sort(positions.begin(), positions.end(), [this, &nameAt](qsizetype a, qsizetype b) {
      const int c = at(a).compare(at(b));
      return c != 0 ? c < 0 : nameAt(a) < nameAt(b);
    });
    return positions;
  }

 private:
  void write(char32_t value) {
    const auto byte = [this](char32_t b) { m_bytes.push_back(static_cast<char>(b)); };
    if (value < 0x80) {
      byte(value);  // a character that folds to ASCII (the Kelvin sign, the long s)
      return;
    }
    if (value < 0x800) {
      byte(0xC0 | value >> 6);
    } else if (value < 0x10000) {
      byte(0xE0 | value >> 12);
      byte(0x80 | (value >> 6 & 0x3F));
    } else {
      byte(0xF0 | value >> 18);
      byte(0x80 | (value >> 12 & 0x3F));
      byte(0x80 | (value >> 6 & 0x3F));
    }
    byte(0x80 | (value & 0x3F));
  }

  std::string m_bytes;
  std::vector<std::pair<size_t, size_t>> m_spans;  // where each key begins in m_bytes, and its length
};

// Puts the items in that order of positions (positions[i]: the item that goes
// to i) where they stand, one cycle of moves at a time; the positions are used up.
template <typename Item>
void putInOrder(QVector<Item>& items, std::vector<qsizetype>& positions) {
  for (qsizetype start = 0; start < items.size(); ++start) {
    if (positions[static_cast<size_t>(start)] == start) continue;
    Item held = std::move(items[start]);
    for (qsizetype to = start;;) {
      const qsizetype from = positions[static_cast<size_t>(to)];
      positions[static_cast<size_t>(to)] = to;
      if (from == start) {
        items[to] = std::move(held);
        break;
      }
      items[to] = std::move(items[from]);
      to = from;
    }
  }
}

// Volumes whose every change passes through this machine, so that the change
// reports are complete (by the volume's type number).
bool localVolume(const QByteArray& path) {
  struct statfs info {};
  return ::statfs(path.constData(), &info) == 0 && Is_Local_Volume_Type(static_cast<unsigned long>(info.f_type));
}

struct FolderId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FolderId&) const = default;
};

bool folderId(const QByteArray& path, FolderId& id) {
  struct stat info {};
  if (::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  id = {info.st_dev, info.st_ino};
  return true;
}

// One folder as the reuse knows it.
struct Listing {
  enum class State { Unread, Kept, NotKept };
  State state = State::Unread;
  QString folder;  // with its closing "/"
  int watch = -1;
  FolderId id;
  QVector<Entry> entries;  // in listing order; folders too
  QSet<QString> touched;   // names reported changed since the last answer
};

}  // namespace

struct Folder_Listing_Reuse::Kept {
  int fd = -1;
  // A map, whose entries stay where they are as others are added: a listing
  // being read (which lets events through) is not moved by a listing that an
  // event adds meanwhile.
  std::map<QString, Listing> listings;
  int reads = 0;

  ~Kept() {
    if (fd >= 0) ::close(fd);
  }

  bool watchUsedElsewhere(int watch, const Listing* self) const {
    for (const auto& [path, l] : listings)
      if (&l != self && l.watch == watch) return true;
    return false;
  }

  // Reads the reports that came since the last answer.
  void takeReports() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got <= 0) return;  // nothing more (EAGAIN)
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
        inotify_event event {};
        std::memcpy(&event, buffer + at, sizeof event);
        const char* name = buffer + at + sizeof(inotify_event);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        if (event.mask & IN_Q_OVERFLOW) {
          for (auto& [path, l] : listings)
            if (l.state == Listing::State::Kept) l.state = Listing::State::Unread;
          continue;
        }
        for (auto& [path, l] : listings) {
          if (l.watch != event.wd || l.state != Listing::State::Kept) continue;
          if (event.mask & kFolderGone) {
            l.state = Listing::State::Unread;
            if (event.mask & IN_IGNORED) l.watch = -1;
          } else if (event.len == 0) {
            if (event.mask & IN_ATTRIB) l.state = Listing::State::Unread;  // the folder's own permissions
          } else if (event.mask & kEntryChanged) {
            l.touched.insert(QFile::decodeName(QByteArray(name, static_cast<int>(::strnlen(name, event.len)))));
          }
        }
      }
    }
  }

  // Reads the whole folder. The watch comes first, so that a change made
  // while the folder is read is reported and looked up before the next answer.
  void read(Listing& l) {
    l.entries.clear();
    l.touched.clear();
    l.state = Listing::State::NotKept;
    const QByteArray path = QFile::encodeName(l.folder);
    FolderId before;
    if (fd < 0 || !folderId(path, before) || !localVolume(path)) return;
    const int watch = ::inotify_add_watch(fd, path.constData(), kWatchedChanges);
    if (watch < 0) return;
    if (l.watch >= 0 && l.watch != watch && !watchUsedElsewhere(l.watch, &l)) ::inotify_rm_watch(fd, l.watch);
    l.watch = watch;
    FolderId after;
    if (!folderId(path, after) || !(after == before)) {
      l.state = Listing::State::Unread;  // the path changed folders meanwhile: not kept this time
      return;
    }
    l.id = after;
    ++reads;
    // Events are let through while a large folder is read; each name's key
    // for the sort is made as it is read.
    Events_Every_Slice events;
    ListingKeys keys;
    QDirIterator it(l.folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
      it.next();
      l.entries.append(entryOf(it.fileName(), it.fileInfo()));
      keys.add(l.entries.last().name);
      events.letThrough();
    }
    std::vector<qsizetype> positions =
        keys.order([&l](qsizetype at) -> const QString& { return l.entries[at].name; });
    events.letThrough();
    putInOrder(l.entries, positions);
    l.state = Listing::State::Kept;
  }

  // Looks up afresh the names reported changed.
  static void lookUpTouched(Listing& l) {
    for (const QString& name : std::as_const(l.touched)) {
      auto at = std::lower_bound(l.entries.begin(), l.entries.end(), name, entryBefore);
      const bool listed = at != l.entries.end() && at->name == name;
      const QFileInfo info(l.folder + name);
      if (!info.isSymLink() && !info.exists()) {
        if (listed) l.entries.erase(at);
      } else if (listed) {
        *at = entryOf(name, info);
      } else {
        l.entries.insert(at, entryOf(name, info));
      }
    }
    l.touched.clear();
  }
};

namespace {
Folder_Listing_Reuse::Kept* g_active = nullptr;
}

Folder_Listing_Reuse::Folder_Listing_Reuse() {
  if (g_active) return;
  m_kept = std::make_unique<Kept>();
  m_kept->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  g_active = m_kept.get();
}

Folder_Listing_Reuse::~Folder_Listing_Reuse() {
  if (m_kept && g_active == m_kept.get()) g_active = nullptr;
}

int Folder_Listing_Reuse::Folder_Reads() { return g_active ? g_active->reads : 0; }

bool Visit_Kept_Listing(const QString& folder, Listed_Entries entries, const Listed_Name_Visitor& visit) {
  if (!g_active || g_active->fd < 0 || folder.isEmpty() || !QDir::isAbsolutePath(folder)) return false;
  Folder_Listing_Reuse::Kept& kept = *g_active;
  kept.takeReports();
  Listing& l = kept.listings[folder];
  if (l.state == Listing::State::NotKept) return false;
  if (l.folder.isEmpty()) l.folder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  if (l.state == Listing::State::Kept) {
    FolderId now;
    if (!folderId(QFile::encodeName(l.folder), now) || !(now == l.id)) l.state = Listing::State::Unread;
  }
  if (l.state == Listing::State::Unread) kept.read(l);
  if (l.state != Listing::State::Kept) return false;
  Folder_Listing_Reuse::Kept::lookUpTouched(l);
  for (const Entry& e : std::as_const(l.entries)) {
    const Kind kind = e.link ? kindOf(QFileInfo(l.folder + e.name)) : e.kind;
    if (holds(entries, e.link, kind)) visit(Listed_Name{e.name, e.lower, e.folded});
  }
  return true;
}

bool Listing_Order(const QString& a, const QString& b) {
  const int c = QString::compare(a, b, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : a < b;
}

void Sort_Listing(QStringList& names) {
  ListingKeys keys;
  keys.reserve(names.size());
  for (const QString& name : std::as_const(names)) keys.add(name);
  std::vector<qsizetype> positions = keys.order([&names](qsizetype at) -> const QString& { return names[at]; });
  putInOrder(names, positions);
}

}  // namespace ostrevin
