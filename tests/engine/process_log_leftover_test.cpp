// What a write of the process log that did not end leaves behind, and the
// next write: every entry and the old log's lines stand in the log once.
// An immutable log for one run (its new file keeps the entry and the old
// lines), then a normal run; the files a stopped program leaves (a new log
// that never took its name; a linked log given its new text in place, cut
// part way or whole with the new file still there); and a log with a second
// name on a volume without room for its new length, which stays byte for
// byte as it was while the entry stays in the new file and says so.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "tests/engine/process_log_runs.h"
#include "tests/support/fake_seams.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_files.h"
#include "tests/support/test_volume.h"

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

bool setImmutable(const QString& path, bool on) {
  QProcess p;
  p.start(S("chattr"), {on ? S("+i") : S("-i"), path});
  return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An old log larger than the slices the files are read and compared in.
QByteArray oldLog() {
  QByteArray old;
  for (int i = 0; old.size() < 600 * 1024; ++i)
    old += "This entry generated on - an older run " + QByteArray::number(i) + "\r\n        -- its line\r\n\r\n\r\n";
  return old;
}

class LogLeftover : public ProcessLogRuns {
 protected:
  QString log(const QString& letter = {}) const { return Process_Log_Path(letter); }
  QString fresh() const { return Process_Log_Path(S("NEW")); }
  QStringList appFiles() const { return QDir(app).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); }
  // A second name for the log, elsewhere on its volume.
  void secondName(const QString& name) {
    ASSERT_EQ(::link(QFile::encodeName(log()).constData(), QFile::encodeName(elsewhere + name).constData()), 0);
  }
};

// The log cannot take the new file's name for one run (it is immutable): the
// new file keeps that run's entry followed by the old log. The next run
// writes each entry and the old lines once; in rotate mode the current log
// holds the two entries and A the old log, once.
TEST_F(LogLeftover, AnImmutableLogForOneRunThenANormalRunHoldsEachEntryAndTheOldLinesOnce) {
  const QString volume = m_tmp.path() + S("/volume");
  if (const QString why = Mount_Test_Volume(volume, "16m"); !why.isEmpty())
    GTEST_SKIP() << "a tmpfs cannot be mounted here: " << why.toStdString();
  const auto unmount = qScopeGuard([&] { Unmount_Test_Volume(volume); });
  const QByteArray old = oldLog();
  for (const bool append : {true, false}) {
    SCOPED_TRACE(append ? "append mode" : "rotate mode");
    prepare(volume, append);
    writeFile(log(), old);
    if (!setImmutable(log(), true)) GTEST_SKIP() << "chattr +i is refused on a tmpfs here";
    EXPECT_FALSE(run(1));
    EXPECT_TRUE(setImmutable(log(), false));
    ASSERT_EQ(seams->count(S("messageBox")), 1);
    EXPECT_EQ(seams->callsOf(S("messageBox")).first().title, S("Process Log Problem"));
    EXPECT_TRUE(engine().g_ProcessLogProblems.contains(S("Operation not permitted")))
        << engine().g_ProcessLogProblems.toStdString();
    EXPECT_TRUE(engine().g_ProcessLogProblems.contains(fresh())) << engine().g_ProcessLogProblems.toStdString();
    EXPECT_EQ(sha(readFile(log())), sha(old));
    // What the run left: its entry and the whole old log.
    EXPECT_EQ(sha(readFile(fresh())), sha(entryOf(1) + "\r\n" + old));

    EXPECT_TRUE(run(2)) << engine().g_ProcessLogProblems.toStdString();
    if (append) {
      EXPECT_EQ(sha(readFile(log())), sha(entryOf(1) + entryOf(2) + "\r\n" + old));
      EXPECT_EQ(appFiles(), QStringList{S("Ostrevin_Process.log")});
      // And on from there as usual.
      EXPECT_TRUE(run(3));
      EXPECT_EQ(sha(readFile(log())), sha(entryOf(3) + "\r\n" + entryOf(1) + entryOf(2) + "\r\n" + old));
    } else {
      EXPECT_EQ(readFile(log()), entryOf(1) + entryOf(2));
      EXPECT_EQ(sha(readFile(log(S("A")))), sha(old));
      EXPECT_EQ(appFiles(), (QStringList{S("Ostrevin_Process.log"), S("Ostrevin_ProcessA.log")}));
    }
    const QByteArray all = readFile(log()) + readFile(log(S("A")));
    EXPECT_EQ(all.count(entryOf(1)), 1);
    EXPECT_EQ(all.count(entryOf(2)), 1);
    EXPECT_EQ(all.count("an older run 0\r\n"), 1);
    EXPECT_EQ(seams->count(S("messageBox")), 1);
  }
}

// The files a program stopped part way through a write leaves, as they are
// found by the next run (run 2): each entry and the old lines once, also
// where it stopped between the room taken for a linked log's new text and
// the text, and after a rotated linked log took its entries and A its old
// lines.
TEST_F(LogLeftover, WhatAStoppedWriteLeftIsCarriedOnce) {
  const QByteArray old = "This entry generated on - an older run\r\n        -- its line\r\n\r\n\r\nits last line\r\n";
  const QByteArray oldCut = "an old log whose last line has no line break";
  const QByteArray e1 = entryOf(1), e2 = entryOf(2);
  const QByteArray whole = e1 + "\r\n" + old;  // the new log run 1 meant to write
  const QByteArray reserved(whole.size() - old.size(), '\0');
  const struct {
    const char* name;
    bool append;
    bool linked;        // the log has a second name: it is written in place
    QByteArray logText;  // as found
    QByteArray leftover;
    QByteArray expectedLog;
    QByteArray expectedA;  // "" for none
    QByteArray foundA = {};     // A as found ("" for none)
    QByteArray expectedB = {};  // "" for none
  } rows[] = {
      {"entries of a run whose log could not be written", true, false, old, e1, e1 + e2 + "\r\n" + old, ""},
      {"a new log that never took the log's name", true, false, old, whole, e1 + e2 + "\r\n" + old, ""},
      {"the same, the old log's last line without its line break", true, false, oldCut,
       e1 + "\r\n" + oldCut + "\r\n", e1 + e2 + "\r\n" + oldCut + "\r\n", ""},
      {"a linked log not yet written", true, true, old, whole, e1 + e2 + "\r\n" + old, ""},
      {"a linked log written, the new file still there", true, true, whole, whole, e2 + "\r\n" + whole, ""},
      {"a linked log cut before the old log's length", true, true, whole.left(40) + old.mid(40), whole,
       e2 + "\r\n" + whole, ""},
      {"a linked log cut past the old log's length", true, true, whole.left(old.size() + 30), whole,
       e2 + "\r\n" + whole, ""},
      {"anything else", true, false, old, "a text of its own\r\n", "a text of its own\r\n" + e2 + "\r\n" + old, ""},
      {"rotate mode: a new log that never took the log's name", false, false, old, whole, e1 + e2, old},
      {"rotate mode: a linked log written, the new file still there", false, true, e1, e1, e2, e1},
      {"rotate mode: a linked log not yet written", false, true, old, whole, e1 + e2, old},
      {"rotate mode: a linked log cut past the old log's length", false, true, whole.left(old.size() + 30), whole,
       e2, whole},
      // Room reserved for the new text where the volume keeps none past a
      // file's end: the log ends with zero bytes up to its new length.
      {"a linked log given room for its new text, not written", true, true, old + reserved, whole,
       e1 + e2 + "\r\n" + old, ""},
      {"rotate mode: a linked log given room for its new text, not written", false, true, old + reserved, whole,
       e1 + e2, old},
      {"rotate mode: a linked log that took its entries and A its old lines, the new file still there", false, true,
       e1, whole, e2, e1, old, old},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    prepare(m_tmp.path(), row.append);
    writeFile(log(), row.logText);
    if (row.linked) secondName(S("my.log"));
    writeFile(fresh(), row.leftover);
    if (!row.foundA.isEmpty()) writeFile(log(S("A")), row.foundA);

    EXPECT_TRUE(run(2)) << engine().g_ProcessLogProblems.toStdString();
    EXPECT_EQ(readFile(log()), row.expectedLog);
    EXPECT_EQ(readFile(log(S("A"))), row.expectedA.isEmpty() ? QByteArray("<missing>") : row.expectedA);
    EXPECT_EQ(readFile(log(S("B"))), row.expectedB.isEmpty() ? QByteArray("<missing>") : row.expectedB);
    EXPECT_FALSE(QFileInfo::exists(fresh()));
    if (row.linked) {
      EXPECT_EQ(statOf(log()).st_ino, statOf(elsewhere + S("my.log")).st_ino);
      EXPECT_EQ(statOf(log()).st_nlink, 2u);
    }
    EXPECT_EQ(seams->count(S("messageBox")), 0);
  }
}

// The files the atomic save names "Ostrevin_ProcessNEW.log.XXXXXX" where the
// program folder's volume cannot make a file without a name, as a program
// stopped between a save's write and its rename (or part way through the
// write) leaves them, the oldest first, beside a new file of an earlier run
// or none: the next run carries each entry once and the old log's lines once,
// its entry names each of them, and they are whole in the trash. Names that
// are not the save's own, and what is not a file under such a name, are left
// as they are.
TEST_F(LogLeftover, WhatTheAtomicSavesNamedFilesHoldIsCarriedOnce) {
  const QByteArray old = "This entry generated on - an older run\r\n        -- its line\r\n\r\n\r\nits last line\r\n";
  const QByteArray e0 = entryOf(0), e1 = entryOf(1), e5 = entryOf(5);
  const QByteArray whole1 = e1 + "\r\n" + old;  // the new log run 1 meant to write
  const qsizetype headLine = e1.indexOf("\r\n") + 2;
  // Run 2's entry stands where "<2>" does.
  const QByteArray e2 = "<2>";
  const struct {
    const char* name;
    bool append;
    QByteArray logText;
    QByteArray fresh;          // "Ostrevin_ProcessNEW.log" ("" for none)
    QList<QByteArray> named;   // the oldest first
    const char* fates;         // of each: its lines carried ('c') or standing in the log already ('h')
    QByteArray expectedLog;
    QByteArray expectedA;      // "" for none
  } rows[] = {
      {"a new log whose save stopped before its rename", true, old, "", {whole1}, "c", e1 + e2 + "\r\n" + old, ""},
      {"the same, cut in its copy of the log", true, old, "", {whole1.left(e1.size() + 12)}, "c",
       e1 + e2 + "\r\n" + old, ""},
      {"the same, cut before its copy of the log", true, old, "", {e1 + "\r\n"}, "c", e1 + e2 + "\r\n" + old, ""},
      {"the same, cut in its entry", true, old, "", {e1.left(headLine + 10)}, "c",
       e1.left(headLine + 10) + "\r\n" + e2 + "\r\n" + old, ""},
      {"an entry kept apart beside an earlier one in the new file", true, old, e0, {e1}, "c",
       e0 + e1 + e2 + "\r\n" + old, ""},
      {"a save that carried the new file's entry, stopped", true, old, e0, {e0 + whole1}, "c",
       e0 + e1 + e2 + "\r\n" + old, ""},
      {"two saves stopped one after the other", true, old, e0,
       {e0 + e1 + "\r\n" + old.left(5), e0 + e1 + e5 + "\r\n" + old}, "cc", e0 + e1 + e5 + e2 + "\r\n" + old, ""},
      {"the same, the newer found first", true, old, e0,
       {e0 + e1 + e5 + "\r\n" + old, e0 + e1 + "\r\n" + old.left(5)}, "ch", e0 + e1 + e5 + e2 + "\r\n" + old, ""},
      {"one whose lines a later save carried", true, old, e0 + e1, {e0 + whole1}, "h", e0 + e1 + e2 + "\r\n" + old,
       ""},
      {"one whose lines a later write took into the log", true, e1 + e5 + "\r\n" + old, "", {whole1}, "h",
       e2 + "\r\n" + e1 + e5 + "\r\n" + old, ""},
      {"rotate mode: a new file whose save stopped before its rename", false, old, "", {e1}, "c", e1 + e2, old},
      {"rotate mode: beside an earlier entry in the new file", false, old, e0, {e0 + e1}, "c", e0 + e1 + e2, old},
  };
  const QStringList letters = {S("Ab3dE9"), S("x0Y1z2"), S("QQQQQQ")};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    prepare(m_tmp.path(), row.append);
    writeFile(log(), row.logText);
    if (!row.fresh.isEmpty()) writeFile(fresh(), row.fresh);
    QStringList named;
    for (int i = 0; i < row.named.size(); ++i) {
      const QString path = fresh() + S(".") + letters[i];
      named << path;
      writeFile(path, row.named[i]);
      // Made one after the other, as the list has them.
      const timespec times[2] = {{1700000000 + i, 0}, {1700000000 + i, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    QStringList lines;
    for (int i = 0; i < named.size(); ++i) lines << (row.fates[i] == 'c' ? carriedLine(named[i]) : heldLine(named[i]));
    const QByteArray entry2 = withLines(entryOf(2), lines);

    EXPECT_TRUE(run(2)) << engine().g_ProcessLogProblems.toStdString();
    EXPECT_EQ(readFile(log()), QByteArray(row.expectedLog).replace(e2, entry2));
    EXPECT_EQ(readFile(log(S("A"))), row.expectedA.isEmpty() ? QByteArray("<missing>") : row.expectedA);
    QStringList expectedFiles = {S("Ostrevin_Process.log")};
    if (!row.expectedA.isEmpty()) expectedFiles << S("Ostrevin_ProcessA.log");
    EXPECT_EQ(appFiles(), expectedFiles);
    // Each is whole in the trash, with its entry.
    for (int i = 0; i < named.size(); ++i) {
      const QString name = QFileInfo(named[i]).fileName();
      EXPECT_EQ(readFile(trash() + S("files/") + name), row.named[i]) << name.toStdString();
      EXPECT_TRUE(readFile(trash() + S("info/") + name + S(".trashinfo")).contains("\nPath=" + named[i].toUtf8() + "\n"))
          << name.toStdString();
    }
    EXPECT_EQ(seams->count(S("messageBox")), 0);
  }
}

TEST_F(LogLeftover, NamesThatAreNotTheAtomicSavesOwnAreLeftAsTheyAre) {
  prepare(m_tmp.path(), true);
  const QByteArray old = "an older line\r\n";
  writeFile(log(), old);
  const QStringList others = {S("Ostrevin_ProcessNEW.log.abc"), S("Ostrevin_ProcessNEW.log.abcdefg"),
                              S("Ostrevin_ProcessNEW.log.ab-def"), S("ostrevin_processnew.log.abcdef"),
                              S("Ostrevin_ProcessNEW.logXabcdef")};
  for (const QString& name : others) writeFile(app + name, "not the save's own " + name.toUtf8() + "\r\n");
  ASSERT_TRUE(QDir().mkpath(fresh() + S(".Folder")));
  writeFile(elsewhere + S("theirs.txt"), "theirs\r\n");
  ASSERT_TRUE(QFile::link(elsewhere + S("theirs.txt"), fresh() + S(".Linked")));

  EXPECT_TRUE(run(1)) << engine().g_ProcessLogProblems.toStdString();
  EXPECT_EQ(readFile(log()), entryOf(1) + "\r\n" + old);
  for (const QString& name : others) EXPECT_EQ(readFile(app + name), "not the save's own " + name.toUtf8() + "\r\n");
  EXPECT_TRUE(QFileInfo(fresh() + S(".Folder")).isDir());
  EXPECT_TRUE(QFileInfo(fresh() + S(".Linked")).isSymLink());
  EXPECT_EQ(readFile(elsewhere + S("theirs.txt")), "theirs\r\n");
  EXPECT_EQ(seams->count(S("messageBox")), 0);
}

// A log with a second name is written in place. On a volume with room for
// the new file but not for the log's new length, the log stays byte for byte
// as it was under both names; the entry stays in the new file, whose copy of
// the log goes, with a line that says where it is and why, and the box says
// so too. With room made, the next run writes each entry and the old lines
// once into the same file.
TEST_F(LogLeftover, ALinkedLogWithoutRoomForItsNewLengthStaysAsItWas) {
  const QString volume = m_tmp.path() + S("/volume");
  if (const QString why = Mount_Test_Volume(volume, "4m"); !why.isEmpty())
    GTEST_SKIP() << "a tmpfs cannot be mounted here: " << why.toStdString();
  const auto unmount = qScopeGuard([&] { Unmount_Test_Volume(volume); });
  prepare(volume, true);
  struct statvfs room {};
  ASSERT_EQ(::statvfs(QFile::encodeName(volume).constData(), &room), 0);
  const qint64 block = static_cast<qint64>(room.f_bsize);
  const auto blocksFor = [block](qint64 size) { return (size + block - 1) / block; };
  // An old log of whole blocks: its new text needs one block more.
  QByteArray old;
  while (old.size() < 16 * block) old += "an old line\r\n";
  old = old.left(16 * block - 2) + "\r\n";
  writeFile(log(), old);
  secondName(S("second name.log"));
  const QByteArray newText = entryOf(1) + "\r\n" + old;
  ASSERT_EQ(blocksFor(newText.size()), 17);
  // Room for the new file, none more.
  const QString filler = volume + S("/filler");
  ASSERT_TRUE(Fill_Test_Volume(filler));
  const qint64 fillerBlocks = blocksFor(QFileInfo(filler).size());
  ASSERT_TRUE(QFile::resize(filler, (fillerBlocks - blocksFor(newText.size())) * block));
  ASSERT_EQ(::statvfs(QFile::encodeName(volume).constData(), &room), 0);
  ASSERT_EQ(static_cast<qint64>(room.f_bavail), blocksFor(newText.size()));

  EXPECT_FALSE(run(1));
  const QString reason = S("Cannot write ") + log() + S(": No space left on device");
  EXPECT_EQ(sha(readFile(log())), sha(old));
  EXPECT_EQ(sha(readFile(elsewhere + S("second name.log"))), sha(old));
  EXPECT_EQ(statOf(log()).st_nlink, 2u);
  const QByteArray kept = entryOf(1).chopped(4) + "        *** This entry stays in " + fresh().toUtf8() + ": " +
                          reason.toUtf8() + "\r\n\r\n\r\n";
  EXPECT_EQ(readFile(fresh()), kept);
  ASSERT_EQ(seams->count(S("messageBox")), 1);
  const auto box = seams->callsOf(S("messageBox")).first();
  EXPECT_EQ(box.title, S("Process Log Problem"));
  EXPECT_TRUE(box.text.contains(reason)) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(S("The run's entry stays in ") + fresh())) << box.text.toStdString();

  ASSERT_TRUE(QFile::remove(filler));
  EXPECT_TRUE(run(2)) << engine().g_ProcessLogProblems.toStdString();
  EXPECT_EQ(sha(readFile(elsewhere + S("second name.log"))), sha(kept + entryOf(2) + "\r\n" + old));
  EXPECT_EQ(statOf(log()).st_ino, statOf(elsewhere + S("second name.log")).st_ino);
  EXPECT_EQ(appFiles(), QStringList{S("Ostrevin_Process.log")});
}

}  // namespace
