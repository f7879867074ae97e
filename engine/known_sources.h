#pragma once
// What the merge walk may move to the trash as a video's sources, each known
// as it stood when the walk took it in: the video and its sundry files when
// the video's turn begins, a titled attachments folder with everything below
// it before its attachments are gathered, a shared attachment when the first
// video gathers it. After the run, a name that now leads to another file, a
// file written to since, or a file that was not there then, is no source of
// that run and stays (a file manager or a sync tool may have put it there
// while mkvmerge ran).
//
// Each item is known by its stamp (foundation/paths.h: identity, kind, size,
// modification and change times, birth time and generation), as an entry (a link not
// followed) and as what it leads to: a link that now leads elsewhere is
// another source.
//
// Each entry taken in is also held open (O_PATH, which opens nothing on the
// volume) for as long as the item is known: a FUSE driver that numbers its
// files by their cache entry (exfat-fuse, fusefat, sshfs) gives a file that
// left the kernel's cache a new inode number, and a held file never leaves
// it, so only a real replacement shows another number. The descriptors held
// at once are bounded (a quarter of the process's limit, at most 256); an
// entry taken in beyond that is known by its stamp alone.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

#include "foundation/paths.h"

namespace ostrevin {

// One item as the walk took it in, a copy that holds all its judging needs
// (so it may judge on another thread while the walk waits).
class Known_Item {
 public:
  // Nothing was taken in at that path.
  bool isEmpty() const { return !m_entry.identity.known; }
  // What became of the item where it stood (at): the entry and, for a link,
  // what it leads to; New when none was taken in.
  File_Change changeAt(const QString& at) const;
  // The entry at `at` is the item's entry, as it was, in the fields given
  // (where it stands, or where it was moved to).
  bool holds(const QString& at, Stamp_Fields fields) const;
  // The entries below the folder (taken in with Known_Sources::addTree)
  // that are not what stood there then, looked for below holder (the folder
  // itself, or where it was moved to) in the fields given: each named under
  // the folder's path, with its change (New for one that was not there).
  // Entries gone since are no change; none for a folder not taken in with addTree.
  QList<QPair<QString, File_Change>> changesBelow(const QString& holder, Stamp_Fields fields) const;

 private:
  friend class Known_Sources;
  class Held;
  QString m_path;
  std::shared_ptr<const Held> m_held;  // the entry held open, shared by the copies; none beyond the bound
  File_Stamp m_entry;
  File_Stamp m_target;
  bool m_tree = false;
  QHash<QByteArray, File_Stamp> m_below;  // path below the folder (the file system's bytes) -> its stamp
  QList<std::shared_ptr<const Held>> m_belowHeld;  // the entries below it, held open
};

class Known_Sources {
 public:
  // Forgets every item.
  void clear();
  // Takes in the file or folder at path as it stands now (nothing is taken in
  // when nothing stands there).
  void add(const QString& path);
  // Takes in the folder at path and every entry below it (links not
  // followed), as they stand now. A link to a folder is taken in alone.
  void addTree(const QString& folder);
  bool knows(const QString& path) const { return m_items.contains(withoutSlash(path)); }
  // The item taken in at path (empty when none was).
  Known_Item item(const QString& path) const { return m_items.value(withoutSlash(path)); }

  // What became of the item taken in at path: New when none was.
  File_Change changeAt(const QString& path) const;
  // The entries below the folder taken in at folder (with addTree) that are
  // not what stood there then (Known_Item::changesBelow, every field).
  QList<QPair<QString, File_Change>> changesBelow(const QString& folder) const;

 private:
  static QString withoutSlash(QString path);
  QHash<QString, Known_Item> m_items;
};

}  // namespace ostrevin
