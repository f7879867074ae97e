#pragma once
// Converting a video's OGM-style or plain-text chapter file into a Matroska
// chapter XML file that mkvmerge takes with "--chapters".
//
// The chapter folder is g_ChaptersPath while chk_ChaptersPath is checked and
// that path is set, else g_VideosPath. Of the stem (folder + base name) the
// candidates "_Chapters.ogg", "_Chapters.ogm", "_Chapters.txt" and, only when
// none of those exists, "_Chapters.xml" are looked for, each by its exact name
// first and then in another letter case. A source is converted into
// stem + "_Chapters.xml" (UTF-8, CR LF), after an older file of that name went
// to the trash; the source is never changed.
//
// Reading a source: blank lines are left out. When the first line holds "="
// after its first character and begins with "chapter" (any case), the file is
// in OGM form: a line whose key (the text before its first "=") ends with
// "NAME" (any case) names the chapter begun by the line before it; any other
// line begins a chapter, its start time being the text after the first "="
// (up to a second "=") and its UID the digits of its key. Otherwise a .txt
// source is read as time-and-name lines: the start time is the text before
// the first blank, the name the rest from that blank on, the UID the line's
// number. A chapter without start time is left out; a UID that is empty, 0,
// too large for mkvmerge (above 2^64 - 1) or already an earlier chapter's
// becomes the chapter's position (or the next free number after it).

#include <QString>
#include <QStringList>
#include <QVector>

namespace ostrevin {

// The names a video's chapter candidates take after its base name, in the
// order they are looked for.
inline constexpr const char* kChaptersOggSuffix = "_Chapters.ogg";
inline constexpr const char* kChaptersOgmSuffix = "_Chapters.ogm";
inline constexpr const char* kChaptersTxtSuffix = "_Chapters.txt";
inline constexpr const char* kChaptersXmlSuffix = "_Chapters.xml";
inline constexpr const char* kChapterCandidateSuffixes[] = {kChaptersOggSuffix, kChaptersOgmSuffix, kChaptersTxtSuffix,
                                                            kChaptersXmlSuffix};

// Bits of Convert_Chapters_To_XML's result.
enum Chapter_Result_Bits {
  kChaptersFailed = 1,       // the source could not be read, held no chapter, or the XML file could not be written
  kChaptersNoneFound = 2,    // (with 32) no candidate at all
  kChaptersNotConverted = 4, // a source exists but no conversion was asked
  kChaptersXmlOnly = 8,      // (with 32) only the .xml candidate exists
  kChaptersOgm = 16,         // an .ogg/.ogm source, or a source in OGM form
  kChaptersNoSource = 32,    // none of the .ogg, .ogm and .txt candidates exists
  kChaptersWritten = 128,    // the XML file was written; also set when no candidate exists
};

struct Chapter_Entry {
  QString Start;
  QString Uid;
  QString Name;
  bool operator==(const Chapter_Entry&) const = default;
};

// The characters of text that are the digits 0 to 9, in order.
QString Digits_Only(const QString& text);

// Reads the non-blank lines of a chapter source (see above). ogmForm tells
// whether the lines are in OGM form; lines that are in neither form give no
// entry unless textFile is true (a .txt source).
QVector<Chapter_Entry> Read_Chapter_Lines(const QStringList& lines, bool textFile, bool& ogmForm);

// The chapter XML file's text, lines ended by CR LF. The end time of each
// chapter is the start of the next one; the last one ends at duration, or has
// no end time when duration is empty. Names, times and UIDs are written as XML
// character data (with &amp;, &lt; and &gt;; characters XML 1.0 cannot hold
// are left out). A name that is empty (or holds nothing XML can hold) is
// written as "Chapter " + its number.
QString Chapters_Xml(const QVector<Chapter_Entry>& entries, const QString& editionUid, const QString& duration);

// A random edition UID from 100,000,000,000 to 413,999,999,999.
QString Random_Edition_Uid();

// Looks for the video's chapter file and, when convert is true, converts it
// (see above). Result: the bits above, OR-ed. outPath: the written XML file;
// the .xml candidate when only it exists; "" when nothing exists or nothing
// could be converted; the .ogg/.ogm candidate when one was found and convert
// is false; unchanged when a .txt was found and convert is false.
int Convert_Chapters_To_XML(const QString& baseName, bool convert, QString& outPath);

}  // namespace ostrevin
