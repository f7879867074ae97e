// Chapter conversion: OGM-style and plain-text chapter files into Matroska
// chapter XML, checked against golden files (the random edition UID masked)
// and taken by the real mkvmerge.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "engine/chapters.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "tests/support/media.h"

using namespace ostrevin;
using ostrevin::test::Media;

namespace {

// Converts a UTF-8 literal to QString, so literals with non-ASCII bytes such as "٣" or "é" reach
// the code under test intact.
QString u(const char* text) { return QString::fromUtf8(text); }

// Returns an empty array when the file cannot be opened, so a missing golden file shows up as
// empty and the golden test's ASSERT_FALSE stops that case.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates any earlier content and succeeds only when every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

// The edition UID is random: checked for its range and masked.
QString masked(const QString& xml) {
  // Compiled once for all calls. Only the first match has its range checked, but replace() masks
  // every EditionUID in the text.
  static const QRegularExpression uid(QStringLiteral("<EditionUID>(\\d+)</EditionUID>"));
  const QRegularExpressionMatch m = uid.match(xml);
  EXPECT_TRUE(m.hasMatch());
  const qulonglong value = m.captured(1).toULongLong();
  // The same bounds that EditionUidRange checks on Random_Edition_Uid directly.
  EXPECT_GE(value, 100000000000ULL);
  EXPECT_LE(value, 413999999999ULL);
  QString out = xml;
  out.replace(uid, QStringLiteral("<EditionUID>MASKED</EditionUID>"));
  return out;
}

// Walks every token and counts ChapterAtom start elements at any depth. The count is stored even
// when parsing fails; the return value alone tells whether the XML parsed without error.
bool wellFormed(const QByteArray& xml, int* atoms = nullptr) {
  QXmlStreamReader reader(xml);
  int count = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == QLatin1String("ChapterAtom")) ++count;
  }
  if (atoms) *atoms = count;
  return !reader.hasError();
}

// Only ASCII digits are kept: the Arabic-Indic "٣" is dropped and only "4" survives. Leading zeros
// stay ("01"), and empty or digit-free text gives "".
TEST(DigitsOnly, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"CHAPTER01", "01"}, {"", ""}, {"no digits", ""}, {"a1b2c3", "123"}, {"٣ and 4", "4"}, {"0", "0"}};
  for (const auto& [text, digits] : cases) EXPECT_EQ(Digits_Only(u(text)), u(digits)) << text;
}

// Eight lines give five entries, because each NAME line joins its time line. Traced: CHAPTER00 and
// the numberless CHAPTER take their positions 1 and 2. The largest 64-bit number stays. The one
// just past it takes its position, 4. "007" becomes "7", and text after a second "=" ("=rest",
// "=y") is dropped.
TEST(ChapterLines, UidsThatMkvmergeRefusesBecomeThePosition) {
  bool ogm = false;
  const QVector<Chapter_Entry> entries = Read_Chapter_Lines(
      {u("CHAPTER00=00:00:00.000"), u("CHAPTER00NAME=a"), u("CHAPTER=00:00:01.000"), u("CHAPTERNAME=b"),
       u("CHAPTER18446744073709551615=00:00:02.000"), u("CHAPTER18446744073709551616=00:00:03.000"),
       u("CHAPTER007=00:00:04.000=rest"), u("CHAPTER007NAME=x=y")},
      false, ogm);
  // Set because the lines are in CHAPTERnn form, even though textFile is false.
  EXPECT_TRUE(ogm);
  ASSERT_EQ(entries.size(), 5);
  EXPECT_EQ(entries[0], (Chapter_Entry{u("00:00:00.000"), u("1"), u("a")}));
  EXPECT_EQ(entries[1], (Chapter_Entry{u("00:00:01.000"), u("2"), u("b")}));
  EXPECT_EQ(entries[2].Uid, u("18446744073709551615"));
  EXPECT_EQ(entries[3].Uid, u("4"));
  EXPECT_EQ(entries[4], (Chapter_Entry{u("00:00:04.000"), u("7"), u("x")}));
}

// Traced: CHAPTER00 would take position 1, but CHAPTER01 names 1, so it gets 2. The first
// CHAPTER01 keeps 1. The repeated CHAPTER01 takes its position 3. The numberless chapter's
// position 4 is named by CHAPTER4, so it takes the next free number 5.
TEST(ChapterLines, EveryChapterGetsAUidOfItsOwn) {
  bool ogm = false;
  const QVector<Chapter_Entry> entries = Read_Chapter_Lines(
      {u("CHAPTER00=00:00:00.000"), u("CHAPTER01=00:00:01.000"), u("CHAPTER01=00:00:02.000"),
       u("CHAPTER=00:00:03.000"), u("CHAPTER4=00:00:04.000")},
      false, ogm);
  ASSERT_EQ(entries.size(), 5);
  QStringList uids;
  for (const Chapter_Entry& e : entries) uids << e.Uid;
  // The numbers the file names keep their first chapter; the others take
  // their position, or the next number no chapter has.
  EXPECT_EQ(uids, (QStringList{u("2"), u("1"), u("3"), u("5"), u("4")}));
}

// textFile says whether the lines come from a .txt file; ogm is the form Read_Chapter_Lines
// reports after looking at the first non-blank line.
TEST(ChapterLines, FormsOfTheFirstLine) {
  struct Case {
    QStringList lines;
    bool textFile;
    bool ogm;
    int entries;
  };
  const Case cases[] = {
      {{u("chapter1=00:00:00.000")}, false, true, 1},   // any letter case
      {{u("=chapter")}, true, false, 1},                // "=" must stand after the first character
      {{u("CHAPTE=1")}, true, false, 1},                // not "chapter": a time-and-name line
      {{u("CHAPTE=1")}, false, false, 0},               // ... which only a .txt file holds
      {{u(""), u("  "), u("CHAPTER01=1")}, false, true, 1},  // blank lines are left out
      {{}, true, false, 0},
      {{u(" 00:00:00.000 leading blank")}, true, false, 0},  // no start time: left out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.join(u("|")).toStdString());
    // Starts at the opposite of the expected value, so each case, the empty one included, proves
    // the call writes the flag.
    bool ogm = !c.ogm;
    EXPECT_EQ(Read_Chapter_Lines(c.lines, c.textFile, ogm).size(), c.entries);
    EXPECT_EQ(ogm, c.ogm);
  }
}

// With a duration, the last chapter ends at that duration. With an empty one, no end element is
// written at all.
TEST(ChapterXml, TheLastEndTimeIsLeftOutWithoutDuration) {
  const QVector<Chapter_Entry> entries = {{u("00:00:00.000"), u("1"), u("A")}};
  EXPECT_TRUE(Chapters_Xml(entries, u("1"), u("00:00:09")).contains(u("<ChapterTimeEnd>00:00:09</ChapterTimeEnd>")));
  EXPECT_FALSE(Chapters_Xml(entries, u("1"), QString()).contains(u("ChapterTimeEnd")));
}

// Markup inside the start time must not break the document: it still parses, with one atom. In the
// name, characters XML cannot hold are dropped while the blanks around them stay, and &, < and >
// are escaped.
TEST(ChapterXml, CharactersXmlCannotHoldAreLeftOutAndMarkupIsEscaped) {
  const QVector<Chapter_Entry> entries = {
      {u("00:00:00.000</ChapterTimeStart><x>"), u("1"), u("a\x01\x1f b & <c> \xef\xbf\xbe")}};
  const QString xml = Chapters_Xml(entries, u("1"), QString());
  int atoms = 0;
  EXPECT_TRUE(wellFormed(xml.toUtf8(), &atoms)) << xml.toStdString();
  EXPECT_EQ(atoms, 1);
  EXPECT_TRUE(xml.contains(u("<ChapterString>a b &amp; &lt;c&gt; </ChapterString>"))) << xml.toStdString();
}

// When dropping characters leaves the name empty, the default "Chapter 1" is written for this
// first chapter.
TEST(ChapterXml, ANameOfNothingXmlCanHoldGetsTheDefaultName) {
  const QString xml = Chapters_Xml({{u("00:00:00.000"), u("1"), u("\x01\x02")}}, u("1"), QString());
  EXPECT_TRUE(xml.contains(u("<ChapterString>Chapter 1</ChapterString>"))) << xml.toStdString();
}

// 200 draws. ASSERT stops at the first value out of range, so a failure is reported once.
TEST(ChapterXml, EditionUidRange) {
  for (int i = 0; i < 200; ++i) {
    const qulonglong v = Random_Edition_Uid().toULongLong();
    ASSERT_GE(v, 100000000000ULL);
    ASSERT_LE(v, 413999999999ULL);
  }
}

// ---- The conversion on files ---------------------------------------------------

class ChapterConversion : public ::testing::Test {
 protected:
  // Each test gets fresh Videos and Chapter Files folders in its own temporary folder. The
  // trailing slashes matter because file names are appended directly. g_VideosPath points the
  // conversion at the video folder.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    videos = dir.path() + QStringLiteral("/Videos/");
    chapters = dir.path() + QStringLiteral("/Chapter Files/");
    ASSERT_TRUE(QDir().mkpath(videos));
    ASSERT_TRUE(QDir().mkpath(chapters));
    foundation().g_VideosPath = videos;
  }
  // Every conversion is for base name "Movie". out is both read and written by the call, and the
  // return value is the result code the tests compare.
  int convert(QString& out, bool doConvert = true) { return Convert_Chapters_To_XML(u("Movie"), doConvert, out); }

  // The temporary folder and everything in it go away with the fixture, so no case sees another
  // test's files.
  QTemporaryDir dir;
  QString videos;
  QString chapters;
};

// golden names the expected XML in the test data's chapters folder. source and text are the file
// written to the video folder. duration goes into g_VideoDuration. result and atoms are the
// expected code and ChapterAtom count.
struct GoldenCase {
  const char* golden;
  const char* source;
  QByteArray text;
  const char* duration;
  int result;
  int atoms;
  const char* simple;  // the chapters as mkvextract writes them in the simple form
};

// ogm_edges sits in a .txt file yet is read as OGM, so the form comes from the content. Traced
// there: CHAPTER05 has an empty time and is lost with its name "Lost". CHAPTER02 has no name and
// gets "Chapter 2". The third chapter is named "Drei", without the "=x". In text_example and
// text_edges, names keep the blank after the time, and a line with no name gets "Chapter 1".
const GoldenCase kGoldenCases[] = {
    {"ogm_example", "Movie_Chapters.ogm",
     "CHAPTER01=00:00:00.000\r\nCHAPTER01NAME=Opening\r\nCHAPTER02=00:05:00.000\r\nCHAPTER02NAME=Middle\r\n",
     "00:10:00", 144, 2,
     "CHAPTER01=00:00:00.000\nCHAPTER01NAME=Opening\nCHAPTER02=00:05:00.000\nCHAPTER02NAME=Middle\n"},
    {"text_example", "Movie_Chapters.txt", "00:00:00.000 Intro\r\n00:10:00.000 Part two", "", 128, 2,
     "CHAPTER01=00:00:00.000\nCHAPTER01NAME= Intro\nCHAPTER02=00:10:00.000\nCHAPTER02NAME= Part two\n"},
    {"text_edges", "Movie_Chapters.txt", "00:00:00.000\r\n\r\n00:01:00.000 Tom & Jerry <live> \xc3\xa9\n\n\r\n",
     "00:02:00.5", 128, 2,
     "CHAPTER01=00:00:00.000\nCHAPTER01NAME=Chapter 1\nCHAPTER02=00:01:00.000\nCHAPTER02NAME= Tom & Jerry <live> "
     "\xc3\xa9\n"},
    {"ogm_edges", "Movie_Chapters.txt",
     "CHAPTER00=00:00:00.000\nCHAPTER00NAME=Zero\nCHAPTER02=00:01:00.000\nCHAPTER05=\nCHAPTER05NAME=Lost\n"
     "CHAPTER99999999999999999999=00:02:00.000\nCHAPTER03NAME=Drei=x\n",
     "00:02:30", 144, 3,
     "CHAPTER01=00:00:00.000\nCHAPTER01NAME=Zero\nCHAPTER02=00:01:00.000\nCHAPTER02NAME=Chapter 2\n"
     "CHAPTER03=00:02:00.000\nCHAPTER03NAME=Drei\n"},
    // Numbered from CHAPTER00, and a number given twice: every chapter keeps a
    // UID of its own, so mkvmerge drops none of them.
    {"ogm_from_zero", "Movie_Chapters.ogm",
     "CHAPTER00=00:00:00.000\nCHAPTER00NAME=Start\nCHAPTER01=00:00:00.400\nCHAPTER01NAME=Next\n"
     "CHAPTER01=00:00:00.700\nCHAPTER01NAME=Again\n",
     "00:00:01", 144, 3,
     "CHAPTER01=00:00:00.000\nCHAPTER01NAME=Start\nCHAPTER02=00:00:00.400\nCHAPTER02NAME=Next\n"
     "CHAPTER03=00:00:00.700\nCHAPTER03NAME=Again\n"},
};

// mkvmerge and mkvextract must be on the PATH; their absence fails the test rather than skipping
// it. One one-second clip serves every case.
TEST_F(ChapterConversion, GoldenFilesTakenByMkvmerge) {
  const QString mkvmerge = QStandardPaths::findExecutable(QStringLiteral("mkvmerge"));
  const QString mkvextract = QStandardPaths::findExecutable(QStringLiteral("mkvextract"));
  ASSERT_FALSE(mkvmerge.isEmpty());
  ASSERT_FALSE(mkvextract.isEmpty());
  const QString video = dir.path() + QStringLiteral("/clip.mkv");
  test::VideoSpec spec;
  spec.seconds = 1;
  QString error;
  ASSERT_TRUE(Media::video(video, spec, &error)) << error.toStdString();

  for (const GoldenCase& c : kGoldenCases) {
    SCOPED_TRACE(c.golden);
    // Empties the video folder so no earlier case's source or XML file changes what this case
    // finds.
    for (const QString& name : QDir(videos).entryList(QDir::Files)) QFile::remove(videos + name);
    ASSERT_TRUE(writeFile(videos + u(c.source), c.text));
    engine().g_VideoDuration = u(c.duration);
    // Preset to show that the conversion replaces the caller's text with the XML file's path.
    QString out = u("old");
    EXPECT_EQ(convert(out), c.result);
    EXPECT_EQ(out, videos + u("Movie_Chapters.xml"));
    const QByteArray written = readAll(out);
    const QByteArray golden = readAll(QStringLiteral(OSTREVIN_TEST_DATA_DIR "/chapters/") + u(c.golden) + u(".xml"));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(masked(QString::fromUtf8(written)), QString::fromUtf8(golden));
    EXPECT_EQ(readAll(videos + u(c.source)), c.text);  // the source is not changed
    int atoms = 0;
    EXPECT_TRUE(wellFormed(written, &atoms));
    EXPECT_EQ(atoms, c.atoms);

    const QString merged = dir.path() + QStringLiteral("/merged.mkv");
    QProcess merge;
    // The written XML is given to mkvmerge as the clip's chapters. A zero exit code shows mkvmerge
    // took it.
    merge.start(mkvmerge, {u("--ui-language"), u("en_US"), u("-o"), merged, u("--chapter-language"), u("eng"),
                           u("--chapters"), out, video});
    ASSERT_TRUE(merge.waitForFinished(60000));
    EXPECT_EQ(merge.exitCode(), 0) << merge.readAll().toStdString();
    QProcess extract;
    // "-" sends the simple-form chapters to standard output; that form numbers the chapters in
    // order from 01, whatever their UIDs.
    extract.start(mkvextract, {merged, u("chapters"), u("--simple"), u("-")});
    ASSERT_TRUE(extract.waitForFinished(60000));
    // Carriage returns are removed so the output compares with the LF-only expectations.
    EXPECT_EQ(QString::fromUtf8(extract.readAllStandardOutput()).remove(QLatin1Char('\r')), u(c.simple));
  }
}

TEST_F(ChapterConversion, WhatIsFoundAndWhatComesBack) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, QByteArray>> files;
    bool convert;
    int result;
    const char* out;  // "{v}" the video folder; "keep" the caller's text unchanged
    bool xmlWritten;
  };
  const QByteArray ogm = "CHAPTER01=00:00:00.000\nCHAPTER01NAME=A\n";
  const QByteArray text = "00:00:00.000 A\n";
  // What the cases show: a .ogg file is taken before .ogm and .txt, even garbage ones. Without
  // conversion, a .ogg path comes back as found, while for a .txt file out keeps the caller's
  // text. A lone .xml file is returned without being rewritten. Other videos' files and nothing at
  // all both give an empty out. File-name letter case is ignored. A .ogg file with text content,
  // or a .txt file without chapters, empties out.
  const Case cases[] = {
      {"an .ogg file", {{"Movie_Chapters.ogg", ogm}}, true, 144, "{v}Movie_Chapters.xml", true},
      {"an .ogg file wins over .ogm and .txt",
       {{"Movie_Chapters.ogg", ogm}, {"Movie_Chapters.ogm", "garbage"}, {"Movie_Chapters.txt", "garbage"}},
       true, 144, "{v}Movie_Chapters.xml", true},
      {"an .ogg file, no conversion asked", {{"Movie_Chapters.ogg", ogm}}, false, 20, "{v}Movie_Chapters.ogg", false},
      {"a .txt file, no conversion asked", {{"Movie_Chapters.txt", text}}, false, 4, "keep", false},
      {"only the .xml file", {{"Movie_Chapters.xml", "<Chapters/>"}}, true, 40, "{v}Movie_Chapters.xml", false},
      {"nothing at all", {}, true, 162, "", false},
      {"nothing but other videos' files", {{"Other_Chapters.txt", text}}, true, 162, "", false},
      {"a .txt file in another letter case", {{"movie_chapters.TXT", text}}, true, 128, "{v}Movie_Chapters.xml", true},
      {"an .ogg file that is not in OGM form", {{"Movie_Chapters.ogg", text}}, true, 17, "", false},
      {"a .txt file without chapters", {{"Movie_Chapters.txt", "\r\n\r\n"}}, true, 1, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& name : QDir(videos).entryList(QDir::Files)) QFile::remove(videos + name);
    for (const auto& [name, bytes] : c.files) ASSERT_TRUE(writeFile(videos + u(name), bytes));
    // Preset to "keep", so an expected "keep" proves the call left out untouched.
    QString out = u("keep");
    EXPECT_EQ(convert(out, c.convert), c.result);
    EXPECT_EQ(out, u(c.out).replace(u("{v}"), videos));
    const QString xml = videos + u("Movie_Chapters.xml");
    if (c.xmlWritten) {
      EXPECT_TRUE(wellFormed(readAll(xml)));
    } else if (QFile::exists(xml)) {
      EXPECT_EQ(readAll(xml), QByteArray("<Chapters/>"));  // a file that was there stays as it was
    }
  }
}

// The older XML file must already sit in Home_Trash_Folder()/files, unchanged, once the new file
// is written under its name.
TEST_F(ChapterConversion, AnOlderXmlFileGoesToTheTrashBeforeTheNewOneIsWritten) {
  ASSERT_TRUE(writeFile(videos + u("Movie_Chapters.txt"), "00:00:00.000 New\n"));
  ASSERT_TRUE(writeFile(videos + u("Movie_Chapters.xml"), "<Chapters>old</Chapters>"));
  // Cleared so the expected text holds only this conversion's messages.
  foundation().g_FileMessages.Clear();
  QString out;
  EXPECT_EQ(convert(out), 128);
  // The blank after the time stays part of the name, hence " New".
  EXPECT_TRUE(QString::fromUtf8(readAll(out)).contains(u("<ChapterString> New</ChapterString>")));
  EXPECT_EQ(readAll(Home_Trash_Folder() + u("/files/Movie_Chapters.xml")), QByteArray("<Chapters>old</Chapters>"));
  // The file's own messages name the file that went.
  EXPECT_EQ(foundation().g_FileMessages.ToString(),
            u("-- Chapters file moved to the trash, a converted one takes its name - \"") + videos +
                u("Movie_Chapters.xml\"\r\n"));
}

TEST_F(ChapterConversion, AConversionWithNoOlderXmlFileNamesNothingAsTrashed) {
  ASSERT_TRUE(writeFile(videos + u("Movie_Chapters.txt"), "00:00:00.000 New\n"));
  foundation().g_FileMessages.Clear();
  QString out;
  EXPECT_EQ(convert(out), 128);
  EXPECT_TRUE(QFile::exists(videos + u("Movie_Chapters.xml")));
  // No older XML file existed, so none of the file's messages mentions the trash.
  EXPECT_FALSE(foundation().g_FileMessages.ToString().contains(u("trash")));
}

// A source without chapters returns kChaptersFailed, empties out, and leaves the older XML file
// byte for byte.
TEST_F(ChapterConversion, AFileWithoutChaptersLeavesAnOlderXmlFileAlone) {
  ASSERT_TRUE(writeFile(videos + u("Movie_Chapters.txt"), "\n   \n"));
  ASSERT_TRUE(writeFile(videos + u("Movie_Chapters.xml"), "<Chapters>old</Chapters>"));
  QString out = u("keep");
  EXPECT_EQ(convert(out), kChaptersFailed);
  EXPECT_TRUE(out.isEmpty());
  EXPECT_EQ(readAll(videos + u("Movie_Chapters.xml")), QByteArray("<Chapters>old</Chapters>"));
}

TEST_F(ChapterConversion, TheChapterFolderFollowsTheAlternatePathBox) {
  ASSERT_TRUE(writeFile(videos + u("Movie_Chapters.txt"), "00:00:00.000 In the videos\n"));
  ASSERT_TRUE(writeFile(chapters + u("Movie_Chapters.txt"), "00:00:00.000 In the chapters\n"));
  // The checkbox decides whether g_ChaptersPath is used; the three steps below check it with no
  // folder set, with a folder set, and unchecked.
  auto& box = *forms::windows().Startform.chk_ChaptersPath;
  QString out;

  box.setValue(1);  // checked, but no chapters folder set: the video folder
  EXPECT_EQ(convert(out), 128);
  EXPECT_EQ(out, videos + u("Movie_Chapters.xml"));

  // From here the chapters folder's own source is read and the XML is written beside it.
  foundation().g_ChaptersPath = chapters;
  EXPECT_EQ(convert(out), 128);
  EXPECT_EQ(out, chapters + u("Movie_Chapters.xml"));
  EXPECT_TRUE(QString::fromUtf8(readAll(out)).contains(u("In the chapters")));

  box.setValue(0);  // unchecked: the video folder, whatever is set
  // Removes the first call's output, so the third call meets no older XML file in the video
  // folder.
  QFile::remove(videos + u("Movie_Chapters.xml"));
  EXPECT_EQ(convert(out), 128);
  EXPECT_EQ(out, videos + u("Movie_Chapters.xml"));
}

// With g_VideosPath empty, nothing is found, even though the current folder holds a matching file.
// That shows no lookup falls back to relative paths.
TEST_F(ChapterConversion, NoFolderNoLookup) {
  foundation().g_VideosPath.clear();
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(videos));
  ASSERT_TRUE(writeFile(videos + u("Movie_Chapters.txt"), "00:00:00.000 A\n"));
  QString out = u("keep");
  const int result = convert(out);
  // Restored before the checks, so a failed expectation does not leave later tests in the video
  // folder.
  QDir::setCurrent(cwd);
  // The same code as the "nothing at all" case.
  EXPECT_EQ(result, 162);
  EXPECT_TRUE(out.isEmpty());
  EXPECT_FALSE(QFile::exists(videos + u("Movie_Chapters.xml")));
}

// The bytes are not valid UTF-8, so they are read as Windows-1252; the expected name shows the
// characters that decoding gives.
TEST_F(ChapterConversion, AWindows1252SourceIsReadAsWindows1252) {
  ASSERT_TRUE(writeFile(videos + u("Movie_Chapters.txt"), "00:00:00.000 Caf\xe9 \x93" "cr\xe8me\x94 \x96 \x80" "5\r\n"));
  QString out;
  EXPECT_EQ(convert(out), 128);
  EXPECT_TRUE(QString::fromUtf8(readAll(out)).contains(u("<ChapterString> Café “crème” – €5</ChapterString>")));
}

}  // namespace
