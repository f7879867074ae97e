// An output never lands on a source. mkvmerge compares names only, so a
// target folder that is the video folder under another path (a symbolic link
// to it, a bind mount), or a link in the target folder named like an output,
// would have it write into a video or a companion. Through the merge walk and
// the split walk, with the real tools: every source stays byte for byte, each
// video whose output would land on a source or go through a link is left as
// it stands with one line in the log, and every other video is run.
#include "engine/batch_loops.h"
#include "engine/walk_outputs.h"
#include "foundation/working_folders.h"
#include "tests/engine/batch_fixture.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <unistd.h>

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

// The part names of a split, as the real mkvmerge gives them to an output
// name free of "%" (the only kind it is handed): the look at the target
// finds every part it makes of a short clip, and no look-alike. A "%" in an output's
// name is a plain character of its parts' names.
TEST(SplitPartNames, AreTheNamesTheRealMkvmergeGivesTheParts) {
  const QString tool = QStandardPaths::findExecutable(S("mkvmerge"));
  ASSERT_FALSE(tool.isEmpty());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString clip = dir.filePath(S("clip.mp4"));
  QString error;
  ASSERT_TRUE(Media::video(clip, longClipSpec(25), &error)) << error.toStdString();
  // Output names: plain, with dots, without extension, hidden (as a working name).
  for (const char* output : {"Alpha.mkv", "Film.2020.mkv", "no extension", ".ostrevin-a1b2c3.mkv"}) {
    SCOPED_TRACE(output);
    const QString folder = dir.filePath(S("out"));
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess run;
    run.start(tool, {S("--output"), folder + S("/") + S(output), clip, S("--split"), S("duration:10s")});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
    const QStringList parts = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(parts.size(), 3) << parts.join(S(", ")).toStdString();
    // The look at the target finds each of them, in the parts' order.
    QStringList paths;
    for (const QString& part : parts) paths << folder + S("/") + part;
    EXPECT_EQ(Present_Outputs(folder + S("/") + S(output), true), paths);
  }
  // Each name alone in a folder: a part of the output, or none.
  const QString folder = dir.filePath(S("names"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(writeBytes(folder + S("/Case"), "x"));
  const bool lettersIgnored = QFileInfo::exists(folder + S("/case"));
  ASSERT_TRUE(QFile::remove(folder + S("/Case")));
  const struct {
    const char* output;
    const char* name;
    bool part;
  } names[] = {
      {"Alpha.mkv", "alpha-002.MKV", lettersIgnored},  // as the volume judges letter case
      {"Alpha.mkv", "Alpha-1000.mkv", true},
      {"Alpha.mkv", "Alpha.mkv", false},
      {"Alpha.mkv", "Alpha-01.mkv", false},
      {"Alpha.mkv", "Alpha-001-001.mkv", false},
      {"Alpha.mkv", "Alpha-x01.mkv", false},
      {"Alpha.mkv", "Alpha Extra-001.mkv", false},
      {"Alpha.mkv", "Alpha-001.mka", false},
      {"Film.2020.mkv", "Film-001.2020.mkv", false},
      {"Ep %d.mkv", "Ep %d-001.mkv", true},
      {"Ep %d.mkv", "Ep 1.mkv", false},
      {"Ep %03d.mkv", "Ep 001.mkv", false},
      {"A%cB.mkv", "AB-001.mkv", false},
  };
  for (const auto& n : names) {
    const QString name = folder + S("/") + S(n.name);
    ASSERT_TRUE(writeBytes(name, "x"));
    EXPECT_EQ(Present_Outputs(folder + S("/") + S(n.output), true).size(), n.part ? 1 : 0) << n.output << " " << n.name;
    ASSERT_TRUE(QFile::remove(name));
  }
}

// The files of a folder are sources once their identities are taken, a slice
// at a time: each slice takes at least one, and a file is found under the
// name it had in the folder, also when a second name (a hard link) or a
// symbolic link leads to it; a file of no source is none.
TEST(WalkSources, FolderFilesAreSourcesOnceTheirIdentitiesAreTaken) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + S("/");
  QStringList names;
  for (int i = 0; i < 100; ++i) {
    names << S("note %1.txt").arg(i, 3, 10, QLatin1Char('0'));
    QFile file(folder + names.last());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QFile other(folder + S("other.txt"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  ASSERT_EQ(::link(QFile::encodeName(folder + names[99]).constData(),
                   QFile::encodeName(folder + S("second name.txt")).constData()),
            0);
  ASSERT_TRUE(QFile::link(folder + names[0], folder + S("link.txt")));

  Walk_Sources sources;
  sources.addFolder(folder, names);
  EXPECT_TRUE(sources.pending());
  EXPECT_EQ(sources.sourceAt(Identity_Of(folder + names[99])), QString()) << "a pending file was looked at";
  EXPECT_FALSE(sources.takeSome(0));  // a slice of no time still takes some
  int slices = 1;
  while (!sources.takeSome(0)) ++slices;
  EXPECT_GT(slices, 1);
  EXPECT_FALSE(sources.pending());
  EXPECT_EQ(sources.sourceAt(Identity_Of(folder + names[99])), folder + names[99]);
  EXPECT_EQ(sources.sourceAt(Identity_Of(folder + S("second name.txt"))), folder + names[99]);
  EXPECT_EQ(sources.sourceAt(Identity_Of(folder + S("link.txt"))), folder + names[0]);
  EXPECT_EQ(sources.sourceAt(Identity_Of(folder + S("other.txt"))), QString());
  EXPECT_TRUE(sources.takeSome(0));

  // A file added alone is a source at once.
  sources.add(folder + S("other.txt"));
  EXPECT_EQ(sources.sourceAt(Identity_Of(folder + S("other.txt"))), folder + S("other.txt"));
}

// The videos of every case, each of its own length so that no two are alike,
// and a companion audio file of Beta. Made once, copied for each case.
const char* const kVideos[] = {"Alpha.avi", "Alpha.mkv", "Beta.mp4", "Gamma-001.mkv", "Gamma.mp4"};
const char* const kCompanion = "Beta.commentary.ac3";

QString sampleFolder() {
  static QTemporaryDir made;
  static bool done = false;
  if (!done) {
    done = true;
    double seconds = 1;
    for (const char* name : kVideos) {
      VideoSpec spec;
      spec.seconds = seconds;
      seconds += 0.5;
      Media::video(made.filePath(S(name)), spec);
    }
    Media::audio(made.filePath(S(kCompanion)), 1, S("eng"), S("Commentary"));
  }
  return made.path() + S("/");
}

struct Skip {
  const char* video;
  const char* why;  // {T} the target folder, {V} the video folder, {O} the output's ending
};

enum class Target {
  LinkToVideoFolder,  // the target folder is a symbolic link to the video folder
  BindMount,          // the video folder bind-mounted on the target folder
  FileBindMount,      // a note of the video folder bind-mounted on Beta's output in the target
  LinkInTarget,       // the target folder holds a symbolic link named like Beta's output
  HardLinkInTarget,   // ... a hard link
};

struct AliasCase {
  const char* name;
  Target target;
  // What the link in the target leads to: {V} the video folder, {A} the audio folder, {R} the test's folder.
  const char* linkTo;
  QVector<Skip> skips;       // the videos left as they stand
  QVector<Skip> splitSkips;  // by the split walk, when they are others
  // Beta's companion stands in an audio folder of its own, which the merge
  // run takes it from (the split run takes no companions).
  bool audioFolder = false;
};

// {O} is ".mkv" for a merge, "-001.mkv" for a split: the line names the part that was written.
const char* const kEarlierAlpha = "an earlier video of this batch wrote its output \"{T}Alpha{O}\"";

const AliasCase kCases[] = {
    {"target is the video folder by a symbolic link",
     Target::LinkToVideoFolder,
     nullptr,
     {{"Alpha.avi", "its output \"{T}Alpha.mkv\" is the source file \"{V}Alpha.mkv\""},
      {"Alpha.mkv", "its output \"{T}Alpha.mkv\" is the video file itself"},
      {"Gamma-001.mkv", "its output \"{T}Gamma-001.mkv\" is the video file itself"}},
     {{"Alpha.mkv", kEarlierAlpha},
      {"Gamma.mp4", "its output \"{T}Gamma-001.mkv\" is the source file \"{V}Gamma-001.mkv\""}}},
    {"a link in the target named like an output, to another video",
     Target::LinkInTarget,
     "{V}Alpha.mkv",
     {{"Alpha.mkv", kEarlierAlpha}, {"Beta.mp4", "its output \"{T}Beta{O}\" is the source file \"{V}Alpha.mkv\""}},
     {}},
    {"a link in the target named like an output, to a companion",
     Target::LinkInTarget,
     "{V}Beta.commentary.ac3",
     {{"Alpha.mkv", kEarlierAlpha},
      {"Beta.mp4", "its output \"{T}Beta{O}\" is the source file \"{V}Beta.commentary.ac3\""}},
     {}},
    {"a link in the target named like an output, to the companion the run takes from the audio folder",
     Target::LinkInTarget,
     "{A}Beta.commentary.ac3",
     {{"Alpha.mkv", kEarlierAlpha},
      {"Beta.mp4", "its output \"{T}Beta{O}\" is the source file \"{A}Beta.commentary.ac3\""}},
     {{"Alpha.mkv", kEarlierAlpha}, {"Beta.mp4", "its output \"{T}Beta{O}\" is a link"}},
     true},
    {"a hard link in the target named like an output, to another video",
     Target::HardLinkInTarget,
     "{V}Alpha.mkv",
     {{"Alpha.mkv", kEarlierAlpha}, {"Beta.mp4", "its output \"{T}Beta{O}\" is the source file \"{V}Alpha.mkv\""}},
     {}},
    {"a link in the target named like an output, to a file outside the batch",
     Target::LinkInTarget,
     "{R}/elsewhere/keep.mkv",
     {{"Alpha.mkv", kEarlierAlpha}, {"Beta.mp4", "its output \"{T}Beta{O}\" is a link"}},
     {}},
};

const AliasCase kBindMountCase = {
    "target is the video folder by a bind mount",
    Target::BindMount,
    nullptr,
    kCases[0].skips,
    kCases[0].splitSkips,
};

// A file of the video folder that is no video, no companion and no input of
// any run, bind-mounted on Beta's output: known as a source all the same.
const char* const kNote = "Notes.txt";
const AliasCase kFileBindMountCase = {
    "a note of the video folder bind-mounted on an output",
    Target::FileBindMount,
    nullptr,
    {{"Alpha.mkv", kEarlierAlpha}, {"Beta.mp4", "its output \"{T}Beta{O}\" is the source file \"{V}Notes.txt\""}},
    {},
};

const char* const kChildTest = "OutputAliasing.DISABLED_WalkThroughABindMount";
const char* const kTrashedChildTest = "OutputAliasing.DISABLED_WalkOverATrashedSource";

class OutputAliasing : public BatchFixture {
 protected:
  // Runs one case through one walk and checks what became of every file.
  void check(const AliasCase& c, bool split) {
    prepare();
    if (HasFatalFailure()) return;
    const QString sample = sampleFolder();
    for (const char* name : kVideos) ASSERT_TRUE(QFile::copy(sample + S(name), videos + S(name))) << name;
    const QString audio = root + S("/audio/");
    QDir(audio).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(audio));
    ASSERT_TRUE(QFile::copy(sample + S(kCompanion), (c.audioFolder ? audio : videos) + S(kCompanion)));
    if (c.audioFolder) {
      forms::StartformModel& f = forms::windows().Startform;
      f.chk_AddAudio->setValue(1);
      f.chk_AudioPath->setValue(1);
      foundation().g_AudioPath = audio;
    }
    const QString outside = root + S("/elsewhere/keep.mkv");
    QDir(root + S("/elsewhere")).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(root + S("/elsewhere")));
    ASSERT_TRUE(QFile::copy(sample + S("Alpha.mkv"), outside));
    const QString ending = split ? S("-001.mkv") : S(".mkv");
    if (c.target == Target::FileBindMount) {
      QFile note(videos + S(kNote));
      ASSERT_TRUE(note.open(QIODevice::WriteOnly));
      ASSERT_TRUE(note.write("not a video\n") > 0);
      QFile mountPoint(target + S("Beta") + ending);  // a plain file for the note to be mounted on
      ASSERT_TRUE(mountPoint.open(QIODevice::WriteOnly));
    }

    QString walkTarget = target;
    const QString folderLink = root + S("/videos-link");
    QFile::remove(folderLink);
    switch (c.target) {
      case Target::LinkToVideoFolder:
        ASSERT_TRUE(QFile::link(root + S("/videos"), folderLink));
        walkTarget = folderLink + S("/");
        break;
      case Target::BindMount:
      case Target::FileBindMount:
        break;  // made by the child, in its own mount namespace
      case Target::LinkInTarget:
      case Target::HardLinkInTarget: {
        const QString to =
            QString::fromUtf8(c.linkTo).replace(S("{V}"), videos).replace(S("{A}"), audio).replace(S("{R}"), root);
        const QString link = target + S("Beta") + ending;
        if (c.target == Target::LinkInTarget)
          ASSERT_TRUE(QFile::link(to, link));
        else
          ASSERT_EQ(::link(QFile::encodeName(to).constData(), QFile::encodeName(link).constData()), 0);
        break;
      }
    }
    const bool targetIsVideoFolder = c.target == Target::LinkToVideoFolder || c.target == Target::BindMount;

    // Every source (and the file outside the batch) by its checksum.
    QMap<QString, QByteArray> sums;
    for (const QString& name : QDir(videos).entryList(QDir::Files)) sums[videos + name] = checksumOf(videos + name);
    sums[outside] = checksumOf(outside);
    if (c.audioFolder) sums[audio + S(kCompanion)] = checksumOf(audio + S(kCompanion));
    const QStringList videosBefore = QDir(videos).entryList(QDir::Files);
    const QStringList targetBefore = QDir(target).entryList(QDir::Files | QDir::System);

    if (c.target == Target::BindMount || c.target == Target::FileBindMount) {
      walkTarget = target;
      const bool mounted =
          c.target == Target::BindMount
              ? walkInMountNamespace(split, videos, target, kChildTest, true)
              : walkInMountNamespace(split, videos + S(kNote), target + S("Beta") + ending, kChildTest, false);
      if (!mounted) return;
    } else {
      walkHere(walkTarget, split);
    }

    const QVector<Skip>& skips = split && !c.splitSkips.isEmpty() ? c.splitSkips : c.skips;
    QStringList skipped;
    for (const Skip& s : skips) skipped << S(s.video);
    // Merged videos go to the trash, unless their output lands beside them.
    // (A walk in a mount namespace of its own keeps its sources: the trash it
    // would find there is not this process's.)
    QStringList expectTrashed;
    if (!split && !targetIsVideoFolder && c.target != Target::FileBindMount)
      for (const char* name : kVideos)
        if (!skipped.contains(S(name))) expectTrashed << S(name);
    expectTrashed.sort();
    EXPECT_EQ(trashed(), expectTrashed);
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
      const QString name = QFileInfo(it.key()).fileName();
      const QString now = expectTrashed.contains(name) ? data + S("/Trash/files/") + name : it.key();
      EXPECT_EQ(checksumOf(now), it.value()) << it.key().toStdString();
    }

    // Every video that was not skipped was run: its output (one part of a
    // short video) is a Matroska file with its picture.
    QStringList outputs;
    for (const QString& name : QDir(videos).entryList(QDir::Files))
      if (!videosBefore.contains(name)) outputs << videos + name;
    for (const QString& name : QDir(target).entryList(QDir::Files))
      if (!targetBefore.contains(name)) outputs << target + name;
    const qsizetype videoCount = static_cast<qsizetype>(std::size(kVideos));
    EXPECT_EQ(outputs.size(), videoCount - skips.size()) << outputs.join(S(", ")).toStdString();
    for (const QString& output : outputs) {
      EXPECT_FALSE(Media::tracksOf(identify(output), "video").isEmpty()) << output.toStdString();
      EXPECT_TRUE(output.endsWith(ending)) << output.toStdString();
    }

    // One line for each skipped video, at verbosity 0 too.
    const QString entry = QString::fromUtf8(readBytes(Process_Log_Path()));
    for (const Skip& s : skips) {
      const QString why = QString::fromUtf8(s.why)
                              .replace(S("{T}"), walkTarget)
                              .replace(S("{V}"), videos)
                              .replace(S("{A}"), audio)
                              .replace(S("{O}"), ending);
      const QString line = S("              -- Video file SKIPPED, ") + why + S(" - \"") + videos + S(s.video) + S("\"\r\n");
      EXPECT_EQ(entry.count(line), 1) << line.toStdString() << entry.toStdString();
    }
    EXPECT_EQ(entry.count(S("-- Video file SKIPPED")), skips.size()) << entry.toStdString();
    // The skipped videos count as not processed.
    EXPECT_TRUE(entry.contains(S("        -- Video files processed: %1\r\n"
                                 "        -- Video files NOT processed: %2\r\n")
                                   .arg(videoCount - skips.size())
                                   .arg(skips.size())))
        << entry.toStdString();
    if (!split && targetIsVideoFolder) {  // the walk knows the target folder for the video folder
      EXPECT_EQ(entry.count(S("-- Source video file KEPT, the target folder is the video folder - ")),
                videoCount - skips.size())
          << entry.toStdString();
    }
  }

  // The walk in this process, its log written.
  void walkHere(const QString& walkTarget, bool split, bool deleteSources = true) {
    FoundationState& f = foundation();
    f.g_TargetPath = walkTarget;
    f.g_DeleteProcessedFile = deleteSources;
    f.g_SplitMinutes = S("10");
    QStringList names;
    for (const char* name : kVideos) names << S(name);
    EXPECT_TRUE(split ? Run_Batch_Split(names) : Run_Batch(names));
    EXPECT_TRUE(Write_Process_Log());
  }

  // The walk in a child of its own (the test childTest), in a mount namespace
  // of its own where from is bind-mounted on onto (the video folder on the
  // target folder when sameFolder). False (and the test skipped) when
  // mounting is not allowed here.
  bool walkInMountNamespace(bool split, const QString& from, const QString& onto, const char* childTest,
                            bool sameFolder) {
    const QString unshare = QStandardPaths::findExecutable(S("unshare"));
    if (unshare.isEmpty()) {
      skippedWhy = "unshare is not installed";
      return false;
    }
    const QString mounted = root + S("/mounted");
    QFile::remove(mounted);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(S("OSTREVIN_TEST_WALK"), split ? S("split") : S("merge"));
    env.insert(S("OSTREVIN_TEST_ROOT"), root);
    env.insert(S("OSTREVIN_TEST_SAME_FOLDER"), sameFolder ? S("1") : S("0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(unshare, {S("--user"), S("--map-root-user"), S("--mount"), S("sh"), S("-c"),
                          S("mount --bind \"$1\" \"$2\" || exit 77\n: > \"$3\"\n"
                            "exec \"$4\" --gtest_also_run_disabled_tests --gtest_filter=\"$5\""),
                          S("sh"), from, onto, mounted, QCoreApplication::applicationFilePath(), S(childTest)});
    EXPECT_TRUE(child.waitForFinished(300000));
    const QByteArray said = child.readAll();
    if (!QFile::exists(mounted)) {
      skippedWhy = "mounting is not allowed here: " + said.trimmed().toStdString();
      return false;
    }
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("[  PASSED  ] 1 test.")) << said.toStdString();
    return true;
  }

  std::string skippedWhy;
};

TEST_F(OutputAliasing, NoOutputLandsOnASourceOrGoesThroughALink) {
  for (const AliasCase& c : kCases) {
    for (const bool split : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (split ? ", split walk" : ", merge walk"));
      check(c, split);
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(OutputAliasing, NoOutputLandsOnASourceThroughABindMount) {
  for (const AliasCase* c : {&kBindMountCase, &kFileBindMountCase}) {
    for (const bool split : {false, true}) {
      SCOPED_TRACE(std::string(c->name) + (split ? ", split walk" : ", merge walk"));
      check(*c, split);
      if (HasFatalFailure()) return;
      if (!skippedWhy.empty()) GTEST_SKIP() << skippedWhy;
    }
  }
}

// A video bind-mounted into the target folder under the name of a later
// video's output, with "delete processed files" on: once its own run has
// merged it and it went to the trash, that output name still leads to it,
// and the later video is left as it stands instead of writing into the
// trashed original.
TEST_F(OutputAliasing, ATrashedSourceStaysASourceThroughABindMount) {
  makeVideo(videos + S("Ep 1.mkv"), 1);
  makeVideo(videos + S("Ep 2.mp4"), 2);
  ASSERT_TRUE(writeBytes(target + S("Ep 2.mkv"), QByteArray()));  // where the mount goes
  const QByteArray first = checksumOf(videos + S("Ep 1.mkv"));
  const QByteArray second = checksumOf(videos + S("Ep 2.mp4"));

  if (!walkInMountNamespace(false, videos + S("Ep 1.mkv"), target + S("Ep 2.mkv"), kTrashedChildTest, false))
    GTEST_SKIP() << skippedWhy;

  const QString entry = QString::fromUtf8(readBytes(Process_Log_Path()));
  EXPECT_EQ(trashed(), QStringList{S("Ep 1.mkv")}) << entry.toStdString();
  EXPECT_EQ(checksumOf(data + S("/Trash/files/Ep 1.mkv")), first);
  EXPECT_EQ(checksumOf(videos + S("Ep 2.mp4")), second);
  EXPECT_EQ(readBytes(target + S("Ep 2.mkv")), QByteArray());
  EXPECT_FALSE(Media::tracksOf(identify(target + S("Ep 1.mkv")), "video").isEmpty());
  EXPECT_EQ(filesBelow(target), (QStringList{S("Ep 1.mkv"), S("Ep 2.mkv")}));
  EXPECT_TRUE(entry.contains(S("              -- Video file SKIPPED, its output \"") + target +
                             S("Ep 2.mkv\" is the source file \"") + videos + S("Ep 1.mkv\" - \"") + videos +
                             S("Ep 2.mp4\"\r\n")))
      << entry.toStdString();
  EXPECT_TRUE(entry.contains(S("        -- Video files processed: 1\r\n        -- Video files NOT processed: 1\r\n")))
      << entry.toStdString();
}

// Run by the test above in a child in its own mount namespace, where the
// target's "Ep 2.mkv" shows the video "Ep 1.mkv".
TEST_F(OutputAliasing, DISABLED_WalkOverATrashedSource) {
  ASSERT_FALSE(qEnvironmentVariable("OSTREVIN_TEST_ROOT").isEmpty())
      << "run by ATrashedSourceStaysASourceThroughABindMount only";
  takeUpParentFolders();
  ASSERT_TRUE(Same_File(target + S("Ep 2.mkv"), videos + S("Ep 1.mkv")));
  foundation().g_DeleteProcessedFile = true;
  QStringList names = {S("Ep 1.mkv"), S("Ep 2.mp4")};
  EXPECT_TRUE(Run_Batch(names));
  EXPECT_TRUE(Write_Process_Log());
}

// Run by the test above in a child in its own mount namespace, where the
// target folder shows the video folder (or a file of it shows in the target
// folder): the walk the parent asks for, its log written. The target folder
// that shows the video folder is also known for it when the working folders
// are checked.
TEST_F(OutputAliasing, DISABLED_WalkThroughABindMount) {
  const QString walk = qEnvironmentVariable("OSTREVIN_TEST_WALK");
  ASSERT_FALSE(walk.isEmpty()) << "run by NoOutputLandsOnASourceThroughABindMount only";
  takeUpParentFolders();
  if (qEnvironmentVariable("OSTREVIN_TEST_SAME_FOLDER") == S("1")) {
    EXPECT_TRUE(Same_Folder(target, videos));
    EXPECT_FALSE(Validate_Paths(S("TargetPath")));
    EXPECT_EQ(foundation().g_TargetPath, QString());
    walkHere(target, walk == S("split"));
  } else {
    EXPECT_FALSE(Same_Folder(target, videos));
    walkHere(target, walk == S("split"), false);
  }
}

}  // namespace
