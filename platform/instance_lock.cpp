#include "platform/instance_lock.h"

#include <QDir>

namespace ostrevin::platform {

Instance_Lock::Outcome Instance_Lock::acquire(const QString& programFolder) {
  m_path = QDir(programFolder).filePath(QString::fromLatin1(kInstanceLockName));
  m_lock = std::make_unique<QLockFile>(m_path);
  // The lock is never stale by age: a copy may run for days. Only a lock whose
  // process has ended is taken over.
  m_lock->setStaleLockTime(0);
  if (m_lock->tryLock(0)) return Outcome::Taken;
  switch (m_lock->error()) {
    case QLockFile::LockFailedError:
      return Outcome::HeldByAnother;
    case QLockFile::NoError:
    case QLockFile::PermissionError:
    case QLockFile::UnknownError:
      break;
  }
  m_lock.reset();
  return Outcome::NotPossible;
}

}  // namespace ostrevin::platform
