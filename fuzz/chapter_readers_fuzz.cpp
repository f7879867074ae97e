// Feeds arbitrary bytes to the chapter-file readers (decoding, line
// splitting, the OGM and time-and-name forms) and to the XML writer, and
// checks what must hold whatever the file holds: the XML is well formed, holds
// one atom per chapter, and every chapter has a start time and a UID that
// mkvmerge takes (1 to 2^64 - 1).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <cstddef>
#include <cstdint>

#include "engine/chapters.h"
#include "engine/text_files.h"

using namespace ostrevin;

namespace {

void check(const QVector<Chapter_Entry>& entries, const QString& duration) {
  for (const Chapter_Entry& e : entries) {
    if (e.Start.isEmpty()) __builtin_trap();
    bool ok = false;
    const qulonglong uid = e.Uid.toULongLong(&ok, 10);
    if (!ok || uid == 0 || QString::number(uid) != e.Uid) __builtin_trap();
  }
  const QString xml = Chapters_Xml(entries, QStringLiteral("123456789012"), duration);
  QXmlStreamReader reader(xml);
  int atoms = 0;
  int names = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement()) continue;
    if (reader.name() == QLatin1String("ChapterAtom")) ++atoms;
    if (reader.name() == QLatin1String("ChapterString")) {
      ++names;
      if (reader.readElementText().isEmpty()) __builtin_trap();  // an empty name is written "Chapter n"
    }
  }
  if (reader.hasError()) __builtin_trap();
  if (atoms != entries.size() || names != entries.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = Decode_Text_File(bytes);
  const QStringList lines = Split_Text_Lines(text);

  bool ogm = false;
  const QVector<Chapter_Entry> asText = Read_Chapter_Lines(lines, true, ogm);
  bool ogmAgain = false;
  const QVector<Chapter_Entry> asOgg = Read_Chapter_Lines(lines, false, ogmAgain);
  if (ogm != ogmAgain) __builtin_trap();
  // In OGM form both readings agree; otherwise only a .txt file gives chapters.
  if (ogm && asText != asOgg) __builtin_trap();
  if (!ogm && !asOgg.isEmpty()) __builtin_trap();

  // The first line, when short, doubles as the duration text.
  const QString duration = lines.isEmpty() ? QString() : lines.first().left(32);
  check(asText, duration);
  check(asOgg, QString());
  return 0;
}
