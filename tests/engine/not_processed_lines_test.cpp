// The log names every video a walk leaves unprocessed once, with the reason,
// at verbosity 0, 1 and 6: a mkvmerge that fails, one that is killed, one
// whose end the system reaped itself (its exit code lost: no success), an
// output refused by the safety rules, a probe that fails, a video gone
// before its turn (no box: ffprobe is not asked about it), mkvmerge's option
// file that cannot be written (no box, no failed start: the walk goes on),
// and two videos of one output name whose first fails (the second is
// processed: a failed run wrote no output, so no false reason stands against
// it). Both walks, the real ffprobe and mkvmerge on generated media; a fake
// mkvmerge wrapper only to kill a run.
#include <QRegularExpression>

#include <csignal>
#include <optional>

#include "engine/batch_loops.h"
#include "tests/engine/batch_fixture.h"
#include "tests/support/fake_tools.h"

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

struct Left {
  const char* video;   // a video of the folder left unprocessed
  const char* reason;  // text its one line holds
};

struct LinesCase {
  const char* name;
  QStringList videos;          // the video folder's videos
  QVector<Left> left;          // the videos left unprocessed, with their reasons
  QStringList processed;       // the videos processed
};

const QString kEarlierOutput = QStringLiteral("an earlier video of this batch wrote its output");

class NotProcessedLines : public BatchFixture, public ::testing::WithParamInterface<LinesCase> {
 protected:
  // A short real video, or a GIF picture that ffprobe reads and mkvmerge
  // refuses with exit code 2 (its type is not recognized), made once and
  // copied for every walk.
  void placeVideo(const QString& name, bool broken) {
    static QTemporaryDir made;
    const QString kind = made.filePath(broken ? S("broken.gif") : S("good.mp4"));
    if (!QFile::exists(kind)) {
      if (broken) {
        QString error;
        ASSERT_TRUE(Media::ffmpeg({S("-f"), S("lavfi"), S("-i"), S("testsrc=size=32x32:rate=5"), S("-t"), S("1"),
                                   S("-f"), S("gif"), kind},
                                  &error))
            << error.toStdString();
      } else {
        makeVideo(kind);
      }
    }
    ASSERT_TRUE(QFile::copy(kind, videos + name)) << name.toStdString();
  }

  // A mkvmerge that kills itself in the run of the video named, and is the
  // real one everywhere else.
  QString mkvmergeKilledIn(const QString& video) {
    FakeToolSpec spec;
    // The run is told by its input: mkvmerge writes under a working name.
    spec.extraShell = S("case \"$1\" in @*) ;; *) exec '%1' \"$@\";; esac\n").arg(mkvmerge) +
                      S("if grep -q '/%1\\.' \"${1#@}\"; then kill -KILL $$; fi\nexec '%2' \"$@\"").arg(video, mkvmerge);
    const QString path = root + S("/fake-mkvmerge");
    EXPECT_TRUE(FakeTools::write(path, spec));
    return path;
  }

  void arrange(const LinesCase& c, bool split) {
    const QString name = S(c.name);
    for (const QString& video : c.videos) {
      const bool broken = (name == S("MkvmergeFails") && video.startsWith(S("Beta"))) ||
                          (name == S("SameOutputNameFirstFails") && video.endsWith(S(".avi")));
      if (name == S("ProbeFails") && video.startsWith(S("Beta"))) {
        ASSERT_TRUE(writeBytes(videos + video, "not a video at all"));
        continue;
      }
      placeVideo(video, broken);
      if (HasFatalFailure()) return;
    }
    if (name == S("MkvmergeKilled")) foundation().g_SystemMkvmergePath = mkvmergeKilledIn(S("Beta"));
    // From Beta's turn on, the system reaps every child itself (SIGCHLD
    // ignored, as by a library of the process).
    if (name == S("MkvmergeStatusLost"))
      onTitle = [this](const QString& text) {
        if (!text.contains(S("Beta")) || m_childIgnored) return;
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_childIgnored = ::sigaction(SIGCHLD, &ignore, &m_oldChild) == 0;
      };
    // From Beta's turn on, the temporary folder is one where no file can be made.
    if (name == S("OptionFileNotWritten"))
      onTitle = [this](const QString& text) {
        if (text.contains(S("Beta")) && !m_tmpdir) m_tmpdir.emplace("TMPDIR", "/proc/ostrevin-none");
      };
    // Beta goes while Alpha is merged: at its turn it is gone.
    if (name == S("VideoGoneBeforeItsTurn")) onProgress = [this](int) { QFile::remove(videos + S("Beta.mp4")); };
    if (name == S("RefusedOutput")) {
      // The entry Beta's run would write is a link to Beta itself.
      const QString entry = target + (split ? S("Beta-001.mkv") : S("Beta.mkv"));
      ASSERT_TRUE(QFile::link(videos + S("Beta.mp4"), entry));
    }
  }

  // What a case changed in the process for its walk, put back.
  void putBack() {
    if (m_childIgnored) ::sigaction(SIGCHLD, &m_oldChild, nullptr);
    m_childIgnored = false;
    m_tmpdir.reset();
  }
  void TearDown() override { putBack(); }

  bool m_childIgnored = false;
  struct sigaction m_oldChild {};
  std::optional<ScopedEnv> m_tmpdir;

  // The lines of the entry that say a video was not processed and name it.
  static QStringList notProcessedLines(const QString& entry, const QString& videoFile) {
    QStringList out;
    for (const QString& line : entry.split(S("\r\n")))
      if (line.contains(S("\"") + videoFile + S("\"")) &&
          (line.contains(S("NOT PROCESSED")) || line.contains(S("SKIPPED"))))
        out << line;
    return out;
  }
};

TEST_P(NotProcessedLines, NameEachVideoOnceWithItsReason) {
  const LinesCase& c = GetParam();
  for (const bool split : {false, true}) {
    for (const int verbosity : {0, 1, 6}) {
      SCOPED_TRACE(std::string(split ? "split walk" : "merge walk") + ", verbosity " + std::to_string(verbosity));
      prepare();
      if (HasFatalFailure()) return;
      arrange(c, split);
      if (HasFatalFailure()) return;
      foundation().g_LogVerbosity = verbosity;
      foundation().g_SplitMinutes = S("10");

      EXPECT_TRUE(split ? Run_Batch_Split(c.videos) : Run_Batch(c.videos));
      putBack();
      ASSERT_TRUE(Write_Process_Log());
      const QString entry = QString::fromUtf8(readBytes(Process_Log_Path()));

      for (const Left& l : c.left) {
        const QStringList lines = notProcessedLines(entry, videos + S(l.video));
        ASSERT_EQ(lines.size(), 1) << l.video << "\n" << entry.toStdString();
        EXPECT_TRUE(lines[0].contains(S(l.reason))) << lines[0].toStdString();
      }
      for (const QString& video : c.processed) {
        EXPECT_EQ(notProcessedLines(entry, videos + video), QStringList()) << video.toStdString();
        EXPECT_TRUE(engine().g_WalkTally.processed.contains(videos + video)) << video.toStdString();
      }
      EXPECT_FALSE(entry.contains(kEarlierOutput)) << entry.toStdString();
      // Only a probe that failed shows a box (ffprobe's); a video that is gone shows none.
      EXPECT_EQ(boxTitles().isEmpty(), S(c.name) != S("ProbeFails")) << boxTitles().join(S(" | ")).toStdString();
      EXPECT_TRUE(entry.contains(S("        -- Video files processed: %1\r\n"
                                   "        -- Video files NOT processed: %2\r\n")
                                     .arg(c.processed.size())
                                     .arg(c.left.size())))
          << entry.toStdString();
      // Every processed video has its output.
      for (const QString& video : c.processed) {
        const QString base = video.left(video.lastIndexOf(QLatin1Char('.')));
        EXPECT_FALSE(QDir(target).entryList({base + S(".mkv"), base + S("-0*.mkv")}, QDir::Files).isEmpty())
            << video.toStdString();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotProcessedLines,
    ::testing::Values(
        LinesCase{"MkvmergeFails",
                  {S("Alpha.mp4"), S("Beta.mp4")},
                  {{"Beta.mp4", "-- Video file NOT PROCESSED, mkvmerge failed (exit code 2) - "}},
                  {S("Alpha.mp4")}},
        LinesCase{"MkvmergeKilled",
                  {S("Alpha.mp4"), S("Beta.mp4")},
                  {{"Beta.mp4", "-- Video file NOT PROCESSED, mkvmerge was killed or crashed (no exit code) - "}},
                  {S("Alpha.mp4")}},
        LinesCase{"MkvmergeStatusLost",
                  {S("Alpha.mp4"), S("Beta.mp4")},
                  {{"Beta.mp4", "-- Video file NOT PROCESSED, mkvmerge ended, but the system gave no exit code for it "
                                "(No child processes) - "}},
                  {S("Alpha.mp4")}},
        LinesCase{"OptionFileNotWritten",
                  {S("Alpha.mp4"), S("Beta.mp4"), S("Gamma.mp4")},
                  {{"Beta.mp4", "-- Video file NOT PROCESSED, mkvmerge's option file could not be written in "
                                "\"/proc/ostrevin-none\" (No such file or directory) - "},
                   {"Gamma.mp4", "-- Video file NOT PROCESSED, mkvmerge's option file could not be written in "
                                 "\"/proc/ostrevin-none\" (No such file or directory) - "}},
                  {S("Alpha.mp4")}},
        LinesCase{"RefusedOutput",
                  {S("Alpha.mp4"), S("Beta.mp4")},
                  {{"Beta.mp4", "-- Video file SKIPPED, its output "}},
                  {S("Alpha.mp4")}},
        LinesCase{"ProbeFails",
                  {S("Alpha.mp4"), S("Beta.mp4")},
                  {{"Beta.mp4", "-- Video file NOT PROCESSED, ffprobe returned no information about it - "}},
                  {S("Alpha.mp4")}},
        LinesCase{"VideoGoneBeforeItsTurn",
                  {S("Alpha.mp4"), S("Beta.mp4")},
                  {{"Beta.mp4", "-- Video file NOT PROCESSED, it is gone - "}},
                  {S("Alpha.mp4")}},
        LinesCase{"SameOutputNameFirstFails",
                  {S("A.avi"), S("A.mp4")},
                  {{"A.avi", "-- Video file NOT PROCESSED, mkvmerge failed (exit code 2) - "}},
                  {S("A.mp4")}}),
    [](const ::testing::TestParamInfo<LinesCase>& p) { return std::string(p.param.name); });

// A video that several roads record is named once: the first reason stands.
// A video recorded during a halt is neither counted nor named.
TEST(NotProcessedRecord, TheFirstReasonStandsAndAHaltRecordsNothing) {
  resetEngineState();
  resetFoundationState();
  Video_Not_Processed(S("/v/Alpha.mp4"), S("mkvmerge failed (exit code 2)"));
  Video_Not_Processed(S("/v/Alpha.mp4"), S("mkvmerge made no output file"));
  foundation().g_Halt = true;
  Video_Not_Processed(S("/v/Beta.mp4"), S("mkvmerge failed (exit code 2)"));
  foundation().g_Halt = false;
  EXPECT_EQ(engine().g_DeletionNotes,
            QStringList{S("-- Video file NOT PROCESSED, mkvmerge failed (exit code 2) - \"/v/Alpha.mp4\"")});
  EXPECT_EQ(engine().g_WalkTally.notProcessed, QSet<QString>{S("/v/Alpha.mp4")});
}

}  // namespace
