// The video-file test, the attachments of a video and the chapter-file lookup.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/shared_state.h"
#include "engine/video_files.h"
#include "foundation/shared_state.h"

using namespace ostrevin;

namespace {

bool touch(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

TEST(IsVideoFile, Table) {
  struct Case {
    const char* path;
    bool video;
    const char* base;
  };
  const Case cases[] = {
      {"/v/Movie.MKV", true, "Movie"},
      {"/v/Movie.mp4", true, "Movie"},
      {"/v/Movie.part1.mkv", true, "Movie.part1"},
      {"/v/My Film [1080p].m2ts", true, "My Film [1080p]"},
      {"/v/clip.WebMv", true, "clip"},
      {"/v/Movie", false, ""},
      {"/v/Movie.", false, ""},
      {"/v/Movie.txt", false, "txt"},
      {"/v/Movie.SRT", false, "SRT"},
      // The test is a text search over the whole mask: pieces of it pass.
      {"/v/Clip.m", true, "Clip"},
      {"/v/Clip.4", true, "Clip"},
      {"/v/Clip.web", true, "Clip"},
      {"/v/Clip.v;*", true, "Clip"},
      {"/v/a.b/Movie", false, ""},  // a dot in a folder is no extension
      {"Movie.avi", true, "Movie"},
  };
  for (const Case& c : cases) {
    QString base = QStringLiteral("old");
    EXPECT_EQ(Is_Video_File(QString::fromUtf8(c.path), base), c.video) << c.path;
    EXPECT_EQ(base, QString::fromUtf8(c.base)) << c.path;
  }
}

// The mask test answers as the search in the mask's text by Qt's own
// comparison, for texts of ASCII characters and for texts whose characters
// fold or lower-case into ASCII ones (the Kelvin sign to "k", the long s to "s").
TEST(VideoMask, TextsStandInItAsQtsOwnComparisonFindsThem) {
  const QString mask = QString::fromLatin1(kVideoMask);
  const char* const texts[] = {
      "",      "mkv",       "MKV",         "mKv",           "m",        "4",          "web",      "v;*",
      "*.mkv", "mkv;*.mk3d", "txt",        "SRT",           "mkvx",     "webmv;",     " mkv",     "mp4 ",
      "M2TS",  "Vc1",        "evob;*.vob", "\xE2\x84\xAA", "m\xE2\x84\xAAv", "\xC5\xBFrt", "m\xC5\xBF", "\xC3\xA9",
      "\xC4\xB0", "mp\xF0\x9D\x9F\x92", "\x01",
  };
  for (const char* text : texts) {
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
      const QString t = QString::fromUtf8(text);
      EXPECT_EQ(In_Video_Mask(t, cs), mask.contains(t, cs)) << text << (cs == Qt::CaseSensitive ? " exact" : " any case");
      EXPECT_EQ(In_Video_Mask(t.toLower(), cs), mask.contains(t.toLower(), cs)) << text << " lower-cased";
    }
  }
  // Some of them do stand in it, so the table compares both answers.
  EXPECT_TRUE(In_Video_Mask(QString::fromUtf8("M\xE2\x84\xAAV"), Qt::CaseInsensitive));  // Kelvin sign
  EXPECT_FALSE(In_Video_Mask(QStringLiteral("MKV"), Qt::CaseSensitive));
  EXPECT_TRUE(In_Video_Mask(QStringLiteral("MKV"), Qt::CaseInsensitive));
}

TEST(VideoMask, HoldsFortyTwoPatternsOfWhichThirtyFiveDiffer) {
  const QStringList patterns = QString::fromLatin1(kVideoMask).split(QLatin1Char(';'));
  EXPECT_EQ(patterns.size(), 42);
  EXPECT_EQ(QSet<QString>(patterns.begin(), patterns.end()).size(), 35);
}

TEST(AttachmentMime, Table) {
  struct Case {
    const char* extension;
    const char* mime;
  };
  const Case cases[] = {
      {"ttf", "font/ttf"},    {"otf", "font/otf"},     {"ttc", "binary"},       {"gif", "image/gif"},
      {"psd", "image/psd"},   {"eps", "image/eps"},    {"tif", "image/tif"},    {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"}, {"png", "image/png"},    {"tiff", ""},            {"TTF", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Attachment_Mime_Type(QString::fromUtf8(c.extension)), QString::fromUtf8(c.mime)) << c.extension;
  // Every pattern of the attachment mask has a type.
  for (const QString& p : QString::fromLatin1(kAttachmentMask).split(QLatin1Char(';')))
    EXPECT_FALSE(Attachment_Mime_Type(p.mid(2)).isEmpty()) << p.toStdString();
}

class Attachments : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString folder() const { return dir.path() + QLatin1Char('/'); }
};

TEST_F(Attachments, FontsAndPicturesOfTheFolder) {
  for (const char* name : {"Font.TTF", "logo.png", "readme.txt", "cover.tiff", "Sans.ttc", ".hidden.otf"})
    ASSERT_TRUE(touch(folder() + QString::fromUtf8(name)));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("extra.ttf")));
  QVector<Text_Triple_Record> list(3);
  // The folder without its final "/".
  Get_Attachments(dir.path(), list);
  ASSERT_EQ(list.size(), 4);
  const QString f = folder();
  const QVector<Text_Triple_Record> expected = {
      {QStringLiteral(".hidden.otf"), QStringLiteral("font/otf"), f + QStringLiteral(".hidden.otf")},
      {QStringLiteral("Font.TTF"), QStringLiteral("font/ttf"), f + QStringLiteral("Font.TTF")},
      {QStringLiteral("logo.png"), QStringLiteral("image/png"), f + QStringLiteral("logo.png")},
      {QStringLiteral("Sans.ttc"), QStringLiteral("binary"), f + QStringLiteral("Sans.ttc")},
  };
  EXPECT_EQ(list, expected);
  EXPECT_EQ(foundation().g_FileMessages.ToString(),
            QStringLiteral("-- Adding Attachment \"") + f + QStringLiteral(".hidden.otf\"\r\n") +
                QStringLiteral("-- Adding Attachment \"") + f + QStringLiteral("Font.TTF\"\r\n") +
                QStringLiteral("-- Adding Attachment \"") + f + QStringLiteral("logo.png\"\r\n") +
                QStringLiteral("-- Adding Attachment \"") + f + QStringLiteral("Sans.ttc\"\r\n"));
}

TEST_F(Attachments, NothingFoundLeavesOneBlankEntryAndNoLines) {
  ASSERT_TRUE(touch(folder() + QStringLiteral("notes.txt")));
  QVector<Text_Triple_Record> list(2, Text_Triple_Record{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  Get_Attachments(folder(), list);
  EXPECT_EQ(list, QVector<Text_Triple_Record>(1));
  Get_Attachments(folder() + QStringLiteral("missing/"), list);
  EXPECT_EQ(list, QVector<Text_Triple_Record>(1));
  EXPECT_TRUE(foundation().g_FileMessages.ToString().isEmpty());
}

class ChaptersLookup : public Attachments {
 protected:
  QString find(const char* base, const QString& start = QStringLiteral("unchanged")) {
    QString path = start;
    EXPECT_TRUE(Find_Chapters_File(folder(), QString::fromUtf8(base), path));
    return path;
  }
};

TEST_F(ChaptersLookup, CandidatesAndPreference) {
  struct Case {
    QStringList files;
    const char* base;
    const char* found;  // "" when the path stays unchanged
  };
  const Case cases[] = {
      {{QStringLiteral("Movie_Chapters.xml")}, "Movie", "Movie_Chapters.xml"},
      {{QStringLiteral("movie_chapters.XML")}, "Movie", "movie_chapters.XML"},
      {{QStringLiteral("Other Movie_chapters.xml")}, "Movie", "Other Movie_chapters.xml"},
      {{QStringLiteral("Movie.chapters.xml"), QStringLiteral("Movie_Chapters.txt")}, "Movie", ""},
      {{QStringLiteral("Movie_Chapters.xml.bak")}, "Movie", ""},
      // The exact name first, then the same name in another case, then the rest in listing order.
      {{QStringLiteral("A Movie_Chapters.xml"), QStringLiteral("MOVIE_CHAPTERS.XML"), QStringLiteral("Movie_Chapters.xml")},
       "Movie",
       "Movie_Chapters.xml"},
      {{QStringLiteral("A Movie_Chapters.xml"), QStringLiteral("MOVIE_CHAPTERS.XML")}, "Movie", "MOVIE_CHAPTERS.XML"},
      {{QStringLiteral("B Movie_Chapters.xml"), QStringLiteral("a movie_chapters.xml")}, "Movie", "a movie_chapters.xml"},
      {{QStringLiteral("Movie [1080p]_Chapters.xml")}, "Movie [1080p]", "Movie [1080p]_Chapters.xml"},
      // The companion rule: no letter or digit directly before the base name.
      {{QStringLiteral("Rep 1_Chapters.xml")}, "Ep 1", ""},
      {{QStringLiteral("Ep 10_Chapters.xml")}, "Ep 1", ""},
      {{QStringLiteral("BA_Chapters.xml")}, "A", ""},
      {{QStringLiteral("Show - Ep 1_Chapters.xml")}, "Ep 1", "Show - Ep 1_Chapters.xml"},
      {{QStringLiteral("Rep 1_Chapters.xml"), QStringLiteral("Show.Ep 1_chapters.xml")}, "Ep 1", "Show.Ep 1_chapters.xml"},
  };
  for (const Case& c : cases) {
    QTemporaryDir fresh;
    dir.swap(fresh);
    for (const QString& f : c.files) ASSERT_TRUE(touch(folder() + f));
    const QString expected = *c.found ? folder() + QString::fromUtf8(c.found) : QStringLiteral("unchanged");
    EXPECT_EQ(find(c.base), expected) << c.files.join(QLatin1Char(',')).toStdString();
  }
}

// Among the videos of a walk (or, outside one, of the video folder), a chapter
// file whose name holds a longer video's base name before "_Chapters.xml" is
// that video's alone.
TEST_F(ChaptersLookup, TheLongestVideoBaseNameTakesTheChapterFile) {
  ASSERT_TRUE(touch(folder() + QStringLiteral("Toy Story_Chapters.xml")));
  ASSERT_TRUE(touch(folder() + QStringLiteral("Rocky II_Chapters.xml")));
  const QStringList videoNames = {QStringLiteral("Story.mkv"), QStringLiteral("Toy Story.mp4"),
                                  QStringLiteral("Rocky.mkv"), QStringLiteral("Rocky II.mkv"),
                                  QStringLiteral("Toy Story_Chapters.xml")};
  struct Case {
    const char* base;
    const char* found;  // "" when the path stays unchanged
  };
  const Case cases[] = {
      {"Story", ""}, {"Toy Story", "Toy Story_Chapters.xml"}, {"Rocky", ""}, {"Rocky II", "Rocky II_Chapters.xml"}};
  const auto check = [&](const char* how) {
    for (const Case& c : cases) {
      const QString expected = *c.found ? folder() + QString::fromUtf8(c.found) : QStringLiteral("unchanged");
      EXPECT_EQ(find(c.base), expected) << how << ": " << c.base;
    }
  };
  {
    const Walk_Videos_Published walk(videoNames);
    check("in a walk");
  }
  EXPECT_FALSE(Walk_Videos_Are_Published()) << "the walk's videos outlived it";
  // Outside a walk: the videos of the video folder.
  for (const QString& name : videoNames) ASSERT_TRUE(touch(folder() + name));
  foundation().g_VideosPath = folder();
  check("outside a walk");
  foundation().g_VideosPath.clear();
  // No video known: the word rule alone.
  EXPECT_EQ(find("Story"), folder() + QStringLiteral("Toy Story_Chapters.xml"));
}

TEST_F(ChaptersLookup, FoldersAndMissingFolders) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Movie_Chapters.xml")));
  EXPECT_EQ(find("Movie"), QStringLiteral("unchanged"));
  QString path = QStringLiteral("kept");
  EXPECT_TRUE(Find_Chapters_File(folder() + QStringLiteral("nowhere/"), QStringLiteral("Movie"), path));
  EXPECT_EQ(path, QStringLiteral("kept"));
  // A folder given without its "/".
  ASSERT_TRUE(touch(folder() + QStringLiteral("Show_chapters.xml")));
  path.clear();
  EXPECT_TRUE(Find_Chapters_File(dir.path(), QStringLiteral("Show"), path));
  EXPECT_EQ(path, folder() + QStringLiteral("Show_chapters.xml"));
}

}  // namespace
