#include <QSaveFile>
#include <cerrno>

#include "foundation/paths.h"

namespace ostrevin {

bool Save_File_Atomically(const QString& path, const QByteArray& bytes, QString* error) {
  // QSaveFile does not always name the reason of a failure (a temporary file
  // it cannot place or rename): then the system's reason is given.
  auto fail = [&](const QString& reason, int systemError) {
    if (error)
      *error = QStringLiteral("Cannot write %1: %2")
                   .arg(path, reason.isEmpty() || reason == QLatin1String("Unknown error") ? qt_error_string(systemError)
                                                                                          : reason);
    return false;
  };
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString(), errno);
  if (file.write(bytes) != bytes.size()) {
    const int systemError = errno;
    const QString reason = file.errorString();
    file.cancelWriting();
    return fail(reason, systemError);
  }
  errno = 0;
  if (!file.commit()) return fail(file.errorString(), errno);
  return true;
}

}  // namespace ostrevin
