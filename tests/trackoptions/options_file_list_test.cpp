// The options editor's file list, without widgets: which rows a folder gives,
// their order, the pairing of media and options files (the run's lookup), and
// the selection kept over a rebuild.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/companions.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "trackoptions/options_file_list.h"
#include "trackoptions/shared_state.h"

using namespace ostrevin;
using namespace ostrevin::trackoptions;

namespace {

// Turns a UTF-8 literal into a QString, so the expected names below can be written as plain C
// strings.
QString u(const char* s) { return QString::fromUtf8(s); }

// Picks which pair of mask constants `listOf` hands to `List_Opt_File_Rows`.
enum class Kind { Audio, Subtitles };

// One folder scenario: the files to create, and the rows the sorted list must show for them.
struct Case {
  const char* name;
  Kind kind;
  std::vector<const char*> files;  // a name ending with "/" is a folder
  std::vector<std::pair<const char*, const char*>> list;  // the shown rows, in order
};

// Each parameterized case gets its own fresh temporary folder, so files from one case never show
// up in another.
class FileList : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString folder() const { return dir.path() + QLatin1Char('/'); }
  // A trailing slash makes a folder (with `mkpath`); any other name makes an empty file. Either
  // failure stops the case through `ASSERT_TRUE`.
  void make(const char* name) {
    const QString n = u(name);
    if (n.endsWith(QLatin1Char('/'))) {
      ASSERT_TRUE(QDir().mkpath(folder() + n));
      return;
    }
    QFile f(folder() + n);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QTemporaryDir dir;
};

// Passes the folder through unchanged and differs only in the media and options masks chosen by
// kind.
QVector<Opt_File_Row> listOf(const QString& folder, Kind kind) {
  return kind == Kind::Audio ? List_Opt_File_Rows(folder, u(kAudioMediaMasks), u(kAudioOptMasks))
                             : List_Opt_File_Rows(folder, u(kSubtitleMediaMasks), u(kSubtitleOptMasks));
}

// Checks the sorted rows against the expected table, then cross-checks every media row's pairing
// with the lookup a run uses, so the editor and a run agree on which options file belongs to a
// media file.
TEST_P(FileList, RowsAndOrder) {
  const Case& c = GetParam();
  for (const char* f : c.files) make(f);
  const QVector<Opt_File_Row> rows = listOf(folder(), c.kind);
  QVector<QStringList> expected;
  for (const auto& [media, opt] : c.list) expected.append({u(media), u(opt)});
  EXPECT_EQ(Sorted_List_Rows(rows), expected);

  // Every media row shows the options file a run of that media file reads.
  for (const Opt_File_Row& r : rows) {
    // Rows that hold only an options file have no media name to look up.
    if (r.Media_Name.isEmpty()) continue;
    // For example, with only `Movie.ac3` and `movie.AC3.opt` present, the lookup is expected to
    // give folder + `movie.AC3.opt`, which equals folder + `Opt_Name`. A media row with no options
    // file expects an empty QString.
    const QString runs = Find_File_Any_Case(folder() + r.Media_Name + QStringLiteral(".opt"));
    EXPECT_EQ(r.Opt_Name.isEmpty() ? QString() : folder() + r.Opt_Name, runs) << r.Media_Name.toStdString();
  }
}

// The order is by code unit: `B` (0x42) < `_` (0x5F) < `a` (0x61). An orphan options file sorts by
// its own name among the media names. A folder with no listed file still gives one blank row.
const Case kCases[] = {
    {"MediaWithAndWithoutOptionsFile",
     Kind::Audio,
     {"movie.eng.ac3", "movie.eng.ac3.opt", "old.dts.opt", "movie.fre.mp3"},
     {{"movie.eng.ac3", "movie.eng.ac3.opt"}, {"movie.fre.mp3", ""}, {"", "old.dts.opt"}}},
    {"AnOrphanSortsByItsOptionsFileName",
     Kind::Audio,
     {"b.ac3", "zz.mp3", "a.mp3.opt", "c.dts.opt"},
     {{"", "a.mp3.opt"}, {"b.ac3", ""}, {"", "c.dts.opt"}, {"zz.mp3", ""}}},
    {"CapitalsComeFirst", Kind::Audio, {"a.ac3", "B.ac3", "_x.ac3"}, {{"B.ac3", ""}, {"_x.ac3", ""}, {"a.ac3", ""}}},
    {"AnOptionsFileInAnotherCasePairsAndShowsItsOwnName",
     Kind::Audio,
     {"Movie.ac3", "movie.AC3.opt"},
     {{"Movie.ac3", "movie.AC3.opt"}}},
    {"TheExactNameWinsAndTheOtherCaseIsAFileOfItsOwn",
     Kind::Audio,
     {"Movie.ac3", "Movie.ac3.opt", "movie.ac3.opt"},
     {{"Movie.ac3", "Movie.ac3.opt"}, {"", "movie.ac3.opt"}}},
    {"MasksIgnoreCase", Kind::Audio, {"LOUD.FLAC", "LOUD.FLAC.OPT"}, {{"LOUD.FLAC", "LOUD.FLAC.OPT"}}},
    {"OtherFilesAndFoldersAreNotListed",
     Kind::Audio,
     {"movie.mkv", "movie.mkv.opt", "notes.txt.opt", "folder.ac3/", "folder.ac3.opt/", "x.ac3.opt.bak"},
     {{"", ""}}},
    {"AnEmptyFolderShowsOneBlankRow", Kind::Audio, {}, {{"", ""}}},
    {"OnlyOrphansShowNoBlankRow", Kind::Audio, {"gone.opus.opt"}, {{"", "gone.opus.opt"}}},
    {"AnIndexFileIsNoRowButItsOptionsFileIs",
     Kind::Subtitles,
     {"movie.idx", "movie.sub", "movie.idx.opt", "movie.srt"},
     {{"", "movie.idx.opt"}, {"movie.srt", ""}}},
    {"SubtitleKinds",
     Kind::Subtitles,
     {"a.ass", "a.ass.opt", "b.ssa", "c.sup", "d.mks.opt", "e.ac3"},
     {{"a.ass", "a.ass.opt"}, {"b.ssa", ""}, {"c.sup", ""}, {"", "d.mks.opt"}}},
};

// Each instance is named after `Case::name`, so these names must stay valid test identifiers: no
// spaces and no duplicates.
INSTANTIATE_TEST_SUITE_P(Folders, FileList, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// Listing yields nothing here. The last check shows that the single blank row comes from
// `Sorted_List_Rows`, not from the listing.
TEST(FileListFolder, AMissingOrRelativeFolderHasNoRows) {
  EXPECT_TRUE(listOf(u("/no/such/folder/"), Kind::Audio).isEmpty());
  EXPECT_TRUE(listOf(u("relative/"), Kind::Audio).isEmpty());
  EXPECT_TRUE(listOf(QString(), Kind::Audio).isEmpty());
  EXPECT_EQ(Sorted_List_Rows({}), (QVector<QStringList>{{QString(), QString()}}));
}

// Column 0 is the key, and equal keys keep their input order: `a|2` stays before `a|1`, and `b|1`
// stays before `b|0`.
TEST(FileListSort, MergeSortIsStable) {
  QVector<QStringList> table{{u("b"), u("1")}, {u("a"), u("2")}, {u("b"), u("0")}, {u("a"), u("1")}};
  MergeSort2(table, 0);
  EXPECT_EQ(table, (QVector<QStringList>{{u("a"), u("2")}, {u("a"), u("1")}, {u("b"), u("1")}, {u("b"), u("0")}}));
}

// ---- Building lvw_Files and restoring the selection ------------------------------

class BuiltList : public ::testing::Test {
 protected:
  // Three media files, one paired options file and one orphan. `Build_File_List` reads the folder
  // and masks from `trackopts()`, and `NoFolderGivesAnEmptyList` shows it also needs
  // `g_OptEditSettings.Folder` set.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    for (const char* n : {"a.ac3", "a.ac3.opt", "b.ac3", "c.dts.opt", "d.ac3"}) {
      QFile f(dir.path() + QLatin1Char('/') + u(n));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TrackOptionsState& t = trackopts();
    t.g_OptEditFolder = dir.path() + QLatin1Char('/');
    t.g_OptEditMediaPatterns = u(kAudioMediaMasks);
    t.g_OptEditOptPatterns = u(kAudioOptMasks);
    foundation().g_OptEditSettings.Folder = dir.path();
  }
  forms::ListControl& list() { return *forms::windows().frm_OptionsFiles.lvw_Files; }
  QStringList shown() {
    QStringList rows;
    for (int i = 0; i < list().listCount(); ++i) rows << list().item(i) + QLatin1Char('|') + list().subItem(i, 1);
    return rows;
  }
  QVector<int> selectedRows() {
    QVector<int> rows;
    for (int i = 0; i < list().listCount(); ++i)
      if (list().selected(i)) rows << i;
    return rows;
  }
  QTemporaryDir dir;
};

// With a list width of 6000, each of the two columns gets 6000 / 2 − 45 = 2955.
TEST_F(BuiltList, FillsTheListAndItsColumns) {
  list().setWidth(6000);
  Build_File_List(false);
  EXPECT_EQ(shown(), (QStringList{u("a.ac3|a.ac3.opt"), u("b.ac3|"), u("|c.dts.opt"), u("d.ac3|")}));
  EXPECT_EQ(list().columnWidth(0), 3000 - 45);
  EXPECT_EQ(list().columnWidth(1), 3000 - 45);
  EXPECT_TRUE(selectedRows().isEmpty());
}

TEST_F(BuiltList, NoFolderGivesAnEmptyList) {
  foundation().g_OptEditSettings.Folder.clear();
  Build_File_List(false);
  EXPECT_EQ(list().listCount(), 0);
  EXPECT_TRUE(trackopts().fileRows.isEmpty());
}

// The saved positions count from 1. At first the list is a, b, c.dts.opt, d. After c is removed it
// is a, b, d, so position 2 is b (index 1), and positions 4 and 9 lie past the 3 rows. The
// selection follows positions, not names: d.ac3 moves to position 3 and is not selected.
TEST_F(BuiltList, RestoringTheSelection) {
  TrackOptionsState& t = trackopts();
  Build_File_List(false);
  // Rows 2 and 4 were selected; one more file appears before them.
  t.savedPositions = {2, 4, 9};
  t.capturedRows = {{u("b.ac3"), QString()}, {u("d.ac3"), QString()}};
  t.capturedCount = 2;
  QFile f(dir.path() + QStringLiteral("/c.dts.opt"));
  ASSERT_TRUE(f.remove());
  Build_File_List(true);
  EXPECT_EQ(shown(), (QStringList{u("a.ac3|a.ac3.opt"), u("b.ac3|"), u("d.ac3|")}));
  EXPECT_EQ(selectedRows(), (QVector<int>{1}));  // position 4 and 9 are past the end
  EXPECT_EQ(t.capturedCount, 2);                  // a rebuild with selection keeps the capture

  // A rebuild without selection (activation, the refresh click) empties the capture.
  Build_File_List(false);
  // The rebuild without selection clears the saved positions and the captured rows as well as the
  // list's selection.
  EXPECT_TRUE(selectedRows().isEmpty());
  EXPECT_EQ(t.capturedCount, 0);
  EXPECT_TRUE(t.capturedRows.isEmpty());
  EXPECT_TRUE(t.savedPositions.isEmpty());
}

}  // namespace
