// A target folder renamed (as in a file manager) or removed while mkvmerge
// writes in it. mkvmerge works in the folder, not in its path, so the run's
// files go with it: the walk finds the folder again by its identity and names
// every file of the run where it is. A finished run's files keep their
// working names there (no final name is taken in a folder that is no longer
// the target), a halted run's go to the trash from there; the video is not
// processed, its source stays, and every later video is named with the
// target folder gone. Both walks, with the real ffprobe and mkvmerge (held in
// the middle of its writing for the halts), mkvmerge -J and checksums.
#include <QRegularExpression>
#include "engine/batch_loops.h"
#include "engine/walk_outputs.h"
#include "tests/engine/batch_fixture.h"
#include "tests/support/fake_tools.h"

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

// Three parts of ten minutes (600, 600 and 300 seconds), made once.
QString threePartClip() { return Media::madeOnce(S("Three Parts.mp4"), longClipSpec(1500)); }

enum class Change { Renamed, Removed };

struct MovedCase {
  const char* name;
  bool split;
  Change change;
  bool halt;  // the run is halted once the folder has moved
};

class MovedTarget : public BatchFixture, public ::testing::WithParamInterface<MovedCase> {
 protected:
  // Every entry directly in a folder, hidden ones too.
  // The run's working files among the entries (not its record).
  static QStringList workingFiles(const QStringList& entries) {
    QStringList files = entries.filter(S(".ostrevin-"));
    files.removeIf([](const QString& name) { return name.endsWith(S(".run")); });
    return files;
  }
  static QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }
};

TEST_P(MovedTarget, EveryFileOfTheRunIsNamedWhereItIsAndTheTallyIsTrue) {
  const MovedCase& c = GetParam();
  if (c.split) {
    ASSERT_TRUE(QFile::copy(threePartClip(), videos + S("Alpha.mp4")));
  } else {
    makeVideo(videos + S("Alpha.mp4"));
  }
  makeVideo(videos + S("Beta.mp4"));
  if (HasFatalFailure()) return;
  const QByteArray alphaSource = checksumOf(videos + S("Alpha.mp4"));
  const QByteArray betaSource = checksumOf(videos + S("Beta.mp4"));
  // An earlier batch's file under the run's first final name: the run must not take its place.
  const QString earlierName = c.split ? S("Alpha-001.mkv") : S("Alpha.mkv");
  ASSERT_TRUE(writeBytes(target + earlierName, "an earlier batch's output"));

  FoundationState& f = foundation();
  f.g_SplitMinutes = S("10");
  f.g_DeleteProcessedFile = true;
  const QString moved = root + S("/moved/");
  const QString paused = root + S("/paused");
  if (c.halt) {
    // The real mkvmerge, held while it writes (a split at its second part).
    const QString tool = root + S("/held-mkvmerge");
    ASSERT_TRUE(FakeTools::writeHeldAtSecondPart(tool, mkvmerge, paused, root + S("/mkvmerge.pid"),
                                                 c.split ? S("-002") : QString()));
    f.g_SystemMkvmergePath = tool;
  }
  bool changed = false;
  // The parts mkvmerge had begun when it was held: the second, or a later one
  // where it went on for a moment before the stop reached it.
  qsizetype partsWhenHalted = 0;
  onProgress = [&](int) {
    if (changed || (c.halt && !QFile::exists(paused))) return;
    changed = true;
    if (c.change == Change::Renamed) {
      EXPECT_TRUE(QDir().rename(target, moved));
    } else {
      EXPECT_TRUE(QDir(target).removeRecursively());
    }
    if (c.halt) {
      partsWhenHalted = workingFiles(entriesOf(moved)).size();
      f.g_Halt = true;
    }
  };

  const QStringList names = {S("Alpha.mp4"), S("Beta.mp4")};
  EXPECT_EQ(c.split ? Run_Batch_Split(names) : Run_Batch(names), !c.halt);
  ASSERT_TRUE(changed) << "mkvmerge reported no progress";
  const QString entry = logEntry();  // verbosity 0: the notes stand there all the same

  // The sources are where they were, whole: no video counts as processed.
  EXPECT_EQ(checksumOf(videos + S("Alpha.mp4")), alphaSource);
  EXPECT_EQ(checksumOf(videos + S("Beta.mp4")), betaSource);
  EXPECT_TRUE(engine().g_WalkTally.processed.isEmpty());
  EXPECT_EQ(Walk_Left_Videos(), !c.halt);
  EXPECT_FALSE(QFileInfo::exists(target));
  const QString counts = S("        -- Video files processed: 0\r\n        -- Video files NOT processed: %1\r\n");
  if (c.halt) {
    // A halt counts the video as neither, and the walk goes no further.
    EXPECT_TRUE(engine().g_WalkTally.notProcessed.isEmpty());
    EXPECT_TRUE(entry.contains(counts.arg(0))) << entry.toStdString();
  } else {
    EXPECT_EQ(engine().g_WalkTally.notProcessed, (QSet<QString>{videos + S("Alpha.mp4"), videos + S("Beta.mp4")}));
    EXPECT_TRUE(entry.contains(counts.arg(2))) << entry.toStdString();
    EXPECT_EQ(entry.count(S("-- Video file NOT PROCESSED, the target folder \"") + target + S("\" is gone - \"") + videos +
                          S("Beta.mp4\"")),
              1)
        << entry.toStdString();
  }
  EXPECT_FALSE(entry.contains(S("made no output file"))) << entry.toStdString();

  if (c.change == Change::Removed) {
    // What mkvmerge wrote went with the folder; the log says so, naming its working name.
    EXPECT_EQ(trashed(), QStringList());
    EXPECT_EQ(entry.count(S("arget folder \"") + target +
                          S("\" is gone, and with it what mkvmerge wrote there as \".ostrevin-")),
              1)
        << entry.toStdString();
    if (!c.split) {
      EXPECT_EQ(entry.count(S("-- Video file NOT PROCESSED, the target folder \"") + target + S("\" is gone, ")), 1)
          << entry.toStdString();
    }
    return;
  }

  // The earlier batch's file went with the folder, untouched.
  EXPECT_EQ(readBytes(moved + earlierName), QByteArray("an earlier batch's output"));
  const QString movedLine = S("the target folder \"") + target + S("\" moved to \"") + moved +
                            S("\" while mkvmerge wrote in it");
  const QStringList runsFiles = workingFiles(entriesOf(moved));
  if (c.halt) {
    // Nothing of the run is left there: its files are in the trash under
    // their final names in the folder where they now are, each named.
    EXPECT_EQ(entriesOf(moved), QStringList{earlierName});
    QStringList parts{S("Alpha.mkv")};
    if (c.split) {
      ASSERT_GE(partsWhenHalted, 2) << "held at the second part";
      parts.clear();
      for (qsizetype i = 1; i <= partsWhenHalted; ++i) parts << S("Alpha-%1.mkv").arg(i, 3, 10, QLatin1Char('0'));
    }
    EXPECT_EQ(trashed(), parts);
    for (const QString& part : parts) {
      EXPECT_EQ(trashInfoPath(part), moved + part);
      EXPECT_NE(readBytes(data + S("/Trash/files/") + part), QByteArray("an earlier batch's output"));
      EXPECT_EQ(entry.count(S("-- Unfinished output file moved to the trash, the run was halted - \"") + moved + part +
                            S("\"\r\n")),
                1)
          << entry.toStdString();
    }
    EXPECT_EQ(entry.count(S("-- T") + movedLine.mid(1) + S("\r\n")), 1) << entry.toStdString();
    return;
  }

  // A finished run: its files whole, under their working names in the moved
  // folder, each named with its final name and where it is.
  const QStringList finals = c.split ? QStringList{S("Alpha-001.mkv"), S("Alpha-002.mkv"), S("Alpha-003.mkv")}
                                     : QStringList{S("Alpha.mkv")};
  ASSERT_EQ(runsFiles.size(), finals.size()) << entriesOf(moved).join(S(" ")).toStdString();
  // The earlier file alone beside them, and the run's record, which stays
  // with files of the run left under working names (a later walk finds them).
  EXPECT_EQ(entriesOf(moved).size(), finals.size() + 2);
  EXPECT_EQ(entriesOf(moved).filter(QRegularExpression(S("^\\.ostrevin-[a-z0-9]{12}\\.run$"))).size(), 1);
  const QVector<double> seconds = c.split ? QVector<double>{600, 600, 300} : QVector<double>{1};
  for (qsizetype i = 0; i < finals.size(); ++i) {
    const QString file = moved + runsFiles[i];
    EXPECT_NEAR(secondsOf(file), seconds[i], c.split ? 11 : 0.5) << file.toStdString();
    EXPECT_EQ(entry.count(S("-- Output file LEFT under its working name, the target folder moved - \"") + moved +
                          finals[i] + S("\", left as \"") + file + S("\"\r\n")),
              1)
        << entry.toStdString();
  }
  EXPECT_EQ(entry.count(S("-- Video file NOT PROCESSED, ") + movedLine + S(" - \"") + videos + S("Alpha.mp4\"")), 1)
      << entry.toStdString();
  EXPECT_EQ(trashed(), QStringList());

  // The log handed those files to the user: a later walk into the moved
  // folder names them and leaves them, and their record, where they are.
  const QStringList before = entriesOf(moved);
  resetEngineState();
  f.g_TargetPath = moved;
  Find_Walk_Leftovers();
  QStringList named;
  for (const QString& file : runsFiles)
    named << S("-- Working file LEFT, a run's log named it yours to keep - \"") + moved + file + S("\"");
  EXPECT_EQ(engine().g_LeftoverNotes, named);
  EXPECT_EQ(entriesOf(moved), before);
  EXPECT_EQ(trashed(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MovedTarget,
    ::testing::Values(MovedCase{"MergeRenamed", false, Change::Renamed, false},
                      MovedCase{"SplitRenamed", true, Change::Renamed, false},
                      MovedCase{"MergeRenamedHalted", false, Change::Renamed, true},
                      MovedCase{"SplitRenamedHalted", true, Change::Renamed, true},
                      MovedCase{"MergeRemoved", false, Change::Removed, false},
                      MovedCase{"SplitRemoved", true, Change::Removed, false}),
    [](const ::testing::TestParamInfo<MovedCase>& p) { return std::string(p.param.name); });

// A held folder is found where it stands: under its path while that leads to
// it, where it was moved (also when another folder took its old path), and
// nowhere once it was removed.
TEST(HeldFolder, IsFoundWhereverItWasMoved) {
  enum class Then { Stays, Renamed, RenamedAndReplaced, Removed };
  for (const Then then : {Then::Stays, Then::Renamed, Then::RenamedAndReplaced, Then::Removed}) {
    SCOPED_TRACE(static_cast<int>(then));
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString folder = tmp.path() + S("/out %1/");
    const QString elsewhere = tmp.path() + S("/elsewhere/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const Held_Folder held(folder);
    QString expected = folder;
    if (then == Then::Renamed || then == Then::RenamedAndReplaced) {
      ASSERT_TRUE(QDir().rename(folder, elsewhere));
      expected = elsewhere;
    }
    if (then == Then::RenamedAndReplaced) {
      ASSERT_TRUE(QDir().mkpath(folder));
    }
    if (then == Then::Removed) {
      ASSERT_TRUE(QDir().rmdir(folder));
      expected.clear();
    }
    EXPECT_EQ(held.whereNow(), expected);
  }
}

}  // namespace
