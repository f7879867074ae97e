// Moving files to the trash: the trash is a temporary XDG_DATA_HOME of the
// test's own, and the current folder is an empty temporary folder, so a file
// that went anywhere but the trash is seen.

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/paths.h"
#include "tests/support/fake_seams.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fuse_mount.h"
#include "tests/support/test_volume.h"

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

void write(const QString& path, const QByteArray& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(content);
}

QByteArray read(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
  return f.readAll();
}

// The Path value of a .trashinfo file, as written (still encoded).
QByteArray infoPath(const QString& infoFile) {
  for (const QByteArray& line : read(infoFile).split('\n'))
    if (line.startsWith("Path=")) return line.mid(5);
  return "<no Path line>";
}

// Every file (not folder) below root, as paths relative to it, sorted.
QStringList filesBelow(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
  out.sort();
  return out;
}

// Every entry below root, links not followed, one line each, sorted: its
// path relative to root, kind and mode, owner, modification time (a folder's
// moves with every entry made or removed in it), and a file's content or a
// link's target.
QStringList entriesBelow(const QString& root) {
  QStringList out;
  const std::function<void(const QString&)> walk = [&](const QString& folder) {
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
      const QString path = folder + U("/") + name;
      struct stat info {};
      if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        out << QDir(root).relativeFilePath(path) + U(" <gone>");
        continue;
      }
      QString what;
      if (S_ISLNK(info.st_mode))
        what = U("-> ") + QFileInfo(path).symLinkTarget();
      else if (S_ISREG(info.st_mode))
        what = QString::fromUtf8(read(path));
      out << U("%1 %2 uid %3 mtime %4.%5 %6")
                 .arg(QDir(root).relativeFilePath(path))
                 .arg(info.st_mode, 0, 8)
                 .arg(info.st_uid)
                 .arg(info.st_mtim.tv_sec)
                 .arg(info.st_mtim.tv_nsec)
                 .arg(what);
      if (S_ISDIR(info.st_mode)) walk(path);
    }
  };
  walk(root);
  out.sort();
  return out;
}

// A uid of another user than the one running the test.
uid_t otherUser() { return ::getuid() == 65534 ? 65533 : 65534; }

// Makes the folder with exactly that mode and owner; false with errno set
// when it cannot be made or given to that owner.
bool makeOwnedFolder(const QString& path, mode_t mode, uid_t owner) {
  const QByteArray name = QFile::encodeName(path);
  return ::mkdir(name.constData(), mode) == 0 && ::chmod(name.constData(), mode) == 0 &&
         ::lchown(name.constData(), owner, static_cast<gid_t>(-1)) == 0;
}

// A trash root with its files/ and info/, each of that mode and owner.
bool makeOwnedTrash(const QString& root, mode_t mode, uid_t owner) {
  return makeOwnedFolder(root, mode, owner) && makeOwnedFolder(root + U("/files"), mode, owner) &&
         makeOwnedFolder(root + U("/info"), mode, owner);
}

class Trash : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_tmp.isValid());
    root = m_tmp.path();
    data = root + U("/home/.local/share");  // does not exist yet
    work = root + U("/work");
    cwd = root + U("/cwd");
    QDir().mkpath(work);
    QDir().mkpath(cwd);
    m_oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.toUtf8());
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(cwd);
  }
  void TearDown() override {
    if (m_mounted) Unmount_Test_Volume(volume);
    QDir::setCurrent(m_oldCwd);
    qputenv("XDG_DATA_HOME", m_oldData);
  }
  QString trashFiles() const { return data + U("/Trash/files/"); }
  QString trashInfo() const { return data + U("/Trash/info/"); }
  // Makes the trash unusable: a plain file stands where the given trash folder must be.
  void blockTrash(const QString& relative) {
    const QString path = data + U("/") + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    write(path, "in the way");
  }
  // Mounts a small tmpfs of the test's own at volume (Mount_Test_Volume),
  // unmounted when the test ends; "" when it is mounted, else why not.
  QString mountVolume() {
    volume = root + U("/volume");
    volumeTrash = volume + U("/.Trash-") + QString::number(::getuid());
    const QString why = Mount_Test_Volume(volume);
    m_mounted = why.isEmpty();
    return why;
  }

  // Removes everything the volume holds.
  void clearVolume() {
    for (const QString& entry :
         QDir(volume).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
      if (!QFile::remove(volume + U("/") + entry)) QDir(volume + U("/") + entry).removeRecursively();
    }
  }

  QTemporaryDir m_tmp;
  QString root, data, work, cwd;
  QString volume, volumeTrash;  // once mountVolume was called
  bool m_mounted = false;
  QByteArray m_oldData;
  QString m_oldCwd;
};

TEST_F(Trash, FileLandsInTheTrashWhenTheDataFolderDoesNotExistYet) {
  ASSERT_FALSE(QFileInfo::exists(data));
  const QString file = work + U("/Movie [1080p].mkv");
  write(file, "video bytes");
  QString error;
  EXPECT_TRUE(Delete_To_RecycleBin(file, &error));
  EXPECT_EQ(error, QString());
  EXPECT_FALSE(QFileInfo::exists(file));
  // In Trash/files with its .trashinfo, and nowhere else (not below the current folder).
  EXPECT_EQ(filesBelow(root), (QStringList{U("home/.local/share/Trash/files/Movie [1080p].mkv"),
                                           U("home/.local/share/Trash/info/Movie [1080p].mkv.trashinfo")}));
  EXPECT_EQ(read(trashFiles() + U("Movie [1080p].mkv")), QByteArray("video bytes"));
  const QByteArray info = read(trashInfo() + U("Movie [1080p].mkv.trashinfo"));
  EXPECT_TRUE(info.startsWith("[Trash Info]\n")) << info.toStdString();
  QString pathLine;
  for (const QByteArray& line : info.split('\n'))
    if (line.startsWith("Path=")) pathLine = QUrl::fromPercentEncoding(line.mid(5));
  EXPECT_EQ(pathLine, file) << info.toStdString();
  EXPECT_TRUE(info.contains("\nDeletionDate=")) << info.toStdString();
  // The trash is the user's own.
  const auto perms = QFileInfo(data + U("/Trash")).permissions();
  EXPECT_TRUE(perms.testFlag(QFileDevice::ReadOwner) && perms.testFlag(QFileDevice::WriteOwner));
  EXPECT_FALSE(perms.testAnyFlags(QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup));
}

// A trash reader decodes the Path of a .trashinfo file as a URL path: the
// original path is written percent-encoded, so that a name holding "%41",
// blanks or letters of any script comes back as it was.
TEST_F(Trash, TheInfoFileHoldsTheOriginalPathPercentEncoded) {
  const QString folder = work + U("/Films 100%");
  QDir().mkpath(folder);
  const QString file = folder + U("/50% off %41 \u2013 Caf\u00e9 \u0416\u0438\u0437\u043d\u044c \u6620\u753b [#1].mkv");
  write(file, "video bytes");
  QString error;
  ASSERT_TRUE(Delete_To_RecycleBin(file, &error)) << error.toStdString();
  const QString name = QFileInfo(file).fileName();
  EXPECT_EQ(read(trashFiles() + name), QByteArray("video bytes"));
  const QString infoFile = trashInfo() + name + U(".trashinfo");
  const QByteArray path = infoPath(infoFile);
  // Only unreserved URL characters and "/" stand as they are.
  for (const char c : path)
    EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-._~/%", c) != nullptr)
        << "\"" << c << "\" in " << path.toStdString();
  EXPECT_TRUE(path.contains("/Films%20100%25/50%25%20off%20%2541%20")) << path.toStdString();
  EXPECT_EQ(QUrl::fromPercentEncoding(path), file);
  // The rest of the file as a trash reader expects it.
  const QByteArray info = read(infoFile);
  EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=")) << info.toStdString();
  EXPECT_TRUE(info.endsWith("\n")) << info.toStdString();
  const QByteArray date = info.mid(info.indexOf("\nDeletionDate=") + 14).trimmed();
  EXPECT_TRUE(QDateTime::fromString(QString::fromLatin1(date), U("yyyy-MM-ddThh:mm:ss")).isValid()) << info.toStdString();
  // Nothing else was left in the info folder (the file was replaced in one step).
  EXPECT_EQ(QDir(trashInfo()).entryList(QDir::Files | QDir::Hidden), QStringList{name + U(".trashinfo")});

  // A folder, and a second item of one name (whose place in the trash gets a number).
  write(file, "second");
  ASSERT_TRUE(Delete_To_RecycleBin(file, &error)) << error.toStdString();
  ASSERT_TRUE(Delete_To_RecycleBin(folder, &error)) << error.toStdString();
  const QStringList infos = QDir(trashInfo()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  ASSERT_EQ(infos.size(), 3) << infos.join(U(", ")).toStdString();
  QStringList decoded;
  for (const QString& infoName : infos) decoded << QUrl::fromPercentEncoding(infoPath(trashInfo() + infoName));
  decoded.sort();
  EXPECT_EQ(decoded, (QStringList{folder, file, file}));
}

TEST_F(Trash, TheSameNameTwiceKeepsBoth) {
  const QString file = work + U("/a.mkv");
  write(file, "first");
  ASSERT_TRUE(Delete_To_RecycleBin(file));
  write(file, "second");
  ASSERT_TRUE(Delete_To_RecycleBin(file));
  const QStringList inTrash = QDir(trashFiles()).entryList(QDir::Files | QDir::Hidden);
  ASSERT_EQ(inTrash.size(), 2);
  QList<QByteArray> contents{read(trashFiles() + inTrash[0]), read(trashFiles() + inTrash[1])};
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (QList<QByteArray>{"first", "second"}));
  EXPECT_EQ(QDir(trashInfo()).entryList(QDir::Files).size(), 2);
}

TEST_F(Trash, AFolderGoesWithItsContents) {
  const QString folder = work + U("/Movie_Attachments");
  QDir().mkpath(folder);
  write(folder + U("/font.ttf"), "font");
  EXPECT_TRUE(Delete_To_RecycleBin(folder + U("/")));
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_EQ(read(trashFiles() + U("Movie_Attachments/font.ttf")), QByteArray("font"));
  EXPECT_TRUE(QFileInfo(trashInfo() + U("Movie_Attachments.trashinfo")).isFile());
}

TEST_F(Trash, AFileThatCannotBeTrashedStaysAndTheFailureIsReported) {
  for (const char* blocker : {"Trash", "Trash/files", "Trash/info"}) {
    SCOPED_TRACE(blocker);
    QDir(data).removeRecursively();
    blockTrash(U(blocker));
    const QString file = work + U("/keep me.mkv");
    write(file, "precious");
    const QStringList before = filesBelow(root);
    test::FakeSeamsScope seams;
    QString error;
    EXPECT_FALSE(Delete_To_RecycleBin(file, &error));
    EXPECT_TRUE(error.contains(file)) << error.toStdString();
    EXPECT_TRUE(error.contains(U("trash"))) << error.toStdString();
    EXPECT_EQ(read(file), QByteArray("precious"));
    EXPECT_EQ(filesBelow(root), before);  // nothing moved, nothing made below the current folder
    EXPECT_EQ(seams->count(U("messageBox")), 0);
  }
}

// A file trashed under the name of another (a run's working file under its
// output's name): the trash shows that name and its path, the file of that
// name (when there is one) is not touched, and nothing is left beside them.
// When the trash cannot take it, the file stays where it was.
TEST_F(Trash, AFileTrashedAsAnotherShowsThatNameAndPath) {
  const QString folder = work + U("/100%clean");
  QDir().mkpath(folder);
  const QString working = folder + U("/.ostrevin-a1b2c3-002.mkv");
  const QString shown = folder + U("/Long%2d-002.mkv");
  for (const bool shownExists : {false, true}) {
    SCOPED_TRACE(shownExists ? "a file of the shown name stands there" : "no file of the shown name");
    QDir(data).removeRecursively();
    write(working, "the run's part");
    if (shownExists) write(shown, "an earlier batch's part");
    QString error;
    ASSERT_TRUE(Delete_To_RecycleBin_As(working, shown, &error)) << error.toStdString();
    EXPECT_EQ(read(trashFiles() + U("Long%2d-002.mkv")), QByteArray("the run's part"));
    EXPECT_EQ(QUrl::fromPercentEncoding(infoPath(trashInfo() + U("Long%2d-002.mkv.trashinfo"))), shown);
    EXPECT_EQ(filesBelow(folder), shownExists ? QStringList{U("Long%2d-002.mkv")} : QStringList());
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              shownExists ? QStringList{U("Long%2d-002.mkv")} : QStringList());
    if (shownExists) {
      EXPECT_EQ(read(shown), QByteArray("an earlier batch's part"));
    }
    QFile::remove(shown);
  }

  // The trash cannot be made: the file stays under its own name, and the error names it.
  QDir(data).removeRecursively();
  blockTrash(U("Trash"));
  write(working, "the run's part");
  QString error;
  EXPECT_FALSE(Delete_To_RecycleBin_As(working, shown, &error));
  EXPECT_TRUE(error.contains(working)) << error.toStdString();
  EXPECT_EQ(read(working), QByteArray("the run's part"));
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{U(".ostrevin-a1b2c3-002.mkv")});
}

// Each item that could not go is one line of the error text, also one whose
// name holds line breaks (shown as "\x0D" and "\x0A"): the log gives each
// line of it a line of its own.
TEST_F(Trash, AFailureIsOneLineAnItemsNameWhatever) {
  blockTrash(U("Trash"));
  const QString first = work + U("/Two\nlines\r.mkv");
  const QString second = work + U("/plain.mkv");
  write(first, "1");
  write(second, "2");
  QString error;
  EXPECT_FALSE(Delete_To_RecycleBin(first, &error));
  EXPECT_FALSE(Delete_To_RecycleBin(second, &error));
  const QStringList lines = error.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2) << error.toStdString();
  EXPECT_TRUE(lines[0].startsWith(U("Could not move \"") + work + U("/Two\\x0Alines\\x0D.mkv\" to the trash: ")))
      << lines[0].toStdString();
  EXPECT_FALSE(lines[0].contains(QLatin1Char('\r'))) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith(U("Could not move \"") + second + U("\" to the trash: "))) << lines[1].toStdString();
  EXPECT_EQ(read(first), QByteArray("1"));
  EXPECT_EQ(read(second), QByteArray("2"));
}

TEST_F(Trash, ATrashThatCannotBeWrittenIsReported) {
  // Trash/info or Trash/files is a folder where nothing can be made (a link
  // into /proc): the file stays, and the call returns.
  for (const char* blocked : {"info", "files"}) {
    SCOPED_TRACE(blocked);
    QDir(data).removeRecursively();
    QDir().mkpath(data + U("/Trash/files"));
    QDir().mkpath(data + U("/Trash/info"));
    const QString link = data + U("/Trash/") + U(blocked);
    QDir(link).removeRecursively();
    ASSERT_TRUE(QFile::link(U("/proc/self"), link));
    const QString file = work + U("/keep me.mkv");
    write(file, "precious");
    QString error;
    EXPECT_FALSE(Delete_To_RecycleBin(file, &error));
    EXPECT_TRUE(error.contains(file)) << error.toStdString();
    EXPECT_EQ(read(file), QByteArray("precious"));
    EXPECT_EQ(filesBelow(data), QStringList());
  }
}

// A trash move that tried new names for ever when a .trashinfo file cannot be
// named (as Qt's own does) would never return: should that ever happen, the
// alarm ends the test program at once instead of leaving it to the suite's
// time limit.
struct HangGuard {
  HangGuard() { ::alarm(60); }
  ~HangGuard() { ::alarm(0); }
};

TEST_F(Trash, ANameTooLongForTheTrashStaysAndIsReported) {
  HangGuard guard;
  // Bytes count, not characters: 125 two-byte letters make a 254-byte name.
  for (const QString& name : {QString(250, u'a') + U(".mkv"), QString(125, QChar(0xE9)) + U(".mkv"),
                              QString(237, u'c') + U(".mkv")}) {
    SCOPED_TRACE(name.size());
    QDir(data).removeRecursively();
    const QString file = work + U("/") + name;
    write(file, "precious");
    QString error;
    EXPECT_FALSE(Delete_To_RecycleBin(file, &error));
    EXPECT_TRUE(error.contains(file)) << error.toStdString();
    EXPECT_TRUE(error.contains(U("too long"))) << error.toStdString();
    EXPECT_EQ(read(file), QByteArray("precious"));
    EXPECT_EQ(filesBelow(data), QStringList());
  }
  // The longest name that goes, 240 bytes, goes also when the trash holds it
  // already and its .trashinfo gets a number.
  const QString file = work + U("/") + QString(236, u'd') + U(".mkv");
  write(file, "first");
  ASSERT_TRUE(Delete_To_RecycleBin(file));
  write(file, "second");
  QString error;
  EXPECT_TRUE(Delete_To_RecycleBin(file, &error)) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(QDir(trashFiles()).entryList(QDir::Files).size(), 2);
  EXPECT_EQ(QDir(trashInfo()).entryList(QDir::Files).size(), 2);
}

// A file of another volume than the home folder's goes to that volume's own
// trash, "$top/.Trash-$uid". When that trash is there but its info folder
// cannot take a file (a volume mounted read-only, an info folder that is no
// writable folder), Qt would try new names for ever: the file stays and the
// failure is reported. The volume is a small tmpfs of the test's own, so the
// test needs the right to mount one.
TEST_F(Trash, AVolumeTrashThatCannotTakeTheInfoFileIsReported) {
  HangGuard guard;
  if (const QString why = mountVolume(); !why.isEmpty())
    GTEST_SKIP() << "a tmpfs cannot be mounted here: " << why.toStdString();

  // A fresh volume: Qt makes the volume's trash and the file goes there.
  write(volume + U("/first.mkv"), "first");
  QString error;
  ASSERT_TRUE(Delete_To_RecycleBin(volume + U("/first.mkv"), &error)) << error.toStdString();
  EXPECT_EQ(read(volumeTrash + U("/files/first.mkv")), QByteArray("first"));
  EXPECT_TRUE(QFileInfo(volumeTrash + U("/info/first.mkv.trashinfo")).isFile());

  const QString file = volume + U("/keep me.mkv");
  struct Case {
    const char* name;
    std::function<void()> block;
    std::function<void()> unblock;
  };
  const QByteArray target = QFile::encodeName(volume);
  const Case cases[] = {
      {"info folder is a link into /proc",
       [&] {
         QDir(volumeTrash + U("/info")).removeRecursively();
         ASSERT_TRUE(QFile::link(U("/proc/self"), volumeTrash + U("/info")));
       },
       [&] { QFile::remove(volumeTrash + U("/info")); }},
      {"info is a plain file",
       [&] {
         QDir(volumeTrash + U("/info")).removeRecursively();
         write(volumeTrash + U("/info"), "in the way");
       },
       [&] { QFile::remove(volumeTrash + U("/info")); }},
      {"volume mounted read-only",
       [&] { ASSERT_EQ(::mount("ostrevin-test", target.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0); },
       [&] { ::mount("ostrevin-test", target.constData(), "tmpfs", MS_REMOUNT, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir().mkpath(volumeTrash + U("/info"));
    write(file, "precious");
    c.block();
    if (HasFatalFailure()) return;
    error.clear();
    EXPECT_FALSE(Delete_To_RecycleBin(file, &error));
    EXPECT_TRUE(error.contains(file)) << error.toStdString();
    EXPECT_TRUE(error.contains(volumeTrash)) << error.toStdString();
    EXPECT_EQ(read(file), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo::exists(volumeTrash + U("/files/keep me.mkv")));
    EXPECT_FALSE(QFileInfo::exists(trashFiles() + U("keep me.mkv")));
    c.unblock();
  }
}

// In a volume's own trash the path of the .trashinfo file is relative to the
// volume's top folder (the volume may be mounted elsewhere later), and
// percent-encoded as in the home trash.
TEST_F(Trash, AVolumeTrashGetsThePathRelativeToTheVolume) {
  HangGuard guard;
  if (const QString why = mountVolume(); !why.isEmpty())
    GTEST_SKIP() << "a tmpfs cannot be mounted here: " << why.toStdString();
  QDir().mkpath(volume + U("/Films 100%"));
  const QString name = U("50% off %41 Caf\u00e9 \u6620\u753b.mkv");
  const QString file = volume + U("/Films 100%/") + name;
  write(file, "video bytes");
  QString error;
  ASSERT_TRUE(Delete_To_RecycleBin(file, &error)) << error.toStdString();
  EXPECT_EQ(read(volumeTrash + U("/files/") + name), QByteArray("video bytes"));
  const QByteArray path = infoPath(volumeTrash + U("/info/") + name + U(".trashinfo"));
  EXPECT_TRUE(path.startsWith("Films%20100%25/50%25%20off%20%2541%20Caf%C3%A9%20")) << path.toStdString();
  EXPECT_EQ(QUrl::fromPercentEncoding(path), U("Films 100%/") + name);
  EXPECT_FALSE(QFileInfo::exists(trashFiles() + name));
  EXPECT_EQ(QDir(volumeTrash + U("/info")).entryList(QDir::Files | QDir::Hidden),
            QStringList{name + U(".trashinfo")});
}

// An administrator's "$top/.Trash" (a real folder with the sticky bit) holds
// each user's trash of the volume, "$top/.Trash/$uid", made when missing;
// one without the sticky bit, or a link, is passed over for "$top/.Trash-$uid".
TEST_F(Trash, AnAdministratorsStickyTrashFolderTakesTheUsersTrash) {
  if (const QString why = mountVolume(); !why.isEmpty())
    GTEST_SKIP() << "a tmpfs cannot be mounted here: " << why.toStdString();
  const QString uid = QString::number(::getuid());
  struct Case {
    const char* name;
    std::function<void()> make;
    QString trash;  // where the file goes, relative to the volume
  };
  const Case cases[] = {
      {"sticky", [&] { ASSERT_EQ(::mkdir(QFile::encodeName(volume + U("/.Trash")).constData(), 01777), 0); },
       U(".Trash/") + uid},
      {"not sticky", [&] { ASSERT_EQ(::mkdir(QFile::encodeName(volume + U("/.Trash")).constData(), 0777), 0); },
       U(".Trash-") + uid},
      {"a link to a sticky folder",
       [&] {
         ASSERT_EQ(::mkdir(QFile::encodeName(volume + U("/shared")).constData(), 01777), 0);
         ASSERT_TRUE(QFile::link(volume + U("/shared"), volume + U("/.Trash")));
       },
       U(".Trash-") + uid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& entry : QDir(volume).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
      if (!QFile::remove(volume + U("/") + entry)) QDir(volume + U("/") + entry).removeRecursively();
    }
    c.make();
    if (HasFatalFailure()) return;
    ::chmod(QFile::encodeName(volume + U("/shared")).constData(), 01777);
    const QString file = volume + U("/Movie.mkv");
    write(file, "video bytes");
    QString error;
    ASSERT_TRUE(Delete_To_RecycleBin(file, &error)) << error.toStdString();
    EXPECT_EQ(read(volume + U("/") + c.trash + U("/files/Movie.mkv")), QByteArray("video bytes"));
    EXPECT_EQ(infoPath(volume + U("/") + c.trash + U("/info/Movie.mkv.trashinfo")), QByteArray("Movie.mkv"));
    EXPECT_EQ(QFileInfo(volume + U("/") + c.trash).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
  }
}

// A volume's top folder is where other users may write. A trash folder there
// that is a link, or that another user owns (the folder itself, its files/ or
// its info/), could hand the user's item to another, who could then delete
// it for good: it is passed over as it stands, and the
// item goes to the next trash of its volume or, with none left, stays where
// it is, byte for byte, with the reason. Never to the home trash: no rename
// takes an item across volumes.
TEST_F(Trash, AVolumeTrashThatIsALinkOrAnotherUsersIsPassedOver) {
  if (const QString why = mountVolume(); !why.isEmpty())
    GTEST_SKIP() << "a tmpfs cannot be mounted here: " << why.toStdString();
  if (!makeOwnedFolder(volume + U("/probe"), 0700, otherUser()))
    GTEST_SKIP() << "a folder cannot be given to another user here: " << std::strerror(errno);
  const uid_t me = ::getuid();
  const uid_t other = otherUser();
  const QString uid = QString::number(me);
  const QString dashTrash = volume + U("/.Trash-") + uid;
  const QString sharedTrash = volume + U("/.Trash/") + uid;
  const QByteArray top = QFile::encodeName(volume);
  const auto link = [](const QString& target, const QString& at) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
  };
  const auto sharedFolder = [&] { ASSERT_TRUE(makeOwnedFolder(volume + U("/.Trash"), 01777, me)); };
  struct Case {
    const char* name;
    std::function<void()> make;
    QString landsIn;      // the trash that takes the item; "" when it stays
    QStringList reasons;  // why each trash was passed over, in the order tried
    std::function<void()> undo = [] {};
  };
  const Case cases[] = {
      {".Trash-$uid is a link to a folder another user owns",
       [&] {
         ASSERT_TRUE(makeOwnedTrash(volume + U("/theirs"), 0777, other));
         link(volume + U("/theirs"), dashTrash);
       },
       {},
       {U("\"%1\" is a link").arg(dashTrash)}},
      {".Trash-$uid is a link to a folder the user owns",
       [&] {
         ASSERT_TRUE(makeOwnedTrash(volume + U("/mine"), 0700, me));
         link(U("mine"), dashTrash);
       },
       {},
       {U("\"%1\" is a link").arg(dashTrash)}},
      {".Trash-$uid is another user's folder open to all",
       [&] { ASSERT_TRUE(makeOwnedTrash(dashTrash, 0777, other)); },
       {},
       {U("\"%1\" is owned by another user").arg(dashTrash)}},
      {".Trash-$uid is another user's folder closed to others",
       [&] { ASSERT_TRUE(makeOwnedTrash(dashTrash, 0700, other)); },
       {},
       {U("\"%1\" is owned by another user").arg(dashTrash)}},
      // The user's own folders are taken whatever their mode: on a volume
      // that shows one mode for every entry (ntfs-3g, FAT or exFAT with
      // umask=0) it says nothing of who may write.
      {".Trash-$uid and its folders are the user's, open to all",
       [&] { ASSERT_TRUE(makeOwnedTrash(dashTrash, 0777, me)); },
       U(".Trash-") + uid,
       {}},
      {".Trash-$uid is the user's folder open to its group",
       [&] {
         ASSERT_TRUE(makeOwnedTrash(dashTrash, 0700, me));
         ASSERT_EQ(::chmod(QFile::encodeName(dashTrash).constData(), 0770), 0);
       },
       U(".Trash-") + uid,
       {}},
      {"files/ is a link to a folder the user owns",
       [&] {
         ASSERT_TRUE(makeOwnedFolder(dashTrash, 0700, me));
         ASSERT_TRUE(makeOwnedFolder(dashTrash + U("/info"), 0700, me));
         ASSERT_TRUE(makeOwnedFolder(volume + U("/elsewhere"), 0700, me));
         link(volume + U("/elsewhere"), dashTrash + U("/files"));
       },
       {},
       {U("\"%1/files\" is a link").arg(dashTrash)}},
      {"info/ is another user's",
       [&] {
         ASSERT_TRUE(makeOwnedTrash(dashTrash, 0700, me));
         ASSERT_EQ(::lchown(QFile::encodeName(dashTrash + U("/info")).constData(), other, static_cast<gid_t>(-1)), 0);
       },
       {},
       {U("\"%1/info\" is owned by another user").arg(dashTrash)}},
      {"files/ may be written by others",
       [&] {
         ASSERT_TRUE(makeOwnedTrash(dashTrash, 0700, me));
         ASSERT_EQ(::chmod(QFile::encodeName(dashTrash + U("/files")).constData(), 0777), 0);
       },
       U(".Trash-") + uid,
       {}},
      {"the sticky .Trash holds the user's $uid folder open to all",
       [&] {
         sharedFolder();
         ASSERT_TRUE(makeOwnedTrash(sharedTrash, 0777, me));
       },
       U(".Trash/") + uid,
       {}},
      {"the sticky .Trash holds a $uid folder another user made",
       [&] {
         sharedFolder();
         ASSERT_TRUE(makeOwnedTrash(sharedTrash, 0700, other));
       },
       U(".Trash-") + uid,
       {}},
      {"the sticky .Trash holds a $uid link to the user's folder",
       [&] {
         sharedFolder();
         ASSERT_TRUE(makeOwnedTrash(volume + U("/mine"), 0700, me));
         link(volume + U("/mine"), sharedTrash);
       },
       U(".Trash-") + uid,
       {}},
      {"both are passed over",
       [&] {
         sharedFolder();
         ASSERT_TRUE(makeOwnedTrash(sharedTrash, 0777, other));
         ASSERT_TRUE(makeOwnedTrash(volume + U("/theirs"), 0777, other));
         link(volume + U("/theirs"), dashTrash);
       },
       {},
       {U("\"%1\" is owned by another user").arg(sharedTrash), U("\"%1\" is a link").arg(dashTrash)}},
      {"none can be made on a volume mounted read-only",
       [&] { ASSERT_EQ(::mount("ostrevin-test", top.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0); },
       {},
       {U("the trash folder \"%1\" cannot be made (%2)").arg(dashTrash, U(std::strerror(EROFS)))},
       [&] { ::mount("ostrevin-test", top.constData(), "tmpfs", MS_REMOUNT, nullptr); }},
  };
  const QString file = volume + U("/Movie.mkv");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearVolume();
    write(file, "precious bytes");
    c.make();
    if (HasFatalFailure()) return;
    const QStringList before = entriesBelow(volume);

    QString error;
    const bool moved = Delete_To_RecycleBin(file, &error);
    const QStringList after = entriesBelow(volume);
    c.undo();

    if (c.landsIn.isEmpty()) {
      EXPECT_FALSE(moved);
      EXPECT_EQ(error, U("Could not move \"%1\" to the trash: %2").arg(file, c.reasons.join(U("; "))));
      EXPECT_EQ(after, before);  // the item as it was, every trash passed over as it was
    } else {
      EXPECT_TRUE(moved) << error.toStdString();
      EXPECT_EQ(read(volume + U("/") + c.landsIn + U("/files/Movie.mkv")), QByteArray("precious bytes"));
      EXPECT_EQ(infoPath(volume + U("/") + c.landsIn + U("/info/Movie.mkv.trashinfo")), QByteArray("Movie.mkv"));
      // Besides the trash that took it, nothing changed but the item's going.
      const auto inTrash = [&c](const QString& entry) {
        return entry.startsWith(c.landsIn + U(" ")) || entry.startsWith(c.landsIn + U("/"));
      };
      QStringList rest;
      for (const QString& entry : after)
        if (!inTrash(entry)) rest << entry;
      QStringList expected;
      for (const QString& entry : before)
        if (!entry.startsWith(U("Movie.mkv ")) && !inTrash(entry)) expected << entry;
      EXPECT_EQ(rest, expected);
    }
    EXPECT_FALSE(QFileInfo::exists(data)) << "the home trash was made";
  }
}

// Once the trash is judged, its folders are used as they were opened: a
// folder another puts in the trash's place afterwards (before the entry is
// made, or between the entry and the item's move) is never written, and the
// item and its entry go into the trash that was judged. An item found not to
// be the one known in the trash goes back under its name from there, its
// entry removed from there.
namespace swap {
QString g_root, g_away;
Trash_Stage g_at = Trash_Stage::Judged;
bool g_done = false;
QStringList g_swappedIn;  // what the folder put in the trash's place held, just after

void step(const QString&, Trash_Stage stage) {
  if (stage != g_at || g_done) return;
  g_done = true;
  ASSERT_EQ(::rename(QFile::encodeName(g_root).constData(), QFile::encodeName(g_away).constData()), 0);
  ASSERT_TRUE(makeOwnedTrash(g_root, 0777, otherUser())) << std::strerror(errno);
  g_swappedIn = entriesBelow(g_root);
}
}  // namespace swap

TEST_F(Trash, ATrashFolderSwappedInAfterItWasJudgedIsNeverWritten) {
  if (const QString why = mountVolume(); !why.isEmpty())
    GTEST_SKIP() << "a tmpfs cannot be mounted here: " << why.toStdString();
  if (!makeOwnedFolder(volume + U("/probe"), 0700, otherUser()))
    GTEST_SKIP() << "a folder cannot be given to another user here: " << std::strerror(errno);
  struct Case {
    const char* name;
    Trash_Stage at;
    bool judgedAnotherInTheTrash;  // through Delete_To_RecycleBin_If, whose judge then says no
  };
  const Case cases[] = {
      {"swapped once judged", Trash_Stage::Judged, false},
      {"swapped once the entry stands", Trash_Stage::Entry_Written, false},
      {"swapped once judged, then found another", Trash_Stage::Judged, true},
      {"swapped once the entry stands, then found another", Trash_Stage::Entry_Written, true},
  };
  const QString file = volume + U("/Movie.mkv");
  swap::g_root = volumeTrash;
  swap::g_away = volume + U("/judged");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearVolume();
    write(file, "precious bytes");
    swap::g_at = c.at;
    swap::g_done = false;
    swap::g_swappedIn.clear();
    QString error;
    QStringList swappedInWhenJudged;  // while the item stood in the trash
    const Trash_Step old = Replace_Trash_Step(swap::step);
    const Trash_Outcome outcome =
        c.judgedAnotherInTheTrash
            ? Delete_To_RecycleBin_If(
                  file,
                  [&](const QString& at, Stamp_Fields) {
                    if (at == file) return true;
                    swappedInWhenJudged = entriesBelow(volumeTrash);
                    return false;
                  },
                  &error)
            : (Delete_To_RecycleBin(file, &error) ? Trash_Outcome::Moved : Trash_Outcome::Failed);
    Replace_Trash_Step(old);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(swap::g_done);

    // The folder put in the trash's place is as it was made.
    EXPECT_EQ(entriesBelow(volumeTrash), swap::g_swappedIn);
    if (c.judgedAnotherInTheTrash) {
      EXPECT_EQ(swappedInWhenJudged, swap::g_swappedIn);
      EXPECT_EQ(outcome, Trash_Outcome::Put_Back) << error.toStdString();
      EXPECT_EQ(error, QString());
      EXPECT_EQ(read(file), QByteArray("precious bytes"));
      EXPECT_EQ(filesBelow(swap::g_away), QStringList());
    } else {
      EXPECT_EQ(outcome, Trash_Outcome::Moved) << error.toStdString();
      EXPECT_FALSE(QFileInfo::exists(file));
      EXPECT_EQ(read(swap::g_away + U("/files/Movie.mkv")), QByteArray("precious bytes"));
      EXPECT_EQ(infoPath(swap::g_away + U("/info/Movie.mkv.trashinfo")), QByteArray("Movie.mkv"));
      EXPECT_EQ(filesBelow(swap::g_away), (QStringList{U("files/Movie.mkv"), U("info/Movie.mkv.trashinfo")}));
    }
  }
}

// On a full volume Qt makes the item's .trashinfo but cannot write into it,
// and answers success. A trash entry without its complete .trashinfo is no
// entry a trash application can show or restore: the item is put back where
// it was, the empty .trashinfo removed, and the failure reported with its
// reason. What stood on the volume before, in the trash too, is untouched.
TEST_F(Trash, AFileStaysWhereItWasWhenItsTrashEntryCannotBeWritten) {
  HangGuard guard;
  if (const QString why = mountVolume(); !why.isEmpty())
    GTEST_SKIP() << "a tmpfs cannot be mounted here: " << why.toStdString();

  // An earlier file in the volume's trash, and two files to trash once the volume is full.
  write(volume + U("/earlier.mkv"), "earlier");
  QString error;
  ASSERT_TRUE(Delete_To_RecycleBin(volume + U("/earlier.mkv"), &error)) << error.toStdString();
  const QByteArray earlierInfo = read(volumeTrash + U("/info/earlier.mkv.trashinfo"));
  ASSERT_TRUE(earlierInfo.startsWith("[Trash Info]\nPath=earlier.mkv\n")) << earlierInfo.toStdString();
  const QString file = volume + U("/Movie.mkv");
  const QString working = volume + U("/.ostrevin-abc.mkv");
  write(file, "precious");
  write(working, "unfinished");
  write(volume + U("/other.mkv"), "other");
  ASSERT_TRUE(Fill_Test_Volume(volume + U("/filler")));
  const QByteArray filler = read(volume + U("/filler"));

  error.clear();
  EXPECT_FALSE(Delete_To_RecycleBin(file, &error));
  EXPECT_TRUE(error.contains(U("Could not move \"%1\" to the trash").arg(file))) << error.toStdString();
  EXPECT_TRUE(error.contains(U("No space left on device"))) << error.toStdString();
  EXPECT_TRUE(error.contains(U("it was left in place"))) << error.toStdString();
  EXPECT_EQ(read(file), QByteArray("precious"));

  // Shown in the trash under another name: back under its own.
  error.clear();
  EXPECT_FALSE(Delete_To_RecycleBin_As(working, volume + U("/Movie-001.mkv"), &error));
  EXPECT_TRUE(error.contains(U("Could not move \"%1\" to the trash").arg(working))) << error.toStdString();
  EXPECT_TRUE(error.contains(U("No space left on device"))) << error.toStdString();
  EXPECT_EQ(read(working), QByteArray("unfinished"));

  // Nothing else changed: the trash holds the earlier entry alone, whole.
  EXPECT_EQ(filesBelow(volume),
            (QStringList{U(".Trash-") + QString::number(::getuid()) + U("/files/earlier.mkv"),
                         U(".Trash-") + QString::number(::getuid()) + U("/info/earlier.mkv.trashinfo"),
                         U(".ostrevin-abc.mkv"), U("Movie.mkv"), U("filler"), U("other.mkv")}));
  EXPECT_EQ(read(volumeTrash + U("/files/earlier.mkv")), QByteArray("earlier"));
  EXPECT_EQ(read(volumeTrash + U("/info/earlier.mkv.trashinfo")), earlierInfo);
  EXPECT_EQ(read(volume + U("/other.mkv")), QByteArray("other"));
  EXPECT_EQ(read(volume + U("/filler")), filler);

  // With room again the same file goes, with a whole entry.
  ASSERT_TRUE(QFile::remove(volume + U("/filler")));
  error.clear();
  ASSERT_TRUE(Delete_To_RecycleBin(file, &error)) << error.toStdString();
  EXPECT_EQ(read(volumeTrash + U("/files/Movie.mkv")), QByteArray("precious"));
  EXPECT_EQ(infoPath(volumeTrash + U("/info/Movie.mkv.trashinfo")), QByteArray("Movie.mkv"));
}

// A trash entry whose .trashinfo cannot be written because of the process's
// file-size limit: the file is back where it was, no entry is left, and the
// failure gives the system's own reason.
TEST_F(Trash, AnEntryOverTheFileSizeLimitGivesTheSystemsReason) {
  HangGuard guard;
  const QString file = work + U("/Movie.mkv");
  write(file, "precious, and longer than the limit allows");
  QString error;
  bool moved = true;
  {
    // Room for an empty file, none for the entry's text.
    const ScopedFileSizeLimit limit(16);
    ASSERT_TRUE(limit.lowered());
    moved = Delete_To_RecycleBin(file, &error);
  }
  EXPECT_FALSE(moved);
  EXPECT_TRUE(error.contains(U("Could not move \"%1\" to the trash: its trash entry could not be written (%2); it was "
                               "left in place")
                                 .arg(file, U(std::strerror(EFBIG)))))
      << error.toStdString();
  EXPECT_EQ(read(file), QByteArray("precious, and longer than the limit allows"));
  EXPECT_EQ(filesBelow(data + U("/Trash")), QStringList());

  // Under no limit the same file goes, with a whole entry.
  error.clear();
  ASSERT_TRUE(Delete_To_RecycleBin(file, &error)) << error.toStdString();
  EXPECT_EQ(read(trashFiles() + U("Movie.mkv")), QByteArray("precious, and longer than the limit allows"));
  EXPECT_EQ(QUrl::fromPercentEncoding(infoPath(trashInfo() + U("Movie.mkv.trashinfo"))), file);
}

TEST_F(Trash, ALeftoverProbeFileDoesNotBlockTheTrash) {
  // What an earlier copy of the program, killed while it tested the trash,
  // may have left behind under a name made of its process number (which a
  // container gives every start alike).
  QDir().mkpath(trashFiles());
  QDir().mkpath(trashInfo());
  const QString leftover = trashInfo() + U(".ostrevin-probe-") + QString::number(::getpid());
  write(leftover, "");
  const QString file = work + U("/a.mkv");
  write(file, "video");
  QString error;
  EXPECT_TRUE(Delete_To_RecycleBin(file, &error)) << error.toStdString();
  EXPECT_EQ(read(trashFiles() + U("a.mkv")), QByteArray("video"));
  // The leftover is not this call's to remove, and the call left nothing of its own.
  EXPECT_EQ(QDir(trashInfo()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QFileInfo(leftover).fileName(), U("a.mkv.trashinfo")}));
}

TEST_F(Trash, MissingOrRelativePathsAreReportedWithoutABox) {
  test::FakeSeamsScope seams;
  write(cwd + U("/here.mkv"), "x");
  struct Case {
    QString path;
    const char* reason;
  };
  const Case cases[] = {
      {work + U("/missing.mkv"), "does not exist"},
      {U("here.mkv"), "not absolute"},
      {QString(), "not absolute"},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(Delete_To_RecycleBin(c.path, &error)) << c.path.toStdString();
    EXPECT_TRUE(error.contains(U(c.reason))) << error.toStdString();
  }
  EXPECT_TRUE(QFileInfo::exists(cwd + U("/here.mkv")));
  EXPECT_EQ(seams->count(U("messageBox")), 0);
}

TEST_F(Trash, DeleteFileIfExists) {
  const QString file = work + U("/out.mkv");
  QString error;
  EXPECT_TRUE(Delete_File_If_Exists(file, &error));  // nothing there: nothing to do
  EXPECT_EQ(error, QString());
  write(file, "partial");
  EXPECT_TRUE(Delete_File_If_Exists(file, &error));
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(read(trashFiles() + U("out.mkv")), QByteArray("partial"));

  QDir(data).removeRecursively();
  blockTrash(U("Trash"));
  write(file, "partial again");
  EXPECT_FALSE(Delete_File_If_Exists(file, &error));
  EXPECT_TRUE(error.contains(file)) << error.toStdString();
  EXPECT_EQ(read(file), QByteArray("partial again"));
}

// The sundry files of a video: folder, the literal prefix base + "_Track", mask "*.*".
TEST_F(Trash, PatternDeleteTakesTheLiteralPrefixAndFilesOnly) {
  const QStringList files = {
      U("Movie [1080p].mkv"),         U("Movie [1080p]_Track1.ac3"), U("Movie [1080p]_Track2_eng.srt"),
      U("Movie [1080p]_Tracks"),      U("Movie 1_Track1.ac3"),       U("Movie p_Track1.ac3"),
      U("movie [1080p]_Track3.ac3"),  U("Movie *_Track1.ac3"),       U("Movie X_Track1.ac3"),
      U("Movie ?_Track1.ac3"),        U("Movie Y_Track1.ac3"),       U("Other_Track1.ac3"),
  };
  struct Case {
    const char* prefix;
    QStringList trashed;
  };
  const Case cases[] = {
      {"Movie [1080p]_Track",
       {U("Movie [1080p]_Track1.ac3"), U("Movie [1080p]_Track2_eng.srt"), U("Movie [1080p]_Tracks")}},
      {"Movie *_Track", {U("Movie *_Track1.ac3")}},
      {"Movie ?_Track", {U("Movie ?_Track1.ac3")}},
      {"Nothing_Track", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    QDir(work).removeRecursively();
    QDir(data).removeRecursively();
    QDir().mkpath(work);
    for (const QString& f : files) write(work + U("/") + f, f.toUtf8());
    QDir(work).mkdir(QString::fromUtf8(c.prefix) + U("9.dir"));  // a matching folder stays

    QStringList trashed;
    QString error;
    EXPECT_TRUE(Delete_Matching_To_RecycleBin(work + U("/"), U(c.prefix), U("*.*"), &trashed, &error));
    EXPECT_EQ(error, QString());
    QStringList expectedPaths;
    for (const QString& f : c.trashed) expectedPaths << QDir(work).filePath(f);
    trashed.sort();
    expectedPaths.sort();
    EXPECT_EQ(trashed, expectedPaths);

    QStringList left = files;
    for (const QString& f : c.trashed) left.removeOne(f);
    left.sort();
    EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
    EXPECT_TRUE(QFileInfo(work + U("/") + U(c.prefix) + U("9.dir")).isDir());
    QStringList inTrash = QFileInfo::exists(trashFiles()) ? QDir(trashFiles()).entryList(QDir::Files) : QStringList();
    QStringList expected = c.trashed;
    inTrash.sort();
    expected.sort();
    EXPECT_EQ(inTrash, expected);
    for (const QString& f : c.trashed) EXPECT_EQ(read(trashFiles() + f), f.toUtf8());
  }
}

// The item is judged where it stands, with every field of its stamp, a
// moment before it moves; it goes straight into the trash, shown there under
// its own path, and is judged once more where it stands there, with the
// fields a rename keeps. An item that is not the one the caller knows at its
// name never moves; one found otherwise in the trash goes back under its name
// as it was, its trash entry removed. No folder is made beside it.
TEST_F(Trash, OnlyTheItemTheCallerKnowsGoesAndAnotherTakesBackItsName) {
  struct Case {
    bool folder;
    bool atItsName;  // the judge's answer where the item stands
    bool inTrash;    // and where it stands in the trash
  };
  const Case cases[] = {{false, true, true},  {false, false, true}, {false, true, false},
                        {true, true, true},   {true, false, true},  {true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder ? "folder" : "file") + (c.atItsName ? ", the one at its name" : ", another at its name") +
                 (c.inTrash ? ", the one in the trash" : ", another in the trash"));
    QDir(work).removeRecursively();
    QDir(data).removeRecursively();
    QDir().mkpath(work);
    const QString item = work + U("/Movie_Track1.ac3");
    const QString content = c.folder ? item + U("/cover.png") : item;
    if (c.folder) QDir().mkpath(item);
    write(content, "the bytes");
    QList<QPair<QString, Stamp_Fields>> asked;
    QList<QByteArray> seen;
    QStringList besideIt;
    QString error;
    const Trash_Outcome outcome = Delete_To_RecycleBin_If(
        item,
        [&](const QString& at, Stamp_Fields fields) {
          asked.append({at, fields});
          seen << read(c.folder ? at + U("/cover.png") : at);
          besideIt << QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
          return asked.size() == 1 ? c.atItsName : c.inTrash;
        },
        &error);
    const bool moved = c.atItsName && c.inTrash;
    EXPECT_EQ(outcome, moved ? Trash_Outcome::Moved : c.atItsName ? Trash_Outcome::Put_Back : Trash_Outcome::Kept);
    EXPECT_EQ(error, QString());
    // First where it stands, every field; then in the trash, under its name there.
    ASSERT_EQ(asked.size(), c.atItsName ? 2 : 1);
    EXPECT_EQ(asked[0].first, item);
    EXPECT_EQ(asked[0].second, Stamp_Fields::All);
    if (c.atItsName) {
      EXPECT_EQ(asked[1].first, trashFiles() + U("Movie_Track1.ac3"));
      EXPECT_EQ(asked[1].second, Stamp_Fields::Moved);  // a plain volume: a rename keeps all but the change time
    }
    for (const QByteArray& bytes : seen) EXPECT_EQ(bytes, QByteArray("the bytes"));
    // Nothing was ever made beside it.
    for (const QString& entry : besideIt) EXPECT_TRUE(entry == U("Movie_Track1.ac3")) << entry.toStdString();
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              moved ? QStringList() : QStringList{U("Movie_Track1.ac3")});
    if (moved) {
      EXPECT_EQ(read(trashFiles() + (c.folder ? U("Movie_Track1.ac3/cover.png") : U("Movie_Track1.ac3"))),
                QByteArray("the bytes"));
      EXPECT_EQ(QUrl::fromPercentEncoding(infoPath(trashInfo() + U("Movie_Track1.ac3.trashinfo"))), item);
    } else {
      EXPECT_EQ(read(content), QByteArray("the bytes"));
      EXPECT_EQ(filesBelow(data + U("/Trash")), QStringList());  // no item, no entry
    }
  }
}

// The item is held open from before it is judged until it is judged in the
// trash: a file of the same kind and size (its bytes other) that takes its
// name at the last moment, once the trash entry stands, does not arrive in
// the trash as the item judged, whatever a judge that looks at kind and size
// alone says there. It goes back under its name, its entry removed.
namespace lastMoment {
QString g_item;
QString g_other;
void step(const QString& item, Trash_Stage stage) {
  if (stage == Trash_Stage::Entry_Written && item == g_item)
    ::rename(QFile::encodeName(g_other).constData(), QFile::encodeName(g_item).constData());
}
}  // namespace lastMoment

TEST_F(Trash, AFileSwappedInAtTheLastMomentIsToldFromTheOneHeld) {
  const QString item = work + U("/Movie.mp4");
  write(item, "the video a run read");
  write(work + U("/other"), "another file's bytes");
  lastMoment::g_item = item;
  lastMoment::g_other = work + U("/other");
  QList<Stamp_Fields> asked;
  const Trash_Step old = Replace_Trash_Step(lastMoment::step);
  QString error;
  const Trash_Outcome outcome = Delete_To_RecycleBin_If(
      item,
      [&](const QString&, Stamp_Fields fields) {
        asked << fields;
        return true;
      },
      &error);
  Replace_Trash_Step(old);
  EXPECT_EQ(outcome, Trash_Outcome::Put_Back);
  EXPECT_EQ(error, QString());
  EXPECT_EQ(asked, QList<Stamp_Fields>{Stamp_Fields::All});
  EXPECT_EQ(read(item), QByteArray("another file's bytes"));
  EXPECT_EQ(filesBelow(data + U("/Trash")), QStringList());
}

// An item found otherwise in the trash whose name was taken again meanwhile
// never takes the new file's place: both stay, it in the trash with its
// whole entry, and the error says where it is.
TEST_F(Trash, AnItemThatCannotTakeBackItsNameStaysInTheTrashAndIsNamed) {
  const QString item = work + U("/Movie.mp4");
  write(item, "the video a run read");
  QString error;
  const Trash_Outcome outcome = Delete_To_RecycleBin_If(
      item,
      [&](const QString& at, Stamp_Fields) {
        if (at == item) return true;
        write(item, "a new file under the name");
        return false;
      },
      &error);
  EXPECT_EQ(outcome, Trash_Outcome::Failed);
  EXPECT_EQ(read(item), QByteArray("a new file under the name"));
  EXPECT_EQ(read(trashFiles() + U("Movie.mp4")), QByteArray("the video a run read"));
  EXPECT_EQ(QUrl::fromPercentEncoding(infoPath(trashInfo() + U("Movie.mp4.trashinfo"))), item);
  EXPECT_TRUE(error.contains(U("Could not move \"%1\" to the trash: it is not the item it was, and it could not take "
                               "back its name (")
                                 .arg(item)))
      << error.toStdString();
  EXPECT_TRUE(error.contains(U("; it is in \"%1\"").arg(trashFiles() + U("Movie.mp4")))) << error.toStdString();
}

// A program killed at any moment while it moves items to the trash leaves
// each item under its own name or in the trash with its complete entry:
// never anywhere the user cannot see it. A child process trashes the items
// one after the other (files and folders, each judged) and is killed once
// the trash holds a given number of them; what it left is looked at.
TEST_F(Trash, AKillAtAnyMomentLeavesEachItemUnderItsNameOrInTheTrashWhole) {
  constexpr int kItems = 40;
  for (const int killAfter : {1, 7, 15, 22, 31}) {
    SCOPED_TRACE(killAfter);
    QDir(work).removeRecursively();
    QDir(data).removeRecursively();
    QDir().mkpath(work);
    QDir().mkpath(trashFiles());
    QStringList names;
    for (int i = 0; i < kItems; ++i) {
      const QString name = U("Item %1").arg(i, 2, 10, QLatin1Char('0')) + (i % 2 ? U(".mkv") : QString());
      names << name;
      if (i % 2) {
        write(work + U("/") + name, QByteArray::number(i));
      } else {
        QDir().mkpath(work + U("/") + name);
        write(work + U("/") + name + U("/cover.png"), QByteArray::number(i));
      }
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (const QString& name : std::as_const(names))
        Delete_To_RecycleBin_If(work + U("/") + name, [](const QString&, Stamp_Fields) { return true; });
      ::_exit(0);
    }
    for (int i = 0; i < 100000 && QDir(trashFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() < killAfter;
         ++i)
      ::usleep(100);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    const QStringList inTrash = QDir(trashFiles()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_GE(inTrash.size(), killAfter);
    for (const QString& name : std::as_const(names)) {
      const bool atItsName = QFileInfo::exists(work + U("/") + name);
      EXPECT_NE(atItsName, inTrash.contains(name)) << name.toStdString();
    }
    // Nothing else beside the items, and every item in the trash has its whole entry.
    for (const QString& entry : QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
      EXPECT_TRUE(names.contains(entry)) << entry.toStdString();
    for (const QString& name : inTrash) {
      const QByteArray info = read(trashInfo() + name + U(".trashinfo"));
      EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=") && info.contains("\nDeletionDate=") && info.endsWith("\n"))
          << name.toStdString() << ": " << info.toStdString();
      EXPECT_EQ(QUrl::fromPercentEncoding(infoPath(trashInfo() + name + U(".trashinfo"))), work + U("/") + name);
    }
  }
}

TEST_F(Trash, PatternDeleteReportsFilesThatStayed) {
  write(work + U("/m_Track1.ac3"), "1");
  write(work + U("/m_Track2.ac3"), "2");
  blockTrash(U("Trash"));
  QStringList trashed;
  QString error;
  EXPECT_FALSE(Delete_Matching_To_RecycleBin(work, U("m_Track"), U("*.*"), &trashed, &error));
  EXPECT_TRUE(trashed.isEmpty());
  EXPECT_TRUE(error.contains(work + U("/m_Track1.ac3"))) << error.toStdString();
  EXPECT_TRUE(error.contains(work + U("/m_Track2.ac3"))) << error.toStdString();
  EXPECT_EQ(QDir(work).entryList(QDir::Files).size(), 2);
}

TEST_F(Trash, PatternDeleteNeedsAFolderAndAPrefix) {
  write(work + U("/a.mkv"), "a");
  QString error;
  EXPECT_FALSE(Delete_Matching_To_RecycleBin(work, QString(), U("*.*"), nullptr, &error));
  EXPECT_FALSE(Delete_Matching_To_RecycleBin(QString(), U("a"), U("*.*"), nullptr, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(work + U("/a.mkv")));
}

// The volumes users plug in, mounted as the desktop mounts them: NTFS
// through ntfs-3g with uid=, gid= and windows_names, exFAT and FAT with
// umask=0. Every entry there shows one mode (0777), which says nothing of
// who may write: the volume's trash, "$top/.Trash-$uid", made here, is the
// user's own and takes the item. trash-list lists it, and trash-restore puts
// it back byte for byte. On NTFS a .Trash-$uid that is a link, or a volume
// whose entries are another user's, is still passed over with the reason,
// and the item stays.
class PluggedVolume : public Trash, public ::testing::WithParamInterface<Fuse_Mount::Kind> {};

TEST_P(PluggedVolume, TheVolumesTrashTakesTheItemAndGivesItBack) {
  const Fuse_Mount::Kind kind = GetParam();
  const QString plugged = root + U("/plugged");
  const Fuse_Mount mounted(kind, root + U("/disk.img"), plugged);
  if (!mounted.why().isEmpty()) GTEST_SKIP() << Fuse_Mount::nameOf(kind) << ": " << mounted.why().toStdString();
  if (QStandardPaths::findExecutable(U("trash-list")).isEmpty()) GTEST_SKIP() << "trash-cli is not installed";
  const QString uid = QString::number(::getuid());
  const QString dashTrash = plugged + U("/.Trash-") + uid;
  QDir().mkpath(plugged + U("/Films"));
  const QStringList names{U("Movie One.mkv"), U("Movie Two.mp4")};
  for (const QString& name : names) write(plugged + U("/Films/") + name, "the bytes of " + name.toUtf8());
  for (const QString& name : names) {
    QString error;
    EXPECT_TRUE(Delete_To_RecycleBin(plugged + U("/Films/") + name, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(plugged + U("/Films/") + name));
    EXPECT_EQ(read(dashTrash + U("/files/") + name), "the bytes of " + name.toUtf8());
    EXPECT_EQ(QUrl::fromPercentEncoding(infoPath(dashTrash + U("/info/") + name + U(".trashinfo"))), U("Films/") + name);
  }
  EXPECT_FALSE(QFileInfo::exists(data + U("/Trash"))) << "the home trash was made";

  QByteArray listed;
  QStringList paths;
  for (const QString& name : names) paths << plugged + U("/Films/") + name;
  EXPECT_TRUE(Trash_List_Shows(cwd, paths, listed)) << listed.toStdString();
  std::cout << "trash-list (" << Fuse_Mount::nameOf(kind) << "):\n" << listed.toStdString();
  QByteArray restored;
  EXPECT_TRUE(Trash_Restore_Each(plugged + U("/Films"), paths, restored)) << restored.toStdString();
  for (const QString& name : names) EXPECT_EQ(read(plugged + U("/Films/") + name), "the bytes of " + name.toUtf8());
  EXPECT_EQ(QDir(dashTrash + U("/files")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

  if (kind != Fuse_Mount::Kind::Ntfs) return;
  // A link under the name is passed over.
  QDir(dashTrash).removeRecursively();
  QDir().mkpath(plugged + U("/elsewhere/files"));
  QDir().mkpath(plugged + U("/elsewhere/info"));
  ASSERT_EQ(::symlink("elsewhere", QFile::encodeName(dashTrash).constData()), 0) << std::strerror(errno);
  const QString file = plugged + U("/Films/") + names[0];
  QString error;
  EXPECT_FALSE(Delete_To_RecycleBin(file, &error));
  EXPECT_EQ(error, U("Could not move \"%1\" to the trash: \"%2\" is a link").arg(file, dashTrash));
  EXPECT_EQ(read(file), "the bytes of " + names[0].toUtf8());
  EXPECT_EQ(filesBelow(plugged + U("/elsewhere")), QStringList());

  // A volume mounted for another user shows every entry as theirs.
  const QString theirs = root + U("/theirs");
  const Fuse_Mount mountedForThem(kind, root + U("/their disk.img"), theirs, otherUser());
  ASSERT_EQ(mountedForThem.why(), QString());
  const QString theirFile = theirs + U("/Movie.mkv");
  write(theirFile, "precious bytes");
  error.clear();
  EXPECT_FALSE(Delete_To_RecycleBin(theirFile, &error));
  EXPECT_EQ(error, U("Could not move \"%1\" to the trash: \"%2\" is owned by another user")
                       .arg(theirFile, theirs + U("/.Trash-") + uid));
  EXPECT_EQ(read(theirFile), QByteArray("precious bytes"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PluggedVolume,
                         ::testing::Values(Fuse_Mount::Kind::Ntfs, Fuse_Mount::Kind::Exfat, Fuse_Mount::Kind::Fat),
                         [](const ::testing::TestParamInfo<Fuse_Mount::Kind>& p) {
                           return std::string(Fuse_Mount::nameOf(p.param));
                         });

// Where a volume lacks the rename that replaces nothing (NTFS through
// ntfs-3g, sshfs), the item takes a second name in the trash and then loses
// its first. When the first name cannot go, the second is taken back: the
// item stands in one place, its own, with its one name, the trash holds
// neither it nor its entry, and the reason is the system's. The rename's
// answer is false with that reason. Also on a share through sshfs, which
// gives each name of a file a number of its own, where the folder is
// another account's and the share's account may not change it.
namespace refused {
QByteArray g_item;
bool g_lacksRename = true;
int fault(Rename_Step step, const QByteArray& from) {
  if (!from.endsWith(g_item)) return 0;
  if (step == Rename_Step::Rename) return g_lacksRename ? EINVAL : 0;
  return EPERM;
}
}  // namespace refused

TEST_F(Trash, AnItemWhoseNameCannotGoAfterItsLinkInTheTrashStaysInOnePlace) {
  enum class Volume { Plain, Ntfs, Share };
  struct Case {
    const char* name;
    Volume volume;
    int error;  // the reason the first name does not go
  };
  const Case cases[] = {{"a volume made to lack the rename", Volume::Plain, EPERM},
                        {"NTFS through ntfs-3g", Volume::Ntfs, EPERM},
                        {"a share's folder that the share's account may not change, through sshfs", Volume::Share, EACCES}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString plugged = root + U("/plugged");
    const QString served = root + U("/served");
    std::unique_ptr<Fuse_Mount> mounted;
    QString folder = work;
    QString trash = data + U("/Trash");
    QString onServer;  // the item as the share's server sees it
    if (c.volume == Volume::Ntfs) {
      mounted = std::make_unique<Fuse_Mount>(Fuse_Mount::Kind::Ntfs, root + U("/disk.img"), plugged);
    } else if (c.volume == Volume::Share) {
      // The share's account owns the served folder and the item; the
      // folder the item lies in is root's. The account reaches all of it.
      if (::geteuid() != 0) {
        std::cout << "[  SKIPPED ] sshfs: a folder of another account needs root here\n";
        continue;
      }
      constexpr uid_t kAccount = 65534;
      ASSERT_TRUE(QDir().mkpath(served + U("/Films")));
      write(served + U("/Films/Movie.mkv"), "precious bytes");
      ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0755), 0);
      ASSERT_EQ(::chown(QFile::encodeName(served).constData(), kAccount, kAccount), 0);
      ASSERT_EQ(::chown(QFile::encodeName(served + U("/Films/Movie.mkv")).constData(), kAccount, kAccount), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(served + U("/Films")).constData(), 0755), 0);
      onServer = served + U("/Films/Movie.mkv");
      mounted = std::make_unique<Fuse_Mount>(Fuse_Mount::Kind::Sshfs, served, plugged, kAccount);
    }
    if (mounted && !mounted->why().isEmpty()) {
      std::cout << "[  SKIPPED ] " << c.name << ": " << mounted->why().toStdString() << "\n";
      continue;
    }
    if (mounted) trash = plugged + U("/.Trash-") + QString::number(::getuid());
    if (c.volume == Volume::Ntfs) folder = plugged;
    if (c.volume == Volume::Share) folder = plugged + U("/Films");
    const QString item = folder + U("/Movie.mkv");
    if (c.volume != Volume::Share) write(item, "precious bytes");
    refused::g_item = "/Movie.mkv";
    refused::g_lacksRename = c.volume == Volume::Plain;
    const Rename_Fault old = Replace_Rename_Fault(c.volume == Volume::Share ? nullptr : refused::fault);
    QString error;
    const bool moved = Delete_To_RecycleBin(item, &error);
    // The rename itself, to a free name beside it.
    errno = 0;
    const bool renamed = Rename_No_Replace(item, folder + U("/Renamed.mkv"));
    const int renameError = errno;
    Replace_Rename_Fault(old);

    EXPECT_FALSE(moved);
    EXPECT_EQ(error, U("Could not move \"%1\" to the trash: the trash did not take it (%2); it was left in place")
                         .arg(item, U(std::strerror(c.error))));
    EXPECT_FALSE(renamed);
    EXPECT_EQ(renameError, c.error);
    EXPECT_FALSE(QFileInfo::exists(folder + U("/Renamed.mkv")));
    EXPECT_EQ(read(item), QByteArray("precious bytes"));
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(onServer.isEmpty() ? item : onServer).constData(), &info), 0);
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_EQ(filesBelow(trash), QStringList());
    if (!onServer.isEmpty()) {
      EXPECT_EQ(filesBelow(served + U("/Films")), QStringList{U("Movie.mkv")});
    }
    mounted.reset();
  }
}

}  // namespace
