/*
 * Reads, combines and writes options files made of "key=value" lines and "#" comment lines.
 * Read_Opt_File reads the lines, then lets Parse_Opt_Comments take the comments out, then lets
 * Parse_Opt_Keys fill the fields and set their Flags bits. Merge_Records keeps only the values
 * that several records share. Every write goes through Opt_File_Bytes, which emits only the five
 * kWrittenKeys, so comments and Stretch are read but never written back.
 */
#include "engine/options_files.h"

#include <array>

#include "engine/text_files.h"
#include "foundation/paths.h"

namespace ostrevin {
namespace {

// The five written keys, in the order they are written, with their fields
// and bits.
struct Written_Key {
  const char* line;  // "Title=" as written
  QString Opt_Record::*field;
  quint32 bit;
};
// This array alone decides which lines a written file gets and in what order.
constexpr std::array<Written_Key, 5> kWrittenKeys{{
    {"Title=", &Opt_Record::Title, opt_flags::Title},
    {"Language=", &Opt_Record::Language, opt_flags::Language},
    {"Default=", &Opt_Record::Default, opt_flags::Default},
    {"Forced=", &Opt_Record::Forced, opt_flags::Forced},
    {"Delay=", &Opt_Record::Delay, opt_flags::Delay},
}};

// Checks the five written fields only, so a record holding just Stretch or comments counts as
// empty.
bool allValuesEmpty(const Opt_Record& values) {
  for (const Written_Key& k : kWrittenKeys)
    if (!(values.*k.field).isEmpty()) return false;
  return true;
}

// A value on one line: line breaks become blanks.
QString oneLine(QString value) {
  // CRLF is replaced first so that it becomes one blank, not two: "a\r\nb" gives "a b".
  value.replace(QLatin1String("\r\n"), QLatin1String(" "));
  value.replace(QLatin1Char('\r'), QLatin1Char(' '));
  value.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return value;
}

Opt_Write_Result failed(QString* error, const QString& text) {
  // error may be null; the result is Failed either way.
  if (error) *error = text;
  return Opt_Write_Result::Failed;
}

Opt_Write_Result save(const QString& path, const Opt_Record& values, QString* error) {
  QString why;
  if (!Save_File_Atomically(path, Opt_File_Bytes(values), &why)) return failed(error, why);
  return Opt_Write_Result::Written;
}

}  // namespace

Options_File_Line Classify_Options_Line(const QString& line) {
  Options_File_Line out;
  if (line.isEmpty()) return out;
  // '#' is tested before '=', so "#Title=x" is a comment, not a key.
  if (line.startsWith(QLatin1Char('#'))) {
    out.kind = Options_File_Line::Comment;
    out.text = line.mid(1);
    return out;
  }
  // Only the first '=' splits: "Title=a=b" gives key "title" and text "a=b". The key is lowercased
  // but not trimmed, so " Title=x" gives " title", which Parse_Opt_Keys never matches.
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq >= 0) {
    out.kind = Options_File_Line::Key;
    out.key = line.left(eq).toLower();
    out.text = line.mid(eq + 1);
    return out;
  }
  out.kind = Trim_Blanks(line).isEmpty() ? Options_File_Line::Blanks : Options_File_Line::No_Equals;
  return out;
}

QVector<Options_File_Line> Split_Options_Text(const QString& text) {
  QVector<Options_File_Line> lines;
  for (const QString& line : Split_Text_Lines(text)) lines.append(Classify_Options_Line(line));
  return lines;
}

QString Opt_Target_Path(const QString& folder, const Opt_File_Row& row) {
  // folder is joined without a separator. With no Opt_Name, "/v/" and "song.ac3" give
  // "/v/song.ac3.opt".
  return folder + (row.Opt_Name.isEmpty() ? row.Media_Name + QStringLiteral(".opt") : row.Opt_Name);
}

void Clear_Opt_Record(Opt_Record& record) { record = Opt_Record{}; }

bool Set_Record_Flag(Opt_Record& record, quint32 bit, bool on) {
  if (on)
    record.Flags |= bit;
  else
    record.Flags &= ~bit;
  return true;
}

bool Read_Opt_Lines(const QString& path, QStringList& lines) {
  QString text;
  // lines is left untouched when the file is missing or unreadable. On success it is replaced,
  // with empty lines dropped and blank-only lines kept.
  if (!File_Exists(path) || !Read_Text_File(path, text)) return false;
  lines.clear();
  for (const QString& line : Split_Text_Lines(text))
    if (!line.isEmpty()) lines << line;
  return true;
}

bool Parse_Opt_Comments(QStringList& lines, Opt_Record& record) {
  // A comment fills the last entry when that entry is empty and is appended otherwise, so "#a",
  // "#", "#b" give ["a", "b"].
  record.Comments = QStringList{QString()};
  bool any = false;
  for (QString& line : lines) {
    const Options_File_Line l = Classify_Options_Line(line);
    if (l.kind != Options_File_Line::Comment) continue;
    const QString comment = Trim_Blanks(l.text);
    if (record.Comments.last().isEmpty())
      record.Comments.last() = comment;
    else
      record.Comments << comment;
    Set_Record_Flag(record, opt_flags::Comments, true);
    line.clear();
    any = true;
  }
  return any;
}

bool Parse_Opt_Keys(const QStringList& lines, Opt_Record& record) {
  struct Read_Key {
    const char* key;
    QString Opt_Record::*field;
    quint32 bit;
  };
  static constexpr std::array<Read_Key, 6> kKeys{{
      {"title", &Opt_Record::Title, opt_flags::Title},
      {"language", &Opt_Record::Language, opt_flags::Language},
      {"default", &Opt_Record::Default, opt_flags::Default},
      {"forced", &Opt_Record::Forced, opt_flags::Forced},
      {"delay", &Opt_Record::Delay, opt_flags::Delay},
      {"stretch", &Opt_Record::Stretch, opt_flags::Stretch},
  }};
  for (const QString& line : lines) {
    const Options_File_Line l = Classify_Options_Line(line);
    if (l.kind != Options_File_Line::Key) continue;
    for (const Read_Key& k : kKeys) {
      if (l.key != QLatin1String(k.key)) continue;
      // A repeated key overwrites the earlier value; unknown keys are skipped.
      record.*k.field = l.text;
      Set_Record_Flag(record, k.bit, true);
      break;
    }
  }
  // Flags also carries the Comments bit, so a file with comments and no keys still returns true.
  return record.Flags != 0;
}

bool Read_Opt_File(const QString& path, Opt_Record& record) {
  QStringList lines;
  if (!Read_Opt_Lines(path, lines)) return false;
  // record is not cleared first, so fields whose key the file lacks keep their earlier values. Any
  // readable file returns true.
  Parse_Opt_Comments(lines, record);
  Parse_Opt_Keys(lines, record);
  return true;
}

void Merge_Records(const QVector<Opt_Record>& records, Opt_Record& common) {
  Clear_Opt_Record(common);
  if (records.isEmpty()) return;
  static constexpr std::array<std::pair<QString Opt_Record::*, quint32>, 6> kTexts{{
      {&Opt_Record::Title, opt_flags::Title},
      {&Opt_Record::Language, opt_flags::Language},
      {&Opt_Record::Default, opt_flags::Default},
      {&Opt_Record::Forced, opt_flags::Forced},
      {&Opt_Record::Delay, opt_flags::Delay},
      {&Opt_Record::Stretch, opt_flags::Stretch},
  }};
  const Opt_Record& first = records.first();
  for (const auto& [field, bit] : kTexts) {
    // A field's bit is set only when its value is non-empty, but the Comments bit is set
    // unconditionally.
    common.*field = first.*field;
    Set_Record_Flag(common, bit, !(first.*field).isEmpty());
  }
  common.Comments = first.Comments;
  Set_Record_Flag(common, opt_flags::Comments, true);
  for (qsizetype i = 1; i < records.size(); ++i) {
    const Opt_Record& r = records[i];
    for (const auto& [field, bit] : kTexts) {
      // Any disagreement clears the field for good: Language "eng", "eng", "ger" ends empty.
      if (r.*field == common.*field) continue;
      (common.*field).clear();
      Set_Record_Flag(common, bit, false);
    }
    if (r.Comments != common.Comments) {
      common.Comments = QStringList{QString()};
      Set_Record_Flag(common, opt_flags::Comments, false);
    }
  }
}

QByteArray Opt_File_Bytes(const Opt_Record& values) {
  QString text;
  for (const Written_Key& k : kWrittenKeys) {
    const QString& value = values.*k.field;
    if (value.isEmpty()) continue;
    // Title "A\nB" and Delay "200" give "Title=A B\r\nDelay=200\r\n"; an all-empty record gives no
    // bytes.
    text += QLatin1String(k.line) + oneLine(value) + QLatin1String("\r\n");
  }
  return text.toUtf8();
}

Opt_Write_Result Write_Opt_File(const QString& path, const Opt_Record& values, QString* error) {
  // With nothing to write, an existing file goes to the recycle bin; a missing file gives Nothing.
  if (allValuesEmpty(values)) {
    if (!File_Exists(path)) return Opt_Write_Result::Nothing;
    QString why;
    if (!Delete_To_RecycleBin(path, &why)) return failed(error, why);
    return Opt_Write_Result::Trashed;
  }
  // The whole file is replaced, so its comments and any keys that values lacks are lost.
  return save(path, values, error);
}

Opt_Write_Result Merge_Opt_File(const QString& path, const Opt_Record& values, QString* error) {
  // Unlike Write_Opt_File, empty values leave the file untouched.
  if (allValuesEmpty(values)) return Opt_Write_Result::Nothing;
  Opt_Record merged;
  if (File_Exists(path) && !Read_Opt_File(path, merged))
    return failed(error, QStringLiteral("Cannot read %1").arg(path));
  // Only non-empty values override; empty ones keep the file's values, except Stretch and
  // comments, which save does not write.
  for (const Written_Key& k : kWrittenKeys)
    if (!(values.*k.field).isEmpty()) merged.*k.field = values.*k.field;
  return save(path, merged, error);
}

}  // namespace ostrevin
