// The files of a finished mkvmerge run take their final names together: a
// split's parts all take theirs or none does, so a part the system refuses
// to place never leaves earlier parts replaced and lost. An output that takes
// an earlier one's place keeps that file's rights. And part names are judged
// as the file system judges names: letter case counts where the volume heeds
// it. Through both walks, with the real ffprobe and mkvmerge, checksums and
// mkvmerge -J.
#include "engine/batch_loops.h"
#include "engine/walk_outputs.h"
#include "tests/engine/batch_fixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

// The long clip (two parts of ten minutes), made once and copied for every case.
QString longClip() { return Media::madeOnce(S("Long.mp4"), longClipSpec()); }

// chattr: +i or -i on a file; false when the system refuses it.
bool setImmutable(const QString& path, bool on) {
  QProcess p;
  p.start(S("chattr"), {on ? S("+i") : S("-i"), path});
  return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class FinalNames : public BatchFixture {
 protected:
  static QString line(int indent, const QString& text) { return QString(indent, QLatin1Char(' ')) + text + S("\r\n"); }
  double secondsOf(const QString& path) const {
    return identify(path)[S("container")][S("properties")][S("duration")].toDouble() / 1e9;
  }
  // After a split of Long.mp4 (two parts) whose second part could not take
  // its name: the target holds what it held (earlier: name -> checksum), byte
  // for byte; the run's parts are in the trash under their final names; the
  // log names the part that failed (reason: the system's text), each earlier
  // part moved and put back (the first when there is one, the second when
  // secondMoved), and each of the run's parts.
  void checkNoneTookItsName(const QString& entry, const QMap<QString, QByteArray>& earlier, const QString& reason,
                            bool secondMoved) {
    const QStringList parts = {S("Long-001.mkv"), S("Long-002.mkv")};
    EXPECT_EQ(filesBelow(target), earlier.keys());  // no working file, no earlier one moved aside
    for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
      EXPECT_EQ(checksumOf(target + it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(trashed(), parts);
    for (const QString& part : parts) {
      // The run's own parts, whole.
      EXPECT_FALSE(Media::tracksOf(identify(data + S("/Trash/files/") + part), "video").isEmpty()) << part.toStdString();
      EXPECT_EQ(entry.count(line(14, S("-- Finished output file moved to the trash, not every part could take its "
                                       "final name - \"") +
                                         target + part + S("\""))),
                1)
          << entry.toStdString();
    }
    EXPECT_TRUE(entry.contains(line(14, S("-- Video file SKIPPED, its output \"") + target + parts[1] +
                                            S("\" could not be written (") + reason + S(") - \"") + videos +
                                            S("Long.mp4\""))))
        << entry.toStdString();
    const QString putBack = S("-- Earlier output file left as it was - \"") + target;
    EXPECT_EQ(entry.count(putBack + parts[0] + S("\"")), earlier.isEmpty() ? 0 : 1) << entry.toStdString();
    EXPECT_EQ(entry.count(putBack + parts[1] + S("\"")), secondMoved ? 1 : 0) << entry.toStdString();
    EXPECT_FALSE(entry.contains(S(".ostrevin-"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(S("        -- Video files processed: 0\r\n        -- Video files NOT processed: 1\r\n")))
        << entry.toStdString();
  }

  static mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
  }
};

// Either every part takes its name or none does. The plain road replaces an
// earlier batch's parts with the run's; when a later part's name cannot be
// given (a refusal injected at its rename, or an earlier part made immutable),
// every earlier part is byte for byte where it was, the run's parts are in the
// trash under their final names, and the log names every file the run touched:
// the part that failed, each earlier part it moved and put back, each of its
// own parts in the trash.
TEST_F(FinalNames, ASplitsPartsTakeTheirNamesTogetherOrNoneDoes) {
  enum class Refusal { None, Injected, Immutable };
  const struct {
    const char* name;
    bool earlierParts;  // an earlier batch's Long-001.mkv and Long-002.mkv stand in the target
    Refusal refusal;    // at Long-002.mkv
  } cases[] = {
      {"plain, over an earlier batch's parts", true, Refusal::None},
      {"plain, free names", false, Refusal::None},
      {"the second part's rename refused, over earlier parts", true, Refusal::Injected},
      {"the second part's rename refused, free names", false, Refusal::Injected},
      {"the earlier second part is immutable", true, Refusal::Immutable},
  };
  const QStringList parts = {S("Long-001.mkv"), S("Long-002.mkv")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QFile::copy(longClip(), videos + S("Long.mp4")));
    QMap<QString, QByteArray> earlier;
    if (c.earlierParts) {
      for (const QString& part : parts) {
        ASSERT_TRUE(writeBytes(target + part, "an earlier batch's " + part.toUtf8()));
        earlier[part] = checksumOf(target + part);
      }
    }
    if (c.refusal == Refusal::Immutable && !setImmutable(target + parts[1], true)) {
      std::cout << "[  SKIPPED ] " << c.name << ": chattr +i is refused here\n";
      continue;
    }
    if (c.refusal == Refusal::Injected)
      engine().finalNameFault = [&](const QString& name) { return name == target + parts[1] ? EIO : 0; };
    foundation().g_SplitMinutes = S("10");

    QStringList names = {S("Long.mp4")};
    EXPECT_TRUE(Run_Batch_Split(names));
    if (c.refusal == Refusal::Immutable) {
      EXPECT_TRUE(setImmutable(target + parts[1], false));
    }

    const QString entry = logEntry();  // verbosity 0: the notes still stand there
    EXPECT_FALSE(entry.contains(S(".ostrevin-"))) << entry.toStdString();
    if (c.refusal == Refusal::None) {
      EXPECT_EQ(filesBelow(target), parts);  // no working file, no earlier one beside them
      EXPECT_NEAR(secondsOf(target + parts[0]), 600, 11);
      EXPECT_NEAR(secondsOf(target + parts[1]), 120, 11);
      EXPECT_EQ(trashed(), QStringList());
      EXPECT_TRUE(entry.contains(S("        -- Video files processed: 1\r\n        -- Video files NOT processed: 0\r\n")))
          << entry.toStdString();
      continue;
    }
    checkNoneTookItsName(entry, earlier,
                         c.refusal == Refusal::Immutable ? S("Operation not permitted") : S("Input/output error"),
                         c.earlierParts && c.refusal == Refusal::Injected);
    engine().finalNameFault = nullptr;
  }
}

// In a shared sticky folder (mode 1777, another user's) where the earlier
// second part belongs to that other user, the system refuses to move it: the
// walk runs in a child of its own in a user namespace, where it is root only
// for its own files, as a user of a shared folder is. Every earlier part stays
// byte for byte, the run's parts go to the trash, and the log names each.
TEST_F(FinalNames, APartOfAnotherUserInAStickyFolderLeavesEveryEarlierPart) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root here";
  const QString unshare = QStandardPaths::findExecutable(S("unshare"));
  if (unshare.isEmpty()) GTEST_SKIP() << "unshare is not installed";
  ASSERT_TRUE(QFile::copy(longClip(), videos + S("Long.mp4")));
  QMap<QString, QByteArray> earlier;
  for (const char* part : {"Long-001.mkv", "Long-002.mkv"}) {
    ASSERT_TRUE(writeBytes(target + S(part), QByteArray("an earlier batch's ") + part));
    earlier[S(part)] = checksumOf(target + S(part));
  }
  constexpr uid_t kOther = 65534;
  ASSERT_EQ(::chown(QFile::encodeName(target).constData(), kOther, kOther), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 01777), 0);
  ASSERT_EQ(::chown(QFile::encodeName(target + S("Long-002.mkv")).constData(), kOther, kOther), 0);

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(S("OSTREVIN_TEST_ROOT"), root);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(unshare, {S("--user"), S("--map-root-user"), QCoreApplication::applicationFilePath(),
                        S("--gtest_also_run_disabled_tests"), S("--gtest_filter=FinalNames.DISABLED_SplitInAStickyFolder")});
  ASSERT_TRUE(child.waitForFinished(300000));
  const QByteArray said = child.readAll();
  if (!said.contains("[ RUN      ]")) GTEST_SKIP() << "a user namespace is refused here: " << said.trimmed().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
  EXPECT_TRUE(said.contains("[  PASSED  ] 1 test.")) << said.toStdString();

  checkNoneTookItsName(QString::fromUtf8(readBytes(Process_Log_Path())), earlier, S("Operation not permitted"), false);
}

// The walk of the test above, in its child.
TEST_F(FinalNames, DISABLED_SplitInAStickyFolder) {
  ASSERT_FALSE(qEnvironmentVariable("OSTREVIN_TEST_ROOT").isEmpty())
      << "run by APartOfAnotherUserInAStickyFolderLeavesEveryEarlierPart only";
  takeUpParentFolders();
  foundation().g_SplitMinutes = S("10");
  QStringList names = {S("Long.mp4")};
  EXPECT_TRUE(Run_Batch_Split(names));
  EXPECT_TRUE(Write_Process_Log());
}

// An output that takes an earlier batch's file's place keeps that file's
// mode (0666, where the umask would give 0644), and, as root, its owner and
// group; in both walks, for the output and for each part.
TEST_F(FinalNames, AReplacedOutputKeepsTheEarlierFilesRights) {
  struct Umask {
    const mode_t old = ::umask(022);
    ~Umask() { ::umask(old); }
  } umask022;
  const bool asRoot = ::geteuid() == 0;
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split walk" : "merge walk");
    prepare();
    if (HasFatalFailure()) break;
    makeVideo(videos + S("Alpha.mp4"), 2);
    const QString output = target + (split ? S("Alpha-001.mkv") : S("Alpha.mkv"));
    ASSERT_TRUE(writeBytes(output, "an earlier batch's output"));
    ASSERT_EQ(::chmod(QFile::encodeName(output).constData(), 0666), 0);
    if (asRoot) {
      ASSERT_EQ(::chown(QFile::encodeName(output).constData(), 65534, 65534), 0);
    }
    foundation().g_SplitMinutes = S("10");

    QStringList names = {S("Alpha.mp4")};
    EXPECT_TRUE(split ? Run_Batch_Split(names) : Run_Batch(names));

    EXPECT_NEAR(secondsOf(output), 2, 0.3);  // the run's file
    EXPECT_EQ(modeOf(output), 0666u);
    if (asRoot) {
      EXPECT_EQ(QFileInfo(output).ownerId(), 65534u);
      EXPECT_EQ(QFileInfo(output).groupId(), 65534u);
    }
    EXPECT_EQ(filesBelow(target), QStringList{Get_File_Name(output)});
    // A free name keeps the rights mkvmerge gave it under the umask.
    makeVideo(videos + S("Beta.mp4"), 1);
    QStringList second = {S("Beta.mp4")};
    EXPECT_TRUE(split ? Run_Batch_Split(second) : Run_Batch(second));
    EXPECT_EQ(modeOf(target + (split ? S("Beta-001.mkv") : S("Beta.mkv"))), 0644u);
  }
}

// Letter case in output names is judged as the file system does: on a volume
// that heeds it (the test's folder), B.mp4 and b.MP4 give B and b outputs in
// both walks, each processed. A second name of an earlier output (a link
// named as a volume that ignores letter case would name it) leaves the later
// video as it stands, with a line that names both names.
TEST_F(FinalNames, LetterCaseInOutputNamesIsJudgedAsTheFileSystemDoes) {
  {
    ASSERT_TRUE(writeBytes(root + S("/Case"), "x"));
    if (QFileInfo::exists(root + S("/case"))) GTEST_SKIP() << "the test's folder ignores letter case";
  }
  for (const bool split : {false, true}) {
    for (const bool secondName : {false, true}) {
      SCOPED_TRACE(std::string(split ? "split walk" : "merge walk") + (secondName ? ", second name" : ""));
      prepare();
      if (HasFatalFailure()) return;
      makeVideo(videos + S("B.mp4"), 1);
      makeVideo(videos + S("b.MP4"), 2);
      const QString first = target + (split ? S("B-001.mkv") : S("B.mkv"));
      const QString second = target + (split ? S("b-001.mkv") : S("b.mkv"));
      if (secondName) {
        ASSERT_TRUE(QFile::link(Get_File_Name(first), second));
      }
      foundation().g_SplitMinutes = S("10");

      QStringList names = {S("B.mp4"), S("b.MP4")};
      EXPECT_TRUE(split ? Run_Batch_Split(names) : Run_Batch(names));

      EXPECT_NEAR(secondsOf(first), 1, 0.3);
      const QString entry = logEntry();
      if (!secondName) {
        EXPECT_NEAR(secondsOf(second), 2, 0.3);
        EXPECT_FALSE(entry.contains(S("SKIPPED"))) << entry.toStdString();
        EXPECT_TRUE(entry.contains(S("        -- Video files processed: 2\r\n        -- Video files NOT processed: 0\r\n")))
            << entry.toStdString();
        continue;
      }
      EXPECT_TRUE(QFileInfo(second).isSymLink());
      EXPECT_TRUE(entry.contains(line(14, S("-- Video file SKIPPED, its output \"") + second + S("\" is the file \"") +
                                              first + S("\" that an earlier video of this batch wrote - \"") + videos +
                                              S("b.MP4\""))))
          << entry.toStdString();
      EXPECT_TRUE(entry.contains(S("        -- Video files processed: 1\r\n        -- Video files NOT processed: 1\r\n")))
          << entry.toStdString();
    }
  }
}

// Present_Outputs names the parts the run would write as the file system
// finds them: an entry in another letter case is no part of this output
// on a volume that heeds letter case.
TEST(PresentOutputs, PartNamesAreFoundAsTheFileSystemFindsThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + S("/");
  ASSERT_TRUE(writeBytes(folder + S("Case"), "x"));
  if (QFileInfo::exists(folder + S("case"))) GTEST_SKIP() << "the test's folder ignores letter case";
  for (const char* name : {"B-001.mkv", "b-002.mkv", "B-003.MKV", "b.mkv"}) ASSERT_TRUE(writeBytes(folder + S(name), "x"));
  EXPECT_EQ(Present_Outputs(folder + S("b.mkv"), true), QStringList{folder + S("b-002.mkv")});
  EXPECT_EQ(Present_Outputs(folder + S("B.mkv"), true), QStringList{folder + S("B-001.mkv")});
  EXPECT_EQ(Present_Outputs(folder + S("B.MKV"), true), QStringList{folder + S("B-003.MKV")});
  EXPECT_EQ(Present_Outputs(folder + S("b.mkv"), false), QStringList{folder + S("b.mkv")});
  EXPECT_EQ(Present_Outputs(folder + S("B.mkv"), false), QStringList());
}

}  // namespace
