// The batch on the volumes users plug in and on volumes whose locks may not
// reach every writer, and what a run's record says of its lock: the sources
// of a good run go into the volume's own trash, where the desktop's trash
// tools list them and give them back whole; a run whose record lock was
// refused says so in its record, and a second copy then leaves its files;
// an earlier output that a stopped run set aside on a FUSE volume is named
// at each walk as what it is. Real ffprobe and mkvmerge on media made here.
#include "engine/batch_loops.h"
#include "engine/walk_outputs.h"
#include "tests/engine/batch_fixture.h"
#include "tests/support/fuse_mount.h"

#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <iostream>
#include <memory>
#include <unistd.h>

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

std::string kindName(const ::testing::TestParamInfo<Fuse_Mount::Kind>& p) { return Fuse_Mount::nameOf(p.param); }

// Delete Processed File with the videos on an NTFS disk as the desktop
// mounts it (ntfs-3g, uid=, gid=, windows_names: every entry 0777, the
// user's), or on exFAT mounted with umask=0: each source goes into the
// volume's ".Trash-$uid", the log says so, trash-list lists it, and
// trash-restore puts it back byte for byte. (FAT is mounted here through
// fusefat only, whose files' stamps do not hold still across a run as the
// kernel's FAT keeps them: the trash itself is shown on it in the trash's
// own tests.)
class PluggedVideos : public BatchFixture, public ::testing::WithParamInterface<Fuse_Mount::Kind> {};

TEST_P(PluggedVideos, EachSourceGoesToTheVolumesTrashAndComesBackWhole) {
  const Fuse_Mount::Kind kind = GetParam();
  const QString plugged = root + S("/plugged");
  const Fuse_Mount mounted(kind, root + S("/disk.img"), plugged);
  if (!mounted.why().isEmpty()) GTEST_SKIP() << Fuse_Mount::nameOf(kind) << ": " << mounted.why().toStdString();
  const QString trashList = QStandardPaths::findExecutable(S("trash-list"));
  if (trashList.isEmpty()) GTEST_SKIP() << "trash-cli is not installed";
  videos = plugged + S("/Videos/");
  ASSERT_TRUE(QDir().mkpath(videos));
  configure();
  const QStringList names{S("Alpha Movie.mp4"), S("Beta.mp4")};
  QMap<QString, QByteArray> sums;
  for (const QString& name : names) {
    makeVideo(videos + name);
    if (HasFatalFailure()) return;
    sums[name] = checksumOf(videos + name);
  }
  foundation().g_DeleteProcessedFile = true;
  foundation().g_LogVerbosity = 0;

  EXPECT_TRUE(Run_Batch(names));
  const QString entry = logEntry();
  const QString volumeTrash = plugged + S("/.Trash-") + QString::number(::getuid());
  for (const QString& name : names) {
    EXPECT_EQ(entry.count(S("-- Source video file DELETED after Processing - \"") + videos + name + S("\"\r\n")), 1)
        << entry.toStdString();
    EXPECT_FALSE(QFileInfo::exists(videos + name));
    EXPECT_EQ(checksumOf(volumeTrash + S("/files/") + name), sums[name]);
  }
  EXPECT_FALSE(entry.contains(S("NOT DELETED"))) << entry.toStdString();
  EXPECT_EQ(trashed(), QStringList());  // the home trash lies on another volume

  QByteArray listed;
  ASSERT_TRUE(Trash_Cli(trashList, root, {}, listed)) << listed.toStdString();
  std::cout << "trash-list (" << Fuse_Mount::nameOf(kind) << "):\n" << listed.toStdString();
  for (const QString& name : names)
    EXPECT_TRUE(QString::fromUtf8(listed).contains(
        QRegularExpression(S("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ") + QRegularExpression::escape(videos + name) + S("$"),
                           QRegularExpression::MultilineOption)))
        << listed.toStdString();
  // trash-restore offers what was trashed from the folder it runs in: the first, twice.
  for (int i = 0; i < names.size(); ++i) {
    QByteArray restored;
    ASSERT_TRUE(Trash_Cli(QStandardPaths::findExecutable(S("trash-restore")), videos, "0\n", restored))
        << restored.toStdString();
  }
  for (const QString& name : names) EXPECT_EQ(checksumOf(videos + name), sums[name]) << name.toStdString();
  EXPECT_EQ(QDir(volumeTrash + S("/files")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
}

INSTANTIATE_TEST_SUITE_P(Kinds, PluggedVideos, ::testing::Values(Fuse_Mount::Kind::Ntfs, Fuse_Mount::Kind::Exfat),
                         kindName);

// Where the move into the trash falls back to a second name and the removal
// of the first, and that removal fails, the source stays in one place, the
// second name is taken back, and the log says NOT DELETED with the reason,
// never that the source was deleted.
namespace refused {
QByteArray g_source;
int fault(Rename_Step step, const QByteArray& from) {
  if (from != g_source) return 0;
  return step == Rename_Step::Rename ? EINVAL : EPERM;
}
}  // namespace refused

class SourceNameThatCannotGo : public BatchFixture {};

TEST_F(SourceNameThatCannotGo, TheLogSaysNotDeletedAndTheSourceStaysInOnePlace) {
  makeVideo(videos + S("Alpha.mp4"));
  if (HasFatalFailure()) return;
  const QByteArray sum = checksumOf(videos + S("Alpha.mp4"));
  foundation().g_DeleteProcessedFile = true;
  foundation().g_LogVerbosity = 0;
  refused::g_source = QFile::encodeName(videos + S("Alpha.mp4"));
  const Rename_Fault old = Replace_Rename_Fault(refused::fault);
  EXPECT_TRUE(Run_Batch(QStringList{S("Alpha.mp4")}));
  Replace_Rename_Fault(old);

  const QString entry = logEntry();
  EXPECT_FALSE(entry.contains(S("DELETED after Processing"))) << entry.toStdString();
  EXPECT_EQ(entry.count(S("-- NOT DELETED: Could not move \"") + videos + S("Alpha.mp4\" to the trash: the trash did not "
                                                                              "take it (") +
                        S(std::strerror(EPERM)) + S("); it was left in place\r\n")),
            1)
      << entry.toStdString();
  EXPECT_EQ(checksumOf(videos + S("Alpha.mp4")), sum);
  struct stat info {};
  ASSERT_EQ(::lstat(QFile::encodeName(videos + S("Alpha.mp4")).constData(), &info), 0);
  EXPECT_EQ(info.st_nlink, 1u);
  EXPECT_EQ(trashed(), QStringList());
  EXPECT_EQ(filesBelow(data + S("/Trash")), QStringList());
  EXPECT_TRUE(QFileInfo::exists(target + S("Alpha.mkv")));
}

// A run's record says its lock holds ("Locks=1") only when the run took it.
// Where the lock is refused (ENOLCK, as a network volume's lock service
// refuses it), the record says "Locks=0", and another copy's walk, whose
// lock on the record is then free, leaves the run's files where they are
// and names them, instead of taking the live run for a stopped one. A run
// that holds its lock is not touched and named nowhere.
class RecordLock : public BatchFixture {};

TEST_F(RecordLock, ARefusedLockIsWrittenSoAndAnotherCopyLeavesTheRunsFiles) {
  const struct {
    const char* name;
    int refusal;  // the errno the record's lock fails with, 0: taken
  } cases[] = {{"refused", ENOLCK}, {"taken", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    const int refusal = c.refusal;
    engine().recordLockFault = [refusal](const QString&) { return refusal; };
    const Working_Output live(target + S("Movie.mkv"), false);
    engine().recordLockFault = nullptr;
    ASSERT_TRUE(live.ok());
    const QString working = target + live.name();
    ASSERT_TRUE(writeBytes(working, "a live run's output"));
    const QByteArray record = readBytes(target + Run_Record_Name(live.stem()));
    EXPECT_TRUE(record.contains(refusal ? "\nLocks=0\n" : "\nLocks=1\n")) << record.toStdString();

    // Another copy's sweep while the run lives.
    Find_Walk_Leftovers();
    const QStringList notes = engine().g_LeftoverNotes;
    if (refusal) {
      EXPECT_EQ(notes, QStringList{S("-- Working file LEFT, it cannot be told whether another copy of the program "
                                     "still writes it (its run held no lock on it that reaches every program that "
                                     "writes there) - \"") +
                                   working + S("\"")});
    } else {
      EXPECT_EQ(notes, QStringList());
    }
    EXPECT_EQ(readBytes(working), QByteArray("a live run's output"));
    EXPECT_TRUE(QFileInfo::exists(target + Run_Record_Name(live.stem())));
    EXPECT_EQ(trashed(), QStringList());
  }
}

// A run stopped between its final renames on a FUSE volume (an NTFS disk
// through ntfs-3g, a bindfs view), where a lock taken there may not reach
// every writer: its files stay, and each walk names them. The earlier
// output its final name set aside is named as A.mkv's earlier output that
// a stopped run set aside, with where it is and the reason that holds.
class StoppedRunOnFuse : public BatchFixture, public ::testing::WithParamInterface<Fuse_Mount::Kind> {};

TEST_P(StoppedRunOnFuse, EachWalkNamesTheEarlierOutputAsWhatItIs) {
  const Fuse_Mount::Kind kind = GetParam();
  const QString mountPoint = root + S("/fuse");
  const QString real = root + S("/real");
  ASSERT_TRUE(QDir().mkpath(real));
  const Fuse_Mount mounted(kind, kind == Fuse_Mount::Kind::Bindfs ? real : root + S("/disk.img"), mountPoint);
  if (!mounted.why().isEmpty()) GTEST_SKIP() << Fuse_Mount::nameOf(kind) << ": " << mounted.why().toStdString();
  target = mountPoint + S("/Target/");
  ASSERT_TRUE(QDir().mkpath(target));
  configure();
  const QString output = target + S("A.mkv");
  ASSERT_TRUE(writeBytes(output, "an earlier batch's output"));
  QString working;
  {
    const Working_Output work(output, false);
    ASSERT_TRUE(work.ok());
    working = target + work.name();
    ASSERT_TRUE(writeBytes(working, "the run's whole output"));
    work.markFinished();
    // Stopped once the earlier output was set aside, before the run's file took the name.
    ASSERT_TRUE(QFile::rename(output, Working_Output::asideNameOf(working)));
  }
  const QString aside = Working_Output::asideNameOf(working);
  const QString why = S("its run record lies on a volume whose locks may not reach every program that writes there");
  for (int walk = 1; walk <= 2; ++walk) {
    SCOPED_TRACE(walk);
    Find_Walk_Leftovers();
    EXPECT_EQ(engine().g_LeftoverNotes,
              (QStringList{S("-- Working file LEFT, it cannot be told whether another copy of the program still writes "
                             "it (") +
                               why + S(") - \"") + working + S("\""),
                           S("-- Earlier output file that a stopped run had set aside LEFT, it cannot be told whether "
                             "another copy of the program still works with it (") +
                               why + S(") - \"") + output + S("\", it is in \"") + aside + S("\"")}));
    engine().g_LeftoverNotes.clear();
    EXPECT_EQ(readBytes(aside), QByteArray("an earlier batch's output"));
    EXPECT_EQ(readBytes(working), QByteArray("the run's whole output"));
    EXPECT_FALSE(QFileInfo::exists(output));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoppedRunOnFuse,
                         ::testing::Values(Fuse_Mount::Kind::Ntfs, Fuse_Mount::Kind::Bindfs), kindName);

}  // namespace
