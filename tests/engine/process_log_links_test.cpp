// The process log where the user has put it: its name a symbolic link to a
// file elsewhere, its file given a second name by a hard link, or a private
// file (mode 0600). Ten runs in append mode and ten in rotate mode go through
// the log writer, on the tests' own volume and on a ramfs (which has no
// fallocate, as NFSv3 and FUSE volumes have none); the file the user pointed
// at holds every entry and keeps its rights (and, when the tests run as root,
// its owner and group). A linked log that cannot be written leaves the log
// and the older logs as they were, run after run, the entries waiting in the
// new file. The same with real mkvmerge runs on a video whose name and folder
// hold CR and LF, whose log lines each stay one line.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/batch_loops.h"
#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "tests/engine/batch_fixture.h"
#include "tests/engine/process_log_runs.h"
#include "tests/support/fake_seams.h"
#include "tests/support/test_volume.h"

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

struct stat statOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return info;
}

// An owner and group the log is given when the tests run as root, to see
// that they stay; otherwise the tests' own.
constexpr uid_t kOtherUser = 4321;
constexpr gid_t kOtherGroup = 4322;
bool asRoot() { return ::geteuid() == 0; }

enum class Kind { Symbolic, Hard, Private };

const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::Symbolic: return "a symbolic link to a file elsewhere";
    case Kind::Hard: return "a second name of a file elsewhere";
    case Kind::Private: return "a private file";
  }
  return "";
}

// The user's log file and the program's name for it, set up as the kind says.
class LinkedLog {
 public:
  LinkedLog(Kind kind, const QString& app, const QString& elsewhere, const QByteArray& firstText)
      : m_kind(kind), current(app + S("Ostrevin_Process.log")) {
    target = kind == Kind::Private ? current : elsewhere + S("my process.log");
    QFile file(target);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(firstText);
    file.close();
    EXPECT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    if (asRoot()) {
      EXPECT_EQ(::chown(QFile::encodeName(target).constData(), kOtherUser, kOtherGroup), 0);
    }
    if (kind == Kind::Symbolic) {
      EXPECT_TRUE(QFile::link(target, current));
    }
    if (kind == Kind::Hard) {
      EXPECT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(current).constData()), 0);
    }
    m_inode = statOf(target).st_ino;
  }

  // The program's name still leads to the user's file, which keeps its rights.
  void expectKept() const {
    const QFileInfo name(current);
    EXPECT_EQ(name.isSymLink(), m_kind == Kind::Symbolic);
    const struct stat file = statOf(target);
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    if (asRoot()) {
      EXPECT_EQ(file.st_uid, kOtherUser);
      EXPECT_EQ(file.st_gid, kOtherGroup);
    }
    if (m_kind == Kind::Symbolic) {
      EXPECT_EQ(name.symLinkTarget(), target);
    }
    if (m_kind == Kind::Hard) {
      EXPECT_EQ(file.st_ino, m_inode);
      EXPECT_EQ(file.st_nlink, 2u);
      EXPECT_EQ(statOf(current).st_ino, m_inode);
    }
  }
  // A rotated log carries the user's file's rights.
  static void expectRightsOf(const QString& path) {
    const struct stat file = statOf(path);
    EXPECT_EQ(file.st_mode & 07777, 0600u) << path.toStdString();
    if (asRoot()) {
      EXPECT_EQ(file.st_uid, kOtherUser) << path.toStdString();
      EXPECT_EQ(file.st_gid, kOtherGroup) << path.toStdString();
    }
  }
  QByteArray text() const { return readBytes(target); }

 private:
  Kind m_kind;
  ino_t m_inode = 0;

 public:
  QString current;
  QString target;
};

const QStringList kLetters = {S("A"), S("B"), S("C"), S("D"), S("E")};

class LinkedLogFiles : public ProcessLogRuns {
 protected:
  // Fresh folders, trash and state for one case of a table, the folders on
  // the volume given (the tests' own when "").
  void prepare(bool append, const QString& volume = {}) {
    ASSERT_TRUE(QDir(m_tmp.path() + S("/data")).removeRecursively());
    ProcessLogRuns::prepare(volume.isEmpty() ? m_tmp.path() : volume, append);
  }
  // The volumes the logs are put on: the tests' own (""), and a ramfs of the
  // test's own, mounted at the first call; empty when it cannot be mounted,
  // with the reason in m_noRamfs.
  QStringList volumes() {
    if (m_ramfs.isEmpty() && m_noRamfs.isEmpty()) {
      const QString ramfs = m_tmp.path() + S("/ramfs");
      m_noRamfs = Mount_Test_Ramfs(ramfs);
      if (m_noRamfs.isEmpty()) m_ramfs = ramfs;
    }
    return m_ramfs.isEmpty() ? QStringList{QString()} : QStringList{QString(), m_ramfs};
  }
  void TearDown() override {
    if (!m_ramfs.isEmpty()) Unmount_Test_Volume(m_ramfs);
  }
  QString m_ramfs, m_noRamfs;
};

const QByteArray kFirstText = "the user's first line\r\n";

// The user's text on a volume: on the ramfs one larger than the blocks a
// volume is given room in, as a log soon is.
QByteArray firstTextOn(const QString& volume) {
  QByteArray text = kFirstText;
  for (int i = 0; !volume.isEmpty() && text.size() < 64 * 1024; ++i)
    text += "the user's line " + QByteArray::number(i) + "\r\n";
  return text;
}

TEST_F(LinkedLogFiles, TenRunsInAppendModeGoIntoTheFileTheUserPointedAt) {
  for (const QString& volume : volumes())
  for (Kind kind : {Kind::Symbolic, Kind::Hard, Kind::Private}) {
    SCOPED_TRACE(volume.isEmpty() ? "the tests' volume" : "a ramfs");
    SCOPED_TRACE(nameOf(kind));
    prepare(true, volume);
    const QByteArray first = firstTextOn(volume);
    const LinkedLog log(kind, app, elsewhere, first);
    QByteArray expected = first;
    for (int n = 1; n <= 10; ++n) {
      SCOPED_TRACE(n);
      ASSERT_TRUE(run(n)) << engine().g_ProcessLogProblems.toStdString();
      expected = entryOf(n) + "\r\n" + expected;
      EXPECT_EQ(log.text(), expected);
      log.expectKept();
      EXPECT_FALSE(QFileInfo::exists(Process_Log_Path(S("NEW"))));
      EXPECT_EQ(QDir(app).entryList(QDir::Files | QDir::System), QStringList{S("Ostrevin_Process.log")});
    }
    EXPECT_EQ(seams->count(S("messageBox")), 0);
  }
  if (!m_noRamfs.isEmpty()) GTEST_SKIP() << "a ramfs cannot be mounted here: " << m_noRamfs.toStdString();
}

// Rotating moves the text, not the user's link or file: A to E get copies
// with its rights, and the file itself holds the newest entry.
TEST_F(LinkedLogFiles, TenRunsInRotateModeKeepTheFileTheUserPointedAtAsTheCurrentLog) {
  for (const QString& volume : volumes())
  for (Kind kind : {Kind::Symbolic, Kind::Hard, Kind::Private}) {
    SCOPED_TRACE(volume.isEmpty() ? "the tests' volume" : "a ramfs");
    SCOPED_TRACE(nameOf(kind));
    prepare(false, volume);
    const QByteArray first = firstTextOn(volume);
    const LinkedLog log(kind, app, elsewhere, first);
    for (int n = 1; n <= 10; ++n) {
      SCOPED_TRACE(n);
      ASSERT_TRUE(run(n)) << engine().g_ProcessLogProblems.toStdString();
      EXPECT_EQ(log.text(), entryOf(n));
      log.expectKept();
      // A holds the run before, B the one before that, ...; the user's first
      // text counts as run 0.
      for (int k = 0; k < kLetters.size(); ++k) {
        const int older = n - 1 - k;
        const QString path = Process_Log_Path(kLetters[k]);
        if (older < 0) {
          EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
          continue;
        }
        EXPECT_EQ(readBytes(path), older == 0 ? first : entryOf(older)) << path.toStdString();
        LinkedLog::expectRightsOf(path);
        EXPECT_FALSE(QFileInfo(path).isSymLink());
      }
      EXPECT_FALSE(QFileInfo::exists(Process_Log_Path(S("NEW"))));
    }
    EXPECT_EQ(seams->count(S("messageBox")), 0);
  }
  if (!m_noRamfs.isEmpty()) GTEST_SKIP() << "a ramfs cannot be mounted here: " << m_noRamfs.toStdString();
}

bool setImmutable(const QString& path, bool on) {
  QProcess p;
  p.start(S("chattr"), {on ? S("+i") : S("-i"), path});
  return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The file the user pointed at cannot take its new text (it is immutable, so
// the write fails before anything of it changes), six runs in rotate mode:
// at every run the log and A to E stay as they were, byte for byte (a failed
// write never moves the older logs), and the entries wait in the new file,
// each with a line that says why, the box saying where. Once the file can be
// written, the next run writes all of them into it, and the logs move one
// letter, once: A takes the text the log had, and E goes to the trash.
TEST_F(LinkedLogFiles, AWriteThatFailsLeavesTheOlderLogsAsTheyWere) {
  for (Kind kind : {Kind::Symbolic, Kind::Hard}) {
    SCOPED_TRACE(nameOf(kind));
    prepare(false);
    const LinkedLog log(kind, app, elsewhere, kFirstText);
    QMap<QString, QByteArray> older;
    for (const QString& letter : kLetters) {
      older[letter] = "the user's older log " + letter.toUtf8() + "\r\n";
      ASSERT_TRUE(writeBytes(Process_Log_Path(letter), older[letter]));
    }
    if (!setImmutable(log.target, true)) GTEST_SKIP() << "chattr +i is refused here";
    const auto mutableAgain = qScopeGuard([&] { setImmutable(log.target, false); });
    const QString fresh = Process_Log_Path(S("NEW"));
    QByteArray waiting;
    for (int n = 1; n <= 6; ++n) {
      SCOPED_TRACE(n);
      EXPECT_FALSE(run(n));
      EXPECT_EQ(log.text(), kFirstText);
      for (const QString& letter : kLetters) EXPECT_EQ(readBytes(Process_Log_Path(letter)), older[letter]);
      ASSERT_EQ(seams->count(S("messageBox")), n);
      const QString box = seams->callsOf(S("messageBox")).last().text;
      QStringList why = box.split(S("\r\n"));
      ASSERT_EQ(why.takeLast(), S("The run's entry stays in ") + fresh + S("."));
      EXPECT_TRUE(why.join(S(" ")).contains(S("Operation not permitted"))) << box.toStdString();
      waiting += entryOf(n).chopped(4) + "        *** This entry stays in " + fresh.toUtf8() + ": " +
                 why.join(S("; ")).toUtf8() + "\r\n\r\n\r\n";
      EXPECT_EQ(readBytes(fresh), waiting);
    }

    ASSERT_TRUE(setImmutable(log.target, false));
    ASSERT_TRUE(run(7)) << engine().g_ProcessLogProblems.toStdString();
    EXPECT_EQ(log.text(), waiting + entryOf(7));
    log.expectKept();
    EXPECT_EQ(readBytes(Process_Log_Path(S("A"))), kFirstText);
    LinkedLog::expectRightsOf(Process_Log_Path(S("A")));
    for (int k = 1; k < kLetters.size(); ++k)
      EXPECT_EQ(readBytes(Process_Log_Path(kLetters[k])), older[kLetters[k - 1]]) << kLetters[k].toStdString();
    EXPECT_EQ(readBytes(m_tmp.path() + S("/data/Trash/files/Ostrevin_ProcessE.log")), older[S("E")]);
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(seams->count(S("messageBox")), 6);
  }
}

// Clearing the log (the menu's rotation alone) leaves the user's link or
// file in place, empty, with its text in A; the next run writes into it and
// an empty log is neither rotated nor carried.
TEST_F(LinkedLogFiles, ClearingALinkedLogEmptiesTheFileInPlace) {
  for (Kind kind : {Kind::Symbolic, Kind::Hard}) {
    for (bool append : {false, true}) {
      SCOPED_TRACE(nameOf(kind));
      SCOPED_TRACE(append);
      prepare(append);
      const LinkedLog log(kind, app, elsewhere, kFirstText);
      EXPECT_TRUE(Rotate_Process_Logs());
      EXPECT_EQ(log.text(), QByteArray());
      log.expectKept();
      EXPECT_EQ(readBytes(Process_Log_Path(S("A"))), kFirstText);
      LinkedLog::expectRightsOf(Process_Log_Path(S("A")));
      EXPECT_FALSE(Rotate_Process_Logs()) << "an empty log has nothing to rotate";

      ASSERT_TRUE(run(1));
      EXPECT_EQ(log.text(), entryOf(1));
      log.expectKept();
      EXPECT_EQ(readBytes(Process_Log_Path(S("A"))), kFirstText);
      EXPECT_FALSE(QFileInfo::exists(Process_Log_Path(S("B"))));
      EXPECT_EQ(seams->count(S("messageBox")), 0);
    }
  }
}

// A link that leads to no file yet: the file is made where it leads.
TEST_F(LinkedLogFiles, ALinkToAFileNotYetThereIsWrittenThrough) {
  for (bool append : {false, true}) {
    SCOPED_TRACE(append);
    prepare(append);
    const QString target = elsewhere + S("new.log");
    ASSERT_TRUE(QFile::link(target, Process_Log_Path()));
    ASSERT_TRUE(run(1));
    ASSERT_TRUE(run(2));
    EXPECT_TRUE(QFileInfo(Process_Log_Path()).isSymLink());
    EXPECT_EQ(readBytes(target), append ? entryOf(2) + "\r\n" + entryOf(1) : entryOf(2));
  }
}

// When the file the link leads to cannot be written, the entry stays in the
// new file, the problem is reported, and the next write keeps its lines.
TEST_F(LinkedLogFiles, ALinkedFileThatCannotBeWrittenKeepsTheEntryInTheNewFile) {
  prepare(true);
  const QString target = elsewhere + S("no such folder/my.log");
  ASSERT_TRUE(QFile::link(target, Process_Log_Path()));
  EXPECT_FALSE(run(1));
  EXPECT_EQ(seams->count(S("messageBox")), 1);
  EXPECT_TRUE(engine().g_ProcessLogProblems.contains(S("Cannot write"))) << engine().g_ProcessLogProblems.toStdString();
  EXPECT_EQ(readBytes(Process_Log_Path(S("NEW"))), entryOf(1));
  EXPECT_TRUE(QFileInfo(Process_Log_Path()).isSymLink());
  ASSERT_TRUE(QDir().mkpath(elsewhere + S("no such folder")));
  EXPECT_TRUE(run(2));
  EXPECT_EQ(readBytes(target), entryOf(1) + entryOf(2));
  EXPECT_FALSE(QFileInfo::exists(Process_Log_Path(S("NEW"))));
}

// ---- Real runs --------------------------------------------------------

class LinkedLogRuns : public BatchFixture {};

// Ten real runs in each mode, the log a symbolic link to a private file, the
// video's name and its folder holding CR and LF: the file holds every entry
// and keeps its rights, each line of the log is one line, and the names read
// with \x0D and \x0A, also in mkvmerge's own lines.
TEST_F(LinkedLogRuns, RealRunsOnANameWithLineBreaksIntoASymbolicLink) {
  const QString folderName = S("videos\nLF");
  const QString videoName = S("Cr\rLf\nName.mp4");
  const QString shownFolder = root + S("/videos\\x0ALF/");
  const QString shownVideo = S("Cr\\x0DLf\\x0AName");
  for (bool append : {true, false}) {
    SCOPED_TRACE(append);
    prepare();
    const QString folder = root + S("/") + folderName + S("/");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    makeVideo(folder + S("plain.mp4"));
    ASSERT_TRUE(QFile::rename(folder + S("plain.mp4"), folder + videoName));
    foundation().g_VideosPath = folder;
    forms::windows().Startform.mnu_AppendLogs->setChecked(append);
    const QString elsewhere = root + S("/elsewhere/");
    QDir(elsewhere).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const LinkedLog log(Kind::Symbolic, app, elsewhere, kFirstText);

    for (int n = 1; n <= 10; ++n) {
      SCOPED_TRACE(n);
      QDir(target).removeRecursively();
      ASSERT_TRUE(QDir().mkpath(target));
      foundation().g_LogVerbosity = n % 2 == 1 ? 5 : 6;
      EXPECT_TRUE(Run_Batch({videoName}));
      EXPECT_TRUE(QFileInfo::exists(target + S("Cr\rLf\nName.mkv")));
      ASSERT_TRUE(Write_Process_Log()) << engine().g_ProcessLogProblems.toStdString();
      log.expectKept();
    }
    EXPECT_EQ(seams->count(S("messageBox")), 0);

    // Every entry is in the user's file (append) or in it and A to E (rotate).
    QByteArray all = log.text();
    if (!append) {
      for (const QString& letter : kLetters) {
        all += readBytes(Process_Log_Path(letter));
        LinkedLog::expectRightsOf(Process_Log_Path(letter));
      }
    }
    const QString text = QString::fromUtf8(all);
    QStringList entries = text.split(S("This entry generated on - "));
    entries.removeFirst();  // the user's first line, or nothing
    ASSERT_EQ(entries.size(), append ? 10 : 6);
    for (const QString& entry : entries) {
      const bool all6 = entry.contains(S(":: Log verbosity=6"));
      EXPECT_TRUE(entry.contains(S("            -- Processing video file - \"") + shownFolder + shownVideo +
                                 S(".mp4\"\r\n")))
          << entry.toStdString();
      EXPECT_TRUE(entry.contains(S("            ~~ Video Files Path= ") + shownFolder + S("\r\n")))
          << entry.toStdString();
      const QString opened = S("The file '") + target + shownVideo + S(".mkv' has been opened for writing.\r\n");
      EXPECT_TRUE(entry.contains(S("\r\n            ") + opened)) << entry.toStdString();
      EXPECT_EQ(entry.contains(S("\r\n              ") + opened), all6) << entry.toStdString();
      EXPECT_EQ(entry.contains(S("\r\n              '") + shownFolder + shownVideo +
                               S(".mp4': Using the demultiplexer for the format")),
                all6)
          << entry.toStdString();
    }
    // Each line is one line: no CR or LF but the CR LF that ends it.
    for (const QString& line : text.split(S("\r\n"))) {
      EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) << line.toStdString();
    }
  }
}

}  // namespace
