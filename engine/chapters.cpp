/*
 * Finds the chapter source for a video by base name in any letter case: an OGM-style file under
 * either of two suffixes, else a text file, else a ready XML file. The folder is the chapters
 * folder when its box is ticked and a path is set, otherwise the video folder. With conversion
 * asked, the source's non-blank lines become entries with distinct UIDs (Read_Chapter_Lines),
 * which Chapters_Xml renders with a fresh edition UID. The result is written beside the source
 * under the XML suffix. The answer is a set of kChapters flags, and outPath names the file for
 * mkvmerge, or is empty.
 */
#include "engine/chapters.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>

#include "engine/companions.h"
#include "engine/text_files.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "platform/event_waits.h"

namespace ostrevin {
namespace {

bool isBlankLine(const QString& line) { return line.trimmed().isEmpty(); }

// The text after the first "=" of a line, up to a second "=" or the end; "" without "=".
QString valueAfterEquals(const QString& line) {
  // Example: "CHAPTER01=00:01:30.000" gives "00:01:30.000", and "a=b=c" gives "b".
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) return {};
  const qsizetype next = line.indexOf(QLatin1Char('='), eq + 1);
  return next < 0 ? line.mid(eq + 1) : line.mid(eq + 1, next - eq - 1);
}

// A UID mkvmerge takes: 1 to 2^64 - 1 in plain decimal digits; "" otherwise.
QString usableUid(const QString& digits) {
  bool ok = false;
  // toULongLong fails on empty text and on values above 2^64 - 1, and zero is refused.
  // Re-rendering the number drops leading zeros, so "01" becomes "1".
  const qulonglong v = digits.toULongLong(&ok, 10);
  if (!ok || v == 0) return {};
  return QString::number(v);
}

bool isXmlChar(char32_t c) {
  // The character ranges XML 1.0 allows; xmlText drops every other code point instead of escaping
  // it.
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

QString xmlText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const char32_t c : text.toUcs4()) {
    if (!isXmlChar(c)) continue;
    // Only &, < and > are escaped, because the output goes into element text and never into
    // attributes.
    if (c == U'&')
      out += QLatin1String("&amp;");
    else if (c == U'<')
      out += QLatin1String("&lt;");
    else if (c == U'>')
      out += QLatin1String("&gt;");
    else
      out += QString::fromUcs4(&c, 1);
  }
  return out;
}

bool isOgmLine(const QString& line) {
  // The form is decided by this test on the first kept line only: an "=" after the first
  // character, and "chapter" in any case at the start.
  return line.indexOf(QLatin1Char('=')) > 0 && line.left(7).toLower() == QLatin1String("chapter");
}

QString withSlash(const QString& folder) {
  // An empty folder stays empty, which the caller takes as having no folder at all.
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
  return folder + QLatin1Char('/');
}

bool readSource(const QString& path, QStringList& lines) {
  QString text;
  if (!Read_Text_File(path, text)) return false;
  lines.clear();
  for (const QString& line : Split_Text_Lines(text))
    if (!isBlankLine(line)) lines << line;
  return true;
}

}  // namespace

QString Digits_Only(const QString& text) {
  QString out;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
  return out;
}

QVector<Chapter_Entry> Read_Chapter_Lines(const QStringList& lines, bool textFile, bool& ogmForm) {
  QVector<Chapter_Entry> entries;
  QStringList kept;
  for (const QString& line : lines)
    if (!isBlankLine(line)) kept << line;
  // Any first line that fails isOgmLine, with textFile false, leaves no entries.
  ogmForm = !kept.isEmpty() && isOgmLine(kept.first());

  if (ogmForm) {
    // The chapter the next name line belongs to; none after a chapter without start time.
    qsizetype current = -1;
    for (const QString& line : std::as_const(kept)) {
      const qsizetype eq = line.indexOf(QLatin1Char('='));
      const QString key = eq < 0 ? line : line.left(eq);
      if (key.endsWith(QLatin1String("name"), Qt::CaseInsensitive)) {
        // A name line fills only the latest chapter, and only if it has no name yet. Resetting
        // current means a second name line in a row is ignored. Example: "CHAPTER02=00:05:00.000"
        // then "CHAPTER02NAME=Intro" gives Start "00:05:00.000", Uid "2", Name "Intro".
        if (current >= 0 && entries[current].Name.isEmpty()) entries[current].Name = valueAfterEquals(line);
        current = -1;
        continue;
      }
      Chapter_Entry e;
      e.Start = valueAfterEquals(line);
      // A line with no value after "=" (or no "=") adds no chapter and detaches any following name
      // line.
      if (e.Start.isEmpty()) {
        current = -1;
        continue;
      }
      e.Uid = usableUid(Digits_Only(key));
      entries << e;
      current = entries.size() - 1;
    }
  } else if (textFile) {
    for (qsizetype i = 0; i < kept.size(); ++i) {
      const QString& line = kept[i];
      // Start is the text up to the first space, and the name is the rest from that space on. A
      // line that begins with a space has an empty start and is skipped, but its position still
      // counts towards the UIDs.
      const qsizetype blank = line.indexOf(QLatin1Char(' '));
      Chapter_Entry e;
      e.Start = blank < 0 ? line : line.left(blank);
      if (e.Start.isEmpty()) continue;
      e.Name = blank < 0 ? QString() : line.mid(blank);
      e.Uid = QString::number(i + 1);
      entries << e;
    }
  }
  // Every chapter needs a UID of its own: mkvmerge silently drops a chapter
  // whose UID an earlier one already has (a file numbered from CHAPTER00 gives
  // CHAPTER00 the position 1, which CHAPTER01 names too). The UIDs a file
  // names keep their first chapter; a chapter without one, or with a UID taken
  // already, gets its position, or the next number after it that is free.
  QSet<QString> used;
  QVector<qsizetype> unnumbered;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    // The first pass reserves every usable UID a chapter brings, so a later renumbering never
    // takes one of them.
    if (entries[i].Uid.isEmpty() || used.contains(entries[i].Uid))
      unnumbered << i;
    else
      used.insert(entries[i].Uid);
  }
  for (const qsizetype i : std::as_const(unnumbered)) {
    // Example: CHAPTER00, CHAPTER01 and CHAPTER02 give UIDs "", "1" and "2". CHAPTER00 starts at
    // candidate 1, finds 1 and 2 taken, and gets 3.
    qulonglong candidate = static_cast<qulonglong>(i) + 1;
    while (used.contains(QString::number(candidate))) ++candidate;
    entries[i].Uid = QString::number(candidate);
    used.insert(entries[i].Uid);
  }
  return entries;
}

QString Chapters_Xml(const QVector<Chapter_Entry>& entries, const QString& editionUid, const QString& duration) {
  QStringList out;
  out << QStringLiteral("<?xml version=\"1.0\"?>")
      << QStringLiteral("<!-- <!DOCTYPE Chapters SYSTEM \"matroskachapters.dtd\"> -->") << QStringLiteral("<Chapters>")
      << QStringLiteral("  <EditionEntry>") << QStringLiteral("    <EditionUID>") + xmlText(editionUid) +
                                                   QStringLiteral("</EditionUID>")
      << QStringLiteral("    <EditionFlagDefault>1</EditionFlagDefault>")
      << QStringLiteral("    <EditionFlagHidden>0</EditionFlagHidden>")
      << QStringLiteral("    <EditionFlagOrdered>0</EditionFlagOrdered>");
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const Chapter_Entry& e = entries[i];
    // Each chapter ends where the next starts, and the last ends at the duration. When that is
    // empty, ChapterTimeEnd is left out.
    const QString end = i + 1 < entries.size() ? entries[i + 1].Start : duration;
    QString name = xmlText(e.Name);
    // The empty test comes after xmlText, so a name made only of characters XML cannot hold also
    // becomes "Chapter N", with N counted from 1.
    if (name.isEmpty()) name = QStringLiteral("Chapter ") + QString::number(i + 1);
    out << QStringLiteral("    <ChapterAtom>")
        << QStringLiteral("      <ChapterUID>") + xmlText(e.Uid) + QStringLiteral("</ChapterUID>")
        << QStringLiteral("      <ChapterTimeStart>") + xmlText(e.Start) + QStringLiteral("</ChapterTimeStart>");
    if (!end.isEmpty())
      out << QStringLiteral("      <ChapterTimeEnd>") + xmlText(end) + QStringLiteral("</ChapterTimeEnd>");
    out << QStringLiteral("      <ChapterFlagHidden>0</ChapterFlagHidden>")
        << QStringLiteral("      <ChapterFlagEnabled>1</ChapterFlagEnabled>") << QStringLiteral("      <ChapterDisplay>")
        << QStringLiteral("        <ChapterString>") + name + QStringLiteral("</ChapterString>")
        << QStringLiteral("        <ChapterLanguage>eng</ChapterLanguage>")
        << QStringLiteral("        <ChapLanguageIETF>eng</ChapLanguageIETF>") << QStringLiteral("      </ChapterDisplay>")
        << QStringLiteral("    </ChapterAtom>");
  }
  out << QStringLiteral("  </EditionEntry>") << QStringLiteral("</Chapters>");
  // Lines are joined with CRLF, and a final CRLF ends the file.
  return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString Random_Edition_Uid() {
  const double r = QRandomGenerator::global()->generateDouble();
  // generateDouble lies in [0, 1), so the UID falls in [100000000000, 414000000000), always twelve
  // digits.
  return QString::number(static_cast<qulonglong>(r * 314000000000.0 + 100000000000.0));
}

int Convert_Chapters_To_XML(const QString& baseName, bool convert, QString& outPath) {
  const FoundationState& s = foundation();
  const auto& form = forms::windows().Startform;
  const QString folder = withSlash(form.chk_ChaptersPath->value() == 1 && !s.g_ChaptersPath.isEmpty()
                                       ? s.g_ChaptersPath
                                       : s.g_VideosPath);
  // Without a chapter folder nothing is looked for (not in the current folder either).
  if (folder.isEmpty() || baseName.isEmpty()) {
    outPath.clear();
    // Nothing is looked for; the caller gets the same flags as when no file was found.
    return kChaptersNoSource | kChaptersNoneFound | kChaptersWritten;
  }
  const QString stem = folder + baseName;
  int result = 0;

  QString source = Find_File_Any_Case(stem + QLatin1String(kChaptersOggSuffix));
  if (source.isEmpty()) source = Find_File_Any_Case(stem + QLatin1String(kChaptersOgmSuffix));
  bool textFile = false;
  if (!source.isEmpty()) {
    result |= kChaptersOgm;
    outPath = source;
    // Unconverted, an OGM source is handed over as it stands in outPath, while for a text source
    // outPath is left untouched.
    if (!convert) return result | kChaptersNotConverted;
  } else {
    source = Find_File_Any_Case(stem + QLatin1String(kChaptersTxtSuffix));
    if (!source.isEmpty()) {
      textFile = true;
      if (!convert) return result | kChaptersNotConverted;
    } else {
      result |= kChaptersNoSource;
      const QString xml = Find_File_Any_Case(stem + QLatin1String(kChaptersXmlSuffix));
      if (!xml.isEmpty()) {
        outPath = xml;
        // Only an XML file exists, and it is handed on unchanged.
        return result | kChaptersXmlOnly;
      }
      outPath.clear();
      return result | kChaptersNoneFound | kChaptersWritten;
    }
  }

  // Conversion.
  const QString output = stem + QLatin1String(kChaptersXmlSuffix);
  // outPath is cleared first, so every failure below leaves it empty.
  outPath.clear();
  QStringList lines;
  if (!readSource(source, lines)) return result | kChaptersFailed;
  bool ogmForm = false;
  const QVector<Chapter_Entry> entries = Read_Chapter_Lines(lines, textFile, ogmForm);
  // A text file whose first line looks like OGM is parsed and flagged as OGM. An OGM file that
  // fails the test yields no entries and ends as failed.
  if (ogmForm) result |= kChaptersOgm;
  if (entries.isEmpty()) return result | kChaptersFailed;

  // The older file goes to the trash first, and the log names it; one that
  // cannot is not overwritten.
  if (QFile::exists(output)) {
    // The old XML must reach the trash before the new one is written; if it cannot, nothing is
    // written.
    if (!Delete_To_RecycleBin(output)) return result | kChaptersFailed;
    foundation().g_FileMessages.AppendLine(
        QStringLiteral("-- Chapters file moved to the trash, a converted one takes its name - \"") + output +
        QLatin1Char('"'));
  }
  for (int i = 0; i < 5; ++i) platform::Let_Events_Through();

  // QSaveFile writes to a temporary file and commit() moves it into place, so a failed write
  // leaves no partial XML under the output name.
  QSaveFile file(output);
  if (!file.open(QIODevice::WriteOnly)) return result | kChaptersFailed;
  // Each conversion gets a new edition UID, and engine().g_VideoDuration closes the last chapter.
  const QByteArray bytes = Chapters_Xml(entries, Random_Edition_Uid(), engine().g_VideoDuration).toUtf8();
  if (file.write(bytes) != bytes.size() || !file.commit()) return result | kChaptersFailed;
  outPath = output;
  return result | kChaptersWritten;
}

}  // namespace ostrevin
