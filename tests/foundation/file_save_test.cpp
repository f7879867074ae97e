// Replacing a file's content: in one step beside it (through a symbolic link,
// with the file's mode, owner and group), or in place (every name of the file
// sees the new content); the content made of bytes and of files read from
// their start; the content reaches the disk waiting in the call or with the
// event loop running, with the same outcome, and in the second case events
// run while the disk takes it.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/paths.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/held_flush.h"
#include "tests/support/named_pipe.h"
#include "tests/support/test_files.h"
#include "tests/support/test_volume.h"

using namespace ostrevin;

namespace {

using test::readFile;

QString S(const char* text) { return QString::fromUtf8(text); }

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
  f.close();
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

struct stat statOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return info;
}

bool asRoot() { return ::geteuid() == 0; }
constexpr uid_t kOtherUser = 4321;
constexpr gid_t kOtherGroup = 4322;

// Gives the file another owner and group when the tests run as root (the
// only case where keeping them can be seen).
void giveAway(const QString& path) {
  if (asRoot()) {
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kOtherUser, kOtherGroup), 0);
  }
}
void expectOwner(const QString& path) {
  const struct stat info = statOf(path);
  EXPECT_EQ(info.st_uid, asRoot() ? kOtherUser : ::geteuid()) << path.toStdString();
  EXPECT_EQ(info.st_gid, asRoot() ? kOtherGroup : ::getegid()) << path.toStdString();
}

// A file of old lines (at least size bytes) on the volume under two names,
// first.log and second.log, and a new content three times as long.
struct TwoNames {
  void make(const QString& volume, int size) {
    first = volume + S("/first.log");
    second = volume + S("/second.log");
    for (int i = 0; old.size() < size; ++i) old += "an old line " + QByteArray::number(i) + "\r\n";
    writeFile(first, old, 0600);
    ASSERT_EQ(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
    larger = "a new first line\r\n";
    while (larger.size() < 3 * old.size()) larger += old;
  }
  QString first, second;
  QByteArray old, larger;
};

class FileSave : public ::testing::TestWithParam<Disk_Wait> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_tmp.isValid());
    dir = m_tmp.path() + S("/");
  }
  QTemporaryDir m_tmp;
  QString dir;
};

TEST_P(FileSave, AtomicSaveKeepsTheModeOwnerAndGroup) {
  for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0444 | 0200}}) {
    SCOPED_TRACE(mode);
    const QString path = dir + S("file.txt");
    QFile::remove(path);
    writeFile(path, "old", mode);
    giveAway(path);
    QString error;
    ASSERT_TRUE(Save_File_Atomically(path, "new", &error, {}, GetParam())) << error.toStdString();
    EXPECT_EQ(readFile(path), "new");
    EXPECT_EQ(statOf(path).st_mode & 07777, mode);
    expectOwner(path);
  }
}

TEST_P(FileSave, AtomicSaveWritesThroughASymbolicLink) {
  QDir().mkpath(dir + S("elsewhere"));
  const QString target = dir + S("elsewhere/real.txt");
  const QString link = dir + S("link.txt");
  writeFile(target, "old", 0600);
  giveAway(target);
  ASSERT_TRUE(QFile::link(target, link));
  QString error;
  ASSERT_TRUE(Save_File_Atomically(link, "new", &error, {}, GetParam())) << error.toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(statOf(target).st_mode & 07777, 0600u);
  expectOwner(target);
  // Nothing is left beside either name.
  EXPECT_EQ(QDir(dir + S("elsewhere")).entryList(QDir::Files | QDir::Hidden), QStringList{S("real.txt")});
}

TEST_P(FileSave, ANewFileTakesTheRightsOfTheFileNamed) {
  const QString model = dir + S("model.txt");
  writeFile(model, "m", 0600);
  giveAway(model);
  const QString link = dir + S("model link");
  ASSERT_TRUE(QFile::link(model, link));
  for (const QString& from : {model, link}) {
    SCOPED_TRACE(from.toStdString());
    const QString fresh = dir + S("fresh.txt");
    QFile::remove(fresh);
    QString error;
    ASSERT_TRUE(Save_File_Atomically(fresh, "text", &error, from, GetParam())) << error.toStdString();
    EXPECT_EQ(readFile(fresh), "text");
    EXPECT_EQ(statOf(fresh).st_mode & 07777, 0600u);
    expectOwner(fresh);
  }
  // A model that is not there gives the usual rights of a new file.
  const QString plain = dir + S("plain.txt");
  ASSERT_TRUE(Save_File_Atomically(plain, "text", nullptr, dir + S("no such file"), GetParam()));
  EXPECT_EQ(statOf(plain).st_uid, ::geteuid());
}

// A rename gives a file of several names new content under one name only;
// writing in place reaches them all.
TEST_P(FileSave, InPlaceKeepsEveryNameAndTheRights) {
  const QString first = dir + S("first.txt");
  const QString second = dir + S("second.txt");
  const QString link = dir + S("link.txt");
  writeFile(first, "a longer old content", 0600);
  giveAway(first);
  ASSERT_EQ(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
  ASSERT_TRUE(QFile::link(first, link));
  const ino_t inode = statOf(first).st_ino;

  const struct {
    QString through;
    QByteArray bytes;
  } writes[] = {{second, "short"}, {link, "through the link, longer than before"}, {first, QByteArray()}};
  for (const auto& w : writes) {
    SCOPED_TRACE(w.through.toStdString());
    QString error;
    ASSERT_TRUE(Write_File_In_Place(w.through, w.bytes, &error, GetParam())) << error.toStdString();
    for (const QString& name : {first, second, link}) EXPECT_EQ(readFile(name), w.bytes) << name.toStdString();
    EXPECT_EQ(statOf(first).st_ino, inode);
    EXPECT_EQ(statOf(first).st_nlink, 2u);
    EXPECT_EQ(statOf(first).st_mode & 07777, 0600u);
    expectOwner(first);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
  }

  // The atomic save, by contrast, leaves the other name with the old content.
  ASSERT_TRUE(Save_File_Atomically(first, "renamed", nullptr, {}, GetParam()));
  EXPECT_EQ(readFile(first), "renamed");
  EXPECT_EQ(readFile(second), QByteArray());
}

TEST_P(FileSave, InPlaceRefusesWhatIsNotAFileWithoutWaiting) {
  const QString pipe = dir + S("pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const struct {
    QString path;
    const char* reason;
  } cases[] = {
      {dir + S("missing.txt"), "No such file or directory"},
      {dir, "Is a directory"},
      {pipe, "No such device or address"},  // a pipe nobody reads
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    QString error;
    EXPECT_FALSE(Write_File_In_Place(c.path, "x", &error, GetParam()));
    EXPECT_EQ(error, S("Cannot write ") + c.path + S(": ") + S(c.reason));
  }
}

// A file part is read from its start, wherever it stands, and may be larger
// than the slices the writers work in.
TEST_P(FileSave, PartsAreWrittenInOrderWithFilesReadFromTheirStart) {
  QByteArray large;
  for (int i = 0; large.size() < 3 * (1 << 20) + 17; ++i) large += "line " + QByteArray::number(i) + "\r\n";
  writeFile(dir + S("large.log"), large, 0600);
  QFile source(dir + S("large.log"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  source.read(10);
  const Save_Parts parts{Save_Part{"head,", nullptr}, Save_Part{{}, &source}, Save_Part{",tail", nullptr}};
  const QByteArray expected = "head," + large + ",tail";

  QString error;
  ASSERT_TRUE(Save_File_Atomically(dir + S("atomic.txt"), parts, &error, {}, GetParam())) << error.toStdString();
  EXPECT_TRUE(readFile(dir + S("atomic.txt")) == expected);
  writeFile(dir + S("in place.txt"), large + large, 0600);
  ASSERT_TRUE(Write_File_In_Place(dir + S("in place.txt"), parts, &error, GetParam())) << error.toStdString();
  EXPECT_TRUE(readFile(dir + S("in place.txt")) == expected);
}

TEST_P(FileSave, APartThatCannotBeReadLeavesTheOldFileWhole) {
  const QString path = dir + S("file.txt");
  writeFile(path, "old", 0600);
  QFile notOpen(dir + S("source.txt"));
  QString error;
  EXPECT_FALSE(Save_File_Atomically(path, {Save_Part{"new", nullptr}, Save_Part{{}, &notOpen}}, &error, {}, GetParam()));
  EXPECT_TRUE(error.startsWith(S("Cannot read ") + notOpen.fileName() + S(": "))) << error.toStdString();
  EXPECT_EQ(readFile(path), "old");
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{S("file.txt")});
}

// A file part that closes its line ends with a line break whatever its last
// line had; an empty file stays empty.
TEST_P(FileSave, AFilePartThatClosesItsLineEndsWithALineBreak) {
  const struct {
    QByteArray content;
    QByteArray written;
  } cases[] = {
      {"", ""},           {"a\r\n", "a\r\n"},  {"a\n", "a\n"},
      {"a\r", "a\r"},     {"a", "a\r\n"},      {"a\r\nlast", "a\r\nlast\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content.toStdString());
    writeFile(dir + S("part.txt"), c.content, 0600);
    QFile part(dir + S("part.txt"));
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    const Save_Parts parts{Save_Part{"head|", nullptr}, Save_Part{{}, &part, true}, Save_Part{"|tail", nullptr}};
    QString error;
    ASSERT_TRUE(Save_File_Atomically(dir + S("out.txt"), parts, &error, {}, GetParam())) << error.toStdString();
    EXPECT_EQ(readFile(dir + S("out.txt")), "head|" + c.written + "|tail");
  }
}

// A file part may be its first bytes only, or begin further in (from a byte
// on, all of it or some of its bytes); one that closes its line gets its
// line break after them, in both writers, and the parts' length counts it.
TEST_P(FileSave, AFilePartMayBeItsFirstBytes) {
  writeFile(dir + S("part.txt"), "first line\r\nsecond line\r\n", 0600);
  QFile part(dir + S("part.txt"));
  ASSERT_TRUE(part.open(QIODevice::ReadOnly));
  const struct {
    qint64 length;
    bool endLine;
    QByteArray written;
    qint64 from = 0;
  } cases[] = {
      {12, false, "first line\r\n"},         {5, false, "first"},   {5, true, "first\r\n"},
      {0, true, ""},                          {1000, false, "first line\r\nsecond line\r\n"},
      {-1, false, "second line\r\n", 12},    {6, true, "second\r\n", 12},
      {5, false, " line", 5},                 {-1, true, "", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    SCOPED_TRACE(c.from);
    const Save_Parts parts{Save_Part{"<", nullptr}, Save_Part{{}, &part, c.endLine, c.length, c.from},
                           Save_Part{">", nullptr}};
    QString error;
    ASSERT_TRUE(Save_File_Atomically(dir + S("atomic.txt"), parts, &error, {}, GetParam())) << error.toStdString();
    EXPECT_EQ(readFile(dir + S("atomic.txt")), "<" + c.written + ">");
    EXPECT_EQ(Parts_Length(parts, GetParam()), c.written.size() + 2);
    writeFile(dir + S("in place.txt"), QByteArray(100, 'x'), 0600);
    ASSERT_TRUE(Write_File_In_Place(dir + S("in place.txt"), parts, &error, GetParam())) << error.toStdString();
    EXPECT_EQ(readFile(dir + S("in place.txt")), "<" + c.written + ">");
  }
}

// Writing in place on a volume without room for the new length changes
// nothing: the file (under both its names) holds its bytes and its length,
// and the writer says so. With room made, the same write goes through.
TEST_P(FileSave, InPlaceOnAVolumeWithoutRoomForTheNewLengthLeavesTheFileAsItWas) {
  const QString volume = dir + S("volume");
  if (const QString why = test::Mount_Test_Volume(volume, "1m"); !why.isEmpty())
    GTEST_SKIP() << "a tmpfs cannot be mounted here: " << why.toStdString();
  const auto unmount = qScopeGuard([&] { test::Unmount_Test_Volume(volume); });
  TwoNames log;
  log.make(volume, 20000);
  if (HasFatalFailure()) return;
  const QString &first = log.first, &second = log.second;
  const QByteArray &old = log.old, &larger = log.larger;
  ASSERT_TRUE(test::Fill_Test_Volume(volume + S("/filler")));

  QString error;
  bool unchanged = false;
  EXPECT_FALSE(Write_File_In_Place(second, {Save_Part{larger, nullptr}}, &error, GetParam(), &unchanged));
  EXPECT_EQ(error, S("Cannot write ") + second + S(": No space left on device"));
  EXPECT_TRUE(unchanged);
  EXPECT_TRUE(readFile(first) == old);
  EXPECT_EQ(statOf(first).st_size, old.size());
  EXPECT_EQ(statOf(first).st_nlink, 2u);

  ASSERT_TRUE(QFile::remove(volume + S("/filler")));
  ASSERT_TRUE(Write_File_In_Place(second, {Save_Part{larger, nullptr}}, &error, GetParam(), &unchanged)) << error.toStdString();
  EXPECT_FALSE(unchanged);
  EXPECT_TRUE(readFile(first) == larger);
}

// On a volume without fallocate (ramfs; NFSv3 and FUSE volumes alike) a file
// with a second name is written in place all the same: room for a longer
// content is taken without reading the file, which the writer opens for
// writing only. Past a file-size limit the write fails before anything of
// the file changed: its bytes and its length stay.
TEST_P(FileSave, InPlaceWorksOnAVolumeWithoutFallocate) {
  const QString volume = dir + S("ramfs");
  if (const QString why = test::Mount_Test_Ramfs(volume); !why.isEmpty())
    GTEST_SKIP() << "a ramfs cannot be mounted here: " << why.toStdString();
  const auto unmount = qScopeGuard([&] { test::Unmount_Test_Volume(volume); });
  TwoNames log;
  log.make(volume, 200000);
  if (HasFatalFailure()) return;

  for (const QByteArray& content : {log.larger, QByteArray("short\r\n"), log.old}) {
    SCOPED_TRACE(content.size());
    QString error;
    ASSERT_TRUE(Write_File_In_Place(log.second, {Save_Part{content, nullptr}}, &error, GetParam())) << error.toStdString();
    EXPECT_TRUE(readFile(log.first) == content);
    EXPECT_EQ(statOf(log.first).st_nlink, 2u);
  }

  test::ScopedFileSizeLimit limit(static_cast<rlim_t>(log.old.size() + 4096));
  ASSERT_TRUE(limit.lowered());
  QString error;
  bool unchanged = false;
  EXPECT_FALSE(Write_File_In_Place(log.second, {Save_Part{log.larger, nullptr}}, &error, GetParam(), &unchanged));
  EXPECT_EQ(error, S("Cannot write ") + log.second + S(": File too large"));
  EXPECT_TRUE(unchanged);
  EXPECT_TRUE(readFile(log.first) == log.old);
  EXPECT_EQ(statOf(log.first).st_size, log.old.size());
}

// What is not a file (a named pipe, also one a link leads to, a folder) is
// neither opened nor replaced by the atomic save, and the writer says what
// stands there; nothing is left beside it. The pipe is never waited on.
TEST_P(FileSave, AtomicSaveLeavesWhatIsNotAFile) {
  const QString pipePath = dir + S("pipe");
  test::NamedPipe pipe(pipePath);
  ASSERT_TRUE(pipe.made());
  const QString link = dir + S("link to the pipe");
  ASSERT_TRUE(QFile::link(pipePath, link));
  const QString folder = dir + S("folder");
  ASSERT_TRUE(QDir().mkpath(folder));
  const struct {
    QString path;
    const char* what;
  } cases[] = {{pipePath, "it is a named pipe"}, {link, "it is a named pipe"}, {folder, "it is a folder"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    QString error;
    EXPECT_FALSE(Save_File_Atomically(c.path, "new", &error, {}, GetParam()));
    EXPECT_EQ(error, S("Cannot write ") + c.path + S(": ") + S(c.what));
  }
  EXPECT_FALSE(pipe.opened()) << "the save waited on the pipe";
  EXPECT_TRUE(pipe.stands());
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{S("folder"), S("link to the pipe"), S("pipe")}));
}

// A new file takes a name only where no entry stands, not even a link that
// leads nowhere (nothing is made where it leads); with the rights of the
// file named. The names beside a file: its name, a dot and six letters or
// digits, none taken.
TEST_P(FileSave, ANewFileTakesOnlyAFreeName) {
  const QString model = dir + S("model.txt");
  writeFile(model, "m", 0600);
  giveAway(model);
  const QString fresh = dir + S("fresh.txt");
  QString error;
  bool taken = true;
  ASSERT_TRUE(Save_New_File(fresh, {Save_Part{"first", nullptr}}, &error, model, GetParam(), &taken))
      << error.toStdString();
  EXPECT_FALSE(taken);
  EXPECT_EQ(readFile(fresh), "first");
  EXPECT_EQ(statOf(fresh).st_mode & 07777, 0600u);
  expectOwner(fresh);

  const QString dangling = dir + S("dangling");
  ASSERT_TRUE(QFile::link(dir + S("nowhere/target.txt"), dangling));
  for (const QString& path : {fresh, dangling}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_FALSE(Save_New_File(path, {Save_Part{"second", nullptr}}, &error, {}, GetParam(), &taken));
    EXPECT_TRUE(taken);
    EXPECT_EQ(error, S("Cannot write ") + path + S(": File exists"));
  }
  EXPECT_EQ(readFile(fresh), "first");
  EXPECT_FALSE(QFileInfo::exists(dir + S("nowhere")));
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
            (QStringList{S("dangling"), S("fresh.txt"), S("model.txt")}));

  const QString beside = Free_Name_Beside(fresh);
  EXPECT_TRUE(Is_Name_Beside(QFileInfo(beside).fileName(), S("fresh.txt"))) << beside.toStdString();
  EXPECT_EQ(QFileInfo(beside).absolutePath(), QFileInfo(fresh).absolutePath());
  EXPECT_FALSE(QFileInfo::exists(beside));
  const struct {
    const char* name;
    bool beside;
  } names[] = {{"fresh.txt.a1B2c3", true},  {"fresh.txt.a1B2c", false},  {"fresh.txt.a1B2c34", false},
               {"fresh.txt.a1-2c3", false}, {"Fresh.txt.a1B2c3", false}, {"fresh.txtXa1B2c3", false}};
  for (const auto& n : names) EXPECT_EQ(Is_Name_Beside(S(n.name), S("fresh.txt")), n.beside) << n.name;
}

INSTANTIATE_TEST_SUITE_P(Waits, FileSave, ::testing::Values(Disk_Wait::Blocking, Disk_Wait::EventsRun),
                         [](const ::testing::TestParamInfo<Disk_Wait>& wait) {
                           return wait.param == Disk_Wait::Blocking ? "WaitingInTheCall" : "WithEventsRunning";
                         });

// Waiting with events running, the flush runs while the event loop does: an
// event that comes meanwhile runs before the flush ends (the held flush ends
// only once the test's timer event has let it), for both writers.
TEST(FileSaveFlush, EventsRunWhileTheDiskTakesTheContent) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString path = tmp.path() + S("/file.txt");
  writeFile(path, "old content", 0600);
  const struct {
    const char* name;
    std::function<bool(QString*)> save;
    QByteArray expected;
  } writers[] = {
      {"atomic save", [&](QString* error) { return Save_File_Atomically(path, "new", error, {}, Disk_Wait::EventsRun); },
       "new"},
      {"in place", [&](QString* error) { return Write_File_In_Place(path, "newer", error, Disk_Wait::EventsRun); },
       "newer"},
  };
  for (const auto& writer : writers) {
    SCOPED_TRACE(writer.name);
    test::HeldFlush held;
    bool ran = false;
    QTimer::singleShot(0, [&ran] {
      ran = true;
      test::HeldFlush::release();
    });
    QString error;
    ASSERT_TRUE(writer.save(&error)) << error.toStdString();
    EXPECT_TRUE(ran);
    EXPECT_EQ(readFile(path), writer.expected);
  }
}

// The saves of the nesting test below: the first flush (the outer save's)
// asks for the inner wait from its own thread and ends as soon as that wait
// has begun; every later one (an inner save's) is slow, as on a busy disk.
struct Nested_Flushes {
  static inline std::atomic<int> count{0};
  static inline std::function<void()> inner;
  static inline std::promise<void> innerBegun;
  static int flush(int fd) {
    if (count++ == 0) {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [] {
            innerBegun.set_value();
            inner();
          },
          Qt::QueuedConnection);
      innerBegun.get_future().wait();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ::fdatasync(fd) == 0 ? 0 : errno;
  }
};

// A wait that runs inside a save's wait for the disk once that save's work
// has ended (another save, a modal window's loop, as a menu command or a
// click brings them) sleeps between its events: the ended work wakes the
// event loop once, not on every pass until the inner wait returns.
TEST(FileSaveFlush, AWaitInsideASaveWhoseWorkHasEndedSleeps) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString outerPath = tmp.path() + S("/outer.txt");
  const QString innerPath = tmp.path() + S("/inner.txt");
  const struct {
    const char* name;
    std::function<void()> wait;
  } inners[] = {
      {"another save waiting for the disk",
       [&] {
         QString error;
         EXPECT_TRUE(Save_File_Atomically(innerPath, "inner", &error, {}, Disk_Wait::EventsRun)) << error.toStdString();
       }},
      // What a modal window runs until it is closed (here by a timer).
      {"a modal window's loop",
       [] {
         QEventLoop loop;
         QTimer::singleShot(100, &loop, &QEventLoop::quit);
         loop.exec();
       }},
  };
  for (const auto& inner : inners) {
    SCOPED_TRACE(inner.name);
    // Every pass of the event loop, of whichever loop, while the inner wait runs.
    bool counting = false;
    int passes = 0;
    QObject counter;
    const auto count = [&] { passes += counting ? 1 : 0; };
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &counter, count);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &counter, count);
    bool ran = false;
    Nested_Flushes::count = 0;
    Nested_Flushes::innerBegun = std::promise<void>();
    Nested_Flushes::inner = [&] {
      counting = true;
      inner.wait();
      counting = false;
      ran = true;
    };
    const Data_Flush replaced = Replace_Data_Flush(&Nested_Flushes::flush);
    QString error;
    EXPECT_TRUE(Save_File_Atomically(outerPath, "outer", &error, {}, Disk_Wait::EventsRun)) << error.toStdString();
    Replace_Data_Flush(replaced);
    ASSERT_TRUE(ran);
    EXPECT_LE(passes, 10);
    EXPECT_EQ(readFile(outerPath), "outer");
  }
}

}  // namespace
