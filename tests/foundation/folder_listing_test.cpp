// Folder listings that a walk keeps: the names answered stay exactly those of
// a fresh listing whatever happens to the folder (entries made, removed,
// renamed or trashed, a file written by replacement, a link whose target
// changes elsewhere, the folder replaced, a lost change report), and a folder
// is read once for as long as nothing forces a new reading.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "foundation/folder_listing.h"
#include "foundation/paths.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

bool touch(const QString& path, const QByteArray& bytes = "x") {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool makeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

// What a fresh listing by Qt's own filters gives, in the order of a listing.
QStringList reference(const QString& folder, QDir::Filters filters) {
  QStringList names = QDir(folder).entryList(filters | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
  std::sort(names.begin(), names.end(), Listing_Order);
  return names;
}
QStringList referenceFiles(const QString& folder) { return reference(folder, QDir::Files); }
QStringList referenceWithSystem(const QString& folder) { return reference(folder, QDir::Files | QDir::System); }

// The answers through the program's own questions.
QStringList listedFiles(const QString& folder) {
  QStringList names;
  Get_Folder_Files(folder, S("*.*"), names);
  names.removeAll(QString());
  return names;
}
QStringList keptWithSystem(const QString& folder, bool* kept = nullptr) {
  QStringList names;
  const bool answered = Visit_Kept_Listing(folder, Listed_Entries::Files_And_System,
                                           [&names](const Listed_Name& entry) { names << entry.name; });
  if (kept) *kept = answered;
  return names;
}

// Names whose letter case Unicode folds in every way: ASCII beside the
// punctuation between its capitals and small letters, characters that fold to
// ASCII (Kelvin sign, long s), ones that fold to themselves or to several
// characters, title case, characters outside the Basic Multilingual Plane
// (and one beyond the surrogates' range inside it), lone surrogate halves.
QStringList namesOfEveryFolding() {
  const std::u16string names[] = {
      u"",       u"a",          u"A",          u"b",      u"B",      u"a.",     u"A.",     u"ab",     u"aB",
      u"Ab",     u"_",          u"[",          u"`",      u"{",      u"~",      u"1",      u"\u00df", u"SS",
      u"ss",     u"\u1e9e",     u"\u017f",     u"s",      u"S",      u"\u212a", u"k",      u"K",      u"\u03a3",
      u"\u03c3", u"\u03c2",     u"\u0130",     u"\u0131", u"i",      u"I",      u"\u01c4", u"\u01c5", u"\u01c6",
      u"\u00e9", u"\u00c9",     u"ab\u00e9",   u"AB\u00c9", u"\U00010400", u"\U00010428", u"\U0001d7d2",
      u"\ue000", u"\ufffd",     u"\uff21",     u"\uff41", u"x\U00010400y", u"X\U00010428Y",
  };
  QStringList out;
  for (const std::u16string& name : names) out << QString::fromStdU16String(name);
  // Lone halves of a surrogate pair, and a high half before a whole pair.
  for (const std::u16string& units : {std::u16string{0xD800}, std::u16string{0xDC00}, std::u16string{u'x', 0xD801},
                                      std::u16string{0xDC28, u'y'}, std::u16string{0xD801, 0xD801, 0xDC00}})
    out << QString::fromStdU16String(units);
  return out;
}

// Sorting by keys made once per name gives exactly the order of the
// comparison of two names (without regard to case, then exactly).
TEST(ListingOrder, SortingByKeysGivesTheOrderOfTheComparison) {
  const QStringList names = namesOfEveryFolding();
  for (const QString& a : names) {
    for (const QString& b : names) {
      QStringList two{a, b};
      Sort_Listing(two);
      const QStringList expected = Listing_Order(b, a) ? QStringList{b, a} : QStringList{a, b};
      EXPECT_EQ(two, expected) << a.toStdString() << " / " << b.toStdString();
    }
  }
  QStringList expected = names;
  std::sort(expected.begin(), expected.end(), Listing_Order);
  for (int start = 0; start < names.size(); start += 7) {
    QStringList rotated = names.mid(start) + names.mid(0, start);
    std::reverse(rotated.begin(), rotated.end());
    Sort_Listing(rotated);
    EXPECT_EQ(rotated, expected) << "from " << start;
  }
}

class FolderListing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path() + S("/videos/");
    outside = dir.path() + S("/elsewhere/");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(outside));
  }
  // Every kind of entry a folder can hold.
  void fillWithEveryKind() {
    for (const char* name : {"Movie.mkv", "movie.eng.srt", "MOVIE.AC3", ".hidden.srt", "Caf\xc3\xa9 \xe2\x82\xac.ass",
                             "no extension", "Movie [1080p].mka"})
      ASSERT_TRUE(touch(folder + S(name)));
    ASSERT_TRUE(QDir().mkpath(folder + S("Movie.srt")));  // a folder named like a companion
    ASSERT_TRUE(QDir().mkpath(folder + S(".hidden folder")));
    ASSERT_TRUE(touch(outside + S("target file")));
    ASSERT_TRUE(QDir().mkpath(outside + S("target folder")));
    ASSERT_TRUE(makeFifo(folder + S("pipe.srt")));
    ASSERT_TRUE(makeFifo(outside + S("target pipe")));
    ASSERT_TRUE(QFile::link(outside + S("target file"), folder + S("link to file.srt")));
    ASSERT_TRUE(QFile::link(outside + S("target folder"), folder + S("link to folder.srt")));
    ASSERT_TRUE(QFile::link(outside + S("nothing"), folder + S("link to nothing.srt")));
    ASSERT_TRUE(QFile::link(outside + S("target pipe"), folder + S("link to pipe.srt")));
    ASSERT_TRUE(QFile::link(folder + S("link to file.srt"), folder + S("link to link.srt")));
  }
  // The kept answers equal fresh listings.
  void expectFresh(const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(listedFiles(folder), referenceFiles(folder));
    bool kept = false;
    EXPECT_EQ(keptWithSystem(folder, &kept), referenceWithSystem(folder));
    EXPECT_TRUE(kept);
  }

  QTemporaryDir dir;
  QString folder;
  QString outside;
};

TEST_F(FolderListing, AKeptListingHoldsWhatAFreshOneHoldsForEveryKindOfEntry) {
  fillWithEveryKind();
  if (HasFatalFailure()) return;
  // Without a reuse the folder is read afresh, and nothing is kept.
  const QStringList fresh = listedFiles(folder);
  EXPECT_EQ(fresh, referenceFiles(folder));
  bool kept = true;
  keptWithSystem(folder, &kept);
  EXPECT_FALSE(kept);

  const Folder_Listing_Reuse reuse;
  expectFresh("first answer");
  expectFresh("second answer");
  EXPECT_EQ(Folder_Listing_Reuse::Folder_Reads(), 1);
  // The masks choose among the kept names as among fresh ones.
  QStringList subtitles;
  Get_Folder_Files(folder, S("*.srt;*.ssa;*.ass"), subtitles);
  EXPECT_EQ(subtitles, (QStringList{S(".hidden.srt"), S("Caf\xc3\xa9 \xe2\x82\xac.ass"), S("link to file.srt"),
                                    S("link to link.srt"), S("link to pipe.srt"), S("movie.eng.srt")}));
  EXPECT_EQ(Folder_Listing_Reuse::Folder_Reads(), 1);
}

TEST_F(FolderListing, EveryChangeIsSeenBeforeTheNextAnswer) {
  fillWithEveryKind();
  if (HasFatalFailure()) return;
  const test::ScopedEnv xdg("XDG_DATA_HOME", (dir.path() + S("/data")).toUtf8());
  const Folder_Listing_Reuse reuse;
  expectFresh("first reading");

  struct Step {
    const char* name;
    std::function<bool()> change;
    bool readAgain;  // the whole folder is read again (else only the names reported)
  };
  const Step steps[] = {
      {"a file made", [&] { return touch(folder + S("Movie.fre.ac3")); }, false},
      {"a file removed", [&] { return QFile::remove(folder + S("MOVIE.AC3")); }, false},
      {"a file renamed", [&] { return QFile::rename(folder + S("movie.eng.srt"), folder + S("Movie.ger.srt")); }, false},
      {"a file moved to the trash", [&] { return Delete_To_RecycleBin(folder + S("Movie [1080p].mka")); }, false},
      {"a file written by replacement (a converted chapter file)",
       [&] {
         QSaveFile file(folder + S("Movie_Chapters.xml"));
         return file.open(QIODevice::WriteOnly) && file.write("<Chapters/>") > 0 && file.commit();
       },
       false},
      {"a file made then removed again",
       [&] { return touch(folder + S("brief.srt")) && QFile::remove(folder + S("brief.srt")); }, false},
      {"a file replaced by a folder of its name",
       [&] { return QFile::remove(folder + S("no extension")) && QDir().mkdir(folder + S("no extension")); }, false},
      {"a link's target turns from a folder into a file elsewhere",
       [&] {
         return QDir(outside + S("target folder")).removeRecursively() && touch(outside + S("target folder"));
       },
       false},
      {"a link's missing target appears elsewhere", [&] { return touch(outside + S("nothing")); }, false},
      {"a file made in a folder inside (not an entry of the folder)",
       [&] { return touch(folder + S("Movie.srt/inner.srt")); }, false},
      {"the folder replaced by another at its path",
       [&] {
         return QDir().rename(folder, dir.path() + S("/old videos")) && QDir().mkpath(folder) &&
                touch(folder + S("Other.mkv")) && touch(folder + S("Other.eng.srt"));
       },
       true},
  };
  int reads = Folder_Listing_Reuse::Folder_Reads();
  for (const Step& step : steps) {
    ASSERT_TRUE(step.change()) << step.name;
    expectFresh(step.name);
    if (step.readAgain) ++reads;
    EXPECT_EQ(Folder_Listing_Reuse::Folder_Reads(), reads) << step.name;
  }
}

TEST_F(FolderListing, AFolderReachedThroughALinkThatIsRepointedIsReadAgain) {
  const QString first = dir.path() + S("/first/");
  const QString second = dir.path() + S("/second/");
  const QString through = dir.path() + S("/through");
  ASSERT_TRUE(QDir().mkpath(first));
  ASSERT_TRUE(QDir().mkpath(second));
  ASSERT_TRUE(touch(first + S("One.srt")));
  ASSERT_TRUE(touch(second + S("Two.srt")));
  ASSERT_TRUE(QFile::link(first, through));
  const Folder_Listing_Reuse reuse;
  EXPECT_EQ(listedFiles(through + S("/")), QStringList{S("One.srt")});
  // Re-pointed: nothing in either folder changed.
  ASSERT_TRUE(QFile::remove(through));
  ASSERT_TRUE(QFile::link(second, through));
  EXPECT_EQ(listedFiles(through + S("/")), QStringList{S("Two.srt")});
  EXPECT_EQ(Folder_Listing_Reuse::Folder_Reads(), 2);
}

TEST_F(FolderListing, LostChangeReportsHaveTheFolderReadAgain) {
  // More changes than the system keeps reports of.
  QFile limitFile(S("/proc/sys/fs/inotify/max_queued_events"));
  ASSERT_TRUE(limitFile.open(QIODevice::ReadOnly));
  const int limit = limitFile.readAll().trimmed().toInt();
  ASSERT_GT(limit, 0);
  if (limit > 100000) GTEST_SKIP() << "the report queue is too long to overflow here: " << limit;
  const Folder_Listing_Reuse reuse;
  expectFresh("empty");
  for (int i = 0; i <= limit; ++i) ASSERT_TRUE(touch(folder + S("file %1.srt").arg(i)));
  expectFresh("after the flood");
  EXPECT_EQ(listedFiles(folder).size(), limit + 1);
  EXPECT_EQ(Folder_Listing_Reuse::Folder_Reads(), 2);
}

TEST_F(FolderListing, OnlyTheFirstReuseServesAndFoldersOfOtherVolumesAreReadAfresh) {
  ASSERT_TRUE(touch(folder + S("a.srt")));
  Folder_Listing_Reuse outer;
  listedFiles(folder);
  {
    const Folder_Listing_Reuse inner;
    listedFiles(folder);
    EXPECT_EQ(Folder_Listing_Reuse::Folder_Reads(), 1) << "the inner reuse started afresh";
  }
  listedFiles(folder);
  EXPECT_EQ(Folder_Listing_Reuse::Folder_Reads(), 1) << "the inner reuse ended the outer one";

  // A volume whose changes the system may not report (here the system's own
  // information volume) is never kept: the caller reads it afresh.
  bool kept = true;
  keptWithSystem(S("/proc/"), &kept);
  EXPECT_FALSE(kept);
  QStringList names;
  EXPECT_TRUE(Get_Folder_Files(S("/proc/"), S("version"), names));
  EXPECT_EQ(names, QStringList{S("version")});
}

}  // namespace
