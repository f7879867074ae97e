// Companion audio and subtitle files, their options files and VobSub index
// files, with real ffprobe probing real media made here.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

#include "engine/companions.h"
#include "engine/shared_state.h"
#include "engine/video_files.h"
#include "forms/forms.h"
#include "foundation/folder_listing.h"
#include "foundation/languages.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_seams.h"
#include "tests/support/media.h"

using namespace ostrevin;
using ostrevin::test::FakeSeamsScope;
using ostrevin::test::Media;

namespace {

// Builds the field list that Parse_Options_Text fills: up to five given values and a sixth entry
// that is always an empty string.
QStringList six(const char* a = "", const char* b = "", const char* c = "", const char* d = "", const char* e = "") {
  return {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c), QString::fromUtf8(d), QString::fromUtf8(e),
          QString()};
}

// Truncates and succeeds only when every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

// Every test here loads the language table first. Without it, names such as "de", "German" or
// "Japanese" would not become "ger" or "jpn".
class Languages : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Load_Language_Table()); }
};

// ---- The options-file reading table ------------------------------------------

using OptionsText = Languages;

TEST_F(OptionsText, ReadingTable) {
  struct Case {
    const char* text;
    bool read;
    QStringList fields;
  };
  // Traced rules: the key is matched in any letter case but is not trimmed, so "Title " and "
  // title" are no keys. The value is everything after the first "=", untrimmed. Unknown keys such
  // as "stretch" are skipped, and a repeated key keeps its last value. A line other than blank or
  // a "#" comment with no "=" rejects the whole text and clears every field. Empty text is read.
  const Case cases[] = {
      {"language=fre", true, six("", "fre")},
      {"title=Main\r\nlanguage=English\r\ndefault=yes\r\nforced=no\r\ndelay=-200\r\n", true,
       six("Main", "eng", "yes", "no", "-200")},
      {"Title = x", true, six()},                      // the key is "title ", which is no key
      {" title=x", true, six()},                       // nor is " title"
      {"title=a=b", true, six("a=b")},                  // everything after the first "="
      {"title= spaced \r\n", true, six(" spaced ")},    // values are not trimmed
      {"Default=YES", true, six("", "", "YES")},        // the key in any case, the value as written
      {"LANGUAGE=de", true, six("", "ger")},            // two-letter code through the language table
      {"language=French (fre)", true, six("", "fre")},  // the editor's display form
      {"language=", true, six()},                       // an empty language
      {"# note\r\ntitle=x", true, six("x")},
      {"#title=x", true, six()},
      {"  # note\r\ntitle=x", false, six()},  // a "#" after blanks is no comment: no "=", rejected
      {"title=x\r\nforced", false, six()},    // values read before are lost
      {"   \r\n\r\ntitle=x\r\n   ", true, six("x")},
      {"title=a\r\ntitle=b", true, six("b")},
      {"stretch=1\r\ntitle=x", true, six("x")},
      {"title=x\nlanguage=ger\nforced=yes\n", true, six("x", "ger", "", "yes")},      // LF line ends
      {"title=x\rlanguage=ger\rforced=yes\r", true, six("x", "ger", "", "yes")},      // CR line ends
      {"title=x\r\nlanguage=ger\nforced=yes\r\n", true, six("x", "ger", "", "yes")},  // mixed
      {"", true, six()},
  };
  for (const Case& c : cases) {
    QStringList fields;
    EXPECT_EQ(Parse_Options_Text(QString::fromUtf8(c.text), fields), c.read) << c.text;
    EXPECT_EQ(fields, c.fields) << c.text;
  }
}

// A field the text does not name keeps the caller's value. A rejected text clears all six, the
// caller's values included.
TEST_F(OptionsText, FieldsTheFileDoesNotNameKeepTheCallersText) {
  QStringList fields = six("t", "l", "d", "f", "1");
  ASSERT_TRUE(Parse_Options_Text(QStringLiteral("forced=yes"), fields));
  EXPECT_EQ(fields, six("t", "l", "d", "yes", "1"));
  ASSERT_FALSE(Parse_Options_Text(QStringLiteral("oops"), fields));
  EXPECT_EQ(fields, six());
}

class OptionsFile : public Languages {
 protected:
  // Path of a media name inside the fixture's temporary folder. The options file looked up is that
  // path plus ".opt".
  QString media(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
  QTemporaryDir dir;
};

TEST_F(OptionsFile, LookupAndEncodings) {
  QStringList fields;
  // Missing.
  fields = six("x");
  // A missing options file returns false and clears the preset "x".
  EXPECT_FALSE(Read_Options_File(media(QStringLiteral("A.ac3")), fields));
  EXPECT_EQ(fields, six());

  // CR LF and LF files read the same.
  ASSERT_TRUE(writeFile(media(QStringLiteral("B.ac3.opt")), "title=Commentary\r\nlanguage=ger\r\n"));
  ASSERT_TRUE(writeFile(media(QStringLiteral("C.ac3.opt")), "title=Commentary\nlanguage=ger\n"));
  QStringList crlf, lf;
  EXPECT_TRUE(Read_Options_File(media(QStringLiteral("B.ac3")), crlf));
  EXPECT_TRUE(Read_Options_File(media(QStringLiteral("C.ac3")), lf));
  EXPECT_EQ(crlf, six("Commentary", "ger"));
  EXPECT_EQ(lf, crlf);

  // Another letter case is accepted when the exact name is missing...
  ASSERT_TRUE(writeFile(media(QStringLiteral("D.ac3.OPT")), "title=Upper"));
  EXPECT_TRUE(Read_Options_File(media(QStringLiteral("D.ac3")), fields));
  EXPECT_EQ(fields[0], QStringLiteral("Upper"));
  ASSERT_TRUE(writeFile(media(QStringLiteral("d.AC3.opt")), "title=Mixed"));
  EXPECT_TRUE(Read_Options_File(media(QStringLiteral("D.ac3")), fields));
  // With several case variants and no exact name, the one first in byte order wins. Upper-case "D"
  // sorts before lower-case "d".
  EXPECT_EQ(fields[0], QStringLiteral("Upper"));  // the first by name: "D.ac3.OPT" < "d.AC3.opt"
  // ...and the exact name wins when it exists.
  ASSERT_TRUE(writeFile(media(QStringLiteral("D.ac3.opt")), "title=Exact"));
  EXPECT_TRUE(Read_Options_File(media(QStringLiteral("D.ac3")), fields));
  EXPECT_EQ(fields[0], QStringLiteral("Exact"));

  // UTF-8 with a byte-order mark; Windows-1252 when the bytes are not UTF-8.
  ASSERT_TRUE(writeFile(media(QStringLiteral("E.ac3.opt")), "\xEF\xBB\xBFtitle=Fran\xC3\xA7" "ais\r\n"));
  EXPECT_TRUE(Read_Options_File(media(QStringLiteral("E.ac3")), fields));
  EXPECT_EQ(fields[0], QStringLiteral("Français"));
  ASSERT_TRUE(writeFile(media(QStringLiteral("F.ac3.opt")), "title=Fran\xE7" "ais\r\n"));
  EXPECT_TRUE(Read_Options_File(media(QStringLiteral("F.ac3")), fields));
  EXPECT_EQ(fields[0], QStringLiteral("Français"));
  ASSERT_TRUE(writeFile(media(QStringLiteral("F2.ac3.opt")), "title=\x93" "Director\x92s cut\x94 \x96 \x80" "5\r\n"));
  EXPECT_TRUE(Read_Options_File(media(QStringLiteral("F2.ac3")), fields));
  EXPECT_EQ(fields[0], QStringLiteral("“Director’s cut” – €5"));

  // A folder named like an options file is no options file.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("G.ac3.opt")));
  EXPECT_FALSE(Read_Options_File(media(QStringLiteral("G.ac3")), fields));
}

// Skipped as root, where clearing permissions does not stop reading. Otherwise the unreadable file
// is treated like a missing one: false, and "kept" is cleared.
TEST_F(OptionsFile, UnreadableFileCountsAsMissing) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const QString opt = media(QStringLiteral("H.ac3.opt"));
  ASSERT_TRUE(writeFile(opt, "title=x"));
  ASSERT_TRUE(QFile::setPermissions(opt, QFileDevice::Permissions()));
  QStringList fields = six("kept");
  EXPECT_FALSE(Read_Options_File(media(QStringLiteral("H.ac3")), fields));
  EXPECT_EQ(fields, six());
}

// Exact matches win ("Exact.sub" over "EXACT.sub"); otherwise any letter case matches. "[", "*"
// and "?" are taken literally, so "?xact.sub" finds nothing. Folders, relative paths and missing
// folders give an empty string.
TEST(FindFileAnyCase, Table) {
  QTemporaryDir dir;
  const QString d = dir.path() + QLatin1Char('/');
  ASSERT_TRUE(writeFile(d + QStringLiteral("Movie.SUB"), "x"));
  ASSERT_TRUE(writeFile(d + QStringLiteral("Exact.sub"), "x"));
  ASSERT_TRUE(writeFile(d + QStringLiteral("EXACT.sub"), "x"));
  ASSERT_TRUE(writeFile(d + QStringLiteral("[x]*.sub"), "x"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Folder.sub")));
  EXPECT_EQ(Find_File_Any_Case(d + QStringLiteral("Movie.sub")), d + QStringLiteral("Movie.SUB"));
  EXPECT_EQ(Find_File_Any_Case(d + QStringLiteral("Exact.sub")), d + QStringLiteral("Exact.sub"));
  EXPECT_EQ(Find_File_Any_Case(d + QStringLiteral("exact.sub")), d + QStringLiteral("EXACT.sub"));
  EXPECT_EQ(Find_File_Any_Case(d + QStringLiteral("[X]*.SUB")), d + QStringLiteral("[x]*.sub"));  // no wildcards
  EXPECT_EQ(Find_File_Any_Case(d + QStringLiteral("?xact.sub")), QString());
  EXPECT_EQ(Find_File_Any_Case(d + QStringLiteral("folder.sub")), QString());
  EXPECT_EQ(Find_File_Any_Case(d + QStringLiteral("Other.sub")), QString());
  EXPECT_EQ(Find_File_Any_Case(QStringLiteral("Movie.sub")), QString());  // relative
  EXPECT_EQ(Find_File_Any_Case(d + QStringLiteral("nowhere/Movie.sub")), QString());
}

// ---- Discovery with real probes ------------------------------------------------

class Discovery : public Languages {
 protected:
  // Skips unless ffmpeg and ffprobe are available, and points g_FFProbePath at the ffprobe found.
  // The fail picture is hidden first, so the flash test can show that a scan made it visible.
  void SetUp() override {
    Languages::SetUp();
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (!Media::available() || ffprobe.isEmpty()) GTEST_SKIP() << "ffmpeg/ffprobe missing";
    foundation().g_FFProbePath = ffprobe;
    folder = dir.path() + QLatin1Char('/');
    auto& f = forms::windows().Startform;
    f.pic_ProcessFailed->setVisible(false);
    // One audio sample (handler "Stereo", German, the default track) and one
    // SubRip sample; ffprobe reads files by their content, so every companion
    // is a copy of one of them under its own name.
    QString error;
    ASSERT_TRUE(Media::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=duration=0.5"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                               QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=ger"),
                               QStringLiteral("-metadata:s:a:0"), QStringLiteral("handler_name=Stereo"),
                               audioSample()},
                              &error))
        << error.toStdString();
    ASSERT_TRUE(Media::srt(subSample(), {QStringLiteral("Hi")}));
  }
  // The samples live in their own temporary folder, so they never count as companions in the
  // scanned folder.
  QString audioSample() const { return samples.path() + QStringLiteral("/sample.m4a"); }
  QString subSample() const { return samples.path() + QStringLiteral("/sample.srt"); }
  void add(const QString& name, const QString& sample) { ASSERT_TRUE(QFile::copy(sample, folder + name)) << name.toStdString(); }
  void addText(const QString& name, const QByteArray& text) { ASSERT_TRUE(writeFile(folder + name, text)); }

  // The list starts with one blank record, as the scan expects. The flag starts true, so the cases
  // that expect false show that the scan writes it.
  QVector<Track_Options_Record> audio(bool* defaultAudio = nullptr) {
    QVector<Track_Options_Record> list(1);
    bool flag = true;
    EXPECT_TRUE(Get_Audio_Files(folder, QStringLiteral("Movie"), list, flag));
    if (defaultAudio) *defaultAudio = flag;
    return list;
  }
  // Both lists start with one blank record. The second receives the index files that have no data
  // file.
  QVector<Track_Options_Record> subs(QVector<Track_Options_Record>* missing = nullptr) {
    QVector<Track_Options_Record> list(1);
    QVector<Track_Options_Record> gone(1);
    EXPECT_TRUE(Get_Subtitle_Files(folder, QStringLiteral("Movie"), list, gone));
    if (missing) *missing = gone;
    return list;
  }
  static QStringList names(const QVector<Track_Options_Record>& list) {
    QStringList out;
    for (const auto& r : list) out << r.File_Name;
    return out;
  }

  QTemporaryDir dir;
  QTemporaryDir samples;
  QString folder;
  // Records calls such as message boxes, so tests can count them instead of showing real dialogs.
  FakeSeamsScope seams;
};

// Case-blind matching of the base name anywhere in the name: "Other Movie.mp3" and
// "movie-commentary.mp3" count, "Unrelated.mp3" does not. Names without an audio or subtitle
// extension ("Movie.flac.txt", "Movie.ac3.opt") and the folder "Movie.mp3" are left out.
TEST_F(Discovery, CompanionScanTable) {
  for (const char* name : {"Movie.eng.ac3", "MOVIE.AC3", "Other Movie.mp3", "movie-commentary.mp3", "Unrelated.mp3",
                           "Movie.wav", "Movie.flac.txt"})
    add(QString::fromUtf8(name), audioSample());
  addText(QStringLiteral("Movie.ac3.opt"), "title=x");
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Movie.mp3")));  // a folder is no companion
  add(QStringLiteral("Movie.srt"), subSample());
  add(QStringLiteral("Movie.Forced.ASS"), subSample());
  add(QStringLiteral("Trailer.srt"), subSample());

  const auto a = audio();
  // Sorted by name without regard to case ("-" sorts before ".").
  EXPECT_EQ(names(a), (QStringList{QStringLiteral("movie-commentary.mp3"), QStringLiteral("MOVIE.AC3"),
                                   QStringLiteral("Movie.eng.ac3"), QStringLiteral("Movie.wav"),
                                   QStringLiteral("Other Movie.mp3")}));
  // Options are off, so every record carries the probed sample values, File_Index equals its place
  // in the list, and Opt_Status is 0.
  for (int i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i].File_Name.toStdString());
    EXPECT_TRUE(a[i].Found);
    EXPECT_EQ(a[i].File_Index, i);
    EXPECT_EQ(a[i].Track_Id, 0);
    EXPECT_EQ(a[i].Folder, folder);
    EXPECT_EQ(a[i].Opt_Status, 0);
    EXPECT_FALSE(a[i].Opt_File_Read);
    EXPECT_EQ(a[i].Title, QStringLiteral("Stereo"));
    EXPECT_EQ(a[i].Language, QStringLiteral("ger"));
    EXPECT_EQ(a[i].Default, QStringLiteral("Yes"));
    EXPECT_EQ(a[i].Forced, QStringLiteral("No"));
    EXPECT_EQ(a[i].Delay, QString());
  }

  const auto s = subs();
  EXPECT_EQ(names(s), (QStringList{QStringLiteral("Movie.Forced.ASS"), QStringLiteral("Movie.srt")}));
  EXPECT_EQ(s[1].File_Index, 1);
  EXPECT_EQ(s[1].Language, QString());  // SubRip carries no language
  EXPECT_EQ(s[1].Forced, QStringLiteral("No"));
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);
}

// One folder holding the companions of several videos whose names stand
// inside one another: each video takes only its own, both when the folder is
// listed afresh and when a walk keeps its listing.
TEST_F(Discovery, EachVideoTakesOnlyItsOwnCompanions) {
  for (const char* name : {"Ep 1.commentary.ac3", "Ep 10.commentary.ac3", "B.commentary.ac3", "A.commentary.ac3",
                           "Movie - commentary.ac3", "Movie_director.ac3", "Commentary - Movie.ac3", "Movies.ac3",
                           "Dr. No.eng.ac3", "Dr. Nova.ac3", "Film [1080p].eng.ac3", "Film [1080p]2.ac3"})
    add(QString::fromUtf8(name), audioSample());
  for (const char* name : {"Ep 1.eng.srt", "Ep 10.eng.srt", "Movie.eng.srt", "Dr. No.srt", "Film [1080p].srt"})
    add(QString::fromUtf8(name), subSample());
  // Each of these gets a data file, so both index files are complete VobSub pairs.
  for (const char* name : {"Ep 1", "Ep 10"}) {
    addText(QString::fromUtf8(name) + QStringLiteral(".idx"), "id: en, index: 0\n");
    addText(QString::fromUtf8(name) + QStringLiteral(".sub"), "");
  }

  struct Case {
    const char* base;
    QStringList audio;
    QStringList subtitles;  // ordinary ones first, then the index files
  };
  const auto L = [](std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names) out << QString::fromUtf8(n);
    return out;
  };
  // Traced: "Ep 1" does not take the "Ep 10" files. "Movie" takes "Commentary - Movie.ac3" but not
  // "Movies.ac3". "Dr. No" does not take "Dr. Nova.ac3". Brackets in "Film [1080p]" match
  // literally, not "Film [1080p]2.ac3". "A" and "B" find no subtitles.
  const Case cases[] = {
      {"Ep 1", L({"Ep 1.commentary.ac3"}), L({"Ep 1.eng.srt", "Ep 1.idx"})},
      {"Ep 10", L({"Ep 10.commentary.ac3"}), L({"Ep 10.eng.srt", "Ep 10.idx"})},
      {"A", L({"A.commentary.ac3"}), L({})},
      {"B", L({"B.commentary.ac3"}), L({})},
      {"Movie", L({"Commentary - Movie.ac3", "Movie - commentary.ac3", "Movie_director.ac3"}), L({"Movie.eng.srt"})},
      {"Dr. No", L({"Dr. No.eng.ac3"}), L({"Dr. No.srt"})},
      {"Film [1080p]", L({"Film [1080p].eng.ac3"}), L({"Film [1080p].srt"})},
  };
  // The first pass lists the folder for each case. The second keeps one Folder_Listing_Reuse alive
  // for all seven cases, and the folder must then be read once.
  for (const bool kept : {false, true}) {
    std::unique_ptr<Folder_Listing_Reuse> reuse;
    if (kept) reuse = std::make_unique<Folder_Listing_Reuse>();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.base) + (kept ? " (kept listing)" : " (fresh listing)"));
      QVector<Track_Options_Record> a(1);
      bool flag = false;
      Get_Audio_Files(folder, QString::fromUtf8(c.base), a, flag);
      QVector<Track_Options_Record> s(1);
      QVector<Track_Options_Record> missing(1);
      Get_Subtitle_Files(folder, QString::fromUtf8(c.base), s, missing);
      QStringList audioNames = names(a);
      QStringList subtitleNames = names(s);
      audioNames.removeAll(QString());  // the blank first record when none was found
      subtitleNames.removeAll(QString());
      EXPECT_EQ(audioNames, c.audio);
      EXPECT_EQ(subtitleNames, c.subtitles);
      EXPECT_FALSE(missing[0].Found);
    }
    if (kept) {
      EXPECT_EQ(Folder_Listing_Reuse::Folder_Reads(), 1) << "the kept listing was not used";
    }
  }
}

// Videos whose base names stand inside one another ("Toy Story" and
// "Toy Story 2"): a companion whose name holds both belongs to the longer
// alone, for audio, subtitles and VobSub index files, whether the folder is
// listed afresh or a walk keeps its listing, and outside a walk too (the
// videos of the video folder).
TEST_F(Discovery, ASequelsCompanionsBelongToTheSequelAlone) {
  // Pairs where one base name starts the other. No walk video list applies yet when the files are
  // made; the checks below supply it.
  const QStringList bases = {QStringLiteral("Toy Story"), QStringLiteral("Toy Story 2"), QStringLiteral("Rocky"),
                             QStringLiteral("Rocky II"), QStringLiteral("Movie"), QStringLiteral("Movie 2"),
                             QStringLiteral("Show.S01E01"), QStringLiteral("Show.S01E01.Extended")};
  QStringList videoNames;
  for (const QString& b : bases) {
    videoNames << b + QStringLiteral(".mkv");
    add(b + QStringLiteral(".eng.ac3"), audioSample());
    add(b + QStringLiteral(".eng.srt"), subSample());
    addText(b + QStringLiteral(".idx"), "id: en, index: 0\n");
    addText(b + QStringLiteral(".sub"), "");
  }
  add(QStringLiteral("Other Movie.ac3"), audioSample());  // "Other Movie" is no video: a companion of "Movie"

  const auto check = [&](const char* how) {
    for (const QString& b : bases) {
      SCOPED_TRACE(std::string(how) + ": " + b.toStdString());
      QVector<Track_Options_Record> a(1);
      bool flag = false;
      Get_Audio_Files(folder, b, a, flag);
      QVector<Track_Options_Record> s(1);
      QVector<Track_Options_Record> missing(1);
      Get_Subtitle_Files(folder, b, s, missing);
      QStringList expectedAudio = {b + QStringLiteral(".eng.ac3")};
      // "Other Movie" is no video, so its file joins "Movie"'s list, sorted after "Movie.eng.ac3".
      if (b == QLatin1String("Movie")) expectedAudio << QStringLiteral("Other Movie.ac3");
      EXPECT_EQ(names(a), expectedAudio);
      EXPECT_EQ(names(s), (QStringList{b + QStringLiteral(".eng.srt"), b + QStringLiteral(".idx")}));
      EXPECT_FALSE(missing[0].Found);
    }
  };
  {
    // The published list of the walk's videos is what lets "Toy Story" leave "Toy Story 2"'s files
    // to it.
    const Walk_Videos_Published walk(videoNames);
    check("fresh listings in a walk");
    // Made after the first pass, so Folder_Reads counts only the second pass.
    const Folder_Listing_Reuse reuse;
    check("kept listings in a walk");
    EXPECT_EQ(Folder_Listing_Reuse::Folder_Reads(), 1) << "the kept listing was not used";
  }
  // Outside a walk the video folder's own videos count.
  const QString videoFolder = samples.path() + QStringLiteral("/videos/");
  ASSERT_TRUE(QDir().mkpath(videoFolder));
  for (const QString& name : videoNames) ASSERT_TRUE(writeFile(videoFolder + name, ""));
  foundation().g_VideosPath = videoFolder;
  check("outside a walk");
  // Cleared so later tests do not inherit this video folder.
  foundation().g_VideosPath.clear();
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);
}

// A non-matching file, and then a folder that does not exist: both leave only the blank first
// record, unfound.
TEST_F(Discovery, NothingFoundKeepsTheBlankFirstRecord) {
  add(QStringLiteral("Trailer.ac3"), audioSample());
  const auto a = audio();
  ASSERT_EQ(a.size(), 1);
  EXPECT_FALSE(a[0].Found);
  folder = dir.path() + QStringLiteral("/missing/");
  QVector<Track_Options_Record> missing;
  const auto s = subs(&missing);
  ASSERT_EQ(s.size(), 1);
  EXPECT_FALSE(s[0].Found);
  ASSERT_EQ(missing.size(), 1);
  EXPECT_FALSE(missing[0].Found);
}

// Not audio, so ffprobe fails. The file is still listed, with empty probe fields, and exactly one
// message box is shown.
TEST_F(Discovery, FailedProbeStillAddsTheFileWithoutProbeValues) {
  addText(QStringLiteral("Movie.mka"), "not audio");
  const auto a = audio();
  ASSERT_EQ(a.size(), 1);
  EXPECT_TRUE(a[0].Found);
  EXPECT_EQ(a[0].Title, QString());
  EXPECT_EQ(a[0].Language, QString());
  EXPECT_EQ(a[0].Default, QString());
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 1);
}

// useOpts and useSticky set the options and sticky checkboxes. status, read, fields and
// defaultAudio are what the audio record and flag must hold afterwards.
struct OptionsCase {
  const char* name;
  const char* optFile;   // name of the options file, "" for none
  const char* optText;
  int useOpts;
  int useSticky;
  int stickyFlags;       // 1: all five sticky flags on
  const char* stickyTitle;
  // Expected.
  int status;
  bool read;
  QStringList fields;  // title, language, default, forced, delay
  bool defaultAudio;
};

TEST_F(Discovery, AudioOptionsAndStickyValues) {
  add(QStringLiteral("Movie.ac3"), audioSample());
  const QStringList probe = {QStringLiteral("Stereo"), QStringLiteral("ger"), QStringLiteral("Yes"), QStringLiteral("No"),
                             QString()};
  auto f5 = [](const char* a, const char* b, const char* c, const char* d, const char* e) {
    return QStringList{QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c), QString::fromUtf8(d),
                       QString::fromUtf8(e)};
  };
  // Traced: options off gives status 0 and probe values. A read file gives status 1, and fields it
  // does not name are empty rather than probed. With sticky off, a missing or rejected file gives
  // 2 and probe values. With sticky on it gives 3, each flagged sticky value replaces its probe
  // value, an empty sticky title keeps "Stereo", and "French (fre)" becomes "fre". The flag is
  // true only when the read file sets default to yes.
  const OptionsCase cases[] = {
      {"options off: the probe's values, whatever sticky says", "Movie.ac3.opt", "title=From file", 0, 1, 1, "Sticky",
       0, false, probe, false},
      {"only a language", "Movie.ac3.opt", "language=fre", 1, 1, 1, "Sticky", 1, true, f5("", "fre", "", "", ""), false},
      {"everything", "Movie.ac3.opt", "title=Dir\\Cut | 2\r\nlanguage=Japanese\r\ndefault=YES\r\nforced=no\r\ndelay=-120",
       1, 0, 0, "", 1, true, f5("Dir\\Cut | 2", "jpn", "YES", "no", "-120"), true},
      {"title a=b", "Movie.ac3.opt", "title=a=b\n", 1, 0, 0, "", 1, true, f5("a=b", "", "", "", ""), false},
      {"other letter case", "MOVIE.AC3.OPT", "default=yes", 1, 0, 0, "", 1, true, f5("", "", "yes", "", ""), true},
      {"rejected, sticky off", "Movie.ac3.opt", "  # note", 1, 0, 1, "Sticky", 2, false, probe, false},
      {"rejected, sticky on", "Movie.ac3.opt", "forced", 1, 1, 1, "Sticky", 3, false,
       f5("Sticky", "fre", "no", "yes", "250"), false},
      {"missing, sticky title empty", "", "", 1, 1, 1, "", 3, false, f5("Stereo", "fre", "no", "yes", "250"), false},
      {"missing, sticky flags off", "", "", 1, 1, 0, "Sticky", 3, false, probe, false},
      {"missing, sticky off", "", "", 1, 0, 1, "Sticky", 2, false, probe, false},
  };
  auto& form = forms::windows().Startform;
  for (const OptionsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes both letter cases, so an earlier case's "MOVIE.AC3.OPT" cannot be read here.
    for (const QString& n : QDir(folder).entryList({QStringLiteral("*.opt"), QStringLiteral("*.OPT")}, QDir::Files))
      QFile::remove(folder + n);
    if (*c.optFile) addText(QString::fromUtf8(c.optFile), c.optText);
    form.chk_UseAudioOpts->setValue(c.useOpts);
    form.chk_ApplyDefaultAudioOpts->setValue(c.useSticky);
    OptEdit_Settings_Record& sticky = foundation().g_AudioOptEditSettings;
    // Reset before each case, so no sticky value carries over.
    sticky = OptEdit_Settings_Record{};
    sticky.Sticky_Title = sticky.Sticky_Language = sticky.Sticky_Default = sticky.Sticky_Forced = sticky.Sticky_Delay =
        c.stickyFlags;
    sticky.Title_Value = QString::fromUtf8(c.stickyTitle);
    sticky.Language_Value = QStringLiteral("French (fre)");
    sticky.Default_Value = QStringLiteral("no");
    sticky.Forced_Value = QStringLiteral("yes");
    sticky.Delay_Value = QStringLiteral("250");
    // The subtitle settings are not the audio ones.
    foundation().g_SubsOptEditSettings.Sticky_Title = 1;
    foundation().g_SubsOptEditSettings.Title_Value = QStringLiteral("Subtitle sticky");

    bool defaultAudio = false;
    const auto a = audio(&defaultAudio);
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a[0].Opt_Status, c.status);
    EXPECT_EQ(a[0].Opt_File_Read, c.read);
    EXPECT_EQ((QStringList{a[0].Title, a[0].Language, a[0].Default, a[0].Forced, a[0].Delay}), c.fields);
    EXPECT_EQ(defaultAudio, c.defaultAudio);
  }
}

// The audio boxes and audio sticky title have no effect on subtitles. Once the subtitle boxes are
// on, the subtitle sticky title applies (status 3) until an options file exists (status 1). The
// read file's missing title then stays empty.
TEST_F(Discovery, SubtitleOptionsUseTheSubtitleBoxesAndSettings) {
  add(QStringLiteral("Movie.srt"), subSample());
  auto& form = forms::windows().Startform;
  form.chk_UseAudioOpts->setValue(1);
  form.chk_ApplyDefaultAudioOpts->setValue(1);
  foundation().g_AudioOptEditSettings.Sticky_Title = 1;
  foundation().g_AudioOptEditSettings.Title_Value = QStringLiteral("Audio sticky");
  // Audio boxes on, subtitle boxes off: the probe's values only.
  auto s = subs();
  ASSERT_EQ(s.size(), 1);
  EXPECT_EQ(s[0].Opt_Status, 0);
  EXPECT_EQ(s[0].Title, QString());

  form.chk_UseSubOpts->setValue(1);
  form.chk_ApplyDefaultSubOpts->setValue(1);
  foundation().g_SubsOptEditSettings.Sticky_Title = 1;
  foundation().g_SubsOptEditSettings.Title_Value = QStringLiteral("Subtitle sticky");
  s = subs();
  EXPECT_EQ(s[0].Opt_Status, 3);
  EXPECT_EQ(s[0].Title, QStringLiteral("Subtitle sticky"));

  addText(QStringLiteral("Movie.srt.opt"), "language=German\ndefault=yes\n");
  s = subs();
  EXPECT_EQ(s[0].Opt_Status, 1);
  EXPECT_EQ(s[0].Language, QStringLiteral("ger"));
  EXPECT_EQ(s[0].Default, QStringLiteral("yes"));
  EXPECT_EQ(s[0].Title, QString());
}

// ---- VobSub ------------------------------------------------------------------------

TEST_F(Discovery, VobSubWithItsDataFileComesAfterTheOrdinarySubtitles) {
  // The complete VobSub pair comes after both ordinary subtitles, with File_Index 2. It takes its
  // language from the "id:" line and its forced value from "forced subs", and it is never probed.
  addText(QStringLiteral("Movie.idx"), "# VobSub index file, v7\r\nforced subs: OFF\r\nid: en, index: 0\r\n");
  addText(QStringLiteral("Movie.sub"), "");
  add(QStringLiteral("Movie.srt"), subSample());
  add(QStringLiteral("Movie.zz.srt"), subSample());
  QVector<Track_Options_Record> missing;
  const auto s = subs(&missing);
  ASSERT_EQ(names(s), (QStringList{QStringLiteral("Movie.srt"), QStringLiteral("Movie.zz.srt"), QStringLiteral("Movie.idx")}));
  const Track_Options_Record& v = s[2];
  EXPECT_TRUE(v.Found && v.Is_VobSub && v.Sub_Present);
  EXPECT_EQ(v.Language, QStringLiteral("en"));  // as the index file spells it
  EXPECT_EQ(v.Forced, QStringLiteral("no"));
  EXPECT_EQ(v.File_Index, 2);
  EXPECT_EQ(v.Folder, folder);
  EXPECT_EQ(v.Opt_Status, 0);
  ASSERT_EQ(missing.size(), 1);
  EXPECT_FALSE(missing[0].Found);
  // The data file is present, so no fail flash is raised.
  EXPECT_FALSE(foundation().g_FailIndicatorShown);
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);  // an index file is not probed
}

// A data file named "Movie.SUB" completes the pair, and "forced subs: ON" gives "yes".
TEST_F(Discovery, DataFileInAnotherLetterCaseCounts) {
  addText(QStringLiteral("Movie.idx"), "forced subs: ON\nid: de, index: 0\n");
  addText(QStringLiteral("Movie.SUB"), "");
  QVector<Track_Options_Record> missing;
  const auto s = subs(&missing);
  ASSERT_EQ(s.size(), 1);
  EXPECT_TRUE(s[0].Sub_Present);
  EXPECT_EQ(s[0].Forced, QStringLiteral("yes"));
  EXPECT_EQ(s[0].Language, QStringLiteral("de"));
  EXPECT_FALSE(missing[0].Found);
}

// The indicator is already set from a previous video, yet the flash still happens, only once for
// both files. The incomplete index files go to the missing list in name order, with File_Index 0
// and no language. The subtitle list keeps only its blank record.
TEST_F(Discovery, IndexFilesWithoutDataFilesAreListedApartAndFlashOnce) {
  addText(QStringLiteral("Movie.idx"), "id: en, index: 0\n");
  addText(QStringLiteral("Movie.forced.idx"), "id: en, index: 0\n");
  foundation().g_FailIndicatorShown = true;  // left over from the video before
  QSignalSpy waits(forms::windows().Startform.Timer1, &forms::Timer::timer);
  QVector<Track_Options_Record> missing;
  const auto s = subs(&missing);
  EXPECT_FALSE(s[0].Found);
  ASSERT_EQ(names(missing), (QStringList{QStringLiteral("Movie.forced.idx"), QStringLiteral("Movie.idx")}));
  for (const auto& m : missing) {
    EXPECT_TRUE(m.Found && m.Is_VobSub);
    EXPECT_FALSE(m.Sub_Present);
    EXPECT_EQ(m.File_Index, 0);
    EXPECT_EQ(m.Language, QString());
  }
  // One flash: six steps of the wait timer.
  EXPECT_EQ(waits.count(), 6);
  EXPECT_TRUE(foundation().g_FailIndicatorShown);
  EXPECT_TRUE(forms::windows().Startform.pic_ProcessFailed->visible());
}

// Only a lower-case ".idx" is taken as VobSub. "MOVIE.IDX" is listed as an ordinary subtitle.
TEST_F(Discovery, UpperCaseIndexFileIsAnOrdinarySubtitle) {
  addText(QStringLiteral("MOVIE.IDX"), "id: en, index: 0\n");
  QVector<Track_Options_Record> missing;
  const auto s = subs(&missing);
  ASSERT_EQ(s.size(), 1);
  EXPECT_EQ(s[0].File_Name, QStringLiteral("MOVIE.IDX"));
  EXPECT_FALSE(s[0].Is_VobSub);
  EXPECT_FALSE(missing[0].Found);
}

// With two "id:" lines the last, "fr", wins. With subtitle options on, the options file's language
// replaces it as "jpn", while its title and forced values are not taken: the title stays empty and
// forced stays "yes" from the index file.
TEST_F(Discovery, IndexOptionsFileGivesTheLanguage) {
  addText(QStringLiteral("Movie.idx"), "id: en, index: 0\nforced subs: on\nid: fr, index: 1\n");
  addText(QStringLiteral("Movie.sub"), "");
  addText(QStringLiteral("Movie.idx.opt"), "language=Japanese\ntitle=ignored\nforced=no\n");
  // Options files off: the last stream line wins.
  auto s = subs();
  EXPECT_EQ(s[0].Language, QStringLiteral("fr"));
  EXPECT_EQ(s[0].Forced, QStringLiteral("yes"));
  forms::windows().Startform.chk_UseSubOpts->setValue(1);
  s = subs();
  EXPECT_EQ(s[0].Language, QStringLiteral("jpn"));
  EXPECT_EQ(s[0].Title, QString());
  EXPECT_EQ(s[0].Forced, QStringLiteral("yes"));
}

// Which names the companion rule gives to a video among the videos of its
// folder: its audio, subtitle and VobSub files, their options files, the
// data file of an index file and its chapter files, letter case aside; not
// what a longer video's base name covers, nor a name of no companion kind.
TEST(CompanionNames, Table) {
  // The base names of the folder's videos, an empty one among them; the case with an empty base
  // below shows it takes no files.
  const Video_Base_Names videos(
      {QStringLiteral("Race"), QStringLiteral("Race_Trackside Cam"), QStringLiteral("Toy Story"),
       QStringLiteral("Toy Story 2"), QString()});
  struct Case {
    const char* base;
    QStringList companions;
    QStringList others;
  };
  const auto L = [](std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names) out << QString::fromUtf8(n);
    return out;
  };
  // Traced: "Race_Track1.*" names no video, so it belongs to "Race", while every "Race_Trackside
  // Cam" file goes to that longer name alone. Extensions of no companion kind (.mp4, plain .txt,
  // .nfo, .bak, a bare .opt) and chapter files of other extensions count for no video. "Races.ac3"
  // and "Race_Trackside Camera.ac3" match no base name.
  const Case cases[] = {
      {"Race_Trackside Cam",
       L({"Race_Trackside Cam.eng.srt", "Race_Trackside Cam.ac3", "race_trackside cam.AC3",
          "Commentary - Race_Trackside Cam.mp3", "Race_Trackside Cam.eng.srt.opt", "Race_Trackside Cam.ac3.OPT",
          "Race_Trackside Cam.idx", "Race_Trackside Cam.idx.opt", "Race_Trackside Cam.sub", "Race_Trackside Cam.SUB",
          "Race_Trackside Cam_Chapters.xml", "race_trackside cam_CHAPTERS.XML", "Race_Trackside Cam_Chapters.txt",
          "Race_Trackside Cam_Chapters.TXT", "Race_Trackside Cam_Chapters.ogm", "Race_Trackside Cam_Chapters.ogg"}),
       L({"Race_Trackside Cam.mp4", "Race_Trackside Cam.txt", "Race_Trackside Cam.opt", "Race_Trackside Cam.nfo",
          "Race_Trackside Cam_Chapters.doc", "Race_Trackside Cam.ac3.bak", "Race_Trackside Camera.ac3",
          "Race_Track1.ac3", "Race_Track1.ac3.opt", "Race.eng.srt", "Race_Chapters.xml"})},
      {"Race", L({"Race_Track1.ac3", "Race_Track1.ac3.opt", "Race.eng.srt", "Race.sub", "Race_Chapters.xml",
                  "Race_Chapters.txt"}),
       L({"Race_Trackside Cam.eng.srt", "Race_Trackside Cam.ac3", "Race_Trackside Cam.eng.srt.opt",
          "Race_Trackside Cam.idx", "Race_Trackside Cam.sub", "Race_Trackside Cam_Chapters.xml",
          "Race_Trackside Cam_Chapters.txt", "Race_Track1.nfo", "Races.ac3"})},
      {"Toy Story", L({"Toy Story.eng.srt", "Toy Story_Chapters.xml"}),
       L({"Toy Story 2.eng.srt", "Toy Story 2.eng.srt.opt", "Toy Story 2_Chapters.xml"})},
      {"", L({}), L({".ac3", ".eng.srt", "_Chapters.txt", "_Chapters.xml", "Race.ac3"})},
  };
  for (const Case& c : cases) {
    const QString base = QString::fromUtf8(c.base);
    for (const QString& name : c.companions)
      EXPECT_TRUE(Is_Companion_Name_Of(name, base, videos)) << c.base << ": " << name.toStdString();
    for (const QString& name : c.others)
      EXPECT_FALSE(Is_Companion_Name_Of(name, base, videos)) << c.base << ": " << name.toStdString();
  }
}

// Traced: "forced subs" matches in any letter case, and ON or OFF in any case give "yes" or "no".
// Any other value leaves the preset "kept". The "id" and "index" keys must be lower case; the
// language is lower-cased and trimmed, and the last id line wins. A non-empty options language
// replaces it, and a line starting with "#" is still read.
TEST(VobSubIdxText, Table) {
  struct Case {
    const char* text;
    const char* optionsLanguage;
    const char* language;
    const char* forced;
  };
  const Case cases[] = {
      {"forced subs: OFF\r\nid: en, index: 0\r\n", "", "en", "no"},
      {"Forced Subs: On", "", "", "yes"},
      {"forced subs: maybe", "", "", "kept"},
      {"id: EN , index: 0", "", "en", "kept"},
      {"id: en, index: 0\nid: ja, index: 1", "", "ja", "kept"},
      {"id: en, index: 0", "ger", "ger", "kept"},
      {"ID: en, Index: 0", "", "", "kept"},  // the stream-line keys in exact case
      {"# id: fr, index: 0", "", "fr", "kept"},
      {"", "", "", "kept"},
  };
  for (const Case& c : cases) {
    Track_Options_Record r;
    r.Forced = QStringLiteral("kept");
    Parse_VobSub_Idx_Text(QString::fromUtf8(c.text), QString::fromUtf8(c.optionsLanguage), r);
    EXPECT_EQ(r.Language, QString::fromUtf8(c.language)) << c.text;
    EXPECT_EQ(r.Forced, QString::fromUtf8(c.forced)) << c.text;
  }
}

}  // namespace
