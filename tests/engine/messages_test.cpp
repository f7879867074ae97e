// Every code of the message catalogue: its box (title, text, icon, OK only)
// and the lines it leaves in the run's log body through the file's messages.
#include <QStringList>
#include <gtest/gtest.h>

#include <cerrno>

#include "engine/messages.h"
#include "engine/shared_state.h"
#include "foundation/shared_state.h"
#include "platform/seams.h"
#include "tests/support/fake_seams.h"

using namespace ostrevin;
using ostrevin::test::FakeSeamsScope;
namespace msg = ostrevin::platform::msg;

namespace {

// Every line of the expected log body ends with this, as in the box texts, so a mismatch in line
// endings fails the comparison.
const QString CRLF = QStringLiteral("\r\n");

// One row of the catalogue: the code given to Error_Message, the icon bits expected alongside
// OKOnly in the box style, the exact box title and text, and the log body lines in the order they
// are written.
struct Case {
  int code;
  int icon;
  QString title;
  QString text;
  QStringList lines;  // what reaches the log body, in order
};

// Builds the exact run log text expected after one message: a "~~~~" line, an 8-space indented
// results header, then each line indented by 12 spaces and ended by CRLF. For example, {"-- x"}
// gives "~~~~\r\n        [Ostrevin Results]\r\n            -- x\r\n".
QString body(const QStringList& lines) {
  QString out = QStringLiteral("~~~~\r\n        [Ostrevin Results]\r\n");
  for (const QString& l : lines) out += QString(12, QLatin1Char(' ')) + l + CRLF;
  return out;
}

class MessageCatalogue : public ::testing::Test {
 protected:
  // The three mkvmerge paths differ so each expected text shows which one a code reads: with an
  // empty p1, codes 5 and 52 show /opt/mkv/mkvmerge, 53 shows /conf/mkvmerge and 60 shows
  // /app/mkvmerge. Verbosity 1 lets lines reach the log (verbosity 0 logs nothing). ENOENT as the
  // process result gives the system text "No such file or directory" that codes 1 and 2 quote.
  void SetUp() override {
    FoundationState& f = foundation();
    f.g_SystemMkvmergePath = QStringLiteral("/opt/mkv/mkvmerge");
    f.g_IniSystemMkvmergePath = QStringLiteral("/conf/mkvmerge");
    f.g_LocalMkvmergePath = QStringLiteral("/app/mkvmerge");
    f.g_LogVerbosity = 1;
    engine().g_ProcessResult = ENOENT;
  }
  // Records each seam call, including message boxes with their title, text and style, for the
  // tests to read through calls and count().
  FakeSeamsScope seams;
};

TEST_F(MessageCatalogue, EveryCodeShowsItsBoxAndLogsItsLine) {
  // p1Tool and p1Path are the two kinds of p1 the codes take, a tool name or a program path; p2 is
  // a quoted video path, and sys is the ENOENT text set in SetUp.
  const QString p1Tool = QStringLiteral("FFProbe");
  const QString p1Path = QStringLiteral("/opt/mkv/mkvmerge");
  const QString p2 = QStringLiteral("\"/videos/My Film.mkv\"");
  const QString sys = QStringLiteral("No such file or directory");
  // Each case is paired with the p1 it is called with; an empty p1 means the code takes its values
  // from shared state instead.
  const QList<QPair<Case, QString>> cases = {
      {{1, msg::Critical, QStringLiteral("The 'CreatePipe' function has failed."),
        QStringLiteral("The 'CreatePipe' function has failed with the Error:\r\nmkvmerge ") + sys +
            QStringLiteral("Ostrevin will work without this function, but it\r\ncannot read any file information or "
                           "produce any output!\r\n"),
        {QStringLiteral("-- The 'CreatePipe' function has failed. Ostrevin cannot get file information without this "
                        "function. Further processing of this file is cancelled.")}},
       QString()},
      {{2, msg::Critical, QStringLiteral("The 'CreateProcess' function has failed."),
        QStringLiteral("The 'CreateProcess' function has failed with the Error:\r\nmkvmerge ") + sys,
        {QStringLiteral("-- The 'CreateProcess' function has failed with the Error: mkvmerge ") + sys +
         QStringLiteral(". Further processing of this file is cancelled.")}},
       QString()},
      {{3, msg::Exclamation, QStringLiteral("There is a functional error with mkvmerge."),
        QStringLiteral("This mkvmerge version cannot be determined!\r\nmkvmerge will not return any usefull "
                       "information."),
        {QStringLiteral("-- This mkvmerge version cannot be determined as it will not return any usefull "
                        "information. Further processing of this file is cancelled.")}},
       QString()},
      {{5, msg::Exclamation, QStringLiteral("There is an incompatibility with mkvmerge and your System OS."),
        QStringLiteral("This version of mkvmerge will not function!\r\nYou are attempting to run a 64Bit "
                       "mkvmerge on a 32Bit System OS."),
        {QStringLiteral("-- WRONG mkvmerge version! You are attempting to run a 64Bit mkvmerge on a 32Bit "
                        "System OS./opt/mkv/mkvmerge")}},
       QString()},
      {{8, msg::Exclamation, QStringLiteral("Failed to create pipe."),
        QStringLiteral("Failed to create a pipe for /opt/mkv/mkvmerge."),
        {QStringLiteral("-- Failed to create a pipe for /opt/mkv/mkvmerge.")}},
       p1Path},
      {{9, msg::Exclamation, QStringLiteral("Failed to create a process."),
        QStringLiteral("Failed to create process.\r\nCannot process file /opt/mkv/mkvmerge."),
        {QStringLiteral("-- Failed to create process for /opt/mkv/mkvmerge. Further processing of this file is "
                        "cancelled.")}},
       p1Path},
      {{11, msg::Exclamation, QStringLiteral("Failed to create pipe."), QStringLiteral("Failed to create a pipe for FFProbe."),
        {p2, QStringLiteral("-- Failed to create a pipe for FFProbe. Further processing of this file is cancelled.")}},
       p1Tool},
      {{12, msg::Exclamation, QStringLiteral("Cannot process file with FFProbe."),
        QStringLiteral("Failed to create process.\r\nCannot process file with FFProbe."),
        {p2, QStringLiteral("-- Cannot process this file with FFProbe. Further processing of this is cancelled.")}},
       p1Tool},
      {{13, msg::Exclamation, QStringLiteral("Possible functional error with FFProbe."),
        QStringLiteral("FFProbe failed to return any useful information.\r\n\r\nFurther processing of this file is "
                       "aborted.\r\n\r\nNOTE: Filename may contain unicode characters;\r\n      ffprobe does not "
                       "recognize unicode!\r\n\r\nClick OK to continue processing next video file."),
        {p2,
         QStringLiteral("-- FFProbe failed to return any useful information for this file. Further processing of this "
                        "file is cancelled."),
         QStringLiteral("NOTE: This filename may contain unicode characters; ffprobe does not recognize unicode!")}},
       p1Tool},
      {{20, msg::Exclamation, QStringLiteral("FFProbe was not found."),
        QStringLiteral("FFProbe was not found in this applications folder.\r\nWithout 'ffprobe', Ostrevin cannot "
                       "process any\r\nvideo files, so the 'Run Ostrevin' button is disabled."),
        {QStringLiteral("-- FFProbe is not found in the applications folder. Video processing is DISALLOWED.")}},
       QString()},
      {{52, msg::Exclamation, QStringLiteral("mkvmerge was not found in the Registry!"),
        QStringLiteral("mkvmerge install was not found in the Registry!\r\nThis program will default to the LOCAL "
                       "copy of mkvmerge"),
        {QStringLiteral("-- mkvmerge not found at path /opt/mkv/mkvmerge. Processing cannot proceed.")}},
       QString()},
      {{53, msg::Exclamation, QStringLiteral("mkvmerge was not found in the Registry!"),
        QStringLiteral("mkvmerge was not found, either in the registry or locally!\r\nPlease set the "
                       "'mkvmerge' location in Settings/Set Executable Paths.\r\nThis program requires a useable "
                       "copy of 'mkvmerge' to function."),
        {QStringLiteral("-- mkvmerge not found in the Registry or Locally /conf/mkvmerge. Processing cannot "
                        "proceed.")}},
       QString()},
      {{60, msg::Exclamation, QStringLiteral("The 'local' mkvmerge copy was not found!"),
        QStringLiteral("A local copy of mkvmerge v19.0.0 was not found in this \r\nApplication's install path! "
                       "\r\n\r\nNOTE: A copy of mkvmerge v19.0.0 is required \r\nin this application's install "
                       "path for the correct functioning \r\nof the \"View Video File Info\" function.\r\n\r\nFind "
                       "mkvmerge v19.0.0 on the 'net, download it and place it in the Ostrevin install folder. "
                       "Quit Ostrevin and start it again. Ostrevin will find it automatically.\r\n"),
        {QStringLiteral("-- local copy of mkvmerge not found at /app/mkvmerge - REQUIRED! Processing cannot "
                        "proceed.")}},
       QString()},
      {{70, msg::Exclamation, QStringLiteral("Are you SURE this is a video file!?"),
        QStringLiteral("File name extension is missing!\r\n"),
        {p2, QStringLiteral("-- Video file name extension is missing. I don't know what to do!")}},
       QString()},
  };
  for (const auto& [c, p1] : cases) {
    SCOPED_TRACE(c.code);
    // Both are cleared per code, so calls[0] is this code's box and the body comparison sees only
    // this code's lines.
    seams->calls.clear();
    foundation().g_RunLog.Clear();
    // Every code is given p2; only 11, 12, 13 and 70 write it.
    EXPECT_EQ(Error_Message(c.code, p1, p2), 0);
    // Exactly one box per code; the ASSERT stops this iteration before calls[0] is read if none
    // was shown.
    ASSERT_EQ(seams->count(QStringLiteral("messageBox")), 1);
    const test::SeamCall box = seams->calls[0];
    EXPECT_EQ(box.title, c.title);
    EXPECT_EQ(box.text, c.text);
    // The style is OKOnly combined with the icon, e.g. OKOnly | Critical for codes 1 and 2.
    EXPECT_EQ(box.style, msg::OKOnly | c.icon);
    EXPECT_EQ(foundation().g_RunLog.ToString(), body(c.lines));
    // The file's messages end up empty: whatever they held goes into the run log with the
    // message's own lines.
    EXPECT_EQ(foundation().g_FileMessages.ToString(), QString());
  }
}

TEST_F(MessageCatalogue, UnknownCodesDoNothing) {
  // A line already in the file's messages and a set system text let the test show that unknown
  // codes leave both as they were.
  foundation().g_FileMessages.AppendLine(QStringLiteral("-- an earlier line of this file"));
  engine().g_SysErrorText = QStringLiteral("unchanged");
  // The codes next to each known one (0, 4, 6, 7, 10, 14, 19, 21, 51, 54, 59, 61, 69, 71), plus a
  // negative and two large values, must all return 0 and touch nothing.
  for (int code : {-1, 0, 4, 6, 7, 10, 14, 19, 21, 51, 54, 59, 61, 69, 71, 401, 32767}) {
    EXPECT_EQ(Error_Message(code, QStringLiteral("p1"), QStringLiteral("p2")), 0) << code;
  }
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);
  EXPECT_EQ(foundation().g_RunLog.ToString(), QString());
  // AppendLine ended the earlier line with CRLF; no unknown code moved it into the run log.
  EXPECT_EQ(foundation().g_FileMessages.ToString(), QStringLiteral("-- an earlier line of this file\r\n"));
  EXPECT_EQ(engine().g_SysErrorText, QStringLiteral("unchanged"));
}

TEST_F(MessageCatalogue, EarlierLinesOfTheFileMoveWithTheMessageAndEmptyValuesLeaveNothingBetween) {
  // With the local path empty, code 60's line keeps both spaces around the missing value ("at  -
  // REQUIRED").
  foundation().g_LocalMkvmergePath.clear();
  foundation().g_FileMessages.AppendLine(QStringLiteral("-- an earlier line of this file"));
  // The earlier line comes first in the run log, ahead of code 60's own line.
  Error_Message(60);
  EXPECT_EQ(foundation().g_RunLog.ToString(),
            body({QStringLiteral("-- an earlier line of this file"),
                  QStringLiteral("-- local copy of mkvmerge not found at  - REQUIRED! Processing cannot proceed.")}));

  // An empty p2 writes no line of its own.
  foundation().g_RunLog.Clear();
  // Code 12 normally logs p2 before its line; with p2 empty only the message line remains.
  Error_Message(12, QStringLiteral("FFProbe"), QString());
  EXPECT_EQ(foundation().g_RunLog.ToString(),
            body({QStringLiteral("-- Cannot process this file with FFProbe. Further processing of this is cancelled.")}));
}

TEST_F(MessageCatalogue, AtVerbosityZeroTheBoxStillShowsButNothingIsLogged) {
  // At verbosity 0, code 13 still shows its box, but neither the run log nor the file's messages
  // receive any line.
  foundation().g_LogVerbosity = 0;
  Error_Message(13, QStringLiteral("FFProbe"), QStringLiteral("/v/a.mkv"));
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 1);
  EXPECT_EQ(foundation().g_RunLog.ToString(), QString());
  EXPECT_EQ(foundation().g_FileMessages.ToString(), QString());
}

TEST_F(MessageCatalogue, SystemTextFollowsTheErrorOfTheFailedStart) {
  // The system text is derived from g_ProcessResult at call time: EACCES gives "Permission
  // denied", which is stored in g_SysErrorText and ends code 2's box text after "mkvmerge ".
  engine().g_ProcessResult = EACCES;
  Error_Message(2);
  EXPECT_EQ(engine().g_SysErrorText, QStringLiteral("Permission denied"));
  ASSERT_EQ(seams->count(QStringLiteral("messageBox")), 1);
  EXPECT_TRUE(seams->calls[0].text.endsWith(QLatin1String("mkvmerge Permission denied")));
}

}  // namespace
