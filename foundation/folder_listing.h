#pragma once
// Folder listings that a batch walk takes once and reuses.
//
// A merge walk asks for the files of the same few folders for every video:
// the video folder's companions (audio, subtitles, their options files,
// chapter files) and the attachments. While a Folder_Listing_Reuse lives, a
// folder is read once; later questions about it are answered from the names
// kept, which stay exactly what a fresh listing would give:
//  - the system reports every change made to the folder's entries (an entry
//    made, removed or renamed: mkvmerge's outputs, converted chapter files,
//    files moved to the trash, anyone else's change on this machine), and the
//    names it reports are looked up afresh before the next answer; a report
//    on the folder itself (its permissions, it was moved or removed) or a lost
//    report has the folder read again;
//  - the folder's path must still lead to the same folder (a folder put in its
//    place, a link re-pointed, a volume mounted over it: read again);
//  - a symbolic link among the entries is followed afresh for every answer,
//    since what it points to may change elsewhere.
// Only folders of volumes whose every change passes through this machine are
// kept (local disks, removable drives, memory volumes). A network or FUSE
// volume (another machine may change it unseen), a folder that cannot be
// watched, and any folder while no reuse lives are read afresh at every
// question, as before.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

namespace ostrevin {

class Folder_Listing_Reuse {
 public:
  // The first one made becomes the active one; one made while another lives
  // changes nothing (the outer one keeps serving).
  Folder_Listing_Reuse();
  ~Folder_Listing_Reuse();
  Folder_Listing_Reuse(const Folder_Listing_Reuse&) = delete;
  Folder_Listing_Reuse& operator=(const Folder_Listing_Reuse&) = delete;

  // How many times the active reuse has read a folder from the file system
  // (whole readings; names looked up after a reported change do not count).
  static int Folder_Reads();

  struct Kept;

 private:
  std::unique_ptr<Kept> m_kept;
};

// Which entries a listing holds: Files are what a listing of files gives
// (regular files and links to them, hidden ones included, no folders);
// Files_And_System adds the other entries that are not folders (links that
// lead nowhere, pipes, sockets, devices).
enum class Listed_Entries { Files, Files_And_System };

// One name of a listing, as the questions about it need it.
struct Listed_Name {
  const QString& name;
  const QString& lower;          // name.toLower()
  const std::u32string& folded;  // case-folded as the mask matcher folds it (File_Spec_List::Fold_Name)
};

// Called for every name of a listing, in order.
using Listed_Name_Visitor = std::function<void(const Listed_Name& entry)>;

// When a reuse is active and keeps this folder: calls visit for each entry of
// the folder that a listing of that kind holds, sorted by name without regard
// to case (exact comparison between names that differ only in case), and
// answers true. Answers false when there is no reuse or this folder is not
// kept; the caller then lists the folder itself. folder ends with "/".
bool Visit_Kept_Listing(const QString& folder, Listed_Entries entries, const Listed_Name_Visitor& visit);

// The order of a listing: by name without regard to case, then exactly.
bool Listing_Order(const QString& a, const QString& b);

// Puts the names in the order of a listing (Listing_Order), the comparison key
// of each name made once rather than at every comparison.
void Sort_Listing(QStringList& names);

}  // namespace ostrevin
