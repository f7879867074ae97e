/*
 * Drives the folder browser and the open-file wrapper through the fake seams. Queued answers stand
 * for what the user picks, an empty queue stands for cancel, and the recorded calls and requests
 * show what reached the platform dialog. The shared foundation() state is checked for the start
 * path, the picked file list and the folder each call leaves behind.
 */
#include "foundation/file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;

namespace {

// Each case opens its own seam scope, so the call record holds that case's single browse call
// only.
TEST(BrowseForFolder, AnswersTheChosenFolderWithoutItsFinalSlash) {
  struct Case {
    const char* answer;
    const char* result;
  };
  const Case cases[] = {
      {"/home/user/Videos", "/home/user/Videos"},
      {"/home/user/Videos/", "/home/user/Videos"},
      {"/", "/"},  // the root keeps its slash
      {"", ""},    // cancelled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    test::FakeSeamsScope seams;
    seams->folderAnswers.enqueue(QString::fromUtf8(c.answer));
    const QString chosen = Browse_For_Folder(&forms::windows().Startform, QStringLiteral("Select the Video folder."),
                                             QStringLiteral("/srv/start/"));
    EXPECT_EQ(chosen, QString::fromUtf8(c.result));
    const auto calls = seams->callsOf(QStringLiteral("browseForFolder"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].title, QStringLiteral("Select the Video folder."));
    EXPECT_EQ(calls[0].text, QStringLiteral("/srv/start/"));
    EXPECT_EQ(foundation().g_BrowseStartPath, QStringLiteral("/srv/start/"));
  }
}

// The filter holds description|pattern pairs separated by pipes, counted from 1: index 1 gives the
// first pair and 2 the second, while 3 (past the last pair), 0 and an empty filter all give an
// empty string.
TEST(GetFilterPattern, PicksThePairByIndex) {
  const QString filter = QStringLiteral("Program Files (*.exe)|*.exe|All Files (*.*)|*.*|");
  EXPECT_EQ(GetFilterPattern(filter, 1), QStringLiteral("Program Files (*.exe)|*.exe"));
  EXPECT_EQ(GetFilterPattern(filter, 2), QStringLiteral("All Files (*.*)|*.*"));
  EXPECT_EQ(GetFilterPattern(filter, 3), QString());
  EXPECT_EQ(GetFilterPattern(filter, 0), QString());
  EXPECT_EQ(GetFilterPattern(QString(), 1), QString());
}

// What the tool-paths dialog passes when it looks for mkvmerge.
Open_File_Args mkvmergeArgs(const QString& start) {
  Open_File_Args a;
  a.fileName = QStringLiteral("mkvmerge.exe");
  // A nonzero value makes ShowOpenFile refuse answers that are not existing files, as the
  // missing-file test shows.
  a.verifyExistence = 1;
  a.multiSelect = false;
  a.readOnly = false;
  a.hideReadOnly = true;
  a.filter = QStringLiteral("Program Files (*.exe)|*.exe|");
  a.filterIndex = 1;
  a.initialFolder = start;
  a.title = QStringLiteral("Find and select the mkvmerge.exe file.");
  a.owner = &forms::windows().Startform;
  // The raw flag word the caller passes; the tests check only particular bits of what comes back.
  a.flags = 0x3A2204;
  return a;
}

// The fixture's temporary folder holds an empty file named mkvmerge, without the .exe the dialog
// asks for, which serves as the existing file to pick.
class OpenFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    tool = m_dir.path() + QStringLiteral("/mkvmerge");
    QFile f(tool);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QTemporaryDir m_dir;
  QString tool;
};

// On a pick the result is 1, fileName becomes the full path and the filter is cut to the chosen
// pair without its trailing pipe. The shared file list keeps the bare name, and the folder drops
// the slash the request's initial folder still has.
TEST_F(OpenFile, OneExistingFileIsPicked) {
  test::FakeSeamsScope seams;
  seams->openFileAnswers.enqueue(tool);
  Open_File_Args args = mkvmergeArgs(m_dir.path() + QLatin1Char('/'));
  EXPECT_EQ(ShowOpenFile(args), 1);
  EXPECT_EQ(args.fileName, tool);
  EXPECT_EQ(args.filter, QStringLiteral("Program Files (*.exe)|*.exe"));
  EXPECT_EQ(args.filterIndex, 1);
  EXPECT_FALSE(args.readOnly);
  // No multi-selection, no create prompt, whatever the caller's flags ask.
  EXPECT_EQ(args.flags & ofn::AllowMultiSelect, 0u);
  EXPECT_EQ(args.flags & ofn::CreatePrompt, 0u);
  EXPECT_NE(args.flags & ofn::HideReadOnly, 0u);
  EXPECT_EQ(foundation().g_OFNFileList, QStringLiteral("mkvmerge"));
  EXPECT_EQ(foundation().g_OFNFolder, m_dir.path());

  ASSERT_EQ(seams->openFileRequests.size(), 1);
  const platform::OpenFileRequest& r = seams->openFileRequests[0];
  EXPECT_EQ(r.title, QStringLiteral("Find and select the mkvmerge.exe file."));
  EXPECT_EQ(r.initialFolder, m_dir.path() + QLatin1Char('/'));
  EXPECT_EQ(r.fileName, QStringLiteral("mkvmerge.exe"));
  EXPECT_EQ(r.filter, QStringLiteral("Program Files (*.exe)|*.exe|"));
  EXPECT_EQ(r.filterIndex, 1);
  EXPECT_EQ(r.ownerForm, QStringLiteral("Startform"));
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);
}

// With nothing queued the seam answers cancel: the result is 0, the index is -1, and the flags and
// shared state are emptied.
TEST_F(OpenFile, CancelGivesTheCancelValues) {
  test::FakeSeamsScope seams;  // no answer queued: cancelled
  Open_File_Args args = mkvmergeArgs(m_dir.path());
  EXPECT_EQ(ShowOpenFile(args), 0);
  EXPECT_EQ(args.fileName, QString());
  EXPECT_EQ(args.filter, QString());
  EXPECT_EQ(args.filterIndex, -1);
  EXPECT_EQ(args.flags, 0u);
  EXPECT_EQ(foundation().g_OFNFileList, QString());
  EXPECT_EQ(foundation().g_OFNFolder, QString());
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);
}

// The missing path and then the folder are each refused with a message box before the dialog
// reopens, so two boxes and three requests are seen before the real file is taken.
TEST_F(OpenFile, AMissingFileIsRefusedAndTheDialogAsksAgain) {
  test::FakeSeamsScope seams;
  const QString missing = m_dir.path() + QStringLiteral("/mkvmerge.exe");
  seams->openFileAnswers.enqueue(missing);
  seams->openFileAnswers.enqueue(m_dir.path());  // a folder is not a file either
  seams->openFileAnswers.enqueue(tool);
  Open_File_Args args = mkvmergeArgs(m_dir.path());
  EXPECT_EQ(ShowOpenFile(args), 1);
  EXPECT_EQ(args.fileName, tool);

  const auto boxes = seams->callsOf(QStringLiteral("messageBox"));
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes[0].text, missing + QStringLiteral("\r\nFile not found.\r\nPlease verify the correct file name was given."));
  EXPECT_EQ(boxes[0].title, QStringLiteral("Find and select the mkvmerge.exe file."));
  EXPECT_EQ(boxes[0].style, 48);
  EXPECT_EQ(seams->openFileRequests.size(), 3);
  // The refused name stays in the dialog.
  EXPECT_EQ(seams->openFileRequests[1].fileName, QStringLiteral("mkvmerge.exe"));
}

// With verification off even a path that does not exist is returned, and no box is shown.
TEST_F(OpenFile, WithoutVerificationAnyNameIsAccepted) {
  test::FakeSeamsScope seams;
  const QString missing = m_dir.path() + QStringLiteral("/new.exe");
  seams->openFileAnswers.enqueue(missing);
  Open_File_Args args = mkvmergeArgs(m_dir.path());
  args.verifyExistence = 0;
  EXPECT_EQ(ShowOpenFile(args), 1);
  EXPECT_EQ(args.fileName, missing);
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);
}

// No answer is queued, but the request is still recorded, and its 300-character name arrives cut
// to 260.
TEST_F(OpenFile, ALongFileNameIsCutBeforeTheDialogOpens) {
  test::FakeSeamsScope seams;
  Open_File_Args args = mkvmergeArgs(m_dir.path());
  args.fileName = QString(300, QLatin1Char('n'));
  ShowOpenFile(args);
  ASSERT_EQ(seams->openFileRequests.size(), 1);
  EXPECT_EQ(seams->openFileRequests[0].fileName, QString(260, QLatin1Char('n')));
}

}  // namespace
