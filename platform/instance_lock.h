#pragma once
// One running copy per program folder. The first copy takes a lock file in its
// program folder and holds it until it ends; a copy started from the same
// folder meanwhile finds the lock taken and ends at once, before it shows or
// reads anything. A lock left behind by a copy that crashed or was killed
// belongs to no running process and is taken over.

#include <QLockFile>
#include <QString>
#include <memory>

namespace ostrevin::platform {

// The lock file's name in the program folder.
inline constexpr const char* kInstanceLockName = "Ostrevin.lock";

class Instance_Lock {
 public:
  enum class Outcome {
    Taken,            // this is the only copy running from the folder
    HeldByAnother,    // another running copy holds the lock: end at once
    NotPossible,      // the folder takes no lock file (not writable, missing): run without one
  };

  // Tries once, without waiting, to take the lock in programFolder.
  Outcome acquire(const QString& programFolder);
  bool held() const { return m_lock && m_lock->isLocked(); }
  // The lock file's path ("" before acquire).
  QString path() const { return m_path; }

 private:
  QString m_path;
  std::unique_ptr<QLockFile> m_lock;
};

}  // namespace ostrevin::platform
