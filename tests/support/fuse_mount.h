#pragma once
// A FUSE volume mounted for the length of a test, unmounted when it goes:
// a view of a folder (bindfs: the same files on another road, where locks
// taken through it are the view's alone), or a small image of a disk file
// system as the volumes users plug in are mounted: NTFS through ntfs-3g
// with uid=, gid= and windows_names, as the desktop's disk service mounts
// it (every entry shows mode 0777, owned by the user), exFAT through
// exfat-fuse on a loop device and FAT through fusefat, both with umask=0;
// or a folder served as a network share through sshfs (libfuse's defaults:
// each name of a file shows a number of its own), by OpenSSH's sftp server
// run here in place of ssh, as the share's account.
// Where the machine cannot (no FUSE, no loop device, the tool missing) the
// test is skipped with the reason.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace ostrevin::test {

// Runs a trash-cli program (trash-list, trash-restore) in folder, with the
// input on its standard input; what it said in out. False when it did not
// start or did not end well.
bool Trash_Cli(const QString& program, const QString& folder, const QByteArray& input, QByteArray& out);
// Runs trash-list in folder until it lists each of the paths (a line of its
// own after the deletion date and time) or 20 s have passed; out holds what
// it said last. trash-list reads the trash of every mounted volume, and a
// FUSE volume may answer it with a file's size from a moment before (a test
// beside this one listed the trashes as the entry was being written), so the
// listing is asked again until it holds.
bool Trash_List_Shows(const QString& folder, const QStringList& paths, QByteArray& out);
// Runs trash-restore in folder, choosing the first item it offers (those
// trashed from that folder), until each of the paths stands again or 20 s
// have passed (asked again, as trash-list above, where a FAT volume answers
// from a moment before); out holds what it said last.
bool Trash_Restore_Each(const QString& folder, const QStringList& paths, QByteArray& out);

class Fuse_Mount {
 public:
  enum class Kind { Bindfs, Ntfs, Exfat, Fat, Sshfs };
  // Bindfs: source is the folder viewed. Sshfs: source is the folder
  // served, and owner the account (uid and gid) the sftp server runs as, on
  // whose behalf the share is reached: what that account may not change
  // cannot be changed through the share, and its own files show as the
  // test's (idmap=user). That account must reach the folder: a test sets up
  // everything it serves inside its own temporary folder, open to others.
  // Otherwise source is the image file, made here (16 MiB); owner is the
  // uid (and gid) the volume's entries show where the file system takes one
  // (NTFS), the test's own by default.
  Fuse_Mount(Kind kind, const QString& source, const QString& mountPoint, uid_t owner = static_cast<uid_t>(-1));
  ~Fuse_Mount();
  Fuse_Mount(const Fuse_Mount&) = delete;
  Fuse_Mount& operator=(const Fuse_Mount&) = delete;

  // "" once mounted, else why not.
  const QString& why() const { return m_why; }
  // How the kind is named in test names and messages.
  static const char* nameOf(Kind kind);

 private:
  // Runs the program (found on PATH or in the system folders) with the
  // arguments; "" when it ended well, else what it said.
  static QString run(const QString& program, const QStringList& arguments, QString* out = nullptr);
  // Serves the folder through sshfs at mountPoint as owner; "" or why not.
  static QString mountShare(const QString& served, const QString& mountPoint, uid_t owner);

  QString m_mountPoint;
  QString m_loop;  // the loop device the image is attached to, if any
  QString m_why;
  bool m_mounted = false;
};

}  // namespace ostrevin::test
