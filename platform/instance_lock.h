#pragma once
// One running copy per program folder. The first copy holds a lock on the
// file Ostrevin.lock in its program folder until it ends; a copy started from
// the same folder meanwhile finds the lock held and ends at once, before it
// shows or reads anything.
//
// The lock is the kernel's (an open file description lock on the whole file,
// and an flock beside it), so it goes with the process however that ends, a
// kill or a crash too: only a copy that runs now holds it. What the file
// holds is never read, so a file left by any ended copy, empty, cut short,
// with text of an earlier version or of a copy on another machine that
// shares the folder, is simply taken over. Nothing is written into it and it
// is never removed (a copy that has just opened it would then hold a file no
// longer under the name while a third one made a new one).
//
// The flock keeps this copy and a running copy of an earlier version (which
// held the file with a QLockFile: an flock and no fcntl lock) out of each
// other's way: neither starts beside the other, and an earlier version that
// finds a stale text in the file cannot remove it while this copy holds it.
//
// A file the user may only read (another user's, as a start with sudo
// leaves it, or one made read-only) still keeps copies apart: it is opened
// for reading and takes a read lock (a write lock needs write access) and
// the flock (which needs none). A copy's write lock and another's read lock
// exclude each other, and the flock excludes every pair, an earlier
// version's copy too. Only a file that cannot be opened at all leaves the
// program without the guard.
//
// Only a plain file under the name is opened, and never waited on. Anything
// else there (a folder, a symbolic link wherever it leads, a named pipe, a
// socket, a device) is left as it is; the caller says so and runs without
// the guard.

#include <QString>

namespace ostrevin::platform {

// The lock file's name in the program folder.
inline constexpr const char* kInstanceLockName = "Ostrevin.lock";

class Instance_Lock {
 public:
  enum class Outcome {
    Taken,          // this is the only copy running from the folder
    HeldByAnother,  // another running copy holds the lock: end at once
    NotPossible,    // no lock file can be had (none there and the folder not writable, one that cannot be
                    // opened, a folder missing, no locks on the volume): run without one
    NotAFile,       // something that is no plain file stands under the name: left as it is, run without a lock
  };

  Instance_Lock() = default;
  ~Instance_Lock();
  Instance_Lock(const Instance_Lock&) = delete;
  Instance_Lock& operator=(const Instance_Lock&) = delete;

  // Tries once, without waiting, to take the lock in programFolder.
  Outcome acquire(const QString& programFolder);
  bool held() const { return m_fd >= 0; }
  // The lock file's path ("" before acquire).
  QString path() const { return m_path; }

 private:
  QString m_path;
  int m_fd = -1;  // the open lock file while the lock is held
};

}  // namespace ostrevin::platform
