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
#include "foundation/paths.h"
#include "tests/support/fuse_mount.h"

#include <QProcess>
#include <QMap>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

std::string kindName(const ::testing::TestParamInfo<Fuse_Mount::Kind>& p) { return Fuse_Mount::nameOf(p.param); }

// The account a share is served as: another than the test's own where the
// test may act as another (as root), so that what that account may not
// change cannot be changed through the share; the test's own otherwise.
uid_t shareAccount() { return ::geteuid() == 0 ? 65534 : static_cast<uid_t>(-1); }

// Gives the entry (a link not followed) to the account; false with errno set.
bool giveTo(const QString& path, uid_t account) {
  return account == static_cast<uid_t>(-1) ||
         ::lchown(QFile::encodeName(path).constData(), account, static_cast<gid_t>(account)) == 0;
}

// A volume the videos lie on, mounted for the length of a test: an image of
// a disk (kind), or a folder of the test's own served as a share (sshfs) by
// the share's account, which owns all of it. The account must reach the
// served folder: the test's temporary folder is opened to others for it.
struct Plugged_Disk {
  // root: the test's temporary folder.
  Plugged_Disk(const QString& root, Fuse_Mount::Kind kind)
      : mountPoint(root + S("/plugged")),
        served(root + S("/served")),
        account(kind == Fuse_Mount::Kind::Sshfs ? shareAccount() : static_cast<uid_t>(-1)) {
    if (kind == Fuse_Mount::Kind::Sshfs) {
      if (!QDir().mkpath(served) || ::chmod(QFile::encodeName(root).constData(), 0755) != 0 ||
          !giveTo(served, account)) {
        why = S("the served folder cannot be set up: ") + S(std::strerror(errno));
        return;
      }
      mounted = std::make_unique<Fuse_Mount>(kind, served, mountPoint, account);
    } else {
      mounted = std::make_unique<Fuse_Mount>(kind, root + S("/disk.img"), mountPoint);
    }
    why = mounted->why();
  }
  // Makes the folder below the volume's top (a share's by its account).
  bool makeFolder(const QString& relative) const {
    return QDir().mkpath(mountPoint + S("/") + relative);
  }

  QString mountPoint, served;
  uid_t account;
  QString why;  // "" once mounted
  std::unique_ptr<Fuse_Mount> mounted;
};

// Delete Processed File and Delete Source Video Sundry Files with the videos
// on an NTFS disk as the desktop mounts it (ntfs-3g, uid=, gid=,
// windows_names: every entry 0777, the user's), on exFAT or FAT mounted
// with umask=0 (exfat-fuse; fusefat, which stamps a file renamed with the
// time of the rename), or on a share through sshfs, which gives each name of
// a file a number of its own and moves a file into the trash by a second
// name: each source and its sundry file go into the volume's
// ".Trash-$uid", the log says so, trash-list lists them, and trash-restore
// puts them back byte for byte. Also where the page cache was dropped
// between the run and the clean-up, which gives every file that left it a
// new inode number on exFAT: no source is taken for a replaced one.
struct Plugged_Case {
  const char* name;
  Fuse_Mount::Kind kind;
  bool dropCaches;  // the caches are dropped as mkvmerge ends
};

class PluggedVideos : public BatchFixture, public ::testing::WithParamInterface<Plugged_Case> {};

TEST_P(PluggedVideos, EachSourceGoesToTheVolumesTrashAndComesBackWhole) {
  const Plugged_Case& c = GetParam();
  if (c.dropCaches) {
    QFile drop(S("/proc/sys/vm/drop_caches"));
    if (!drop.open(QIODevice::WriteOnly)) GTEST_SKIP() << "the page cache cannot be dropped here: " << drop.errorString().toStdString();
    // mkvmerge, then the caches dropped, before the program goes on.
    const QString wrapper = root + S("/mkvmerge");
    ASSERT_TRUE(writeBytes(wrapper, "#!/bin/sh\n\"" + QFile::encodeName(mkvmerge) +
                                         "\" \"$@\"\nrc=$?\nsync\necho 3 > /proc/sys/vm/drop_caches\nexit $rc\n"));
    ASSERT_TRUE(QFile(wrapper).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    mkvmerge = wrapper;
  }
  const Plugged_Disk disk(root, c.kind);
  if (!disk.why.isEmpty()) GTEST_SKIP() << Fuse_Mount::nameOf(c.kind) << ": " << disk.why.toStdString();
  const QString trashList = QStandardPaths::findExecutable(S("trash-list"));
  if (trashList.isEmpty()) GTEST_SKIP() << "trash-cli is not installed";
  videos = disk.mountPoint + S("/Videos/");
  ASSERT_TRUE(disk.makeFolder(S("Videos")));
  configure();
  const QStringList names{S("Alpha Movie.mp4"), S("Beta.mp4")};
  const QStringList sources{S("Alpha Movie.mp4"), S("Alpha Movie_Track1.ac3"), S("Beta.mp4")};
  QMap<QString, QByteArray> sums;
  for (const QString& name : names) {
    makeVideo(videos + name);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(writeBytes(videos + S("Alpha Movie_Track1.ac3"), "a sundry file of Alpha Movie"));
  for (const QString& name : sources) sums[name] = checksumOf(videos + name);
  foundation().g_DeleteProcessedFile = true;
  foundation().g_DeleteSundryFiles = true;
  foundation().g_LogVerbosity = 1;

  EXPECT_TRUE(Run_Batch(names));
  const QString entry = logEntry();
  const QString volumeTrash = disk.mountPoint + S("/.Trash-") + QString::number(::getuid());
  for (const QString& name : names)
    EXPECT_EQ(entry.count(S("-- Source video file DELETED after Processing - \"") + videos + name + S("\"\r\n")), 1)
        << entry.toStdString();
  EXPECT_EQ(entry.count(S("-- Source video Ancillary files DELETED after Processing - \"") + videos +
                        S("Alpha Movie.mp4\"\r\n")),
            1)
      << entry.toStdString();
  for (const QString& name : sources) {
    EXPECT_FALSE(QFileInfo::exists(videos + name)) << name.toStdString();
    EXPECT_EQ(checksumOf(volumeTrash + S("/files/") + name), sums[name]) << name.toStdString();
  }
  EXPECT_FALSE(entry.contains(S("KEPT"))) << entry.toStdString();
  EXPECT_FALSE(entry.contains(S("NOT DELETED"))) << entry.toStdString();
  EXPECT_EQ(trashed(), QStringList());  // the home trash lies on another volume

  QByteArray listed;
  QStringList paths;
  for (const QString& name : sources) paths << videos + name;
  EXPECT_TRUE(Trash_List_Shows(root, paths, listed)) << listed.toStdString();
  std::cout << "trash-list (" << c.name << "):\n" << listed.toStdString();
  QByteArray restored;
  EXPECT_TRUE(Trash_Restore_Each(videos, paths, restored)) << restored.toStdString();
  for (const QString& name : sources) EXPECT_EQ(checksumOf(videos + name), sums[name]) << name.toStdString();
  EXPECT_EQ(QDir(volumeTrash + S("/files")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
}

INSTANTIATE_TEST_SUITE_P(Kinds, PluggedVideos,
                         ::testing::Values(Plugged_Case{"NTFS", Fuse_Mount::Kind::Ntfs, false},
                                           Plugged_Case{"exFAT", Fuse_Mount::Kind::Exfat, false},
                                           Plugged_Case{"exFAT_CachesDropped", Fuse_Mount::Kind::Exfat, true},
                                           Plugged_Case{"FAT", Fuse_Mount::Kind::Fat, false},
                                           Plugged_Case{"sshfs", Fuse_Mount::Kind::Sshfs, false}),
                         [](const ::testing::TestParamInfo<Plugged_Case>& p) { return std::string(p.param.name); });

// A share's video folder that the user may read but not change (another
// account's, mode 0755, with the user's videos in it): through sshfs the
// move into the trash takes a second name of each source there and cannot
// remove the first. The second name is taken back, and the log says NOT
// DELETED with the system's reason for every source: each stands once, in
// its folder, and nothing of it is in the trash.
class ShareFolderNotChangeable : public BatchFixture {};

TEST_F(ShareFolderNotChangeable, EverySourceStaysOnceAndTheLogSaysNotDeleted) {
  if (::geteuid() != 0) GTEST_SKIP() << "a share's folder of another account needs root here";
  const Plugged_Disk disk(root, Fuse_Mount::Kind::Sshfs);
  if (!disk.why.isEmpty()) GTEST_SKIP() << "sshfs: " << disk.why.toStdString();
  const QString trashList = QStandardPaths::findExecutable(S("trash-list"));
  if (trashList.isEmpty()) GTEST_SKIP() << "trash-cli is not installed";
  // On the server: the folder another account's (root's), the videos the share account's.
  const QString served = disk.served + S("/Videos/");
  ASSERT_TRUE(QDir().mkpath(served));
  const QStringList names{S("Alpha Movie.mp4"), S("Beta.mp4")};
  const QStringList sources{S("Alpha Movie.mp4"), S("Alpha Movie_Track1.ac3"), S("Beta.mp4")};
  for (const QString& name : names) {
    makeVideo(served + name);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(writeBytes(served + S("Alpha Movie_Track1.ac3"), "a sundry file of Alpha Movie"));
  QMap<QString, QByteArray> sums;
  for (const QString& name : sources) {
    ASSERT_TRUE(giveTo(served + name, disk.account)) << std::strerror(errno);
    sums[name] = checksumOf(served + name);
  }
  ASSERT_EQ(::chmod(QFile::encodeName(served).constData(), 0755), 0);
  videos = disk.mountPoint + S("/Videos/");
  configure();
  foundation().g_DeleteProcessedFile = true;
  foundation().g_DeleteSundryFiles = true;
  foundation().g_LogVerbosity = 0;

  EXPECT_TRUE(Run_Batch(names));
  const QString entry = logEntry();
  EXPECT_FALSE(entry.contains(S("DELETED after Processing"))) << entry.toStdString();
  for (const QString& name : sources) {
    EXPECT_EQ(entry.count(S("-- NOT DELETED: Could not move \"") + videos + name +
                          S("\" to the trash: the trash did not take it (") + S(std::strerror(EACCES)) +
                          S("); it was left in place\r\n")),
              1)
        << name.toStdString() << "\n"
        << entry.toStdString();
    EXPECT_EQ(checksumOf(videos + name), sums[name]) << name.toStdString();
    EXPECT_EQ(checksumOf(served + name), sums[name]) << name.toStdString();
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(served + name).constData(), &info), 0);
    EXPECT_EQ(info.st_nlink, 1u) << name.toStdString() << " has another name on the server";
  }
  for (const QString& name : names) EXPECT_TRUE(QFileInfo::exists(target + Get_Base_Name(name) + S(".mkv")));
  const QString volumeTrash = disk.served + S("/.Trash-") + QString::number(::getuid());
  EXPECT_EQ(filesBelow(volumeTrash), QStringList());
  QByteArray listed;
  ASSERT_TRUE(Trash_Cli(trashList, root, {}, listed)) << listed.toStdString();
  EXPECT_FALSE(listed.contains(QFile::encodeName(videos))) << listed.toStdString();
}

// On FAT through fusefat, a video really swapped for another file at the
// last moment (the same size, other bytes: it took the name once the trash
// entry stood, before the move) does not arrive in the trash as the file the
// run read: it goes back under its name, its entry removed, and the log says
// so, not that it changed after the run read it.
namespace swapped {
QString g_video;
QString g_other;
void step(const QString& item, Trash_Stage stage) {
  if (stage == Trash_Stage::Entry_Written && item == g_video) ::rename(QFile::encodeName(g_other).constData(), QFile::encodeName(g_video).constData());
}
}  // namespace swapped

class SwappedOnFat : public BatchFixture {};

TEST_F(SwappedOnFat, AVideoSwappedAtTheLastMomentGoesBackWithTheTrueReason) {
  const Plugged_Disk disk(root, Fuse_Mount::Kind::Fat);
  if (!disk.why.isEmpty()) GTEST_SKIP() << "FAT: " << disk.why.toStdString();
  videos = disk.mountPoint + S("/Videos/");
  ASSERT_TRUE(disk.makeFolder(S("Videos")));
  configure();
  makeVideo(videos + S("Alpha.mp4"));
  if (HasFatalFailure()) return;
  QByteArray other = readBytes(videos + S("Alpha.mp4"));
  other[other.size() - 1] = static_cast<char>(other.back() ^ 0x5A);
  ASSERT_TRUE(writeBytes(videos + S("other"), other));
  foundation().g_DeleteProcessedFile = true;
  foundation().g_LogVerbosity = 0;
  swapped::g_video = videos + S("Alpha.mp4");
  swapped::g_other = videos + S("other");
  const Trash_Step old = Replace_Trash_Step(swapped::step);
  EXPECT_TRUE(Run_Batch(QStringList{S("Alpha.mp4")}));
  Replace_Trash_Step(old);

  const QString entry = logEntry();
  EXPECT_EQ(entry.count(S("-- Source video file KEPT, it did not arrive in the trash as the file the run read - \"") +
                        videos + S("Alpha.mp4\"\r\n")),
            1)
      << entry.toStdString();
  EXPECT_FALSE(entry.contains(S("DELETED"))) << entry.toStdString();
  EXPECT_FALSE(entry.contains(S("changed after the run read it"))) << entry.toStdString();
  EXPECT_EQ(readBytes(videos + S("Alpha.mp4")), other);
  EXPECT_FALSE(QFileInfo::exists(videos + S("other")));
  EXPECT_EQ(filesBelow(disk.mountPoint + S("/.Trash-") + QString::number(::getuid())), QStringList());
}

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
