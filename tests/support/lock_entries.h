#pragma once
// What a test puts under the name of the program folder's lock file before a
// start, and whether it is left exactly as it was made: files whose text no
// running copy stands behind (empty, another host's lock text, junk bytes),
// and entries that are no file at all (a folder, symbolic links, a named
// pipe, a socket).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/support/named_pipe.h"
#include "tests/support/test_files.h"

namespace ostrevin::test {

enum class Lock_Entry { EmptyFile, OtherHostsLock, Junk, Folder, LinkNowhere, LinkToFile, Pipe, Socket };

struct Lock_Entry_Case {
  const char* name;  // a test name's part
  Lock_Entry entry;
};

inline const Lock_Entry_Case kLockEntryCases[] = {
    {"EmptyFile", Lock_Entry::EmptyFile}, {"OtherHostsLock", Lock_Entry::OtherHostsLock},
    {"JunkBytes", Lock_Entry::Junk},      {"Folder", Lock_Entry::Folder},
    {"LinkNowhere", Lock_Entry::LinkNowhere}, {"LinkToFile", Lock_Entry::LinkToFile},
    {"NamedPipe", Lock_Entry::Pipe},      {"Socket", Lock_Entry::Socket},
};

inline void PrintTo(const Lock_Entry_Case& c, std::ostream* os) { *os << c.name; }

inline std::string lockEntryName(const ::testing::TestParamInfo<Lock_Entry_Case>& info) { return info.param.name; }

// The entry made at path; a link leads to "their file" in elsewhere (a
// folder that exists), which for LinkToFile is made with a text of its own.
class Lock_Entry_At {
 public:
  Lock_Entry_At(Lock_Entry entry, const QString& path, const QString& elsewhere)
      : m_entry(entry), m_path(path), m_target(QDir(elsewhere).filePath(QStringLiteral("their file"))) {
    const QByteArray name = QFile::encodeName(path);
    switch (entry) {
      case Lock_Entry::EmptyFile: m_bytes = ""; break;
      // A lock file of an earlier version, written by a copy on another
      // machine that uses the same program folder on a network share.
      case Lock_Entry::OtherHostsLock: m_bytes = "12345\nostrevin\nother-host\n0123456789abcdef\n"; break;
      case Lock_Entry::Junk: {
        static constexpr char junk[] = "\x00\xff\xfe junk \r\n\x01 not a lock";
        m_bytes = QByteArray(junk, sizeof junk - 1);
        break;
      }
      case Lock_Entry::Folder: m_made = QDir().mkdir(path); break;
      case Lock_Entry::LinkToFile:
        m_targetBytes = "a file of the user's\n";
        m_made = writeBytes(m_target, m_targetBytes) && QFile::link(m_target, path);
        break;
      case Lock_Entry::LinkNowhere: m_made = QFile::link(m_target, path); break;
      case Lock_Entry::Pipe:
        m_pipe = std::make_unique<NamedPipe>(path);
        m_made = m_pipe->made();
        break;
      case Lock_Entry::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        m_made = static_cast<size_t>(name.size()) < sizeof address.sun_path;
        if (!m_made) break;
        std::copy(name.begin(), name.end(), address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_made = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0) ::close(fd);
        break;
      }
    }
    if (isFile()) m_made = writeBytes(path, m_bytes);
    m_made = m_made && ::lstat(name.constData(), &m_stat) == 0;
  }

  bool made() const { return m_made; }
  // A regular file stands there (whatever its text).
  bool isFile() const {
    return m_entry == Lock_Entry::EmptyFile || m_entry == Lock_Entry::OtherHostsLock || m_entry == Lock_Entry::Junk;
  }
  // What the program's messages call it.
  QString description() const {
    switch (m_entry) {
      case Lock_Entry::Folder: return QStringLiteral("a folder");
      case Lock_Entry::LinkToFile: return QStringLiteral("a symbolic link to \"%1\"").arg(m_target);
      case Lock_Entry::LinkNowhere: return QStringLiteral("a symbolic link to \"%1\", which leads nowhere").arg(m_target);
      case Lock_Entry::Pipe: return QStringLiteral("a named pipe");
      case Lock_Entry::Socket: return QStringLiteral("a socket");
      default: return QStringLiteral("a file");
    }
  }

  // The same entry stands there, unchanged: the same inode, kind, size and
  // modification time, a file's bytes, a link's text and what it leads to,
  // a folder empty, a pipe never opened from its other end.
  ::testing::AssertionResult standsAsMade() const {
    const QByteArray name = QFile::encodeName(m_path);
    struct stat now {};
    if (::lstat(name.constData(), &now) != 0) return ::testing::AssertionFailure() << "nothing stands there";
    if (now.st_ino != m_stat.st_ino || now.st_mode != m_stat.st_mode || now.st_size != m_stat.st_size ||
        now.st_mtim.tv_sec != m_stat.st_mtim.tv_sec || now.st_mtim.tv_nsec != m_stat.st_mtim.tv_nsec)
      return ::testing::AssertionFailure() << "another or a changed entry stands there";
    if (isFile() && readFile(m_path) != m_bytes) return ::testing::AssertionFailure() << "its bytes changed";
    switch (m_entry) {
      case Lock_Entry::Folder:
        if (!QDir(m_path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
          return ::testing::AssertionFailure() << "something was put in the folder";
        break;
      case Lock_Entry::LinkToFile:
      case Lock_Entry::LinkNowhere:
        if (QFile::symLinkTarget(m_path) != m_target) return ::testing::AssertionFailure() << "the link changed";
        if (m_entry == Lock_Entry::LinkNowhere ? QFile::exists(m_target) : readFile(m_target) != m_targetBytes)
          return ::testing::AssertionFailure() << "what the link leads to was made or changed";
        break;
      case Lock_Entry::Pipe:
        if (m_pipe->opened()) return ::testing::AssertionFailure() << "something waited on the pipe";
        break;
      default: break;
    }
    return ::testing::AssertionSuccess();
  }

 private:
  static bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
  }

  Lock_Entry m_entry;
  QString m_path;
  QString m_target;
  QByteArray m_bytes;
  QByteArray m_targetBytes;
  std::unique_ptr<NamedPipe> m_pipe;
  struct stat m_stat {};
  bool m_made = false;
};

}  // namespace ostrevin::test
