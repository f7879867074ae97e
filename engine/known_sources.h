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
// modification time, birth time and generation), as an entry (a link not
// followed) and as what it leads to: a link that now leads elsewhere is
// another source.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include "foundation/paths.h"

namespace ostrevin {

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
  bool knows(const QString& path) const { return m_items.contains(path); }

  // What became of the item taken in at path: New when none was.
  File_Change changeAt(const QString& path) const;
  // The entry at heldPath (where the item of path was moved aside to) is
  // that item's entry, as it was.
  bool holds(const QString& path, const QString& heldPath) const;
  // The entries below the folder taken in at folder (with addTree) that are
  // not what stood there then, looked for below holder (the folder itself, or
  // where it was moved aside to): each named under folder, with its change
  // (New for one that was not there). Entries gone since are no change;
  // none for a folder not taken in with addTree.
  QList<QPair<QString, File_Change>> changesBelow(const QString& folder, const QString& holder) const;

 private:
  struct Item {
    File_Stamp entry;
    File_Stamp target;
  };
  QHash<QString, Item> m_items;
  // folder -> path below it (the file system's bytes) -> the entry's stamp
  QHash<QString, QHash<QByteArray, File_Stamp>> m_trees;
};

}  // namespace ostrevin
