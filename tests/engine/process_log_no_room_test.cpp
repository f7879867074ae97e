// The log in append mode where the new log cannot be written whole: on a
// volume with room for the run's entry but not for a second copy of the log
// (a tmpfs of the test's own, 200 KB free beside a log of 2.1 MB), and under
// a limit on the size of a file the program writes (RLIMIT_FSIZE, a write
// past it failing with "File too large") below the entry and the log
// together. The log, plain or with a second name, stays as it was; the entry,
// its "NOT DELETED" line with it, is kept in "Ostrevin_ProcessNEW.log", where
// a line says why, and the box names it; the next write with room carries it
// into the log once. Under a limit below the entry itself no file can hold
// it: the box says so and shows the entry in its details.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "foundation/shared_state.h"
#include "tests/engine/process_log_runs.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_files.h"
#include "tests/support/test_volume.h"

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// An old log of 2.1 MB.
QByteArray oldLog() {
  QByteArray old;
  for (int i = 0; old.size() < 2100 * 1024; ++i)
    old += "This entry generated on - an older run " + QByteArray::number(i) + "\r\n        -- its line\r\n\r\n\r\n";
  return old;
}

// A line of a run whose source could not go to the trash.
const QByteArray kNotDeleted =
    "              -- NOT DELETED: Could not move \"/videos/Alpha.mp4\" to the trash: its trash entry could not be "
    "written (No space left on device); it was left in place";

// The entry as it stays in a file of its own, saying where and why.
QByteArray entryThatStays(const QByteArray& entry, const QString& file, const QString& why) {
  return entry.chopped(4) + "        *** This entry stays in " + file.toUtf8() + ": " + why.toUtf8() + "\r\n\r\n\r\n";
}

class LogWithoutRoom : public ProcessLogRuns {
 protected:
  // Run n's entry with that line before its own.
  static QByteArray entryWithNote(int n) {
    const QByteArray plain = entryOf(n);
    const qsizetype firstLine = plain.indexOf("\r\n") + 2;
    return plain.left(firstLine) + kNotDeleted + "\r\n" + plain.mid(firstLine);
  }
  bool runWithNote(int n) {
    foundation().g_RunLog.AppendLine(QString::fromUtf8(kNotDeleted));
    return run(n);
  }
  QStringList appFiles() const {
    return QDir(app).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }
};

enum class Short { Room, Limit, LimitBelowTheEntry };

TEST_F(LogWithoutRoom, TheEntryIsKeptWhenTheNewLogCannotBeWrittenWhole) {
  const QByteArray old = oldLog();
  const QString volume = m_tmp.path() + S("/volume");
  QString noVolume;
  if (const QString why = Mount_Test_Volume(volume, "8m"); !why.isEmpty()) noVolume = why;
  const auto unmount = qScopeGuard([&] {
    if (noVolume.isEmpty()) Unmount_Test_Volume(volume);
  });
  const struct {
    const char* name;
    Short shortOf;
    bool secondName;
  } rows[] = {
      {"a volume with 200 KB free", Short::Room, false},
      {"a volume with 200 KB free, the log with a second name", Short::Room, true},
      {"a file-size limit below the entry and the log", Short::Limit, false},
      {"a file-size limit below the entry and the log, the log with a second name", Short::Limit, true},
      {"a file-size limit below the entry", Short::LimitBelowTheEntry, false},
      {"a file-size limit below the entry, the log with a second name", Short::LimitBelowTheEntry, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.shortOf == Short::Room && !noVolume.isEmpty()) {
      ADD_FAILURE() << "a tmpfs cannot be mounted here: " << noVolume.toStdString();
      continue;
    }
    prepare(row.shortOf == Short::Room ? volume : m_tmp.path(), true);
    const QString log = Process_Log_Path();
    const QString fresh = Process_Log_Path(S("NEW"));
    writeFile(log, old);
    const QString second = elsewhere + S("my process.log");
    if (row.secondName) {
      ASSERT_EQ(::link(QFile::encodeName(log).constData(), QFile::encodeName(second).constData()), 0);
    }

    const QString filler = volume + S("/filler");
    std::unique_ptr<ScopedFileSizeLimit> limit;
    QString reason;
    switch (row.shortOf) {
      case Short::Room: {
        // 200 KB free: room for the entry, none for a second copy of the log.
        ASSERT_TRUE(Fill_Test_Volume(filler));
        ASSERT_TRUE(QFile::resize(filler, QFileInfo(filler).size() - 200 * 1024));
        struct statvfs room {};
        ASSERT_EQ(::statvfs(QFile::encodeName(volume).constData(), &room), 0);
        ASSERT_LT(static_cast<qint64>(room.f_bavail * room.f_bsize), 300 * 1024);
        ASSERT_GT(static_cast<qint64>(room.f_bavail * room.f_bsize), 100 * 1024);
        reason = S("No space left on device");
        break;
      }
      case Short::Limit: limit = std::make_unique<ScopedFileSizeLimit>(64 * 1024); reason = S("File too large"); break;
      case Short::LimitBelowTheEntry: limit = std::make_unique<ScopedFileSizeLimit>(200); reason = S("File too large"); break;
    }
    if (limit) {
      ASSERT_TRUE(limit->lowered());
    }

    EXPECT_FALSE(runWithNote(1));
    limit.reset();
    const QByteArray entry = entryWithNote(1);
    const QString cannot = S("Cannot write ") + fresh + S(": ") + reason;
    // The log as it was, under each of its names.
    EXPECT_EQ(sha(readFile(log)), sha(old));
    if (row.secondName) {
      struct stat a {}, b {};
      ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &a), 0);
      ASSERT_EQ(::stat(QFile::encodeName(second).constData(), &b), 0);
      EXPECT_EQ(a.st_ino, b.st_ino);
      EXPECT_EQ(a.st_nlink, 2u);
    }
    ASSERT_EQ(seams->count(S("messageBox")), 1);
    const SeamCall box = seams->callsOf(S("messageBox")).first();
    EXPECT_EQ(box.title, S("Process Log Problem"));
    EXPECT_TRUE(box.text.contains(cannot)) << box.text.toStdString();
    QByteArray expected = entry;
    if (row.shortOf == Short::LimitBelowTheEntry) {
      // No file could keep it: the box shows it.
      EXPECT_TRUE(box.text.contains(S("The run's entry could not be kept in any file"))) << box.text.toStdString();
      EXPECT_EQ(box.details, QString::fromUtf8(entry));
      EXPECT_EQ(appFiles(), QStringList{S("Ostrevin_Process.log")});
      expected.clear();
    } else {
      // Kept in the new file, which says where and why, and which the box names.
      expected = entryThatStays(entry, fresh, cannot);
      EXPECT_EQ(readFile(fresh), expected);
      EXPECT_TRUE(box.text.contains(S("The run's entry stays in ") + fresh)) << box.text.toStdString();
      EXPECT_TRUE(box.details.isEmpty());
      EXPECT_EQ(appFiles(), (QStringList{S("Ostrevin_Process.log"), S("Ostrevin_ProcessNEW.log")}));
    }

    // With room, the next write carries the kept entry into the log once.
    if (row.shortOf == Short::Room) {
      ASSERT_TRUE(QFile::remove(filler));
    }
    EXPECT_TRUE(run(2)) << engine().g_ProcessLogProblems.toStdString();
    const QByteArray now = readFile(log);
    EXPECT_EQ(sha(now), sha(expected + entryOf(2) + "\r\n" + old));
    EXPECT_EQ(now.count(kNotDeleted), row.shortOf == Short::LimitBelowTheEntry ? 0 : 1);
    if (row.secondName) {
      EXPECT_EQ(sha(readFile(second)), sha(now));
    }
    EXPECT_EQ(appFiles(), QStringList{S("Ostrevin_Process.log")});
    EXPECT_EQ(seams->count(S("messageBox")), 1);
  }
}

}  // namespace
