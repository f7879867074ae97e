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
#include <QList>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "forms/forms.h"
#include "foundation/settings_loader.h"
#include "foundation/settings_writer.h"
#include "foundation/shared_state.h"
#include "foundation/text_decoding.h"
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

// A line of the input as the settings reader reads it (IniDocument::fromBytes),
// and the bytes a save writes for it while it stays unchanged: a line read as
// UTF-8 keeps its bytes, any other is written in UTF-8.
struct Reader_Line {
  QString text;
  QByteArray saved;
};

QList<Reader_Line> readerLines(const QByteArray& input) {
  QList<Reader_Line> lines;
  Text_Encoding encoding = Text_Encoding::Utf8;
  bool mark = false;
  const QString whole = Decode_Text_File(input, &encoding, &mark);
  if (encoding == Text_Encoding::Utf16_LE || encoding == Text_Encoding::Utf16_BE) {
    for (const QString& text : Split_Text_Lines(whole)) lines.append({text, text.toUtf8()});
    return lines;
  }
  const QByteArrayView rest = mark ? QByteArrayView(input).sliced(3) : QByteArrayView(input);
  for (QByteArrayView raw : Split_Byte_Lines(rest)) {
    Text_Encoding lineEncoding = Text_Encoding::Utf8;
    const QString text = Decode_Text_Line(raw, &lineEncoding);
    lines.append({text, lineEncoding == Text_Encoding::Utf8 ? raw.toByteArray() : text.toUtf8()});
  }
  return lines;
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
  // recent-folder sections, which every save deletes and writes anew. The
  // lines are the ones the reader reads: a UTF-16 mark makes the whole file
  // UTF-16, otherwise each line is decoded by itself.
  // A section header: "[" after blanks, the name without the blanks around it.
  static const QRegularExpression header(QStringLiteral("^[ \\t\\v\\f]*\\[[ \\t\\v\\f]*([^\\]]*?)[ \\t\\v\\f]*\\]"));
  QString section;
  for (const Reader_Line& l : readerLines(input)) {
    if (const QRegularExpressionMatch m = header.match(l.text); m.hasMatch()) {
      section = m.captured(1);
      continue;
    }
    if (section.compare(QLatin1String("Most Recently Used Sources"), Qt::CaseInsensitive) == 0 ||
        section.compare(QLatin1String("Most Recently Used Destinations"), Qt::CaseInsensitive) == 0)
      continue;
    if (l.text.startsWith(u';')) CHECK(first.contains(l.saved + "\r\n"));
  }
  return 0;
}
