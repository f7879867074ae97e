/*
 * Tests the path helpers (mask matching, splitting names, existence checks, folder content counts
 * and folder listing) against real files made in QTemporaryDir folders, which are removed when
 * each test ends. Every matching case goes through three entry points that must agree. Tests that
 * use relative paths set the current folder with CurrentFolder for the length of the test. Results
 * that land in shared state (g_FolderCounts, g_ExeBaseName) are read back through foundation(),
 * and the counts are first set to a sentinel so that a test shows the call overwrote them.
 */
#include "foundation/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/shared_state.h"

using namespace ostrevin;

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// Writes content to path, replacing any file there; the QFile destructor closes and flushes it.
// ASSERT_TRUE in this void helper returns only from the helper, so after a failed open the calling
// test goes on, with the failure recorded.
void touch(const QString& path, const QByteArray& content = "x") {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(content);
}

// Runs the test body with the given current folder and puts the old one back.
class CurrentFolder {
 public:
  // Saves the current folder before changing it; setCurrent's result is not checked, so a folder
  // that cannot be entered leaves the old one current.
  explicit CurrentFolder(const QString& folder) : m_old(QDir::currentPath()) { QDir::setCurrent(folder); }
  ~CurrentFolder() { QDir::setCurrent(m_old); }

 private:
  QString m_old;
};

// ---- Matcher ------------------------------------------------------------

TEST(Paths, MatcherTable) {
  struct Case {
    const char* name;
    const char* masks;
    bool match;
  };
  const Case cases[] = {
      // case
      {"Movie.MKV", "*.mkv", true},
      {"movie.mkv", "*.MKV", true},
      {"ÉTÉ.MKV", "été.mkv", true},
      {"Movie.mkv", "movie.mkv", true},
      {"movie.mkvx", "*.mkv", false},
      {"movie.mkv.part", "*.mkv", false},
      // ?: exactly one character
      {"a.mkv", "?.mkv", true},
      {"ab.mkv", "?.mkv", false},
      {".mkv", "?.mkv", false},
      {"file😀.mkv", "file?.mkv", true},
      {"a.mkv", "a.mk?", true},
      {"a.mk", "a.mk?", false},
      // *.* on a dotless name, and * across dots
      {"README", "*.*", true},
      {"README", "*.avi;*.*", true},
      {"x.tar.gz", "*.gz", true},
      {"x.tar.gz", "*.tar.*", true},
      {"abcabd", "*abd", true},
      {"aXbXc", "a*b*c", true},
      {"ac", "a*b*c", false},
      {"anything at all", "*", true},
      {"Movie_Track", "*_Track*.*", false},  // only a whole mask "*.*" takes dotless names
      // brackets and other punctuation are literal
      {"Movie [1080p].mkv", "Movie [1080p].mkv", true},
      {"Movie 1.mkv", "Movie [1080p].mkv", false},
      {"Movie p.mkv", "Movie [1080p].mkv", false},
      {"Movie 1.mkv", "Movie [0-9].mkv", false},
      {"Movie [0-9].mkv", "Movie [0-9].mkv", true},
      {"Movie [1080p].mkv", "*[1080p]*", true},
      {"Movie 1080p.mkv", "*[1080p]*", false},
      {"a+b (1){2}^$|.mkv", "a+b (1){2}^$|.*", true},
      {"a\\b.mkv", "a\\b.mkv", true},
      {"ab.mkv", "a\\b.mkv", false},
      {"a.b", "a.b", true},
      {"axb", "a.b", false},
      // several masks
      {"movie.mkv", "*.avi;*.mkv", true},
      {"movie.mkv", "*.avi; *.mkv", true},
      {"movie.mkv", "*.avi;   *.mkv", true},
      {"movie.mkv", "*.avi;*.mkv ", false},
      {"movie.mp4", "*.avi;;*.mp4", true},
      {"movie.mp4", "*.avi;*.mkv", false},
      {"movie.mp4", ";", false},
      {"movie.mp4", "", false},
  };
  for (const Case& c : cases) {
    // Each case is checked through both one-call matchers and through a parsed File_Spec_List, so
    // all three must agree on every name and mask list.
    EXPECT_EQ(Path_Matches_Spec(U(c.name), U(c.masks)), c.match) << c.name << " / " << c.masks;
    EXPECT_EQ(Matches_File_Specs(U(c.name), U(c.masks)), c.match) << c.name << " / " << c.masks;
    EXPECT_EQ(File_Spec_List(U(c.masks)).matches(U(c.name)), c.match) << c.name << " / " << c.masks;
  }
}

TEST(Paths, MatcherEmptyTexts) {
  // An empty name matches a mask of stars only; the list form refuses empty texts.
  EXPECT_TRUE(Path_Matches_Spec(QString(), U("*")));
  EXPECT_FALSE(Path_Matches_Spec(QString(), U("*.mkv")));
  EXPECT_FALSE(Matches_File_Specs(QString(), U("*")));
  EXPECT_FALSE(Matches_File_Specs(U("a.mkv"), QString()));
  EXPECT_TRUE(File_Spec_List(QString()).isEmpty());
  // A text of only blanks and separators parses to no masks, the same as an empty text.
  EXPECT_TRUE(File_Spec_List(U(" ; ;")).isEmpty());
}

TEST(Paths, VideoMaskList) {
  // Some masks appear twice, and a name needs to match only one. "a.r" failing beside "*.rm" and
  // "*.rv" shows that a mask must match the whole name, not a prefix.
  const QString video = U(
      "*.flv;*.h264;*.m2ts;*.ts;*.mts;*.mpg;*.mkv;*.avi;*.mp4;*.m4v;*.ogv;*.mov;*.m2v;*.webm;*.vob;*.264;*.avc;"
      "*.x264;*.265;*.hevc;*.h265;*.x265;*.ivf;*.mpeg;*.mpv;*.evo;*.evob;*.vob;*.m1v;*.m2v;*.mpv;*.mpls;*.mkv;"
      "*.mk3d;*.webm;*.webmv;*.ogv;*.rm;*.rmvb;*.rv;*.vc1;*.webmv");
  struct Case {
    const char* name;
    bool match;
  };
  const Case cases[] = {{"a.MKV", true},  {"a.rmvb", true},     {"a.ts", true},    {"a.vc1", true},
                        {"a.srt", false}, {"a.mkv.srt", false}, {"mkv", false},    {"a.webmv", true},
                        {"a.rm", true},   {"a.r", false},       {"a.m2ts", true},  {"a.mts", true}};
  for (const Case& c : cases) EXPECT_EQ(Matches_File_Specs(U(c.name), video), c.match) << c.name;
}

// ---- Splitting ----------------------------------------------------------

TEST(Paths, SplittingTable) {
  struct Case {
    const char* path;
    const char* fileName;
    const char* baseName;
    const char* extension;
  };
  const Case cases[] = {
      {"/v/archive.tar.gz", "archive.tar.gz", "archive.tar", "gz"},
      {"/v/movie.mkv", "movie.mkv", "movie", "mkv"},
      {"movie.mkv", "movie.mkv", "movie", "mkv"},
      // A name without "." keeps its whole name as base; the extension search
      // runs over the whole text, folders included.
      {"/a.b/movie", "movie", "movie", "b/movie"},
      {"/v/movie", "movie", "movie", ""},
      {"/v/.hidden", ".hidden", "", "hidden"},
      {"/v/movie.", "movie.", "movie", ""},
      {"/v/", "", "", ""},
      {"", "", "", ""},
  };
  // The three getters are called separately on the same path, so each must cope with a path that
  // has no name, no dot or only a leading dot.
  for (const Case& c : cases) {
    EXPECT_EQ(Get_File_Name(U(c.path)), U(c.fileName)) << c.path;
    EXPECT_EQ(Get_Base_Name(U(c.path)), U(c.baseName)) << c.path;
    EXPECT_EQ(Get_Extension(U(c.path)), U(c.extension)) << c.path;
  }
}

TEST(Paths, SplitNameExtLeavesPartsWithoutDot) {
  QStringList parts{U("/v/a.b.mkv"), U("old1"), U("old2")};
  // With a dot, slot 1 becomes the path without its extension, folders kept, and slot 2 the
  // extension. Without a dot the call still returns true but leaves slots 1 and 2 as they were.
  EXPECT_TRUE(Split_Name_Ext(parts));
  EXPECT_EQ(parts, (QStringList{U("/v/a.b.mkv"), U("/v/a.b"), U("mkv")}));
  parts = QStringList{U("/v/movie"), U("old1"), U("old2")};
  EXPECT_TRUE(Split_Name_Ext(parts));
  EXPECT_EQ(parts, (QStringList{U("/v/movie"), U("old1"), U("old2")}));
}

TEST(Paths, StripNulls) {
  EXPECT_EQ(Strip_Nulls(U("abc")), U("abc"));
  // Everything from the first NUL on is dropped, not only the NUL itself, so "ab", NUL, "cd" gives
  // "ab".
  EXPECT_EQ(Strip_Nulls(QString(U("ab")) + QChar(0) + U("cd")), U("ab"));
  EXPECT_EQ(Strip_Nulls(QString(QChar(0))), QString());
}

TEST(Paths, ExistenceTable) {
  QTemporaryDir tmp;
  const QString root = tmp.path();
  touch(root + U("/movie.mkv"));
  QDir(root).mkdir(U("sub"));
  // Declared after tmp, so it is destroyed first, and the old current folder is back before tmp
  // removes root.
  CurrentFolder cwd(root);
  struct Case {
    QString path;
    bool file, folder, folderPath;
  };
  const Case cases[] = {
      {root + U("/movie.mkv"), true, false, false},
      {root + U("/sub"), false, true, true},
      {root + U("/sub/"), false, true, true},
      {root + U("/missing.mkv"), false, false, false},
      // relative paths count as missing even when they exist, except for the unchanged folder test
      {U("movie.mkv"), false, false, false},
      {U("sub"), false, false, true},
      {QString(), false, false, false},
  };
  // Each path goes through all three checks; only Folder_Path_Exists resolves the relative "sub"
  // against the current folder.
  for (const Case& c : cases) {
    EXPECT_EQ(File_Exists(c.path), c.file) << c.path.toStdString();
    EXPECT_EQ(Folder_Exists(c.path), c.folder) << c.path.toStdString();
    EXPECT_EQ(Folder_Path_Exists(c.path), c.folderPath) << c.path.toStdString();
  }
}

TEST(Paths, PathToFolderAndFolderOf) {
  QTemporaryDir tmp;
  const QString v = tmp.path() + U("/v");
  QDir().mkpath(v);
  touch(v + U("/a.mkv"));

  QString path = v + U("/a.mkv");
  // An existing file's path is cut to its folder with a trailing "/" and true is returned. A
  // folder or a missing path returns false and leaves the text as it was.
  EXPECT_TRUE(Path_To_Folder(path));
  EXPECT_EQ(path, v + U("/"));
  path = v;
  EXPECT_FALSE(Path_To_Folder(path));
  EXPECT_EQ(path, v);
  path = v + U("/missing.mkv");
  EXPECT_FALSE(Path_To_Folder(path));
  EXPECT_EQ(path, v + U("/missing.mkv"));

  EXPECT_EQ(Get_Folder_Of(v), v);  // a folder stays as it is, no "/" added
  EXPECT_EQ(Get_Folder_Of(v + U("/a.mkv")), v + U("/"));
  // A missing file or a bare relative name gives an empty text rather than some folder.
  EXPECT_EQ(Get_Folder_Of(v + U("/missing.mkv")), QString());
  EXPECT_EQ(Get_Folder_Of(U("a.mkv")), QString());
}

TEST(Paths, FolderHasContentTable) {
  QTemporaryDir tmp;
  const QString root = tmp.path();
  struct Case {
    const char* folder;
    QStringList files;    // made in the folder
    QStringList folders;  // made in the folder
    bool exists;
    bool content;
    Folder_Count_Record counts;
  };
  const Case cases[] = {
      {"missing", {}, {}, false, false, {0, 0}},
      {"empty", {}, {}, true, false, {0, 0}},
      {"hidden", {U(".only")}, {}, true, true, {0, 1}},
      {"sub", {}, {U("x")}, true, true, {1, 0}},
      {"both", {U("a.mkv"), U("b.srt")}, {U("x"), U(".y")}, true, true, {2, 2}},
  };
  for (const Case& c : cases) {
    const QString folder = root + U("/") + U(c.folder);
    if (c.exists) QDir().mkpath(folder);
    for (const QString& f : c.files) touch(folder + U("/") + f);
    for (const QString& d : c.folders) QDir(folder).mkdir(d);
    // The {7, 7} sentinel shows that each call overwrites both counts, including {0, 0} for a
    // missing folder. The "sub" and "hidden" cases show the first count is folders and the second
    // files; names starting with "." are counted.
    foundation().g_FolderCounts = Folder_Count_Record{7, 7};
    EXPECT_EQ(Folder_Has_Content(folder + U("/")), c.content) << c.folder;
    EXPECT_EQ(foundation().g_FolderCounts, c.counts) << c.folder;
  }
}

TEST(Paths, ExeBaseNameIsTheProgramFileName) {
  // The call's effect is read only through g_ExeBaseName, which it sets.
  Get_Exe_Base_Name();
  const QString fileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  ASSERT_FALSE(fileName.isEmpty());
  // The test program's file has no extension, so its whole name is the base name.
  ASSERT_FALSE(fileName.contains(QLatin1Char('.')));
  EXPECT_EQ(foundation().g_ExeBaseName, fileName);
}

// ---- Folder listing -----------------------------------------------------

class FolderListing : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion in SetUp stops the test before its body runs, so no test runs without its
    // temporary folder.
    ASSERT_TRUE(m_tmp.isValid());
    // Ends with "/", so tests append file names directly.
    folder = m_tmp.path() + U("/videos/");
    QDir().mkpath(folder);
  }
  QTemporaryDir m_tmp;
  QString folder;
};

TEST_F(FolderListing, FilesOnlyInTheirOwnCaseSortedWithoutRegardToCase) {
  for (const char* name : {"Movie.MKV", "b.mp4", "c.txt", ".h.mkv", "Movie [1080p].mkv", "a.Mkv", "A.mkv"})
    touch(folder + U(name));
  QDir(folder).mkdir(U("x.mkv"));  // a folder is never listed
  QStringList names{U("left over")};
  // The "left over" entry is gone afterwards, so the list is replaced, not appended to. The
  // expected order ignores case: ".h.mkv" comes first, and "A.mkv" and "a.Mkv" sit together ahead
  // of "b.mp4".
  EXPECT_TRUE(Get_Folder_Files(folder, U("*.mkv;*.mp4"), names));
  EXPECT_EQ(names, (QStringList{U(".h.mkv"), U("A.mkv"), U("a.Mkv"), U("b.mp4"), U("Movie [1080p].mkv"),
                                U("Movie.MKV")}));
}

TEST_F(FolderListing, FolderWithoutSlashIsListedToo) {
  touch(folder + U("a.mkv"));
  QStringList names;
  // The same folder, given without its trailing "/".
  EXPECT_TRUE(Get_Folder_Files(m_tmp.path() + U("/videos"), U("*.mkv"), names));
  EXPECT_EQ(names, QStringList{U("a.mkv")});
}

TEST_F(FolderListing, NothingFoundLeavesOneEmptyName) {
  touch(folder + U("a.txt"));
  // If an empty folder text fell back to the current folder, this file would match "*.mkv" and the
  // empty-folder case would fail.
  touch(m_tmp.path() + U("/b.mkv"));  // a match beside the folder, as a current folder would hold
  CurrentFolder cwd(m_tmp.path());
  struct Case {
    QString folder;
    const char* masks;
  };
  const Case cases[] = {
      {folder, "*.mkv"},                         // no match
      {QString(), "*.mkv"},                      // empty folder: nothing, not the current folder
      {U("videos/"), "*.txt"},                   // relative folder
      {m_tmp.path() + U("/missing/"), "*.mkv"},  // missing folder
      {folder, ""},                              // no masks
  };
  for (const Case& c : cases) {
    // Filled beforehand, so each case shows that a failed listing replaces the list with one empty
    // name rather than leaving it as it was or emptying it.
    QStringList names{U("left"), U("over")};
    EXPECT_FALSE(Get_Folder_Files(c.folder, U(c.masks), names)) << c.folder.toStdString();
    EXPECT_EQ(names, QStringList{QString()}) << c.folder.toStdString();
  }
}

TEST_F(FolderListing, PendingEventsRunWhileListing) {
  for (int i = 0; i < 50; ++i) touch(folder + QStringLiteral("f%1.mkv").arg(i));
  bool ran = false;
  // A queued call runs only when the event loop dispatches events, so ran turns true only if the
  // listing processes pending events while it reads the 50 files.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
  QStringList names;
  EXPECT_TRUE(Get_Folder_Files(folder, U("*.mkv"), names));
  EXPECT_TRUE(ran);
  EXPECT_EQ(names.size(), 50);
}

}  // namespace
