// Feeds arbitrary bytes to the options-file reader (decoding, line splitting
// and the reading rules) and to the VobSub index reader, and checks what must
// hold whatever the file holds.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "engine/companions.h"
#include "engine/text_files.h"
#include "foundation/languages.h"

using namespace ostrevin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool loaded = Load_Language_Table();
  if (!loaded) __builtin_trap();
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = Decode_Text_File(bytes);

  for (const QString& line : Split_Text_Lines(text))
    if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) __builtin_trap();

  QStringList fields;
  const bool read = Parse_Options_Text(text, fields);
  if (fields.size() != 6 || !fields[5].isEmpty()) __builtin_trap();
  if (!read)
    for (const QString& f : fields)
      if (!f.isEmpty()) __builtin_trap();
  // The language slot holds a lower-case code or nothing.
  if (fields[1] != fields[1].toLower()) __builtin_trap();

  // A title of one line is read back as written, "=" and all.
  const QString firstLine = Split_Text_Lines(text).value(0);
  QStringList titled;
  if (!Parse_Options_Text(QStringLiteral("# written by a test\r\ntitle=") + firstLine + QStringLiteral("\n"), titled) ||
      titled[0] != firstLine)
    __builtin_trap();

  Track_Options_Record record;
  record.Forced = QStringLiteral("kept");
  Parse_VobSub_Idx_Text(text, QString(), record);
  if (record.Forced != QLatin1String("kept") && record.Forced != QLatin1String("yes") &&
      record.Forced != QLatin1String("no"))
    __builtin_trap();
  return 0;
}
