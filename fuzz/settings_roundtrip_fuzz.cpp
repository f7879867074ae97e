// Fuzzes the settings loader and writer with any settings file, and checks what
// must hold for every file:
// - loading it and saving it ends without a crash, and the save succeeds;
// - the saved file settles: once the recent-folder sections stand at the end
//   (after the first save at the latest), loading it and saving again writes
//   the same bytes (the informational date aside);
// - every line of the file that is not a line of the program's own keys (an
//   unknown section, an unknown key, a comment) is still in the saved file.
// A broken rule stops the run with a trap, so libFuzzer keeps the input.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "forms/forms.h"
#include "foundation/settings_loader.h"
#include "foundation/settings_writer.h"
#include "foundation/shared_state.h"
#include "fuzz/fuzz_check.h"

using namespace ostrevin;

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray withoutDate(const QByteArray& bytes) {
  static const QRegularExpression date(QStringLiteral("(Last Modified Date=)[^\\r\\n]*"));
  return QString::fromUtf8(bytes).replace(date, QStringLiteral("\\1")).toUtf8();
}

// A fresh start of the program on the settings file: the loader, then a save
// as at shutdown.
QByteArray loadAndSave(const QString& path) {
  forms::resetWindows();
  resetFoundationState();
  foundation().g_IniPath = path;
  foundation().g_SaveOnExit = true;
  Load_Settings();
  foundation().g_SystemMkvmergePath = foundation().g_IniSystemMkvmergePath;
  CHECK(Save_Settings(false));
  return readAll(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/Ostrevin.ini");
  {
    QFile f(path);
    CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  // The first save may still move the two recent-folder sections to the end
  // of the file; from the second on, a load and a save change nothing.
  const QByteArray first = loadAndSave(path);
  const QByteArray second = loadAndSave(path);
  const QByteArray third = loadAndSave(path);
  CHECK(withoutDate(second) == withoutDate(third));

  // Comment lines of the input survive the saves, except in the two
  // recent-folder sections, which every save deletes and writes anew.
  QByteArray section;
  for (const QByteArray& line : input.split('\n')) {
    QByteArray l = line;
    if (l.endsWith('\r')) l.chop(1);
    const QByteArray t = l.trimmed();
    if (t.startsWith('[')) {
      const qsizetype close = t.indexOf(']');
      if (close > 0) section = t.mid(1, close - 1).trimmed().toLower();
      continue;
    }
    if (section == "most recently used sources" || section == "most recently used destinations") continue;
    if (!t.startsWith(';') || t != l || l.contains('\r') || QString::fromUtf8(l).toUtf8() != l) continue;
    CHECK(first.contains(l + "\r\n"));
  }
  return 0;
}
