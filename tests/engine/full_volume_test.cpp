// A target folder on a full volume: mkvmerge cannot finish its output, and
// the run's unfinished file cannot get a whole entry in that volume's trash
// (the .trashinfo file cannot be written). It stays where the log says, under
// its working name, with the reason; no trash entry without its info is left
// behind, and the earlier outputs stand as they were. Real ffprobe and
// mkvmerge; the target volume is a small tmpfs of the test's own.
#include <QDirIterator>
#include <QRegularExpression>
#include <QScopeGuard>

#include <unistd.h>

#include "engine/batch_loops.h"
#include "engine/process_log.h"
#include "tests/engine/batch_fixture.h"
#include "tests/support/test_volume.h"

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

class FullVolume : public BatchFixture {};

TEST_F(FullVolume, AnUnfinishedOutputWithoutAWholeTrashEntryStaysWhereTheLogSays) {
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split walk" : "merge walk");
    prepare();
    if (HasFatalFailure()) return;
    const QString volume = root + S("/volume");
    if (const QString why = Mount_Test_Volume(volume, "2m"); !why.isEmpty())
      GTEST_SKIP() << "a tmpfs cannot be mounted here: " << why.toStdString();
    const auto unmount = qScopeGuard([&] { Unmount_Test_Volume(volume); });
    foundation().g_TargetPath = volume + S("/");
    if (split) foundation().g_SplitMinutes = S("10");
    QString error;
    ASSERT_TRUE(Media::video(videos + S("Alpha.mp4"), split ? longClipSpec() : VideoSpec{}, &error))
        << error.toStdString();
    const QByteArray source = checksumOf(videos + S("Alpha.mp4"));
    // An earlier batch's outputs, and a volume with no room left for this run's.
    const QStringList earlier = split ? QStringList{S("Alpha-001.mkv"), S("Alpha-002.mkv")} : QStringList{S("Alpha.mkv")};
    QMap<QString, QByteArray> earlierSums;
    for (const QString& name : earlier) {
      ASSERT_TRUE(writeBytes(volume + S("/") + name, "an earlier batch's " + name.toUtf8()));
      earlierSums[name] = checksumOf(volume + S("/") + name);
    }
    ASSERT_TRUE(Fill_Test_Volume(volume + S("/filler")));
    const QByteArray filler = checksumOf(volume + S("/filler"));

    QStringList names = {S("Alpha.mp4")};
    if (split)
      Run_Batch_Split(names);
    else
      Run_Batch(names);
    ASSERT_TRUE(Write_Process_Log());
    const QString entry = QString::fromUtf8(readBytes(Process_Log_Path()));

    // The unfinished file is where the log says it was left, and the log says why.
    const QRegularExpression kept(
        S("-- Unfinished output file KEPT, it could not be moved to the trash - \"([^\"]*)\", left as \"([^\"]*)\""));
    QStringList left;
    for (auto it = kept.globalMatch(entry); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      left << m.captured(2);
      EXPECT_TRUE(QFileInfo(m.captured(2)).isFile()) << m.captured(2).toStdString();
      EXPECT_TRUE(entry.contains(S("-- NOT DELETED: Could not move \"") + m.captured(2) +
                                 S("\" to the trash: its trash entry could not be written (No space left on device); "
                                   "it was left in place")))
          << entry.toStdString();
    }
    EXPECT_FALSE(left.isEmpty()) << entry.toStdString();
    EXPECT_FALSE(entry.contains(S("-- Unfinished output file moved to the trash"))) << entry.toStdString();
    // What the volume holds: the earlier outputs as they were, the filler, the
    // files the log names; no trash entry, and no .trashinfo of 0 bytes anywhere.
    QStringList expected = earlier;
    expected << S("filler");
    for (const QString& path : left) expected << QDir(volume).relativeFilePath(path);
    expected.sort();
    EXPECT_EQ(filesBelow(volume), expected);
    for (const QString& name : earlier) EXPECT_EQ(checksumOf(volume + S("/") + name), earlierSums[name]) << name.toStdString();
    EXPECT_EQ(checksumOf(volume + S("/filler")), filler);
    EXPECT_EQ(checksumOf(videos + S("Alpha.mp4")), source);
    for (const QString& folder : {volume, data}) {
      QDirIterator it(folder, {S("*.trashinfo")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString info = it.next();
        EXPECT_GT(QFileInfo(info).size(), 0) << info.toStdString();
      }
    }
    EXPECT_EQ(trashed(), QStringList());
  }
}

}  // namespace
