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

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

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

// Only a record of the user's own speaks for a run, and only a plain name
// from it: a record of another user, or one that others may write, leaves
// the run's files where they are, named with why; a record whose output name
// is no plain name (a "..", a NUL or a line break written with a percent
// sign) gives no final name, so the files go to the trash under their own
// names, and each is named in one line of the log.
TEST_F(Leftovers, OnlyTheUsersOwnRecordIsTakenAndOnlyAPlainNameFromIt) {
  struct Case {
    const char* name;
    std::function<bool(const QString& record)> change;
    const char* why;  // the files stay with this reason; none: they go to the trash
  };
  const auto output = [](const QByteArray& name) {
    return [name](const QString& record) {
      QFile file(record);
      if (!file.open(QIODevice::ReadOnly)) return false;
      QByteArray text = file.readAll();
      file.close();
      const qsizetype from = text.indexOf("Output=") + 7;
      text.replace(from, text.indexOf('\n', from) - from, name);
      return writeBytes(record, text);
    };
  };
  const std::vector<Case> cases = {
      {"another user's", [](const QString& r) { return ::chown(QFile::encodeName(r).constData(), 65534, 65534) == 0; },
       "its run record belongs to another user"},
      {"group may write", [](const QString& r) { return ::chmod(QFile::encodeName(r).constData(), 0620) == 0; },
       "other users may write its run record"},
      {"anyone may write", [](const QString& r) { return ::chmod(QFile::encodeName(r).constData(), 0606) == 0; },
       "other users may write its run record"},
      {"the parent folder", output(".."), nullptr},
      {"a NUL", output("%00.mkv"), nullptr},
      {"a line break", output("Movie%0A.mkv"), nullptr},
      {"a folder's name", output("sub%2FMovie.mkv"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare();
    if (std::string(c.name) == "another user's" && ::geteuid() != 0) continue;  // only root gives a file away
    QString stem;
    leaveStoppedRun(target + S("Movie.mkv"), false, {S(".mkv")}, stem);
    if (HasFatalFailure()) return;
    const QString record = target + Run_Record_Name(stem);
    ASSERT_TRUE(c.change(record));
    const QString working = target + stem + S(".mkv");

    Find_Walk_Leftovers();
    const QStringList notes = engine().g_LeftoverNotes;
    if (c.why) {
      EXPECT_EQ(notes, QStringList{S("-- Working file LEFT, it cannot be told whether another copy of the program still "
                                     "writes it (") +
                                   S(c.why) + S(") - \"") + working + S("\"")});
      EXPECT_EQ(entriesOf(target), (QStringList{stem + S(".mkv"), Run_Record_Name(stem)}));
      EXPECT_EQ(trashed(), QStringList());
    } else {
      EXPECT_EQ(notes, QStringList{S("-- Unfinished output file of a stopped run moved to the trash - \"") + working +
                                   S("\"")});
      EXPECT_EQ(entriesOf(target), QStringList());
      EXPECT_EQ(trashed(), QStringList{stem + S(".mkv")});
      EXPECT_EQ(trashInfoPath(stem + S(".mkv")), working);
    }
  }
}

// A finished run whose mkvmerge output vanished before it could take its
// final name (another program took it meanwhile) is named so, not as a run
// that made no output; the source stays.
TEST_F(Leftovers, AnOutputThatVanishedIsNamedSo) {
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split" : "merge");
    prepare();
    makeVideo(videos + S("A.mp4"));
    if (HasFatalFailure()) return;
    const QString tool = root + S("/taking-mkvmerge");
    ASSERT_TRUE(writeBytes(tool, (S("#!/bin/sh\ncase \"$1\" in -V) exec '") + mkvmerge +
                                  S("' -V ;; esac\n'") + mkvmerge +
                                  S("' \"$@\"; code=$?\nrm -f ./.ostrevin-*.mkv\nexit $code\n"))
                                     .toUtf8()));
    ASSERT_TRUE(QFile(tool).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    foundation().g_SystemMkvmergePath = tool;
    foundation().g_SplitMinutes = S("10");
    foundation().g_DeleteProcessedFile = true;
    foundation().g_LogVerbosity = 0;

    QStringList names{S("A.mp4")};
    EXPECT_TRUE(split ? Run_Batch_Split(names) : Run_Batch(names));
    const QString entry = logEntry();
    const QString why = split ? S("the parts of its output file \"") + target +
                                    S("A.mkv\" vanished before they could take their final names")
                              : S("its output file \"") + target + S("A.mkv\" vanished before it could take its final name");
    EXPECT_EQ(entry.count(S("-- Video file NOT PROCESSED, ") + why + S(" - \"") + videos + S("A.mp4\"\r\n")), 1)
        << entry.toStdString();
    EXPECT_FALSE(entry.contains(S("made no"))) << entry.toStdString();
    EXPECT_TRUE(QFile::exists(videos + S("A.mp4")));
    EXPECT_EQ(entriesOf(target), QStringList());
  }
}

// A finished run (its record holds what mkvmerge made, whole) stopped after
// every file took its final name, before the earlier file that name set
// aside was dropped: the run's output stays, and the earlier file goes to the
// trash as the run would have dropped it. One stopped before its file took
// its final name, where another file stands under that name since (a copy
// the user put back): the run's file goes to the trash, named as finished,
// and the earlier file stays where it is, named with where it is.
TEST_F(Leftovers, AFinishedRunsEarlierFileGoesBackOnlyWhereItsNameHoldsNothingElse) {
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "every file named" : "name taken since");
    prepare();
    const QString output = target + S("Movie.mkv");
    ASSERT_TRUE(writeBytes(output, "an earlier batch's output"));
    QString stem;
    {
      const Working_Output work(output, false);
      ASSERT_TRUE(work.ok());
      stem = work.stem();
      const QString working = target + work.name();
      ASSERT_TRUE(writeBytes(working, "the run's whole output"));
      work.markFinished();
      // As far as the run got with its final name before it was stopped.
      ASSERT_TRUE(QFile::rename(output, Working_Output::asideNameOf(working)));
      if (named) {
        ASSERT_TRUE(QFile::rename(working, output));
      } else {
        ASSERT_TRUE(writeBytes(output, "a copy the user put back"));
      }
    }
    Find_Walk_Leftovers();
    const QStringList notes = engine().g_LeftoverNotes;
    const QString aside = target + stem + S(".mkv.earlier");
    if (named) {
      EXPECT_EQ(notes, QStringList{S("-- Earlier output file that a stopped run had set aside moved to the trash - \"") +
                                   output + S("\"")});
      EXPECT_EQ(readBytes(output), QByteArray("the run's whole output"));
      EXPECT_EQ(readBytes(data + S("/Trash/files/Movie.mkv")), QByteArray("an earlier batch's output"));
      EXPECT_EQ(entriesOf(target), QStringList{S("Movie.mkv")});
    } else {
      EXPECT_EQ(notes, (QStringList{S("-- Finished output file of a stopped run moved to the trash, it never took its final "
                                      "name - \"") +
                                        output + S("\""),
                                    S("-- Earlier output file that a stopped run had set aside LEFT, its name is taken - \"") +
                                        output + S("\", it is in \"") + aside + S("\"")}));
      EXPECT_EQ(readBytes(output), QByteArray("a copy the user put back"));
      EXPECT_EQ(readBytes(data + S("/Trash/files/Movie.mkv")), QByteArray("the run's whole output"));
      EXPECT_EQ(readBytes(aside), QByteArray("an earlier batch's output"));
      EXPECT_EQ(entriesOf(target), (QStringList{stem + S(".mkv.earlier"), Run_Record_Name(stem), S("Movie.mkv")}));
    }
  }
}

}  // namespace
