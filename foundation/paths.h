#pragma once
// Every question the program asks of the file system: existence, how a path
// splits into folder, name, base name and extension, which files of a folder
// match a list of wildcard masks, and moving files to the trash.
//
// Paths use "/"; a folder path handed between the program's parts ends with "/".
// "Existence" of a relative path is always false: only absolute paths count.

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <string>

class QFile;
struct stat;

namespace ostrevin {

class Companion_Test;  // foundation/companion_names.h

// ---- Existence ----------------------------------------------------------

// An existing file (not a folder); false for a path that is not absolute.
bool File_Exists(const QString& path);
// An existing folder; false for a path that is not absolute.
bool Folder_Exists(const QString& path);
// An existing folder, tested unchanged (no absolute-path rule); false for "".
bool Folder_Path_Exists(const QString& path);
// The folder holds at least one file or sub-folder (hidden ones count). Stores
// both counts in foundation().g_FolderCounts; a missing folder counts 0 and 0
// and answers false.
bool Folder_Has_Content(const QString& folder);

// ---- Identity -----------------------------------------------------------
//
// Two paths name one file or folder when they lead to the same device and
// inode, whatever their text: a symbolic link, a bind mount, a second mount
// of one volume or a hard link all give another path to the same thing.

struct File_Identity {
  quint64 device = 0;
  quint64 inode = 0;
  bool known = false;  // the path led to something on disk
  bool operator==(const File_Identity&) const = default;
};

// The device and inode the path leads to (links followed); not known when
// nothing is there. An inode of 0 (a file system that gives none) is not known either.
File_Identity Identity_Of(const QString& path);
// Both paths lead to one file or folder on disk; false when either leads nowhere.
bool Same_File(const QString& a, const QString& b);
// The path itself is a link: a symbolic link (also one that leads nowhere),
// or a file that has more than one name (a hard link). Writing to it would
// change what another name shows.
bool Is_Link(const QString& path);
// What stands at the path, as the program's messages name it: "" when
// nothing does; "a file", "a folder", "a named pipe", "a socket" or "a
// device"; for a symbolic link (not followed) "a symbolic link to "<where it
// leads>"", followed by ", which leads nowhere" when nothing stands there.
QString Describe_Entry(const QString& path);
// The same name for an entry of the given mode (st_mode), never a link: a
// text of the program's own that any thread may use.
const char* Entry_Kind_Name(unsigned mode);
// Opens the file named by file.fileName() for reading, never waiting on
// what is not a plain file (a named pipe without a writer, a device): what
// the name leads to is looked at (lstat, or stat through symbolic links when
// followLinks) and opened without waiting (O_NONBLOCK, O_NOFOLLOW unless
// followLinks), and only a plain file is then opened by its name, which must
// lead to that same file. False otherwise, with *reason (optional): the
// system's text ("No such file or directory"), or what stands there ("it is
// a named pipe").
bool Open_Plain_File(QFile& file, bool followLinks, QString* reason = nullptr);
// How Rename_No_Replace_At moved an entry, or why it answered false.
enum class Rename_Road {
  None,         // it did not move: it stands under its first name alone
  Renamed,      // one rename: the entry itself took the new name
  Second_Name,  // it took a second name, then lost the first; both names showed one number
  Own_Numbers,  // the same on a volume that gives each name a number of its own (sshfs)
  Both_Names,   // (false) the first name could not go, nor the second be taken back: it stands under both
};
// Gives the entry at `from` the name `to` in one step, over no entry that
// stands there or appears meanwhile; false (errno set, EEXIST where the name
// is taken) when it keeps its name. Where the file system has no such rename:
// a file takes a second name, then loses the first (should the first name
// not go, the second is taken back while both still name the one file, and
// the answer is false with the reason of the first name's removal); where
// it has no second names either (a folder, or FAT), the plain rename, the
// name being free a moment before. Both names still name the one file when
// they show one inode; on a volume that gives each name a number of its own
// (sshfs: the first name kept the number the entry had, held open across
// the link, and the second shows another), when they show the same kind,
// size, modification time and owner (Same_File_Seen). A first name that
// another removed meanwhile, or that now leads to another file, leaves the
// entry moved.
bool Rename_No_Replace(const QString& from, const QString& to);
// The same, each name taken in an open folder (a descriptor, or AT_FDCWD for
// the current folder, where an absolute name ignores it): the folder opened
// is the one used, whatever takes its path meanwhile. road (optional) tells
// how it went.
bool Rename_No_Replace_At(int fromFolder, const QString& from, int toFolder, const QString& to,
                          Rename_Road* road = nullptr);
// Whether two looks (stat) at entries of one volume show one file: the same
// device, kind and (but for a folder) size, and the same inode; where the
// volume gives each name of a file a number of its own (ownNumbers), the
// same modification time and owner in the inode's place.
bool Same_File_Seen(const struct stat& a, const struct stat& b, bool ownNumbers);
// For tests: the steps of the rename above that a fault may be made to
// happen at, as a volume that lacks the rename (EINVAL) or refuses to remove
// a name does. The fault is given the entry's name as the call was given it
// and answers the errno the step fails with, or 0 for none. Returns the one
// replaced; none by default.
enum class Rename_Step {
  Rename,  // the rename that replaces nothing
  Unlink,  // the removal of the first name once the second stands
};
using Rename_Fault = int (*)(Rename_Step step, const QByteArray& from);
Rename_Fault Replace_Rename_Fault(Rename_Fault fault);

// ---- Volumes ------------------------------------------------------------

// A volume whose every change passes through this machine's own file system
// code (ext4, XFS, Btrfs, tmpfs, FAT, overlay and the like), by the file
// system's type number (statfs's f_type). Network and FUSE volumes are not:
// another machine, or another road to the same files, may change them.
bool Is_Local_Volume_Type(unsigned long type);

// Whether a lock taken on the open file is seen by every program that may
// write the file, whatever road it takes to it: on a local volume, and on
// NFS mounted with its locks forwarded to the server. Not through FUSE
// (sshfs, bindfs and the like), NFS mounted without lock forwarding, CIFS or
// SMB, or any other volume, where a lock may stay with this machine or this
// road alone.
bool Locks_Reach_Every_Writer(int fd);

// ---- What a file is -----------------------------------------------------
//
// Its identity alone may take one file for another: a file system gives a
// freed inode to the next file made (ext4 does so at once), and a file
// written over in place keeps its inode. A stamp adds what tells them apart:
// the kind of entry, its size, its modification time and the inode's change
// time (which moves with every write and every change of the inode, also
// when the modification time is set back afterwards), and, where the file
// system keeps them, its birth time and the inode's generation number (a new
// one for every file that takes the inode). A folder is known by its
// identity, kind, birth time and generation alone: its size and times change
// with its entries.

struct File_Stamp {
  File_Identity identity;   // not known: nothing was there
  quint32 kind = 0;         // the file type bits of its mode
  qint64 size = 0;
  qint64 modifiedNs = 0;    // nanoseconds since the epoch
  qint64 statusChangedNs = 0;  // the inode's change time (ctime), nanoseconds since the epoch
  qint64 bornNs = -1;       // -1: not kept by the file system
  qint64 generation = -1;   // -1: not given by the file system
};

// The stamp of the entry at path itself (a link not followed), or with
// followLinks of what it leads to.
File_Stamp Stamp_Of(const QString& path, bool followLinks = false);
// The same for a path given as the bytes the file system holds.
File_Stamp Stamp_Of_Encoded(const QByteArray& path, bool followLinks = false);

// What became of a file between two stamps of one path.
enum class File_Change {
  Same,      // the same file, as it was
  Replaced,  // another file (or another kind of entry) stands there
  Changed,   // the same file, written to or changed since (its size or times differ)
  Gone,      // nothing stands there now
  New,       // nothing stood there at first
};

// Which fields of two stamps are compared. A rename moves the inode's change
// time on most file systems; on an overlay volume it copies a file of a
// lower layer up first, which gives it a new birth time and change time, and
// where the layers lie on different volumes a new device and inode too; a
// FUSE volume may number its inodes by path.
enum class Stamp_Fields {
  All,                 // the entry where it stood: every field
  Moved,               // the entry after a rename: all but the change time
  Kind_Size_Modified,  // the entry after a rename on an overlay or FUSE volume: its kind, size and modification time
  Kind_Size,           // the entry after a move on a FUSE volume, the file itself held open across it: its kind and size
};

// A birth time or generation that either stamp lacks is not compared.
File_Change Compare_Stamps(const File_Stamp& was, const File_Stamp& now, Stamp_Fields fields = Stamp_Fields::All);
// The fields a rename into the folder leaves as they were: Kind_Size_Modified
// on an overlay or FUSE volume, else Moved.
Stamp_Fields Fields_Kept_By_A_Move_Into(const QString& folder);
// The same for an item held open across its move, which that descriptor
// tells apart from any other file: on a FUSE volume, whose driver may stamp
// the entry renamed with the time of the rename (fusefat), Kind_Size; else
// as above.
Stamp_Fields Fields_Kept_By_A_Held_Move_Into(const QString& folder);

// ---- Splitting ----------------------------------------------------------

// When the path is an existing file it becomes its folder (ending with "/") and the answer is true.
bool Path_To_Folder(QString& path);
// The path itself when it is a folder, the folder of an existing file, or "".
QString Get_Folder_Of(const QString& path);
// The text after the last "/"; the whole text when it holds none.
QString Get_File_Name(const QString& path);
// The file name without its last "." and what follows; the whole name when it has no ".".
QString Get_Base_Name(const QString& path);
// Fills parts[1] and parts[2] with the text before and after the last "." of
// parts[0] (folders included); leaves them alone when there is no ".". Always true.
bool Split_Name_Ext(QStringList& parts);
// The text after the last ".", without the dot; "" when there is none.
QString Get_Extension(const QString& name);
// The text before the first NUL character.
QString Strip_Nulls(const QString& text);
// Sets foundation().g_ExeBaseName to the running program's file name without
// its extension (the whole name when it has none).
void Get_Exe_Base_Name();

// ---- Wildcard masks -----------------------------------------------------
//
// Our own matcher. A mask list is split at ";", leading blanks of each mask
// are skipped and empty masks are dropped. In a mask only "*" (any run of
// characters, also none) and "?" (exactly one character) are wildcards; every
// other character, brackets included, stands for itself. Letters match
// without regard to case. A mask that is exactly "*.*" matches every name,
// also one without a ".".

// A mask list prepared once and matched against many names.
class File_Spec_List {
 public:
  explicit File_Spec_List(const QString& masks);
  // The name matches at least one mask.
  bool matches(const QString& name) const;
  // The same for a name already case-folded with Fold_Name.
  bool matchesFolded(const std::u32string& folded) const;
  // A name case-folded the way the masks compare it.
  static std::u32string Fold_Name(const QString& name) { return fold(name); }
  // The list holds no mask at all.
  bool isEmpty() const { return m_masks.isEmpty(); }

 private:
  struct Mask {
    enum Kind { Everything, Suffix, Exact, Pattern } kind = Pattern;
    std::u32string text;  // case-folded; for Suffix the text after the leading "*"
  };
  static std::u32string fold(const QString& text);
  static bool globMatch(const std::u32string& name, const std::u32string& mask);
  QVector<Mask> m_masks;
};

// The name matches one of the ";"-separated masks; false when either text is "".
bool Matches_File_Specs(const QString& name, const QString& masks);
// The name matches the mask or one of the masks of a ";"-separated list.
bool Path_Matches_Spec(const QString& name, const QString& spec);

// ---- Folder listing -----------------------------------------------------

// Lists the files (not folders; hidden files included) of the folder whose
// names match the mask list, in their own case, sorted by name without regard
// to case. names is always rebuilt: with the names found, or as one element ""
// when none matched. An empty or relative folder lists nothing; so does a
// folder that cannot be read. Pending events are processed before the search
// and while it runs, so the window answers while a large folder is listed.
// The answer is true when at least one file matched. While a walk keeps its
// folders' listings (foundation/folder_listing.h) the names come from there.
bool Get_Folder_Files(const QString& folder, const QString& masks, QStringList& names);
// As Get_Folder_Files, but only the names that belong to one video: the
// companions of a video, by the rule of foundation/companion_names.h (its base
// name as a word of its own, letter case ignored, where no longer base name
// of another video of the folder covers it).
bool Get_Folder_Companion_Files(const QString& folder, const QString& masks, const Companion_Test& companionsOf,
                                QStringList& names);

// The files (never a folder) directly in folder whose name is prefix, taken
// literally and compared exactly, followed by a text that mask matches (see
// the matcher above): a prefix holding "*", "?" or "[" catches only names
// that really begin with it. Sorted and listed as Get_Folder_Files lists
// (from a walk's kept listing while it keeps one). An empty folder or prefix
// gives none.
QStringList Matching_File_Names(const QString& folder, const QString& prefix, const QString& mask);

// The name among names that equals wanted without regard to letter case: the
// first by name (without regard to case, then exactly) when several do; ""
// when none does. Where one file is looked up by a name made from another
// (an options file, the .sub of an index file), the exact name is taken when
// it exists, else this one.
QString Pick_Name_Any_Case(const QString& wanted, const QStringList& names);

// ---- Writing ------------------------------------------------------------

// What a save writes, part after part: bytes, or the whole content of an
// open file (read from its start as the save goes on, a slice at a time,
// through a descriptor of the save's own; the caller leaves the file alone
// until the save has answered).
struct Save_Part {
  QByteArray bytes;
  QFile* file = nullptr;  // when given, its content instead of bytes
  // With a file: a CR LF follows its content when that does not end with a
  // line break (CR or LF); an empty file gets none.
  bool endLine = false;
  // With a file: only its first length bytes (all of it when negative).
  qint64 length = -1;
  // With a file: read from this byte on (length counts from here).
  qint64 from = 0;
};
using Save_Parts = QList<Save_Part>;

// Replaces the file at path with the parts' content in one step:
// the new content is written beside it and then takes its name, so the old
// file stays whole when anything fails; an existing file that may not be
// written (its write permission taken away) is not replaced, nor is anything
// that is not a file (a named pipe, a socket, a device, a folder: "Cannot
// write <path>: it is a named pipe"), which is never opened. A path that is a
// symbolic link is written through: the file it leads to is replaced and the
// link stays. The new file keeps the old one's mode, and its owner and group
// where the system lets it (a program run by root leaves a user's file
// theirs); with rightsFrom given, it takes those of that file instead
// (through links; nothing when it does not exist). A file with several names
// (hard links) keeps only this one: the others keep the old content
// (Write_File_In_Place keeps them all). On failure *error (optional) reads
// "Cannot write <path>: <reason>", or "Cannot read <file>: <reason>" when a
// part's file could not be read.
//
// The new content reaches the disk before it takes the name. With
// Disk_Wait::EventsRun the whole save (reading the parts' files, writing, the
// flush, the rename) runs on a short-lived thread of its own, which touches
// nothing but the save's own descriptors and buffers, and the caller's
// thread runs its event loop until it has ended: nothing on the caller's
// thread waits for the disk. For callers that guard themselves against being
// entered again from those events. Disk_Wait::Blocking does the same in the
// call.
enum class Disk_Wait { Blocking, EventsRun };
bool Save_File_Atomically(const QString& path, const Save_Parts& parts, QString* error = nullptr,
                          const QString& rightsFrom = {}, Disk_Wait wait = Disk_Wait::Blocking);
bool Save_File_Atomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                          const QString& rightsFrom = {}, Disk_Wait wait = Disk_Wait::Blocking);

// Writes the parts' content over the content of the existing file at path
// (through a symbolic link), in place: the file stays the same file, so every
// name it has and every link to it sees the new content, and its owner,
// group and mode do not change. Nothing of the file's content is written
// before the room for the whole new length is reserved on the volume
// (fallocate, keeping the file's length; where the volume has no such call or
// keeps no room past a file's end, as ramfs, NFSv3 and FUSE volumes, the file
// is given its new length at once, by fallocate or by a zero byte written into
// each new block past its end, never reading it): a full volume, or a
// file-size limit, leaves the file as it was. Between that and the write the
// file ends with those zero bytes. Not atomic: a
// failure part way (a write error, the program stopped) leaves a mixture of
// the old and the new content, so a caller keeps the content elsewhere until
// this answers true. On failure *error (optional) reads as for
// Save_File_Atomically, and *unchanged (optional) tells whether the file
// still holds what it held, byte for byte (the failure came before anything
// was written: the file could not be opened, or its room reserved). The
// content reaches the disk before it answers true; wait as for
// Save_File_Atomically.
bool Write_File_In_Place(const QString& path, const Save_Parts& parts, QString* error = nullptr,
                         Disk_Wait wait = Disk_Wait::Blocking, bool* unchanged = nullptr);
bool Write_File_In_Place(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         Disk_Wait wait = Disk_Wait::Blocking);

// The names the atomic save gives a new file beside the one it replaces,
// where that file cannot be made without a name: the file's name, a dot and
// six letters or digits. Whether name (a file name, no folder) is such a name
// beside the file named finalName.
bool Is_Name_Beside(const QString& name, const QString& finalName);
// A name of that form beside the file at path that no entry holds now.
QString Free_Name_Beside(const QString& path);

// Saves the parts' content as a new file that takes the name path only where
// no entry stands (never over one, also one that appears meanwhile): written
// without a name and named once it has reached the disk, or, where the volume
// cannot do that (see Save_File_Atomically), made under the name and written
// there. Rights as Save_File_Atomically gives a new file. On failure nothing
// is left under the name, and *error says why as Save_File_Atomically does;
// *nameTaken (optional) tells that an entry held the name.
bool Save_New_File(const QString& path, const Save_Parts& parts, QString* error = nullptr,
                   const QString& rightsFrom = {}, Disk_Wait wait = Disk_Wait::Blocking, bool* nameTaken = nullptr);

// The length of the parts' content as the writers above write it, read from
// the parts' files as they stand now (waiting as asked); -1 when a part's file
// cannot be read.
qint64 Parts_Length(const Save_Parts& parts, Disk_Wait wait = Disk_Wait::Blocking);

// The call that flushes a file's data to the disk for the two writers above
// (fdatasync; 0 or the errno of its failure) with Disk_Wait::EventsRun, run
// on the save's own thread. Tests put one of their own in its place (a flush
// that ends only once the event loop has run); returns the one replaced.
using Data_Flush = int (*)(int fd);
Data_Flush Replace_Data_Flush(Data_Flush flush);

// Gives the open file the mode of the file described (stat), and its owner
// and group as far as the system lets this program set them (root may set
// any owner; another user only a group of their own, and nothing is changed
// when even that is refused): what a file that takes another's place keeps.
void Give_File_Rights(int fd, const struct ::stat& from);

// ---- Trash --------------------------------------------------------------
//
// Nothing the user owns is deleted for good: these move files and folders to
// the freedesktop trash and report when that could not be done; the item then
// stays where it was. errorText (optional) receives one line per failure.

// Moves the file or folder to the trash. Makes the trash folders first,
// writes the item's .trashinfo whole (its Path the original path
// percent-encoded, relative to the volume's top folder in a volume's own
// trash), and only then moves the item into files/ under that entry's name:
// the item stands under its own name or in the trash with its complete
// entry at every moment. A volume's own trash is taken only where its
// folders are real folders the user owns (no link; their mode is not
// judged); otherwise it is passed over as it stands. Answers false (with errorText) when the path
// is not absolute, does not exist, or could not be put in the trash.
bool Delete_To_RecycleBin(const QString& path, QString* errorText = nullptr);
// As Delete_To_RecycleBin, but the trash shows the item as the file shownPath
// (an absolute path) names: under shownPath's name in files/, and shownPath
// as the place its .trashinfo says it came from. No entry at shownPath is
// looked at or touched, and the item goes straight from its own name into
// the trash. An item that cannot go to the trash stays at path.
bool Delete_To_RecycleBin_As(const QString& path, const QString& shownPath, QString* errorText = nullptr);
// Moves to the trash every file that Matching_File_Names gives for folder,
// prefix and mask. A name that spared (when
// given) answers true for stays, whatever it matches. Answers true when every
// matching file went to the trash, also when none matched; trashed
// (optional) receives the original paths of the files moved. An empty folder
// or prefix does nothing and answers false.
bool Delete_Matching_To_RecycleBin(const QString& folder, const QString& prefix, const QString& mask,
                                   QStringList* trashed = nullptr, QString* errorText = nullptr,
                                   const std::function<bool(const QString& name)>& spared = {});
// What Delete_To_RecycleBin_If did with the item.
enum class Trash_Outcome {
  Moved,     // it is in the trash
  Kept,      // it was not the item the caller knows, and stays under its name
  Put_Back,  // it went, did not arrive in the trash as the item judged, and is back under its name
  Failed,    // it could not go to the trash (errorText says why, and where it is)
};
// Moves the file or folder at path to the trash only when it is the item the
// caller knows, as it was. The entry is held open (O_PATH) from before it is
// judged until it has been judged in the trash. isTheOne is asked where the
// item stands, with every field of its stamp (Stamp_Fields::All), a moment
// before it moves; the item then goes straight into the trash
// (Delete_To_RecycleBin), and what arrived there must be the file held (the
// same device, inode, kind and size; on a volume that gives each name a
// number of its own and moved it by a second name, the same kind, size,
// modification time and owner) and is asked of isTheOne again, with the
// fields a move leaves as they were (Fields_Kept_By_A_Held_Move_Into). What
// another put under the name in that moment goes back under its name
// (Put_Back), its entry removed, never over an entry that took that name
// meanwhile (it then stays in the trash, and errorText says where). No
// folder is made beside the item: at every moment it stands under its name
// or in the trash, whole.
Trash_Outcome Delete_To_RecycleBin_If(const QString& path,
                                      const std::function<bool(const QString& at, Stamp_Fields fields)>& isTheOne,
                                      QString* errorText = nullptr);
// The moments of a move to the trash at which the test step below is called.
enum class Trash_Stage {
  Judged,         // the trash's folders are judged and held open; nothing is written yet
  Entry_Written,  // the item's .trashinfo stands whole; the item is about to take its place
};
// For tests: a call every move to the trash makes at each of its stages,
// given the item's path (a slow disk, the thread the move runs on, a folder
// that another puts in the trash's place). Returns the one replaced; none by
// default.
using Trash_Step = void (*)(const QString& item, Trash_Stage stage);
Trash_Step Replace_Trash_Step(Trash_Step step);
// Moves the file to the trash when it exists. Answers true when no file is left
// at the path (it was missing or went to the trash), false when it stayed.
bool Delete_File_If_Exists(const QString& path, QString* errorText = nullptr);

// The user's home trash folder: the data folder (XDG_DATA_HOME, else
// ~/.local/share) followed by "/Trash".
QString Home_Trash_Folder();

}  // namespace ostrevin
