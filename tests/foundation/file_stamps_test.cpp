// A file's stamp tells the file a program read from whatever stands under its
// name later: another file renamed over it, a file made anew that took its
// freed inode (ext4 gives the freed inode to the next file at once), also a
// copy that keeps its size and modification time, and the same file written
// to since.
#include "foundation/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <time.h>

using namespace ostrevin;

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

bool write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Gives the file the modification time of the stamp, as a copy that keeps times does.
bool takeTimeOf(const QString& path, const File_Stamp& stamp) {
  const timespec times[2] = {{0, UTIME_OMIT},
                             {static_cast<time_t>(stamp.modifiedNs / 1000000000), stamp.modifiedNs % 1000000000}};
  return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// The file system stamps a change with the coarse clock: a change made within
// the same tick as the stamp taken would carry the very same times. Waits
// (bounded) until that clock has passed the stamp's change time, so that a
// change made now shows in it.
void waitForTheClockToPass(const File_Stamp& stamp) {
  for (int i = 0; i < 1000000; ++i) {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec > stamp.statusChangedNs) return;
    ::sched_yield();
  }
}

const char* nameOf(File_Change change) {
  switch (change) {
    case File_Change::Same: return "Same";
    case File_Change::Replaced: return "Replaced";
    case File_Change::Changed: return "Changed";
    case File_Change::Gone: return "Gone";
    case File_Change::New: return "New";
  }
  return "?";
}

TEST(FileStamp, TellsEveryOtherFileUnderTheNameFromTheOneThatWasThere) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString file = tmp.path() + U("/Movie.mp4");
  const QString other = tmp.path() + U("/other");
  const QByteArray bytes = "the bytes a run read";
  struct Case {
    const char* name;
    std::function<void(const File_Stamp& was)> change;
    File_Change expected;
  };
  const Case cases[] = {
      {"left alone", [](const File_Stamp&) {}, File_Change::Same},
      {"read again", [&](const File_Stamp&) {
         QFile f(file);
         ASSERT_TRUE(f.open(QIODevice::ReadOnly));
         EXPECT_EQ(f.readAll(), bytes);
       },
       File_Change::Same},
      {"another file renamed over it", [&](const File_Stamp&) {
         ASSERT_TRUE(write(other, "a sync tool's copy"));
         ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
       },
       File_Change::Replaced},
      {"removed, and made again with the same bytes and modification time", [&](const File_Stamp& was) {
         ASSERT_TRUE(QFile::remove(file));
         ASSERT_TRUE(write(file, bytes));
         ASSERT_TRUE(takeTimeOf(file, was));
         const File_Stamp now = Stamp_Of(file);
         EXPECT_EQ(now.size, was.size);
         EXPECT_EQ(now.modifiedNs, was.modifiedNs);
         // Mostly the very inode the removed file had (ext4 gives it at once).
         ::testing::Test::RecordProperty("inode", now.identity == was.identity ? "taken again" : "another");
       },
       File_Change::Replaced},
      {"written over in place, same size, another modification time", [&](const File_Stamp& was) {
         QFile f(file);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         ASSERT_EQ(f.write(QByteArray(bytes.size(), 'x')), bytes.size());
         f.close();
         File_Stamp later = was;
         later.modifiedNs += 2000000000;
         ASSERT_TRUE(takeTimeOf(file, later));
       },
       File_Change::Changed},
      {"written over in place, same size, its modification time set back", [&](const File_Stamp& was) {
         QFile f(file);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         ASSERT_EQ(f.write(QByteArray(bytes.size(), 'x')), bytes.size());
         f.close();
         ASSERT_TRUE(takeTimeOf(file, was));  // as touch -r, rsync --inplace -t or a tag editor that keeps the date
         const File_Stamp now = Stamp_Of(file);
         EXPECT_EQ(now.size, was.size);
         EXPECT_EQ(now.modifiedNs, was.modifiedNs);
       },
       File_Change::Changed},
      {"given other rights", [&](const File_Stamp&) {
         ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
       },
       File_Change::Changed},
      {"made longer", [&](const File_Stamp& was) {
         QFile f(file);
         ASSERT_TRUE(f.open(QIODevice::Append));
         ASSERT_EQ(f.write("more"), 4);
         f.close();
         ASSERT_TRUE(takeTimeOf(file, was));  // even with its old time
       },
       File_Change::Changed},
      {"made a link to another file", [&](const File_Stamp&) {
         ASSERT_TRUE(write(other, bytes));
         ASSERT_TRUE(QFile::remove(file));
         ASSERT_TRUE(QFile::link(other, file));
       },
       File_Change::Replaced},
      {"removed", [&](const File_Stamp&) { ASSERT_TRUE(QFile::remove(file)); }, File_Change::Gone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(file);
    QFile::remove(other);
    ASSERT_TRUE(write(file, bytes));
    const File_Stamp was = Stamp_Of(file);
    ASSERT_TRUE(was.identity.known);
    waitForTheClockToPass(was);
    c.change(was);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_STREQ(nameOf(Compare_Stamps(was, Stamp_Of(file))), nameOf(c.expected));
  }
}

// A rename moves the inode's change time (on the volumes that keep it), and
// nothing else: after a move the file is judged by the fields a rename keeps,
// and by every field where it stood. A file written to before the move is
// told by those fields too.
TEST(FileStamp, AfterAMoveTheFieldsARenameKeepsTellTheFile) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString file = tmp.path() + U("/Movie.mp4");
  const QString moved = tmp.path() + U("/Trash/files/Movie.mp4");
  ASSERT_TRUE(QDir().mkpath(tmp.path() + U("/Trash/files")));
  EXPECT_EQ(Fields_Kept_By_A_Move_Into(tmp.path() + U("/Trash/files")), Stamp_Fields::Moved);
  for (const bool written : {false, true}) {
    SCOPED_TRACE(written ? "written to before the move" : "untouched");
    QFile::remove(moved);
    ASSERT_TRUE(write(file, "the bytes a run read"));
    const File_Stamp was = Stamp_Of(file);
    waitForTheClockToPass(was);
    if (written) {
      ASSERT_TRUE(write(file, "the bytes a tag editor wrote"));
    }
    ASSERT_EQ(::rename(QFile::encodeName(file).constData(), QFile::encodeName(moved).constData()), 0);
    const File_Stamp now = Stamp_Of(moved);
    EXPECT_STREQ(nameOf(Compare_Stamps(was, now, Stamp_Fields::Moved)), written ? "Changed" : "Same");
    EXPECT_STREQ(nameOf(Compare_Stamps(was, now, Stamp_Fields::Kind_Size_Modified)), written ? "Changed" : "Same");
    EXPECT_STREQ(nameOf(Compare_Stamps(was, now, Stamp_Fields::All)), "Changed");  // the rename moved the change time
  }
  // Another file in its place is another, also after a move; by kind, size
  // and modification time alone it is another only where those differ.
  ASSERT_TRUE(write(file, "one"));
  const File_Stamp was = Stamp_Of(file);
  ASSERT_TRUE(write(tmp.path() + U("/other"), "two"));
  ASSERT_TRUE(takeTimeOf(tmp.path() + U("/other"), was));
  const File_Stamp other = Stamp_Of(tmp.path() + U("/other"));
  EXPECT_STREQ(nameOf(Compare_Stamps(was, other, Stamp_Fields::Moved)), "Replaced");
  EXPECT_STREQ(nameOf(Compare_Stamps(was, other, Stamp_Fields::Kind_Size_Modified)), "Same");
}

// A folder is the same folder whatever comes and goes in it; a folder made
// anew under its name is another. Nothing at first, something now: new.
TEST(FileStamp, AFolderIsKnownByItsIdentity) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString folder = tmp.path() + U("/A_Attachments");
  ASSERT_TRUE(QDir().mkpath(folder));
  const File_Stamp was = Stamp_Of(folder);
  ASSERT_TRUE(write(folder + U("/cover.png"), "png"));
  EXPECT_STREQ(nameOf(Compare_Stamps(was, Stamp_Of(folder))), "Same");
  ASSERT_TRUE(QDir(folder).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_STREQ(nameOf(Compare_Stamps(was, Stamp_Of(folder))), "Replaced");
  EXPECT_STREQ(nameOf(Compare_Stamps(Stamp_Of(tmp.path() + U("/none")), Stamp_Of(folder))), "New");
}

}  // namespace
