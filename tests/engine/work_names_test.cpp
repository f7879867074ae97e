// Every mkvmerge run of a walk writes under a working name of its own (free
// of "%", relative to the target folder) and its files take their final names
// only once mkvmerge has finished well. So a "%" in a video's name or in the
// target folder's name is no placeholder for mkvmerge (each output keeps its
// own name and its whole length, and nothing is written outside the target),
// and a halted or failed run never takes an earlier output or earlier parts of
// the same name with it. Through both walks, with the real ffprobe and
// mkvmerge; the halts hold the real mkvmerge in the middle of its writing.
#include "engine/batch_loops.h"
#include "engine/walk_outputs.h"
#include "tests/engine/batch_fixture.h"
#include "tests/support/fake_tools.h"

#include <cmath>

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

constexpr double kPartSeconds = 600;  // g_SplitMinutes "10"

// The videos of the names table, each of its own length (so no two outputs
// are alike): long enough for three parts of ten minutes.
const struct {
  const char* name;
  double seconds;
} kVideos[] = {
    {"Am%c3%a9lie.mp4", 1250}, {"A%cB.mp4", 1310}, {"AB%c.mp4", 1370}, {"x%2dy%2dz.mp4", 1430}, {"100% Pure.mp4", 1490},
};

// The samples, made once for all cases.
QString sampleFolder() {
  static QTemporaryDir made;
  static bool done = false;
  if (!done) {
    done = true;
    for (const auto& v : kVideos) Media::video(made.filePath(S(v.name)), longClipSpec(v.seconds));
  }
  return made.path() + S("/");
}

QString baseOf(const QString& name) { return name.left(name.lastIndexOf(QLatin1Char('.'))); }

class WorkNames : public BatchFixture {
 protected:
  // Every entry directly in a folder, hidden ones too.
  static QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }
};

// The names table: three target folders, both walks. Every output under its
// own name with its whole length, the parts numbered as ever, every source
// and the user's own AB.mkv byte for byte as they were (in place or in the
// trash), nothing outside the target folder, and no working name in the log.
TEST_F(WorkNames, APercentSignInAVideoOrTargetNameIsJustACharacter) {
  const QString sample = sampleFolder();
  for (const char* targetName : {"target", "100%clean", "50%done"}) {
    for (const bool split : {false, true}) {
      SCOPED_TRACE(std::string(targetName) + (split ? ", split walk" : ", merge walk"));
      prepare();
      if (HasFatalFailure()) return;
      const QString walkTarget = root + S("/") + S(targetName) + S("/");
      QDir(walkTarget).removeRecursively();
      ASSERT_TRUE(QDir().mkpath(walkTarget));
      QMap<QString, QByteArray> sources;
      QStringList names;
      for (const auto& v : kVideos) {
        ASSERT_TRUE(QFile::copy(sample + S(v.name), videos + S(v.name))) << v.name;
        sources[S(v.name)] = checksumOf(videos + S(v.name));
        names << S(v.name);
      }
      makeVideo(walkTarget + S("AB.mkv"));
      const QByteArray users = checksumOf(walkTarget + S("AB.mkv"));
      FoundationState& f = foundation();
      f.g_TargetPath = walkTarget;
      f.g_SplitMinutes = S("10");
      f.g_DeleteProcessedFile = !split;
      f.g_LogVerbosity = 5;
      const QStringList rootBefore = entriesOf(root);
      const QStringList videosBefore = entriesOf(videos);

      EXPECT_TRUE(split ? Run_Batch_Split(names) : Run_Batch(names));

      // The sources: merged ones in the trash, the rest in place; byte for byte.
      names.sort();
      EXPECT_EQ(trashed(), split ? QStringList() : names);
      EXPECT_EQ(entriesOf(videos), split ? videosBefore : QStringList());
      for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        EXPECT_EQ(checksumOf((split ? videos : data + S("/Trash/files/")) + it.key()), it.value()) << it.key().toStdString();
      EXPECT_EQ(checksumOf(walkTarget + S("AB.mkv")), users);

      // Each output under its own name, with its whole length.
      QStringList expected = {S("AB.mkv")};
      const QString entry = logEntry();
      for (const auto& v : kVideos) {
        const QString base = baseOf(S(v.name));
        SCOPED_TRACE(v.name);
        if (!split) {
          expected << base + S(".mkv");
          EXPECT_NEAR(secondsOf(walkTarget + base + S(".mkv")), v.seconds, 1.5);
          EXPECT_EQ(entry.count(S("The file '") + walkTarget + base + S(".mkv' has been opened for writing.")), 1)
              << entry.toStdString();
          continue;
        }
        const int parts = static_cast<int>(std::ceil(v.seconds / kPartSeconds));
        double total = 0;
        for (int part = 1; part <= parts; ++part) {
          const QString partName = base + S("-%1.mkv").arg(part, 3, 10, QLatin1Char('0'));
          expected << partName;
          const double seconds = secondsOf(walkTarget + partName);
          if (part < parts) {
            EXPECT_NEAR(seconds, kPartSeconds, 11) << partName.toStdString();
          }
          total += seconds;
          EXPECT_EQ(entry.count(S("The file '") + walkTarget + partName + S("' has been opened for writing.")), 1)
              << entry.toStdString();
        }
        EXPECT_NEAR(total, v.seconds, 1.5);
      }
      expected.sort();
      QStringList found = entriesOf(walkTarget);
      found.sort();
      EXPECT_EQ(found, expected);  // no working file left behind
      EXPECT_EQ(entriesOf(root), rootBefore);  // no folder beside the target ("501one")
      EXPECT_FALSE(entry.contains(S(".ostrevin-"))) << entry.toStdString();
      EXPECT_TRUE(entry.contains(S("        -- Video files processed: 5\r\n        -- Video files NOT processed: 0\r\n")))
          << entry.toStdString();
    }
  }
}

// How a run ends badly.
enum class Ending { Halt, Fails };

// A run that was halted (the Halt flag set while the real mkvmerge is held
// in the middle of its writing) or that mkvmerge failed (exit code 2, after
// the real mkvmerge wrote everything), with an earlier batch's output, or
// earlier parts, of the same name in the target: the earlier files stay
// where they were byte for byte, and the run's own files are in the trash
// under their final names, each named in the log.
TEST_F(WorkNames, AHaltedOrFailedRunLeavesTheEarlierOutputWhereItWas) {
  const struct {
    const char* name;
    bool split;
    Ending ending;
    QStringList earlier;  // files of an earlier batch in the target
    QStringList runsOwn;  // what the run wrote, in the trash under these names
  } cases[] = {
      {"merge run halted", false, Ending::Halt, {S("Long.mkv")}, {S("Long.mkv")}},
      {"merge run failed", false, Ending::Fails, {S("Long.mkv")}, {S("Long.mkv")}},
      {"split run halted", true, Ending::Halt,
       {S("Long-001.mkv"), S("Long-002.mkv"), S("Long-003.mkv")}, {S("Long-001.mkv"), S("Long-002.mkv")}},
      {"split run failed", true, Ending::Fails,
       {S("Long-001.mkv"), S("Long-002.mkv"), S("Long-003.mkv")}, {S("Long-001.mkv"), S("Long-002.mkv")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    if (HasFatalFailure()) return;
    QString error;
    ASSERT_TRUE(Media::video(videos + S("Long.mp4"), longClipSpec(), &error)) << error.toStdString();
    const QByteArray source = checksumOf(videos + S("Long.mp4"));
    QMap<QString, QByteArray> earlier;
    for (const QString& name : c.earlier) {
      ASSERT_TRUE(writeBytes(target + name, "an earlier batch's " + name.toUtf8()));
      earlier[name] = checksumOf(target + name);
    }
    const QString paused = root + S("/paused");
    QFile::remove(paused);
    const QString tool = root + S("/bad-mkvmerge");
    if (c.ending == Ending::Halt) {
      ASSERT_TRUE(FakeTools::writeHeldAtSecondPart(tool, mkvmerge, paused, root + S("/mkvmerge.pid"),
                                                   c.split ? S("-002") : QString()));
      onProgress = [&](int) {
        if (QFile::exists(paused)) foundation().g_Halt = true;
      };
    } else {
      FakeToolSpec spec;
      spec.extraShell = S("'%1' \"$@\"\ncase \"$1\" in @*) printf 'Error: made to fail\\n'; exit 2;; esac\n").arg(mkvmerge);
      ASSERT_TRUE(FakeTools::write(tool, spec));
    }
    FoundationState& f = foundation();
    f.g_SystemMkvmergePath = tool;
    f.g_SplitMinutes = S("10");
    f.g_DeleteProcessedFile = true;

    QStringList names = {S("Long.mp4")};
    EXPECT_EQ(c.split ? Run_Batch_Split(names) : Run_Batch(names), c.ending == Ending::Fails);

    QStringList inTarget = c.earlier;
    inTarget.sort();
    EXPECT_EQ(filesBelow(target), inTarget);  // and no working file
    for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
      EXPECT_EQ(checksumOf(target + it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(checksumOf(videos + S("Long.mp4")), source);
    EXPECT_EQ(trashed(), c.runsOwn);
    const QString why = c.ending == Ending::Halt ? S("the run was halted") : S("mkvmerge failed (exit code 2)");
    const QString entry = logEntry();  // verbosity 0: the notes still stand there
    for (const QString& name : c.runsOwn) {
      // The run's own file (no earlier batch's) under the final name, which its .trashinfo gives too.
      EXPECT_NE(readBytes(data + S("/Trash/files/") + name).left(4), QByteArray("an e")) << name.toStdString();
      EXPECT_EQ(trashInfoPath(name), target + name);
      EXPECT_EQ(entry.count(S("-- Unfinished output file moved to the trash, ") + why + S(" - \"") + target + name +
                            S("\"\r\n")),
                1)
          << entry.toStdString();
    }
    if (c.ending == Ending::Fails) {
      // mkvmerge wrote whole files; only its exit code failed.
      EXPECT_FALSE(Media::tracksOf(identify(data + S("/Trash/files/") + c.runsOwn.first()), "video").isEmpty());
    }
    EXPECT_FALSE(entry.contains(S(".ostrevin-"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(S("        -- Video files processed: 0\r\n"))) << entry.toStdString();
  }
}

// Only a run that finished well counts as having written its output: after
// a first video of an output name fails, the second is run and processed,
// with no line saying an earlier video wrote that output. When the first
// finishes well, the second is left as it stands, and in the split walk the
// line names the part, as the part is what was written.
TEST_F(WorkNames, OnlyAFinishedRunHasWrittenItsOutput) {
  const struct {
    const char* name;
    bool split;
    bool firstFails;
    const char* skipLine;  // the second video's line, {T} the target, {V} the video folder
  } cases[] = {
      {"merge, the first fails", false, true, nullptr},
      {"split, the first fails", true, true, nullptr},
      {"merge, the first is merged", false, false,
       "-- Video file SKIPPED, an earlier video of this batch wrote its output \"{T}Alpha.mkv\" - \"{V}Alpha.mp4\""},
      {"split, the first is split", true, false,
       "-- Video file SKIPPED, an earlier video of this batch wrote its output \"{T}Alpha-001.mkv\" - "
       "\"{V}Alpha.mp4\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    if (HasFatalFailure()) return;
    makeVideo(videos + S("Alpha.avi"), 1);
    makeVideo(videos + S("Alpha.mp4"), 2);
    FoundationState& f = foundation();
    f.g_SplitMinutes = S("10");
    if (c.firstFails) {
      FakeToolSpec spec;
      spec.extraShell = S("case \"$1\" in @*) grep -q 'Alpha\\.avi' \"${1#@}\" && "
                          "{ printf 'Error: made to fail\\n'; exit 2; };; esac\nexec '%1' \"$@\"\n")
                            .arg(mkvmerge);
      ASSERT_TRUE(FakeTools::write(root + S("/mkvmerge"), spec));
      f.g_SystemMkvmergePath = root + S("/mkvmerge");
    }

    QStringList names = {S("Alpha.avi"), S("Alpha.mp4")};
    EXPECT_TRUE(c.split ? Run_Batch_Split(names) : Run_Batch(names));

    // The output is the second video's when the first failed (2 s), the first's otherwise (1 s).
    const QString output = target + (c.split ? S("Alpha-001.mkv") : S("Alpha.mkv"));
    EXPECT_NEAR(secondsOf(output), c.firstFails ? 2 : 1, 0.3);
    const QString entry = logEntry();
    EXPECT_EQ(entry.count(S("an earlier video of this batch wrote its output")), c.skipLine ? 1 : 0)
        << entry.toStdString();
    if (c.skipLine) {
      EXPECT_TRUE(entry.contains(QString::fromUtf8(c.skipLine).replace(S("{T}"), target).replace(S("{V}"), videos)))
          << entry.toStdString();
    }
    EXPECT_TRUE(entry.contains(S("        -- Video files processed: 1\r\n        -- Video files NOT processed: 1\r\n")))
        << entry.toStdString();
  }
}

// The working name is free of "%", holds no folder, and each working file's
// final name is the output's name with the part number of today; the log's
// text gets the final names back. The parts are the names mkvmerge gives
// them, numbered from 1 on, three digits or more.
TEST(WorkingOutput, NamesAWorkingFileAndMapsItBackToItsFinalName) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + S("/50%done/");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString output = folder + S("x%2dy%2dz.mkv");
  const Working_Output work(output, true);
  ASSERT_TRUE(work.ok());
  EXPECT_FALSE(work.name().contains(QLatin1Char('%')));
  EXPECT_FALSE(work.name().contains(QLatin1Char('/')));
  EXPECT_EQ(work.folder(), folder);
  const QString stem = work.name().chopped(4);
  QStringList parts;
  for (int n = 1; n <= 1000; ++n) parts << folder + stem + S("-%1.mkv").arg(n, 3, 10, QLatin1Char('0'));
  for (auto it = parts.crbegin(); it != parts.crend(); ++it) ASSERT_TRUE(writeBytes(*it, "part"));
  ASSERT_TRUE(writeBytes(folder + stem + S("-01.mkv"), "no part"));
  ASSERT_TRUE(writeBytes(folder + stem + S("-1002.mkv"), "no part of this run: 1001 is not there"));
  ASSERT_TRUE(writeBytes(folder + S("x%2dy%2dz-004.mkv"), "no working file"));
  EXPECT_EQ(work.files(), parts);
  EXPECT_EQ(work.finalNameOf(folder + stem + S("-002.mkv")), folder + S("x%2dy%2dz-002.mkv"));
  EXPECT_EQ(work.finalNameOf(folder + stem + S("-1000.mkv")), folder + S("x%2dy%2dz-1000.mkv"));
  EXPECT_EQ(work.toFinalNames(S("The file '") + stem + S("-001.mkv' has been opened for writing.")),
            S("The file '") + folder + S("x%2dy%2dz-001.mkv' has been opened for writing."));
  // A second working name of the same output is another one.
  EXPECT_NE(Working_Output(output, true).name(), work.name());

  const Working_Output merge(folder + S("Am%c3%a9lie.mkv"), false);
  ASSERT_TRUE(merge.ok());
  EXPECT_EQ(merge.toFinalNames(S("'") + merge.name() + S("' and '") + folder + merge.name() + S("'")),
            S("'") + folder + S("Am%c3%a9lie.mkv' and '") + folder + S("Am%c3%a9lie.mkv'"));
  EXPECT_EQ(merge.toFinalNames(S("Progress: 45%")), S("Progress: 45%"));
}

}  // namespace
