// Feeds arbitrary text to the ffprobe output parsers (sections, stream table,
// companion probes, single values, duration) and to the identification
// clean-up, and checks what must hold whatever the text.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "engine/probes.h"

using namespace ostrevin;

namespace {

// How ffprobe's compact writer escapes a value.
QString escapeValue(const QString& value) {
  QString out;
  for (const QChar c : value) {
    switch (c.unicode()) {
      case u'\n':
        out += QLatin1String("\\n");
        break;
      case u'\r':
        out += QLatin1String("\\r");
        break;
      case u'\b':
        out += QLatin1String("\\b");
        break;
      case u'\f':
        out += QLatin1String("\\f");
        break;
      case u'\\':
      case u'|':
        out += QLatin1Char('\\');
        out += c;
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool knownKind(const QString& kind) {
  return kind.isEmpty() || kind == QLatin1String("video") || kind == QLatin1String("audio") ||
         kind == QLatin1String("subtitle") || kind == QLatin1String("attachment") || kind == QLatin1String("File_Info");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  // The stream table: always at least one record; a record with a kind has a language.
  QStringList sections = Split_FFProbe_Sections(text);
  for (const QString& s : sections)
    if (s.isEmpty() || s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'))) __builtin_trap();
  QVector<Stream_Info_Record> table;
  Parse_FFProbe_Streams(sections, table);
  if (table.isEmpty()) __builtin_trap();
  for (const Stream_Info_Record& r : table) {
    if (!knownKind(r.Kind)) __builtin_trap();
    if (!r.Kind.isEmpty() && r.Language.isEmpty()) __builtin_trap();
  }

  // Companion probes.
  File_Probe_Record audio;
  Parse_Audio_Probe(text, audio);
  if (audio.Language.isEmpty() || audio.Probe_Text != text) __builtin_trap();
  for (const QString* flag : {&audio.Forced, &audio.Default})
    if (!flag->isEmpty() && *flag != QLatin1String("Yes") && *flag != QLatin1String("No")) __builtin_trap();
  File_Probe_Record subs;
  Parse_Subtitle_Probe(text, subs);

  // The duration is empty or "HH:MM:SS" with an optional fraction.
  static const QRegularExpression durationForm(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d(\\.\\d*[1-9])?$"));
  const QString duration = Format_Duration(text);
  if (!duration.isEmpty() && !durationForm.match(duration).hasMatch()) __builtin_trap();

  // A key made of the text's first line finds something or leaves the value alone.
  const QString key = text.section(QLatin1Char('\n'), 0, 0).left(20);
  QString value = QStringLiteral("unchanged");
  if (!Get_Probe_Value(text, key, value) && value != QLatin1String("unchanged")) __builtin_trap();

  // Any value written the way ffprobe escapes it comes back as it was.
  {
    if (Unescape_Probe_Value(escapeValue(text)) != text) __builtin_trap();
    QString read;
    const QString line = QStringLiteral("stream|index=0|tag:title=") + escapeValue(text);
    if (!Get_Probe_Value(line, QStringLiteral("tag:title="), read) || read != text) __builtin_trap();
    QVector<Stream_Info_Record> one;
    QStringList entry{QStringLiteral("stream|index=0|codec_type=audio|tag:title=") + escapeValue(text) +
                      QStringLiteral("|tag:language=eng")};
    Parse_FFProbe_Streams(entry, one);
    if (!text.contains(QLatin1String("Attachment ID"))) {
      if (one.size() != 1 || one[0].Kind != QLatin1String("audio") || one[0].Language != QLatin1String("eng"))
        __builtin_trap();
      // A value followed by "|" is trimmed of blanks.
      qsizetype a = 0, b = text.size();
      while (a < b && text.at(a) == QLatin1Char(' ')) ++a;
      while (b > a && text.at(b - 1) == QLatin1Char(' ')) --b;
      if (one[0].Title != text.mid(a, b - a)) __builtin_trap();
    }
  }

  // The identification clean-up.
  const QStringList raw = Clean_Identify_Lines(text, 1);
  if (!raw.isEmpty() && raw.last().isEmpty()) __builtin_trap();
  const QStringList masked = Clean_Identify_Lines(text, 0);
  if (masked.size() != raw.size()) __builtin_trap();
  return 0;
}
