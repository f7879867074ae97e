// The parts of an earlier batch under a split's output name, as the walk
// finds them before each run: the names mkvmerge gives to parts
// ("Long-001.mkv", ..., "Long-1000.mkv"), whatever the gaps in their
// numbering, each judged as the file system judges the output's spelling;
// every other file whose name only looks like one is left alone and named
// nowhere. The same in a target of a few entries (read through) and in one
// of many (the part names asked for one by one), and the look is made off
// the window's thread while its events run. Real ffprobe and mkvmerge on
// media made here.
#include "engine/batch_loops.h"
#include "engine/walk_outputs.h"
#include "tests/engine/batch_fixture.h"
#include "tests/support/socket_question.h"

#include <QFileInfo>
#include <atomic>
#include <unistd.h>

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

// The target folders the cases run in: a few entries (the look reads them
// through), and more than a look reads (the part names are asked for).
constexpr int kManyOthers = 1200;

class EarlierParts : public BatchFixture {
 protected:
  // Fills the target with others files that belong to no video.
  void addOthers(int others) {
    for (int i = 0; i < others; ++i)
      ASSERT_TRUE(writeBytes(target + S("Other %1.txt").arg(i, 5, 10, QLatin1Char('0')), QByteArray()));
  }
  // Skips the test where the test's folders ignore letter case: its names
  // in other letter cases would then be parts too.
  bool lettersHeeded() {
    EXPECT_TRUE(writeBytes(root + S("/Case"), "x"));
    return !QFileInfo::exists(root + S("/case"));
  }
};

// Long.mp4 (two parts of ten minutes) is split into a target that holds an
// earlier batch's parts with gaps in their numbering and files whose names
// look like parts but are none mkvmerge gives this output: in other letter cases (on a volume that heeds them), with a
// number written otherwise, another extension or more after the number.
// The run's two parts take their names; each earlier part above them is
// named as left as it was; every other file stays byte for byte and is named
// nowhere.
TEST_F(EarlierParts, EarlierPartsAreFoundWhateverTheGapsAndLookalikesAreLeftAlone) {
  if (!lettersHeeded()) GTEST_SKIP() << "the test's folder ignores letter case";
  const QStringList earlierParts = {S("Long-001.mkv"), S("Long-004.mkv"), S("Long-005.mkv"), S("Long-090.mkv"),
                                    S("Long-150.mkv")};
  const QStringList leftParts = {S("Long-004.mkv"), S("Long-005.mkv"), S("Long-090.mkv"), S("Long-150.mkv")};
  const QStringList lookalikes = {S("LONG-006.MKV"),   S("long-007.mkv"),   S("Long-0008.mkv"),
                                  S("Long-000.mkv"),   S("Long-09.mkv"),    S("Long-010.mkv.part"),
                                  S("Long-011x.mkv"),  S("Long 012.mkv"),   S("Longer-013.mkv"),
                                  S("Long-014.mp4"),   S("Long-.mkv"),      S("Long-001.mkv.earlier"),
                                  S("Long-0150.mkv"),  S("Long-01000.mkv"), S("x-Long-016.mkv")};
  for (const int others : {0, kManyOthers}) {
    SCOPED_TRACE(others == 0 ? "a target of few entries" : "a target of many entries");
    prepare();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QFile::copy(Media::madeOnce(S("Long.mp4"), longClipSpec()), videos + S("Long.mp4")));
    addOthers(others);
    QMap<QString, QByteArray> kept;
    for (const QString& name : earlierParts + lookalikes) {
      ASSERT_TRUE(writeBytes(target + name, "an earlier file " + name.toUtf8()));
      if (!earlierParts.contains(name) || leftParts.contains(name)) kept[name] = checksumOf(target + name);
    }
    foundation().g_SplitMinutes = S("10");

    EXPECT_TRUE(Run_Batch_Split({S("Long.mp4")}));

    const QString entry = logEntry();
    EXPECT_TRUE(entry.contains(S("        -- Video files processed: 1\r\n        -- Video files NOT processed: 0\r\n")))
        << entry.toStdString();
    EXPECT_NEAR(secondsOf(target + S("Long-001.mkv")), 600, 11);
    EXPECT_NEAR(secondsOf(target + S("Long-002.mkv")), 120, 11);
    const QString leftLine = S("-- Earlier output file left as it was - \"");
    EXPECT_EQ(entry.count(leftLine), leftParts.size()) << entry.toStdString();
    for (const QString& part : leftParts)
      EXPECT_EQ(entry.count(leftLine + target + part + S("\"")), 1) << part.toStdString() << "\n" << entry.toStdString();
    for (const QString& name : lookalikes)
      EXPECT_FALSE(entry.contains(target + name + S("\""))) << name.toStdString() << "\n" << entry.toStdString();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
      EXPECT_EQ(checksumOf(target + it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(trashed(), QStringList());
  }
}

// A link under a name the look takes for a part (however far past a gap)
// leaves the video as it stands before mkvmerge runs; a link under a name
// that only looks like a part does not: the run goes on beside it, and the
// link stays as it was.
TEST_F(EarlierParts, ALinkUnderAPartNameStopsTheRunAndOneUnderALookalikeDoesNot) {
  if (!lettersHeeded()) GTEST_SKIP() << "the test's folder ignores letter case";
  const struct {
    const char* link;
    bool skipped;
  } cases[] = {
      {"Clip-001.mkv", true},   {"Clip-050.mkv", true},   {"Clip-099.mkv", true},
      {"Clip-0099.mkv", false}, {"clip-099.mkv", false},  {"Clip-000.mkv", false},
      {"Clip-099.mkv.x", false},
  };
  for (const int others : {0, kManyOthers}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.link) + (others == 0 ? ", a target of few entries" : ", a target of many entries"));
      prepare();
      if (HasFatalFailure()) return;
      makeVideo(videos + S("Clip.mp4"));
      addOthers(others);
      ASSERT_TRUE(writeBytes(target + S("notes.txt"), "the user's notes"));
      ASSERT_TRUE(QFile::link(S("notes.txt"), target + S(c.link)));
      foundation().g_SplitMinutes = S("10");

      EXPECT_TRUE(Run_Batch_Split({S("Clip.mp4")}));

      const QString entry = logEntry();
      EXPECT_EQ(QFileInfo(target + S(c.link)).symLinkTarget(), target + S("notes.txt"));
      EXPECT_EQ(readBytes(target + S("notes.txt")), QByteArray("the user's notes"));
      if (c.skipped) {
        EXPECT_TRUE(entry.contains(line(14, S("-- Video file SKIPPED, its output \"") + target + S(c.link) +
                                                S("\" is a link - \"") + videos + S("Clip.mp4\""))))
            << entry.toStdString();
        EXPECT_TRUE(c.link == std::string("Clip-001.mkv") || !QFileInfo::exists(target + S("Clip-001.mkv")));
      } else {
        EXPECT_TRUE(entry.contains(S("        -- Video files processed: 1\r\n"))) << entry.toStdString();
        EXPECT_NEAR(secondsOf(target + S("Clip-001.mkv")), 1, 0.3);
        EXPECT_FALSE(entry.contains(target + S(c.link) + S("\""))) << entry.toStdString();
      }
    }
  }
}

// The look reads a folder of few entries through and takes every part its
// names carry (four digits from part 1000 on); a folder of many is not read
// through: its part names are asked for from 1 on until 99 numbers in a row
// are missing. The parts come in the order of their numbers.
TEST(PresentOutputs, AFolderOfManyEntriesIsAskedForItsPartNamesUpTo99MissingInARow) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + S("/");
  for (const char* name : {"Show-002.mkv", "Show-101.mkv", "Show-201.mkv", "Show-1000.mkv", "Show-0003.mkv"})
    ASSERT_TRUE(writeBytes(folder + S(name), "x"));
  const QStringList near = {folder + S("Show-002.mkv"), folder + S("Show-101.mkv")};
  const QStringList far = {folder + S("Show-201.mkv"), folder + S("Show-1000.mkv")};
  EXPECT_EQ(Present_Outputs(folder + S("Show.mkv"), true), near + far);
  for (int i = 0; i < kManyOthers; ++i) ASSERT_TRUE(writeBytes(folder + S("Other %1.txt").arg(i), QByteArray()));
  EXPECT_EQ(Present_Outputs(folder + S("Show.mkv"), true), near);
}

// Each video's look at the target is made off the window's thread: the look
// is held (at most 10 s) until a question that arrives on a socket meanwhile,
// as a screen reader's does, has been answered by the window's thread; were
// the look made there, no answer could come first.
TEST_F(EarlierParts, EachLookAtTheTargetIsMadeWhileTheWindowsEventsRun) {
  makeVideo(videos + S("A.mp4"));
  makeVideo(videos + S("B.mp4"));
  test::Socket_Question question;
  ASSERT_TRUE(question.ok());
  std::atomic<int> looks{0};
  std::atomic<int> answeredFirst{0};
  engine().beforeTargetLook = [&] {
    ++looks;
    if (question.askAndAwait()) ++answeredFirst;
  };
  foundation().g_SplitMinutes = S("10");

  EXPECT_TRUE(Run_Batch_Split({S("A.mp4"), S("B.mp4")}));

  EXPECT_EQ(looks.load(), 2);
  EXPECT_EQ(answeredFirst.load(), 2) << "the window's thread was held while it looked at the target";
  EXPECT_TRUE(QFileInfo::exists(target + S("A-001.mkv")));
  EXPECT_TRUE(QFileInfo::exists(target + S("B-001.mkv")));
}

}  // namespace
