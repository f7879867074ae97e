// What a stopped run of the program left in the folders a walk works in is
// found at the next walk's start, and the log says what became of each:
// items an older copy set aside for the trash in a hidden folder beside their
// names go back under their names (one whose name was taken since stays, and
// the log says where), and such a folder in the target held an unfinished
// output, which goes to the trash under its final name; a stopped run's
// working files go to the trash under their final names, while those of a run
// that a live process still holds are not touched. Real ffprobe and mkvmerge
// on media made here.
#include "engine/batch_loops.h"
#include "engine/tool_child.h"
#include "engine/walk_outputs.h"
#include "tests/engine/batch_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

class Leftovers : public BatchFixture {
 protected:
  // The entries of a folder, hidden ones too.
  static QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
  // The working files a run leaves in the target when it is stopped after
  // mkvmerge wrote them: its record, no longer held, beside them.
  void leaveStoppedRun(const QString& output, bool split, const QStringList& suffixes, QString& stem) {
    const Working_Output work(output, split);
    ASSERT_TRUE(work.ok());
    ASSERT_GE(work.recordDescriptor(), 0);
    stem = work.name().chopped(4);
    for (const QString& suffix : suffixes) ASSERT_TRUE(writeBytes(target + stem + suffix, suffix.toUtf8()));
  }
};

// An older copy of the program, stopped while it moved items to the trash,
// left each in a hidden folder of its own beside its name: the video "A.mp4"
// in the video folder, A's titled attachments folder in the attachments
// folder, a second "B.mp4" whose name a file took since, and in the target
// folder a run's unfinished output under its final name. The next walk puts
// A and its folder back before it reads them (A's output holds the folder's
// cover), leaves the second B where it is and says where, sends the
// unfinished output to the trash under its final name, and removes the
// emptied hidden folders.
TEST_F(Leftovers, WhatAnOlderCopySetAsideIsPutBackAndNamed) {
  makeVideo(root + S("/A.mp4"));
  makeVideo(videos + S("B.mp4"));
  if (HasFatalFailure()) return;
  const QString heldA = videos + S(".ostrevin-trash-a1B2c3");
  const QString heldB = videos + S(".ostrevin-trash-d4E5f6");
  const QString heldFolder = attach + S(".ostrevin-trash-g7H8i9");
  const QString heldOutput = target + S(".ostrevin-trash-j1K2l3");
  for (const QString& holder : {heldA, heldB, heldFolder + S("/A_Attachments"), heldOutput})
    ASSERT_TRUE(QDir().mkpath(holder));
  ASSERT_TRUE(QFile::rename(root + S("/A.mp4"), heldA + S("/A.mp4")));
  ASSERT_TRUE(Media::picture(heldFolder + S("/A_Attachments/cover.png"), 16, 16));
  ASSERT_TRUE(writeBytes(heldB + S("/B.mp4"), "the B an older copy set aside"));
  ASSERT_TRUE(writeBytes(heldOutput + S("/Old.mkv"), "an unfinished output"));
  deletionOn(true);
  foundation().g_DeleteProcessedFile = false;  // what was put back stays to be seen
  foundation().g_LogVerbosity = 0;

  EXPECT_TRUE(Run_Batch(QStringList{S("A.mp4"), S("B.mp4")}));

  const QString entry = logEntry();
  const QStringList expected = {
      S("-- Set-aside file PUT BACK under its name - \"") + videos + S("A.mp4\""),
      S("-- Set-aside file LEFT, its name is taken - \"") + videos + S("B.mp4\", it is in \"") + heldB + S("/B.mp4\""),
      S("-- Set-aside folder PUT BACK under its name - \"") + attach + S("A_Attachments\""),
      S("-- Unfinished output file of a stopped run moved to the trash - \"") + target + S("Old.mkv\""),
  };
  for (const QString& text : expected) EXPECT_EQ(entry.count(text + S("\r\n")), 1) << text.toStdString() << "\n" << entry.toStdString();
  // A was put back before the walk read it, its folder too.
  EXPECT_EQ(entriesOf(videos), (QStringList{S(".ostrevin-trash-d4E5f6"), S("A.mp4"), S("B.mp4")}));
  EXPECT_EQ(entriesOf(attach), QStringList{S("A_Attachments")});
  QStringList attached;
  for (const QJsonValue& a : identify(target + S("A.mkv"))[S("attachments")].toArray())
    attached << a[S("file_name")].toString();
  EXPECT_EQ(attached, QStringList{S("cover.png")});
  EXPECT_EQ(readBytes(heldB + S("/B.mp4")), QByteArray("the B an older copy set aside"));
  EXPECT_EQ(trashed(), QStringList{S("Old.mkv")});
  EXPECT_EQ(trashInfoPath(S("Old.mkv")), target + S("Old.mkv"));
  EXPECT_EQ(readBytes(data + S("/Trash/files/Old.mkv")), QByteArray("an unfinished output"));
  EXPECT_EQ(entriesOf(target), (QStringList{S("A.mkv"), S("B.mkv")}));
  EXPECT_TRUE(entry.contains(S("        -- Video files processed: 2\r\n"))) << entry.toStdString();
}

// A run stopped while mkvmerge wrote its files (its record no longer held)
// left a merge output and an earlier file its final name had set aside: the
// next walk moves the unfinished output to the trash, shown under the final
// name, puts the earlier file back under that name, which is free, and
// removes the record. A split run whose record a live process still holds (as
// mkvmerge holds it while it writes, also when the program that started it
// was killed) is left as it is, and named nowhere; once that process has
// ended, the next walk moves its parts to the trash under their final names.
// A working file without a record (which no run of this program leaves)
// stays, and the log says why.
TEST_F(Leftovers, AStoppedRunsFilesGoToTheTrashUnderTheirFinalNamesAndALiveRunsStay) {
  makeVideo(videos + S("A.mp4"));
  if (HasFatalFailure()) return;
  QString stopped;
  leaveStoppedRun(target + S("Movie.mkv"), false, {S(".mkv"), S(".mkv.earlier")}, stopped);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(QFile::exists(target + Run_Record_Name(stopped)));

  QString live;
  auto holder = std::make_unique<Tool_Child>();
  {
    const Working_Output work(target + S("Other.mkv"), true);
    ASSERT_TRUE(work.ok());
    live = work.name().chopped(4);
    for (const char* part : {"-001.mkv", "-002.mkv"}) ASSERT_TRUE(writeBytes(target + live + S(part), part));
    // A process that keeps the record's descriptor, as mkvmerge does.
    ASSERT_EQ(holder->start(S("/bin/sleep"), QStringList{S("600")}, {}, work.recordDescriptor()), 0);
  }
  ASSERT_TRUE(writeBytes(target + S(".ostrevin-zzzzzzzzzzzz.mkv"), "no record"));
  foundation().g_LogVerbosity = 0;

  EXPECT_TRUE(Run_Batch(QStringList{S("A.mp4")}));
  QString entry = logEntry();
  for (const QString& text :
       {S("-- Unfinished output file of a stopped run moved to the trash - \"") + target + S("Movie.mkv\""),
        S("-- Earlier output file that a stopped run had set aside PUT BACK under its name - \"") + target + S("Movie.mkv\""),
        S("-- Working file LEFT, it cannot be told whether another copy of the program still writes it (it has no run "
          "record) - \"") +
            target + S(".ostrevin-zzzzzzzzzzzz.mkv\"")})
    EXPECT_EQ(entry.count(text + S("\r\n")), 1) << text.toStdString() << "\n" << entry.toStdString();
  EXPECT_FALSE(entry.contains(live)) << entry.toStdString();
  EXPECT_FALSE(entry.contains(S("Other"))) << entry.toStdString();
  EXPECT_EQ(trashed(), QStringList{S("Movie.mkv")});
  EXPECT_EQ(readBytes(data + S("/Trash/files/Movie.mkv")), QByteArray(".mkv"));
  EXPECT_EQ(trashInfoPath(S("Movie.mkv")), target + S("Movie.mkv"));
  EXPECT_EQ(readBytes(target + S("Movie.mkv")), QByteArray(".mkv.earlier"));
  QStringList left{S(".ostrevin-zzzzzzzzzzzz.mkv"), live + S("-001.mkv"), live + S("-002.mkv"), Run_Record_Name(live),
                   S("A.mkv"), S("Movie.mkv")};
  left.sort();
  EXPECT_EQ(entriesOf(target), left);

  // The live run ends.
  holder->kill();
  QElapsedTimer waited;
  waited.start();
  while (holder->running() && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  ASSERT_FALSE(holder->running());
  EXPECT_TRUE(Run_Batch(QStringList{S("A.mp4")}));
  entry = logEntry();
  for (const char* part : {"Other-001.mkv", "Other-002.mkv"}) {
    const QString text = S("-- Unfinished output file of a stopped run moved to the trash - \"") + target + S(part) + S("\"");
    EXPECT_EQ(entry.count(text + S("\r\n")), 1) << text.toStdString() << "\n" << entry.toStdString();
    EXPECT_EQ(trashInfoPath(S(part)), target + S(part));
  }
  EXPECT_EQ(trashed(), (QStringList{S("Movie.mkv"), S("Other-001.mkv"), S("Other-002.mkv")}));
  EXPECT_EQ(readBytes(data + S("/Trash/files/Other-002.mkv")), QByteArray("-002.mkv"));
  EXPECT_FALSE(QFile::exists(target + Run_Record_Name(live)));
}

}  // namespace
