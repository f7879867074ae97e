// The per-file log step: the file's own messages, the extra text, mkvmerge's
// lines by verbosity, and the lines of files moved to the trash.
#include <QStringList>
#include <gtest/gtest.h>

#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "foundation/shared_state.h"

using namespace ostrevin;

namespace {

// Builds one expected run-log line as n spaces, the text and a CRLF ending; ind(12, "x") gives
// twelve spaces, "x", then "\r\n".
QString ind(int n, const QString& text) { return QString(n, QLatin1Char(' ')) + text + QStringLiteral("\r\n"); }

const QString kOpened = QStringLiteral("The file '/t/a.mkv' has been opened for writing.");
const QString kCues = QStringLiteral("The cue entries (the index) are being written...");
const QString kTook = QStringLiteral("Multiplexing took 2 seconds.");
// This line contains "FAILED". Only the verbosity 6 and 7 cases log it, and only those cases
// expect g_FailIndicatorShown to stay true.
const QString kFailed = QStringLiteral("Warning: reading the chapters FAILED somewhere.");

// Fills the mkvmerge buffer with five lines. No case, at any verbosity, expects the first line
// (the version banner) in the log.
void fillOutput() {
  clsStringBuilder& out = foundation().g_MkvmergeOutput;
  out.AppendLine(QStringLiteral("mkvmerge v74.0.0 ('You Oughta Know') 64-bit has been opened for writing"));
  out.AppendLine(kOpened);
  out.AppendLine(kFailed);
  out.AppendLine(kCues);
  out.AppendLine(kTook);
}

// Verbosity 0 logs nothing. Verbosity 1 and 2 log only the timing line at indent 15. Verbosity 5
// adds the opened and cue lines at indent 12. Verbosity 6 and 7 also repeat every line after the
// banner at indent 14, FAILED line included.
TEST(LogFileResults, MkvmergeLinesByVerbosity) {
  const QString heading = ind(8, QStringLiteral("[mkvmerge Results]"));
  struct Case {
    int verbosity;
    QString log;
    bool failSeen;
  };
  const QList<Case> cases = {
      {0, QString(), false},
      {1, heading + ind(15, kTook), false},
      {2, heading + ind(15, kTook), false},
      {5, heading + ind(12, kOpened) + ind(12, kCues) + ind(15, kTook), false},
      {6, heading + ind(12, kOpened) + ind(12, kCues) + ind(14, kOpened) + ind(14, kFailed) + ind(14, kCues) +
              ind(14, kTook),
       true},
      {7, heading + ind(12, kOpened) + ind(12, kCues) + ind(14, kOpened) + ind(14, kFailed) + ind(14, kCues) +
              ind(14, kTook),
       true},
  };
  // The reset and refill in each pass keep one case's log, indicator and buffer from reaching the
  // next. The indicator starts true, so each case shows whether logging keeps it or clears it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verbosity);
    resetFoundationState();
    foundation().g_LogVerbosity = c.verbosity;
    foundation().g_FailIndicatorShown = true;
    fillOutput();
    EXPECT_TRUE(Log_File_Results());
    EXPECT_EQ(foundation().g_RunLog.ToString(), c.log);
    EXPECT_EQ(foundation().g_FailIndicatorShown, c.failSeen);
    // The mkvmerge buffer is expected to be empty after each call, whatever the verbosity.
    EXPECT_EQ(foundation().g_MkvmergeOutput.ToString(), QString());
  }
}

// "~~~~" opens the Ostrevin block. Empty message lines and empty lines of the extra text are
// dropped, and the extra text is split at its CRLFs. At verbosity 2 mkvmerge gives only the timing
// line, and each deletion line names its own path.
TEST(LogFileResults, OwnMessagesThenExtraTextThenMkvmergeThenDeletions) {
  foundation().g_LogVerbosity = 2;
  foundation().g_FileMessages.AppendLine(QStringLiteral("-- first"));
  foundation().g_FileMessages.AppendLine(QString());
  foundation().g_FileMessages.AppendLine(QStringLiteral("-- second"));
  fillOutput();
  engine().g_CurrentVideoFile = QStringLiteral("/v/My Film.mp4");
  engine().g_SourceDeleted = true;
  engine().g_AttachFolderDeleted = true;
  engine().g_AttachFolderDeletedPath = QStringLiteral("/a/My Film_Attachments");
  Log_File_Results(QStringLiteral("extra one\r\n\r\nextra two"));
  EXPECT_EQ(foundation().g_RunLog.ToString(),
            QStringLiteral("~~~~\r\n") + ind(8, QStringLiteral("[Ostrevin Results]")) + ind(12, QStringLiteral("-- first")) +
                ind(12, QStringLiteral("-- second")) + ind(12, QStringLiteral("extra one")) +
                ind(12, QStringLiteral("extra two")) + ind(8, QStringLiteral("[mkvmerge Results]")) + ind(15, kTook) +
                ind(12, QStringLiteral("-- Source video file DELETED after Processing - \"/v/My Film.mp4\"")) +
                ind(12, QStringLiteral("-- Source video ATTACHMENT folder DELETED after Processing - ") +
                            QStringLiteral("\"/a/My Film_Attachments\"")));
  // The file's own messages are consumed once they are logged.
  EXPECT_EQ(foundation().g_FileMessages.ToString(), QString());
}

// The deletion flags stay set across both calls. The first call has no mkvmerge output, so it logs
// nothing. The second logs both deletion lines at indent 14, with no heading, and each names the
// current video file.
TEST(LogFileResults, DeletionsAtVerbosityZeroStandDeeperAndOnlyWithMkvmergeOutput) {
  engine().g_CurrentVideoFile = QStringLiteral("/v/a.mp4");
  engine().g_SundryDeleted = true;
  engine().g_AttachFilesDeleted = true;
  Log_File_Results();
  EXPECT_EQ(foundation().g_RunLog.ToString(), QString()) << "no mkvmerge output, no deletion lines";

  fillOutput();
  Log_File_Results();
  EXPECT_EQ(foundation().g_RunLog.ToString(),
            ind(14, QStringLiteral("-- Source video Ancillary files DELETED after Processing - \"/v/a.mp4\"")) +
                ind(14, QStringLiteral("-- Source video ATTACHMENT files DELETED after Processing - \"/v/a.mp4\"")));
}

// A halted file still logs its own messages under the Ostrevin heading. It drops the mkvmerge
// lines and the deletion line, even at verbosity 7, yet the mkvmerge buffer is still emptied.
TEST(LogFileResults, AHaltedFileLogsNoMkvmergeLinesAndNoDeletions) {
  foundation().g_LogVerbosity = 7;
  foundation().g_Halt = true;
  engine().g_SourceDeleted = true;
  fillOutput();
  foundation().g_FileMessages.AppendLine(QStringLiteral("-- a message"));
  Log_File_Results();
  EXPECT_EQ(foundation().g_RunLog.ToString(),
            QStringLiteral("~~~~\r\n") + ind(8, QStringLiteral("[Ostrevin Results]")) + ind(12, QStringLiteral("-- a message")));
  EXPECT_EQ(foundation().g_MkvmergeOutput.ToString(), QString());
}

// A kept-source note is logged whether or not the run halted. It stands at indent 12 from
// verbosity 1 up and at 14 at verbosity 0, and the list is emptied afterwards.
TEST(LogFileResults, NotesOnSourcesLeftInPlaceStandAtEveryVerbosity) {
  const QString note = QStringLiteral("-- Source video file KEPT - \"/v/a.mp4\"");
  for (int verbosity : {0, 1, 6}) {
    for (bool halted : {false, true}) {
      SCOPED_TRACE(verbosity);
      SCOPED_TRACE(halted);
      resetFoundationState();
      foundation().g_LogVerbosity = verbosity;
      foundation().g_Halt = halted;
      engine().g_DeletionNotes = QStringList{note};
      Log_File_Results();
      EXPECT_EQ(foundation().g_RunLog.ToString(), ind(verbosity >= 1 ? 12 : 14, note));
      EXPECT_TRUE(engine().g_DeletionNotes.isEmpty());
    }
  }
}

}  // namespace
