// What the log says about the files of a walk stands where it belongs and
// says what is so: each video's lines under its own heading, even when it is
// gone at its turn; the higher parts of an earlier batch's split that a
// shorter split leaves are named; and a file that cannot go to the trash is
// named with the system's own reason. Both walks, with the real ffprobe and
// mkvmerge (held in the middle of its writing for the halt).
#include "engine/batch_loops.h"
#include "tests/engine/batch_fixture.h"
#include "tests/support/fake_tools.h"
#include "tests/support/file_size_limit.h"

#include <cstring>
#include <optional>

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

class WalkLogLines : public BatchFixture {
 protected:
  static QString heading(const QString& videoFile) {
    return S("            -- Processing video file - \"") + videoFile + S("\"\r\n");
  }
};

// Each video's block of the log ("~~~~" and its "[Ostrevin Results]") holds
// the lines about that video: the line of a video gone at its turn, or of a
// target folder gone at its turn, stands under that video's heading, not
// among the lines of the video before it.
TEST_F(WalkLogLines, EveryVideosLinesStandUnderItsOwnHeading) {
  for (const bool videoGone : {true, false}) {  // else the target folder is gone at Beta's turn
    for (const bool split : {false, true}) {
      SCOPED_TRACE(std::string(videoGone ? "the video is gone at its turn" : "the target folder is gone at its turn") +
                   (split ? ", split walk" : ", merge walk"));
      prepare();
      if (HasFatalFailure()) return;
      for (const char* name : {"Alpha.mp4", "Beta.mp4", "Gamma.mp4"}) makeVideo(videos + S(name));
      if (HasFatalFailure()) return;
      foundation().g_LogVerbosity = 1;
      foundation().g_SplitMinutes = S("10");
      const QString away = root + S("/away");
      QDir(away).removeRecursively();
      if (videoGone) {
        // Beta goes while Alpha is written.
        onProgress = [this](int) { QFile::remove(videos + S("Beta.mp4")); };
      } else {
        onTitle = [&](const QString& name) {
          if (name == S("Beta.mp4") && QFileInfo::exists(target)) {
            EXPECT_TRUE(QDir().rename(target, away));
          }
        };
      }

      const QStringList names = {S("Alpha.mp4"), S("Beta.mp4"), S("Gamma.mp4")};
      EXPECT_TRUE(split ? Run_Batch_Split(names) : Run_Batch(names));
      const QString entry = logEntry();

      const QString reason = videoGone ? S("it is gone") : S("the target folder \"") + target + S("\" is gone");
      const QString line = S("-- Video file NOT PROCESSED, ") + reason + S(" - \"") + videos + S("Beta.mp4\"\r\n");
      ASSERT_EQ(entry.count(line), 1) << entry.toStdString();
      // The block the line stands in, from the "~~~~" before it to the next one.
      const qsizetype at = entry.indexOf(line);
      const qsizetype begins = entry.lastIndexOf(S("~~~~\r\n"), at);
      const qsizetype ends = entry.indexOf(S("~~~~\r\n"), at);
      ASSERT_GE(begins, 0) << entry.toStdString();
      const QString block = entry.mid(begins, ends < 0 ? -1 : ends - begins);
      EXPECT_TRUE(block.contains(heading(videos + S("Beta.mp4")))) << block.toStdString();
      EXPECT_FALSE(block.contains(heading(videos + S("Alpha.mp4")))) << block.toStdString();
      EXPECT_LT(block.indexOf(heading(videos + S("Beta.mp4"))), block.indexOf(line)) << block.toStdString();
      // Gamma has its own turn and its own block all the same.
      EXPECT_EQ(entry.count(heading(videos + S("Gamma.mp4"))), 1) << entry.toStdString();
      QDir(away).removeRecursively();
    }
  }
}

// A split into fewer parts than an earlier batch's set of the same name: the
// run's parts take the first names, and each higher part of the earlier set
// stays as it was, named in the log once (at every verbosity). A set no
// larger than the run's leaves no such line.
TEST_F(WalkLogLines, ASplitIntoFewerPartsNamesEachEarlierPartItLeft) {
  const QString clip = Media::madeOnce(S("Long.mp4"), longClipSpec());  // two parts of ten minutes
  ASSERT_FALSE(clip.isEmpty());
  const QString earlierLine = S("-- Earlier output file left as it was - \"");
  for (const int earlierParts : {0, 2, 4}) {
    for (const int verbosity : {0, 1}) {
      SCOPED_TRACE(std::to_string(earlierParts) + " earlier parts, verbosity " + std::to_string(verbosity));
      prepare();
      if (HasFatalFailure()) return;
      ASSERT_TRUE(QFile::copy(clip, videos + S("Long.mp4")));
      QMap<QString, QByteArray> earlier;
      for (int n = 1; n <= earlierParts; ++n) {
        const QString part = S("Long-%1.mkv").arg(n, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(writeBytes(target + part, "an earlier batch's " + part.toUtf8()));
        earlier[part] = checksumOf(target + part);
      }
      foundation().g_LogVerbosity = verbosity;
      foundation().g_SplitMinutes = S("10");

      EXPECT_TRUE(Run_Batch_Split({S("Long.mp4")}));
      const QString entry = logEntry();

      QStringList inTarget = {S("Long-001.mkv"), S("Long-002.mkv")};
      for (int n = 3; n <= earlierParts; ++n) inTarget << S("Long-%1.mkv").arg(n, 3, 10, QLatin1Char('0'));
      EXPECT_EQ(filesBelow(target), inTarget);
      for (const QString& part : {S("Long-001.mkv"), S("Long-002.mkv")}) {
        EXPECT_FALSE(Media::tracksOf(identify(target + part), "video").isEmpty()) << part.toStdString();
        EXPECT_EQ(entry.count(earlierLine + target + part), 0) << entry.toStdString();
      }
      for (int n = 3; n <= earlierParts; ++n) {
        const QString part = S("Long-%1.mkv").arg(n, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(checksumOf(target + part), earlier[part]) << part.toStdString();
        EXPECT_EQ(entry.count(earlierLine + target + part + S("\"\r\n")), 1) << entry.toStdString();
      }
      EXPECT_EQ(entry.count(earlierLine), std::max(0, earlierParts - 2)) << entry.toStdString();
      EXPECT_TRUE(entry.contains(S("        -- Video files processed: 1\r\n        -- Video files NOT processed: 0\r\n")))
          << entry.toStdString();
      EXPECT_EQ(trashed(), QStringList());
    }
  }
}

// A halted run whose unfinished output cannot go to the trash because its
// trash entry is over the program's file-size limit: the output stays, and
// the log says where and gives the system's reason ("File too large").
TEST_F(WalkLogLines, AnOutputThatCannotGoToTheTrashIsNamedWithTheSystemsReason) {
  makeVideo(videos + S("Alpha.mp4"));
  const QString paused = root + S("/paused");
  const QString tool = root + S("/held-mkvmerge");
  ASSERT_TRUE(FakeTools::writeHeldAtSecondPart(tool, mkvmerge, paused, root + S("/mkvmerge.pid"), QString()));
  foundation().g_SystemMkvmergePath = tool;
  // Once mkvmerge is held, the halt; from then on no file of the program may
  // grow past a few bytes (the trash's empty probe files still can be made).
  std::optional<ScopedFileSizeLimit> limit;
  onProgress = [&](int) {
    if (limit || !QFile::exists(paused)) return;
    limit.emplace(16);
    EXPECT_TRUE(limit->lowered());
    foundation().g_Halt = true;
  };

  EXPECT_FALSE(Run_Batch({S("Alpha.mp4")}));
  ASSERT_TRUE(limit.has_value()) << "mkvmerge reported no progress";
  limit.reset();
  const QString entry = logEntry();

  QStringList left = QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  // With its run's record beside it: a later walk finds it as a stopped run's.
  ASSERT_EQ(left.size(), 2) << left.join(S(" ")).toStdString();
  EXPECT_EQ(left[1], left[0].chopped(4) + S(".run"));
  left.removeLast();
  const QString working = target + left[0];
  EXPECT_TRUE(left[0].startsWith(S(".ostrevin-"))) << left[0].toStdString();
  EXPECT_EQ(trashed(), QStringList());
  EXPECT_EQ(entry.count(S("-- Unfinished output file KEPT, it could not be moved to the trash - \"") + target +
                        S("Alpha.mkv\", left as \"") + working + S("\"\r\n")),
            1)
      << entry.toStdString();
  EXPECT_EQ(entry.count(S("-- NOT DELETED: Could not move \"") + working +
                        S("\" to the trash: its trash entry could not be written (") + S(std::strerror(EFBIG)) +
                        S("); it was left in place\r\n")),
            1)
      << entry.toStdString();
  EXPECT_FALSE(entry.contains(S("Unknown error"))) << entry.toStdString();
}

}  // namespace
