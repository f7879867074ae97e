// The tally of a walk: every road that leaves a video unprocessed (a failed
// probe, a failed or unstartable mkvmerge, a safety rule, a name that is no
// valid UTF-8) counts it as not processed, a good run counts it as processed,
// and a halted video as neither; the walk's last log lines give both counts,
// however the walk ends. Both walks, with the real ffprobe and mkvmerge; a
// fake mkvmerge only for a chosen exit code.
#include <QScopeGuard>

#include <unistd.h>

#include "engine/batch_loops.h"
#include "tests/engine/batch_fixture.h"
#include "tests/support/fake_tools.h"

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

enum class Walks { Both, MergeOnly };

struct TallyCase {
  const char* name;
  Walks walks;
  QStringList videoNames;  // the names handed to the walk
  int processed;
  int notProcessed;
  bool walked;  // the walk's answer: false after a halt or an mkvmerge that could not start
};

class WalkTally : public BatchFixture, public ::testing::WithParamInterface<TallyCase> {
 protected:
  // A mkvmerge whose merge or split run (called with "@option-file") exits
  // with the code given without writing anything; every other call, such as
  // the identification of a video's tracks, goes to the real one.
  QString mkvmergeExiting(int exitCode) {
    FakeToolSpec spec;
    spec.extraShell = S("case \"$1\" in @*) ;; *) exec '%1' \"$@\";; esac").arg(mkvmerge);
    spec.exitCode = exitCode;
    const QString path = root + S("/fake-mkvmerge");
    EXPECT_TRUE(FakeTools::write(path, spec));
    return path;
  }

  // The folder of each case.
  void arrange(const QString& name) {
    makeVideo(videos + S("Alpha.mp4"));
    if (name == S("SameOutputName")) {
      makeVideo(videos + S("Alpha.mkv"));
      return;
    }
    makeVideo(videos + S("Beta.mp4"));
    if (name == S("ProbeFails")) {
      ASSERT_TRUE(writeBytes(videos + S("Beta.mp4"), "not a video at all"));
    }
    if (name == S("MkvmergeFails")) foundation().g_SystemMkvmergePath = mkvmergeExiting(2);
    if (name == S("MkvmergeMakesNoOutput")) foundation().g_SystemMkvmergePath = mkvmergeExiting(0);
    if (name == S("MkvmergeCannotStart")) foundation().g_SystemMkvmergePath = root + S("/no-such-mkvmerge");
    if (name == S("OutputIsTheVideo")) {
      ASSERT_TRUE(QFile::link(videos + S("Beta.mp4"), target + S("Beta.mkv")));
    }
    if (name == S("VideoGoneBeforeItsTurn")) {
      // Beta goes while Alpha is merged: at its turn it is gone.
      onProgress = [this](int) { QFile::remove(videos + S("Beta.mp4")); };
    }
    if (name == S("HaltedInTheFirstRun")) {
      onProgress = [](int percentage) {
        if (percentage >= 0) foundation().g_Halt = true;
      };
    }
    if (name == S("NameIsNoValidUtf8")) {
      const QByteArray folder = QFile::encodeName(videos);
      // A video and a text file that Qt cannot list; only the video counts.
      ASSERT_EQ(::rename((folder + "Beta.mp4").constData(), (folder + "caf\xE9.mp4").constData()), 0);
      ASSERT_TRUE(writeBytes(videos + S("notes.txt"), "notes"));
      ASSERT_EQ(::rename((folder + "notes.txt").constData(), (folder + "not\xE9.txt").constData()), 0);
    }
  }
  void removeRawNames() {
    const QByteArray folder = QFile::encodeName(videos);
    ::unlink((folder + "caf\xE9.mp4").constData());
    ::unlink((folder + "not\xE9.txt").constData());
  }
};

TEST_P(WalkTally, CountsEveryRoad) {
  const TallyCase& c = GetParam();
  for (const bool split : {false, true}) {
    if (split && c.walks == Walks::MergeOnly) continue;
    SCOPED_TRACE(split ? "split walk" : "merge walk");
    prepare();
    if (HasFatalFailure()) return;
    const auto cleanUp = qScopeGuard([this] { removeRawNames(); });
    arrange(S(c.name));
    if (HasFatalFailure()) return;
    foundation().g_SplitMinutes = S("10");
    // A tally an earlier walk left is not this walk's.
    Video_Not_Processed(videos + S("from an earlier walk.mp4"), S("an earlier walk left it"));
    foundation().g_RunLog.AppendLine(S("        -- an earlier line"));

    const bool walked = split ? Run_Batch_Split(c.videoNames) : Run_Batch(c.videoNames);

    EXPECT_EQ(walked, c.walked);
    const Walk_Tally& tally = engine().g_WalkTally;
    EXPECT_EQ(tally.processed.size(), c.processed) << QStringList(tally.processed.values()).join(S(" ")).toStdString();
    EXPECT_EQ(tally.notProcessed.size(), c.notProcessed)
        << QStringList(tally.notProcessed.values()).join(S(" ")).toStdString();
    EXPECT_EQ(Walk_Left_Videos(), c.notProcessed > 0);
    // The counts are the walk's last lines, at every verbosity (0 here).
    const QString log = foundation().g_RunLog.ToString();
    EXPECT_TRUE(log.endsWith(S("        -- Video files processed: %1\r\n"
                               "        -- Video files NOT processed: %2\r\n")
                                 .arg(c.processed)
                                 .arg(c.notProcessed)))
        << log.toStdString();
    EXPECT_EQ(log.count(S("-- Video files processed: ")), 1) << log.toStdString();
    foundation().g_Halt = false;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WalkTally,
    ::testing::Values(
        TallyCase{"AllGood", Walks::Both, {S("Alpha.mp4"), S("Beta.mp4")}, 2, 0, true},
        TallyCase{"ProbeFails", Walks::Both, {S("Alpha.mp4"), S("Beta.mp4")}, 1, 1, true},
        TallyCase{"MkvmergeFails", Walks::Both, {S("Alpha.mp4"), S("Beta.mp4")}, 0, 2, true},
        TallyCase{"MkvmergeMakesNoOutput", Walks::MergeOnly, {S("Alpha.mp4"), S("Beta.mp4")}, 0, 2, true},
        // It ends the batch at its first video.
        TallyCase{"MkvmergeCannotStart", Walks::Both, {S("Alpha.mp4"), S("Beta.mp4")}, 0, 1, false},
        TallyCase{"SameOutputName", Walks::Both, {S("Alpha.mkv"), S("Alpha.mp4")}, 1, 1, true},
        TallyCase{"OutputIsTheVideo", Walks::MergeOnly, {S("Alpha.mp4"), S("Beta.mp4")}, 1, 1, true},
        TallyCase{"NameIsNoValidUtf8", Walks::Both, {S("Alpha.mp4")}, 1, 1, true},
        TallyCase{"VideoGoneBeforeItsTurn", Walks::Both, {S("Alpha.mp4"), S("Beta.mp4")}, 1, 1, true},
        // The halted video did not fail; the one after it was never reached.
        TallyCase{"HaltedInTheFirstRun", Walks::Both, {S("Alpha.mp4"), S("Beta.mp4")}, 0, 0, false}),
    [](const ::testing::TestParamInfo<TallyCase>& p) { return std::string(p.param.name); });

// Two roads may record one video: it counts once, and never as processed too.
// A video stopped by a halt counts as neither.
TEST(WalkTallyRecord, AVideoCountsOnceAndAHaltedOneNotAtAll) {
  resetEngineState();
  resetFoundationState();
  Walk_Tally& tally = engine().g_WalkTally;
  tally.processed.insert(S("/v/Alpha.mp4"));
  Video_Not_Processed(S("/v/Alpha.mp4"), S("mkvmerge failed (exit code 2)"));
  Video_Not_Processed(S("/v/Alpha.mp4"), S("mkvmerge failed (exit code 2)"));
  Video_Not_Processed(S("/v/Beta.mp4"), S("mkvmerge failed (exit code 2)"));
  EXPECT_EQ(tally.processed.size(), 0);
  EXPECT_EQ(tally.notProcessed, (QSet<QString>{S("/v/Alpha.mp4"), S("/v/Beta.mp4")}));
  foundation().g_Halt = true;
  Video_Not_Processed(S("/v/Gamma.mp4"), S("mkvmerge failed (exit code 2)"));
  EXPECT_EQ(tally.notProcessed.size(), 2);
  foundation().g_Halt = false;
}

class MkvmergeStart : public BatchFixture {};

// A mkvmerge run that cannot start names the program it tried, also when no
// mkvmerge was set at all.
TEST_F(MkvmergeStart, AMkvmergeThatCannotStartIsNamed) {
  for (const QString& tool : {root + S("/no-such-mkvmerge"), QString()}) {
    SCOPED_TRACE(tool.toStdString());
    prepare();
    makeVideo(videos + S("Alpha.mp4"));
    foundation().g_SystemMkvmergePath = tool;
    foundation().g_LogVerbosity = 1;
    EXPECT_FALSE(Run_Batch({S("Alpha.mp4")}));
    const QString named = tool.isEmpty() ? S("mkvmerge") : tool;
    const QVector<SeamCall> boxes = seams->callsOf(S("messageBox"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.endsWith(S("Cannot process file ") + named + S("."))) << boxes[0].text.toStdString();
    EXPECT_TRUE(foundation().g_RunLog.ToString().contains(S("-- Failed to create process for ") + named + S(".")));
  }
}

// The target folder gone between two videos (its drive unplugged): mkvmerge
// cannot start in it, so each later video is one not-processed line that
// says so, without a box, and the walk goes on to its end: it ended, it was
// not cut short as by a missing mkvmerge. The counts are true.
TEST_F(MkvmergeStart, ATargetGoneMidWalkNamesEveryLaterVideo) {
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split walk" : "merge walk");
    prepare();
    if (HasFatalFailure()) return;
    for (const char* name : {"Alpha.mp4", "Beta.mp4", "Gamma.mp4"}) makeVideo(videos + S(name));
    if (HasFatalFailure()) return;
    foundation().g_SplitMinutes = S("10");
    foundation().g_DeleteProcessedFile = true;
    const QString unplugged = root + S("/unplugged");
    QDir(unplugged).removeRecursively();
    // At Beta's turn the target is moved away, Alpha's output with it.
    onTitle = [&](const QString& name) {
      if (name == S("Beta.mp4")) {
        ASSERT_TRUE(QDir().rename(target, unplugged));
      }
    };

    EXPECT_TRUE(split ? Run_Batch_Split({S("Alpha.mp4"), S("Beta.mp4"), S("Gamma.mp4")})
                      : Run_Batch({S("Alpha.mp4"), S("Beta.mp4"), S("Gamma.mp4")}));

    EXPECT_TRUE(boxTitles().isEmpty()) << boxTitles().join(S(" | ")).toStdString();
    EXPECT_EQ(engine().g_WalkTally.processed, QSet<QString>{videos + S("Alpha.mp4")});
    EXPECT_EQ(engine().g_WalkTally.notProcessed, (QSet<QString>{videos + S("Beta.mp4"), videos + S("Gamma.mp4")}));
    EXPECT_FALSE(QDir(unplugged).entryList(QDir::Files).isEmpty()) << "Alpha's output went with the folder";
    // The later videos stay where they are (a merge walk trashes only Alpha).
    EXPECT_TRUE(QFile::exists(videos + S("Beta.mp4")));
    EXPECT_TRUE(QFile::exists(videos + S("Gamma.mp4")));
    const QString log = foundation().g_RunLog.ToString();
    for (const char* name : {"Beta.mp4", "Gamma.mp4"}) {
      const QString line = S("-- Video file NOT PROCESSED, the target folder \"") + target + S("\" is gone - \"") +
                           videos + S(name) + S("\"");
      EXPECT_EQ(log.count(line), 1) << name << "\n" << log.toStdString();
    }
    EXPECT_FALSE(log.contains(S("Failed to create process"))) << log.toStdString();
    EXPECT_TRUE(log.endsWith(S("        -- Video files processed: 1\r\n"
                               "        -- Video files NOT processed: 2\r\n")))
        << log.toStdString();
    QDir(unplugged).removeRecursively();
  }
}

}  // namespace
