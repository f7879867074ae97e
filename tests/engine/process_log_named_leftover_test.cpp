// What stands in the program folder under a name of the atomic save's
// ("Ostrevin_ProcessNEW.log." and six letters or digits), as the log writer
// finds it: it is taken only when it reads as the log's own text, and what
// is taken goes to the trash once the log carries its lines, never deleted
// for good. Someone else's file under such a name (notes, a video, a text
// whose first line is only like an entry's head line) stays byte for byte
// as it was, and nothing of it, not even its name, enters the logs or the
// box. A leftover the writer itself makes (an entry kept apart) is carried
// once; one the trash cannot take stays and is not carried again; one that
// changed after it was read is left as it is.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "foundation/paths.h"
#include "tests/engine/process_log_runs.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/media.h"
#include "tests/support/test_files.h"

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// Sets the file's times to a moment long ago plus `second` (the leftovers
// are taken the oldest first).
void madeAt(const QString& path, int second) {
  const timespec times[2] = {{1700000000 + second, 0}, {1700000000 + second, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

class NamedLeftover : public ProcessLogRuns {
 protected:
  QString log(const QString& letter = {}) const { return Process_Log_Path(letter); }
  QString fresh() const { return Process_Log_Path(S("NEW")); }
  QStringList appFiles() const {
    return QDir(app).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }
  QStringList trashed() const {
    return QDir(trash() + S("files")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
  // The logs' text, the current log and the rotated ones, one after the other.
  QByteArray allLogs() const {
    QByteArray all;
    for (const char* letter : {"", "A", "B", "C", "D", "E"}) {
      const QByteArray text = readFile(log(S(letter)));
      if (text != "<missing>") all += text;
    }
    return all;
  }
  // The file was moved to the trash whole, with its entry naming where it was.
  void expectWholeInTrash(const QString& path, const QByteArray& bytes) {
    const QString name = QFileInfo(path).fileName();
    EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(sha(readFile(trash() + S("files/") + name)), sha(bytes)) << name.toStdString();
    EXPECT_TRUE(readFile(trash() + S("info/") + name + S(".trashinfo")).contains("\nPath=" + path.toUtf8() + "\n"))
        << name.toStdString();
  }
  // A trash that cannot be made: a file stands where its folder must be.
  void blockTrash() {
    ASSERT_TRUE(QDir().mkpath(m_tmp.path() + S("/data")));
    writeFile(trash().chopped(1), "in the way");
  }
};

enum class Fate { Untouched, Held, Carried };

// The cases the log writer was found to take wrongly: a user's notes and a
// video under such a name, and a copy of the log there, beside a real
// leftover. Two runs each, in append and in rotate mode.
TEST_F(NamedLeftover, OnlyTheLogsOwnTextIsTakenAndNothingIsDeleted) {
  VideoSpec spec;
  spec.seconds = 3;
  const QString video = Media::madeOnce(S("three seconds.mp4"), spec);
  ASSERT_FALSE(video.isEmpty()) << "ffmpeg could not make the video";
  const QByteArray videoBytes = readFile(video);
  ASSERT_GT(videoBytes.size(), 40 * 1024);

  const QByteArray e1 = entryOf(1), e7 = entryOf(7);
  // The log as found: an entry, and older lines.
  const QByteArray log0 = e7 + "\r\nThis entry generated on - an older run\r\n        -- its line\r\n\r\n\r\n";
  const QByteArray head1 = e1.left(e1.indexOf("\r\n"));
  const struct {
    const char* name;
    const char* suffix;
    QByteArray text;
    Fate fate;
    QByteArray carried = {};  // what the log takes of it
  } rows[] = {
      {"a text of the user's", "notes1", "My notes on the runs\r\n- the second one took long\r\n", Fate::Untouched},
      {"a video", "video1", videoBytes, Fate::Untouched},
      {"a text whose first line begins as a head line does", "notes2",
       "This entry generated on - my own notes\r\n" + e1, Fate::Untouched},
      {"a head line without its line end", "cut123", head1, Fate::Untouched},
      {"a head line with a line break alone", "lf1234", head1 + "\n" + e1.mid(head1.size() + 2), Fate::Untouched},
      {"a head line with no such month", "month1", QByteArray(e1).replace("Dec/", "Dez/"), Fate::Untouched},
      {"a head line without its time of day", "time12", QByteArray(e1).replace(" 09:31:00 AM", ""), Fate::Untouched},
      {"a head line with a verbosity past 7", "verbo8", QByteArray(e1).replace("verbosity=0", "verbosity=8"),
       Fate::Untouched},
      {"a head line with more after the verbosity", "extra1",
       QByteArray(e1).replace("verbosity=0", "verbosity=0 and more"), Fate::Untouched},
      {"a copy of the log", "backup", log0, Fate::Held},
      {"a new log whose save stopped before its rename", "Ab3dE9", e1 + "\r\n" + log0, Fate::Carried, e1},
  };
  for (const auto& row : rows) {
    for (const bool append : {true, false}) {
      SCOPED_TRACE(row.name);
      SCOPED_TRACE(append ? "append mode" : "rotate mode");
      prepare(m_tmp.path(), append);
      writeFile(log(), log0);
      const QString path = fresh() + S(".") + S(row.suffix);
      writeFile(path, row.text);
      const struct stat before = statOf(path);

      QStringList named;
      if (row.fate == Fate::Held) named << heldLine(path);
      if (row.fate == Fate::Carried) named << carriedLine(path);
      const QByteArray written2 = row.carried + withLines(entryOf(2), named);
      for (int n = 2; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(run(n)) << engine().g_ProcessLogProblems.toStdString();
        EXPECT_EQ(seams->count(S("messageBox")), 0);
        if (row.fate == Fate::Untouched) {
          const struct stat now = statOf(path);
          EXPECT_EQ(sha(readFile(path)), sha(row.text));
          EXPECT_EQ(now.st_ino, before.st_ino);
          EXPECT_EQ(now.st_mtim.tv_sec, before.st_mtim.tv_sec);
          EXPECT_EQ(now.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
          EXPECT_EQ(trashed(), QStringList());
        } else {
          expectWholeInTrash(path, row.text);
        }
      }
      // Each entry and the old lines once, nothing of the file's but what it carried.
      if (append) {
        EXPECT_EQ(sha(readFile(log())), sha(entryOf(3) + "\r\n" + written2 + "\r\n" + log0));
      } else {
        EXPECT_EQ(sha(readFile(log())), sha(entryOf(3)));
        EXPECT_EQ(sha(readFile(log(S("A")))), sha(written2));
        EXPECT_EQ(sha(readFile(log(S("B")))), sha(log0));
      }
      const QByteArray all = allLogs();
      EXPECT_EQ(all.count(e7), 1);
      EXPECT_EQ(all.count(QFileInfo(path).fileName().toUtf8()), row.fate == Fate::Untouched ? 0 : 1);
    }
  }
}

// A named leftover begins with the lines carried before it when it was to
// replace the file that held them ("Ostrevin_ProcessNEW.log" here): what it
// carries after them must begin with an entry too. One that holds other text
// there is left as it is, and only the new file's lines are carried.
TEST_F(NamedLeftover, OneWhoseOwnLinesAreNoEntryIsLeftAsItIs) {
  prepare(m_tmp.path(), true);
  const QByteArray e0 = entryOf(0);
  writeFile(log(), entryOf(7));
  writeFile(fresh(), e0);
  const QString path = fresh() + S(".notes1");
  const QByteArray text = e0 + "My notes on that run\r\n";
  writeFile(path, text);

  EXPECT_TRUE(run(2)) << engine().g_ProcessLogProblems.toStdString();
  EXPECT_EQ(readFile(log()), e0 + entryOf(2) + "\r\n" + entryOf(7));
  EXPECT_EQ(readFile(path), text);
  EXPECT_EQ(trashed(), QStringList());
  EXPECT_EQ(seams->count(S("messageBox")), 0);
}

// A leftover the writer itself makes: under a file-size limit the new file,
// which carries a large "Ostrevin_ProcessNEW.log", cannot be saved, so the
// run's entry is kept apart in a file of its own beside it, under a name of
// the atomic save's. The kept entry does not claim that the leftover of a
// stopped save beside it was carried: that one stays as it was. The next run
// carries the new file's lines, the stopped save's entry and the kept entry
// once each; its entry names both files, and they are whole in the trash.
TEST_F(NamedLeftover, AnEntryKeptApartIsCarriedOnceNamedAndMovedToTheTrash) {
  prepare(m_tmp.path(), false);
  QByteArray earlier;  // entries of runs whose log could not be written
  for (int i = 10; earlier.size() < 96 * 1024; ++i) earlier += entryOf(i);
  writeFile(fresh(), earlier);
  const QString stopped = fresh() + S(".Ab3dE9");
  writeFile(stopped, entryOf(1));
  madeAt(stopped, 0);

  {
    ScopedFileSizeLimit limit(64 * 1024);
    ASSERT_TRUE(limit.lowered());
    EXPECT_FALSE(run(2));
  }
  ASSERT_EQ(seams->count(S("messageBox")), 1);
  const QString box = seams->callsOf(S("messageBox")).first().text;
  QStringList made = appFiles();
  made.removeAll(QFileInfo(fresh()).fileName());
  made.removeAll(QFileInfo(stopped).fileName());
  ASSERT_EQ(made.size(), 1) << appFiles().join(S(", ")).toStdString();
  const QString apart = app + made.first();
  EXPECT_TRUE(Is_Name_Beside(made.first(), QFileInfo(fresh()).fileName())) << made.first().toStdString();
  const QString why = S("Cannot write ") + fresh() + S(": File too large");
  const QByteArray kept = withLines(entryOf(2), {S("This entry stays in ") + apart + S(": ") + why});
  EXPECT_EQ(readFile(apart), kept);
  EXPECT_TRUE(box.contains(S("The run's entry stays in ") + apart)) << box.toStdString();
  EXPECT_EQ(readFile(stopped), entryOf(1));
  EXPECT_EQ(sha(readFile(fresh())), sha(earlier));
  EXPECT_FALSE(QFileInfo::exists(log()));
  EXPECT_EQ(trashed(), QStringList());

  EXPECT_TRUE(run(3)) << engine().g_ProcessLogProblems.toStdString();
  EXPECT_EQ(sha(readFile(log())),
            sha(earlier + entryOf(1) + kept + withLines(entryOf(3), {carriedLine(stopped), carriedLine(apart)})));
  EXPECT_EQ(appFiles(), QStringList{S("Ostrevin_Process.log")});
  expectWholeInTrash(stopped, entryOf(1));
  expectWholeInTrash(apart, kept);
  EXPECT_EQ(seams->count(S("messageBox")), 1);
}

// A leftover the trash cannot take (its folder cannot be made) stays where
// it is, byte for byte, and the box says why at every run. Its lines stand
// in the logs: no later run carries them again, also once further entries
// stand before them or the log they are in was rotated. (So does a leftover
// whose run was stopped after the save and before its move to the trash.)
TEST_F(NamedLeftover, ALeftoverTheTrashCannotTakeStaysAndIsNotCarriedAgain) {
  const QByteArray e1 = entryOf(1), e7 = entryOf(7);
  const QByteArray log0 = e7 + "\r\nThis entry generated on - an older run\r\n        -- its line\r\n\r\n\r\n";
  const struct {
    const char* name;
    QByteArray text;
    bool carried;  // else its lines stand in the log from the start
  } rows[] = {
      {"a new log whose save stopped before its rename", e1 + "\r\n" + log0, true},
      {"a copy of the log", log0, false},
  };
  for (const auto& row : rows) {
    for (const bool append : {true, false}) {
      SCOPED_TRACE(row.name);
      SCOPED_TRACE(append ? "append mode" : "rotate mode");
      prepare(m_tmp.path(), append);
      blockTrash();
      writeFile(log(), log0);
      const QString path = fresh() + S(".Ab3dE9");
      writeFile(path, row.text);

      QByteArray entries[5];
      for (int n = 2; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(run(n));
        entries[n] = withLines(entryOf(n), {n == 2 && row.carried ? carriedLine(path) : heldLine(path)});
        ASSERT_EQ(seams->count(S("messageBox")), n - 1);
        const QString box = seams->callsOf(S("messageBox")).last().text;
        EXPECT_TRUE(box.contains(S("Could not move \"") + path + S("\" to the trash"))) << box.toStdString();
        EXPECT_TRUE(box.contains(S("; it stays where it is, and its lines are not carried again."))) << box.toStdString();
        EXPECT_EQ(sha(readFile(path)), sha(row.text));
      }
      const QByteArray carried = row.carried ? e1 : QByteArray();
      if (append) {
        EXPECT_EQ(sha(readFile(log())),
                  sha(entries[4] + "\r\n" + entries[3] + "\r\n" + carried + entries[2] + "\r\n" + log0));
      } else {
        EXPECT_EQ(sha(readFile(log())), sha(entries[4]));
        EXPECT_EQ(sha(readFile(log(S("A")))), sha(entries[3]));
        EXPECT_EQ(sha(readFile(log(S("B")))), sha(carried + entries[2]));
        EXPECT_EQ(sha(readFile(log(S("C")))), sha(log0));
      }
      const QByteArray all = allLogs();
      EXPECT_EQ(all.count(e1), row.carried ? 1 : 0);
      EXPECT_EQ(all.count(e7), 1);
    }
  }
}

// A flush of the log's new file that also writes a line at the end of the
// leftover named here: the leftover changes after the writer read it, before
// it would go to the trash.
std::atomic<const char*> g_changedLeftover{nullptr};
int flushAndChangeTheLeftover(int fd) {
  if (const char* path = g_changedLeftover.exchange(nullptr)) {
    const int other = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (other < 0 || ::write(other, "a line of its own\r\n", 19) != 19) return EIO;
    ::close(other);
  }
  return ::fdatasync(fd) == 0 ? 0 : errno;
}

// A leftover that changed after the writer read it is not the file whose
// lines the log carries: it stays as it now is, and the box says so.
TEST_F(NamedLeftover, ALeftoverThatChangedAfterItWasReadIsLeftAsItIs) {
  prepare(m_tmp.path(), true);
  writeFile(log(), entryOf(7));
  const QString path = fresh() + S(".Ab3dE9");
  const QByteArray text = entryOf(1);
  writeFile(path, text);
  const QByteArray encoded = QFile::encodeName(path);
  g_changedLeftover = encoded.constData();
  const Data_Flush replaced = Replace_Data_Flush(&flushAndChangeTheLeftover);
  const bool written = run(2);
  Replace_Data_Flush(replaced);
  ASSERT_EQ(g_changedLeftover.load(), nullptr) << "the new file was not flushed";

  EXPECT_FALSE(written);
  EXPECT_EQ(readFile(path), text + "a line of its own\r\n");
  EXPECT_EQ(trashed(), QStringList());
  EXPECT_EQ(readFile(log()), entryOf(1) + withLines(entryOf(2), {carriedLine(path)}) + "\r\n" + entryOf(7));
  ASSERT_EQ(seams->count(S("messageBox")), 1);
  EXPECT_EQ(seams->callsOf(S("messageBox")).first().text, path + S(" changed after it was read; it was left as it is."));
}

}  // namespace
