/*
 * Tests the working-folder checks against a temporary tree. Validate_Paths checks and normalises
 * the five folder globals (video, audio, subtitles, chapters, target) and sets the start form's
 * path, fault and empty-folder labels. The file also covers Same_Folder, reading a dropped folder
 * or file from mime data, and Show_Error's message boxes. The fixture builds the tree before each
 * test. The table test moves the current folder to the tree's root so that relative folders
 * resolve there, and restores it at the end. Message boxes are not shown: the fake seams record
 * each call with its title, text and style.
 */
#include "foundation/working_folders.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;

namespace {

// Creates a one-byte file; a failed open stops this helper with a message naming the path.
void touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write("x");
}

// A tree of working folders:
//   V/ (a video file), A/ (empty), S/ (a file), C/ (only a sub-folder), T/ (empty),
//   VL -> V (a symbolic link to the video folder), file.txt (a plain file).
class WorkingFolders : public ::testing::Test {
 protected:
  // Builds the tree afresh in a new temporary folder for each test; QTemporaryDir removes the
  // folder with the fixture.
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    root = m_dir.path();
    QDir d(root);
    for (const char* sub : {"V", "A", "S", "C", "C/inner", "T"}) ASSERT_TRUE(d.mkpath(QString::fromLatin1(sub)));
    touch(root + QStringLiteral("/V/movie.mkv"));
    touch(root + QStringLiteral("/S/movie.srt"));
    touch(root + QStringLiteral("/file.txt"));
    // VL links to V, so that folder comparisons can be checked after links are resolved.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/V"), root + QStringLiteral("/VL")));
  }

  // "{root}" stands for the temporary folder.
  QString R(const char* text) const { return QString::fromUtf8(text).replace(QStringLiteral("{root}"), root); }

  // Owns the temporary folder; root holds its path for R and the tests.
  QTemporaryDir m_dir;
  QString root;
};

// One row of the validation table: the section passed to Validate_Paths, the five globals before,
// the expected return value and the five globals after.
struct PathRow {
  const char* name;
  const char* which;
  const char* in[5];   // video, audio, subtitles, chapters, target
  bool outcome;
  const char* out[5];  // the globals afterwards
  bool emptyShown[3];  // the empty-folder labels of audio, subtitles and chapters, for kept folders
  bool videoFolderRefused = false;  // the target is refused as the video folder (and its box says so)
};

// The folder rows in the order the validation runs.
struct RowModels {
  QString* global;
  forms::Label* pathLabel;
  forms::Label* faultLabel;
  forms::Label* emptyLabel;  // nullptr for video and target
  // Section name that, passed alone, validates only this row.
  const char* section;
};

TEST_F(WorkingFolders, ValidatePathsTable) {
  // A relative folder is taken relative to the current folder: validation
  // has no absolute-path rule.
  const QString cwd = QDir::currentPath();
  // Relative folders, such as C in the chapters row, resolve against the tree's root.
  ASSERT_TRUE(QDir::setCurrent(root));

  // Kept folders gain a final slash; folders that do not exist are cleared. The target is refused
  // when it names the video folder, with or without the slash, through the link VL, or while the
  // video global is not yet normalised. With All, the return value in these rows follows the
  // target: an absent video still gives true when the target is kept. A section validated alone
  // leaves the other globals untouched.
  const PathRow rows[] = {
      {"all five exist", "All",
       {"{root}/V", "{root}/A", "{root}/S/", "{root}/C", "{root}/T"}, true,
       {"{root}/V/", "{root}/A/", "{root}/S/", "{root}/C/", "{root}/T/"}, {true, false, false}},
      {"target is the video folder", "All",
       {"{root}/V/", "", "", "", "{root}/V/"}, false,
       {"{root}/V/", "", "", "", ""}, {}, true},
      {"target is the video folder without the final slash", "All",
       {"{root}/V/", "", "", "", "{root}/V"}, false,
       {"{root}/V/", "", "", "", ""}, {}, true},
      {"target is a link to the video folder", "All",
       {"{root}/V", "", "", "", "{root}/VL"}, false,
       {"{root}/V/", "", "", "", ""}, {}, true},
      {"target alone, video not yet normalised", "TargetPath",
       {"{root}/V", "", "", "", "{root}/V/"}, false,
       {"{root}/V", "", "", "", ""}, {}, true},
      {"video missing, target kept", "All",
       {"{root}/missing", "", "", "", "{root}/T"}, true,
       {"", "", "", "", "{root}/T/"}, {}},
      {"target missing", "All",
       {"{root}/V", "", "", "", "{root}/gone"}, false,
       {"{root}/V/", "", "", "", ""}, {}},
      {"target is a file", "TargetPath",
       {"", "", "", "", "{root}/file.txt"}, false,
       {"", "", "", "", ""}, {}},
      {"subtitles alone, missing", "SubsPath",
       {"{root}/V", "{root}/A", "{root}/nope", "{root}/C", "{root}/T"}, false,
       {"{root}/V", "{root}/A", "", "{root}/C", "{root}/T"}, {}},
      {"subtitles alone, present", "SubsPath",
       {"", "", "{root}/S", "", ""}, true,
       {"", "", "{root}/S/", "", ""}, {}},
      {"audio alone, empty folder", "AudioPath",
       {"", "{root}/A", "", "", ""}, true,
       {"", "{root}/A/", "", "", ""}, {true, false, false}},
      {"chapters as a relative folder", "ChaptersPath",
       {"", "", "", "C", ""}, true,
       {"", "", "", "C/", ""}, {}},
      {"unset folders stay unset", "All",
       {"", "", "", "", ""}, false,
       {"", "", "", "", ""}, {}},
      {"unknown section name", "all",
       {"{root}/V", "", "", "", "{root}/T"}, false,
       {"{root}/V", "", "", "", "{root}/T"}, {}},
  };


  for (const PathRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from cleared globals and fresh form models, so one row's labels and flags
    // cannot carry into the next.
    resetFoundationState();
    forms::resetWindows();
    FoundationState& s = foundation();
    auto& f = forms::windows().Startform;
    // Ties each folder to its global and labels in the order of the in and out columns.
    const RowModels models[] = {
        {&s.g_VideosPath, f.ulbl_VideosPath, f.lbl_VideoPathFault, nullptr, "VideosPath"},
        {&s.g_AudioPath, f.ulbl_AudioPath, f.lbl_AudioPathFault, f.lbl_AudipPathEmpty, "AudioPath"},
        {&s.g_SubsPath, f.ulbl_SubsPath, f.lbl_SubsPathFault, f.lbl_SubsPathEmpty, "SubsPath"},
        {&s.g_ChaptersPath, f.ulbl_ChaptersPath, f.lbl_ChapsPathFault, f.lbl_ChapsPathEmpty, "ChaptersPath"},
        {&s.g_TargetPath, f.ulbl_TargetPath, f.lbl_TargetPathFault, nullptr, "TargetPath"},
    };
    for (int i = 0; i < 5; ++i) {
      *models[i].global = R(row.in[i]);
      // Every caption starts as (before), so an untouched label can be told apart from one set to
      // an empty caption.
      models[i].pathLabel->setCaption(QStringLiteral("(before)"));
      models[i].faultLabel->setCaption(QStringLiteral("(before)"));
      // Empty-folder labels start visible, so a kept folder with entries must hide them.
      if (models[i].emptyLabel) models[i].emptyLabel->setVisible(true);
    }
    // The target's fault label starts hidden and must show exactly when the target is not kept.
    f.lbl_TargetPathFault->setVisible(false);

    EXPECT_EQ(Validate_Paths(QString::fromLatin1(row.which)), row.outcome);

    // Only All touches every row, and a single section must leave the other rows' captions at
    // (before). The match is case-sensitive, so the lower-case all row touches nothing.
    const bool all = QLatin1String(row.which) == QLatin1String("All");
    for (int i = 0; i < 5; ++i) {
      const RowModels& m = models[i];
      SCOPED_TRACE(m.section);
      const QString expected = R(row.out[i]);
      EXPECT_EQ(*m.global, expected);
      const bool touched = all || QLatin1String(row.which) == QLatin1String(m.section);
      if (!touched) {
        EXPECT_EQ(m.pathLabel->caption(), QStringLiteral("(before)"));
        EXPECT_EQ(m.faultLabel->caption(), QStringLiteral("(before)"));
        continue;
      }
      // The path label shows the global as validated, and is empty when the folder was cleared.
      EXPECT_EQ(m.pathLabel->caption(), expected);
      const bool kept = !expected.isEmpty();
      // Companions leave the fault caption alone when the folder is missing.
      const QString unsetFault = i == 0                             ? QStringLiteral("Video Path Not Set")
                                 : i == 4 && row.videoFolderRefused ? QStringLiteral("It CANNOT be the same as the Video Files path.")
                                 : i == 4                           ? QStringLiteral("Target Path Not Set")
                                                                    : QStringLiteral("(before)");
      // A kept folder clears its fault caption. A cleared video or target gets its own message,
      // and the target's names the clash with the video folder when that was the reason. Audio,
      // subtitles and chapters keep whatever their fault caption held.
      EXPECT_EQ(m.faultLabel->caption(), kept ? QString() : unsetFault);
      if (i == 4) {
        EXPECT_EQ(f.lbl_TargetPathFault->visible(), !kept);
        // g_TargetIsVideoFolder is set only when the target was refused for naming the video
        // folder.
        EXPECT_EQ(s.g_TargetIsVideoFolder, row.videoFolderRefused);
      }
      // A folder holding only a sub-folder is not empty.
      if (m.emptyLabel) {
        // emptyShown starts at audio, so row i uses entry i - 1; any cleared folder expects a
        // hidden label.
        EXPECT_EQ(m.emptyLabel->visible(), kept && row.emptyShown[i - 1]);
      }
    }
  }
  // Restores the current folder for the tests that follow.
  QDir::setCurrent(cwd);
}

TEST_F(WorkingFolders, EmptyFolderLabelFollowsTheFolder) {
  FoundationState& s = foundation();
  auto& f = forms::windows().Startform;
  s.g_AudioPath = root + QStringLiteral("/A");
  // The empty folder A shows the label. Once a file is added, the next validation hides it, and
  // the stored path keeps the final slash added by the first call.
  EXPECT_TRUE(Validate_Paths(QStringLiteral("AudioPath")));
  EXPECT_TRUE(f.lbl_AudipPathEmpty->visible());
  touch(root + QStringLiteral("/A/movie.ac3"));
  EXPECT_TRUE(Validate_Paths(QStringLiteral("AudioPath")));
  EXPECT_FALSE(f.lbl_AudipPathEmpty->visible());
  EXPECT_EQ(s.g_AudioPath, root + QStringLiteral("/A/"));
}

TEST_F(WorkingFolders, SameFolder) {
  // Trailing slashes, the link VL and .. segments all resolve to the same folder.
  EXPECT_TRUE(Same_Folder(root + QStringLiteral("/V"), root + QStringLiteral("/V/")));
  EXPECT_TRUE(Same_Folder(root + QStringLiteral("/V/"), root + QStringLiteral("/VL")));
  EXPECT_TRUE(Same_Folder(root + QStringLiteral("/V/../V"), root + QStringLiteral("/V")));
  EXPECT_FALSE(Same_Folder(root + QStringLiteral("/V"), root + QStringLiteral("/T")));
  // Two empty paths are not the same folder, even though their texts match.
  EXPECT_FALSE(Same_Folder(QString(), QString()));
  // Two missing folders match only when their texts do.
  EXPECT_TRUE(Same_Folder(root + QStringLiteral("/x"), root + QStringLiteral("/x/")));
  EXPECT_FALSE(Same_Folder(root + QStringLiteral("/x"), root + QStringLiteral("/y")));
}

// Wraps the paths as local-file URLs; the returned pointer owns the data, which lives through the
// whole call expression that uses get().
std::unique_ptr<QMimeData> dropOf(const QStringList& paths) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data->setUrls(urls);
  return data;
}

TEST_F(WorkingFolders, DroppedFolder) {
  struct Case {
    const char* name;
    QStringList paths;
    bool answer;
    const char* folder;
  };
  // A dropped file gives its parent folder, and a folder gets a final slash. Only the first URL is
  // read. A path that does not exist still comes back with a slash and true, leaving the existence
  // check to the caller.
  const Case cases[] = {
      {"a file gives its folder", {R("{root}/V/movie.mkv")}, true, "{root}/V/"},
      {"a folder gets its final slash", {R("{root}/S")}, true, "{root}/S/"},
      {"a folder with its slash", {R("{root}/S/")}, true, "{root}/S/"},
      {"only the first item counts", {R("{root}/T"), R("{root}/V/movie.mkv")}, true, "{root}/T/"},
      {"a missing path is left to the caller", {R("{root}/nothing")}, true, "{root}/nothing/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString folder = QStringLiteral("(before)");
    EXPECT_EQ(Get_Dropped_Folder(dropOf(c.paths).get(), folder), c.answer);
    EXPECT_EQ(folder, R(c.folder));
  }

  // No file list at all: text, or only web addresses.
  QMimeData text;
  // Plain text holding a path is not a file list, so the call returns false and clears the output.
  text.setText(root + QStringLiteral("/V"));
  QString folder = QStringLiteral("(before)");
  EXPECT_FALSE(Get_Dropped_Folder(&text, folder));
  EXPECT_EQ(folder, QString());
  QMimeData web;
  // A web URL is not a local file, so it is refused the same way and the output cleared.
  web.setUrls({QUrl(QStringLiteral("https://example.org/V/"))});
  folder = QStringLiteral("(before)");
  EXPECT_FALSE(Get_Dropped_Folder(&web, folder));
  EXPECT_EQ(folder, QString());
}

TEST_F(WorkingFolders, DropDuringARunIsRefused) {
  // While a run is busy, a dropped folder is refused and the output is left as it was, not
  // cleared.
  foundation().g_Busy = true;
  QString folder = QStringLiteral("/kept/");
  EXPECT_FALSE(Get_Dropped_Folder(dropOf({root + QStringLiteral("/V/movie.mkv")}).get(), folder));
  EXPECT_EQ(folder, QStringLiteral("/kept/"));
  // A dropped file is not a run's concern.
  QString file;
  EXPECT_TRUE(Get_Dropped_File(dropOf({root + QStringLiteral("/V/movie.mkv")}).get(), file));
  EXPECT_EQ(file, root + QStringLiteral("/V/movie.mkv"));
}

TEST_F(WorkingFolders, DroppedFile) {
  struct Case {
    const char* name;
    QStringList paths;
    bool answer;
    const char* file;
  };
  // Only an existing file counts, and only the first URL is read. A folder, or a first item that
  // does not exist, gives false with the output cleared, even when a later item exists.
  const Case cases[] = {
      {"an existing file", {R("{root}/V/movie.mkv")}, true, "{root}/V/movie.mkv"},
      {"the first of several", {R("{root}/file.txt"), R("{root}/V/movie.mkv")}, true, "{root}/file.txt"},
      {"a folder is not a file", {R("{root}/V")}, false, ""},
      {"a missing file", {R("{root}/V/other.mkv")}, false, ""},
      {"a missing first item", {R("{root}/gone.mkv"), R("{root}/V/movie.mkv")}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString file = QStringLiteral("(before)");
    EXPECT_EQ(Get_Dropped_File(dropOf(c.paths).get(), file), c.answer);
    EXPECT_EQ(file, R(c.file));
  }
  // Text naming an existing file is still not a dropped file.
  QMimeData text;
  text.setText(root + QStringLiteral("/file.txt"));
  QString file = QStringLiteral("(before)");
  EXPECT_FALSE(Get_Dropped_File(&text, file));
  EXPECT_EQ(file, QString());
}

TEST(ShowError, EveryCodeWithItsTitleAndText) {
  struct Case {
    int code;
    const char* title;
    const char* text;
  };
  // Each of the codes 401 to 405 names its path in both title and text, and 440 has its own text;
  // lines end in CR LF.
  const Case cases[] = {
      {401, "Error #401 - Video Path processing error!",
       "When processing the Video Path,\r\nthis program experienced an error.\r\n \r\nThe selected path cannot be "
       "found.\r\n"},
      {402, "Error #402 - Audio Path processing error!",
       "When processing the Audio Path,\r\nthis program experienced an error.\r\n \r\nThe selected path cannot be "
       "found.\r\n"},
      {403, "Error #403 - Subtitles Path processing error!",
       "When processing the Subtitles Path,\r\nthis program experienced an error.\r\n \r\nThe selected path cannot "
       "be found.\r\n"},
      {404, "Error #404 - Chapters Path processing error!",
       "When processing the Chapters Path,\r\nthis program experienced an error.\r\n \r\nThe selected path cannot "
       "be found.\r\n"},
      {405, "Error #405 - Target Path processing error!",
       "When processing the Target Path,\r\nthis program experienced an error.\r\n \r\nThe selected path cannot be "
       "found.\r\n"},
      {440, "Error #440 - Invalid File Name.",
       "You did not supply a valid file name.\r\nA valid file name must be dropped here for proper "
       "operation.\r\n\r\nNOTE: The filename may contain non-displayed unicode characters. Change the filename and "
       "try again.\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A fresh fake-seams scope per code, so each box is counted on its own.
    test::FakeSeamsScope seams;
    QSignalSpy front(&forms::windows().Startform, &forms::Form::broughtToFront);
    int code = c.code;
    Show_Error(code);
    // Show_Error resets the code to 0 once it has reported it, and brings the start form to the
    // front once.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(front.count(), 1);
    const auto boxes = seams->callsOf(QStringLiteral("messageBox"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QString::fromUtf8(c.title));
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(boxes[0].style, 48);  // exclamation, OK only
  }
}

TEST(ShowError, NothingForCodesNotRaised) {
  // Codes with no message leave the code as given, bring nothing to the front and show no box.
  for (int given : {0, -3, 7, 999}) {
    SCOPED_TRACE(given);
    test::FakeSeamsScope seams;
    QSignalSpy front(&forms::windows().Startform, &forms::Form::broughtToFront);
    int code = given;
    Show_Error(code);
    EXPECT_EQ(code, given);
    EXPECT_EQ(front.count(), 0);
    EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);
  }
}

}  // namespace
