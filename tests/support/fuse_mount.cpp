/*
 * Provides helpers for filesystem tests. Some drive the trash-cli commands and poll until the
 * trash lists, or has restored, the given paths. Fuse_Mount mounts a FUSE filesystem of a chosen
 * kind at a folder for its lifetime. Its constructor stores in m_why the first failing step's
 * message, and sets m_mounted only when m_why stayed empty. Each outside command goes through run,
 * which returns an empty string on success and a message otherwise. Image-backed kinds first
 * create a 16 MiB file at source, format it, then mount it; the destructor unmounts and detaches
 * any loop device.
 */
#include "tests/support/fuse_mount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <unistd.h>

namespace ostrevin::test {

// Input is written and standard input closed, so the command meets end of input after it. The
// result is true only for a normal exit with code 0 within 60 s, while out gets whatever was
// printed either way.
bool Trash_Cli(const QString& program, const QString& folder, const QByteArray& input, QByteArray& out) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, {});
  if (!process.waitForStarted(30000)) return false;
  process.write(input);
  process.closeWriteChannel();
  const bool ended = process.waitForFinished(60000);
  out = process.readAll();
  return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool Trash_List_Shows(const QString& folder, const QStringList& paths, QByteArray& out) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("trash-list"));
  // Each path must match a whole line: a timestamp (date, space, time) followed by exactly that
  // path. A path that is only the start of a longer listed path therefore does not match.
  const auto listsAll = [&] {
    if (!Trash_Cli(program, folder, {}, out)) return false;
    const QString listed = QString::fromUtf8(out);
    for (const QString& path : paths)
      if (!listed.contains(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ") +
                                                  QRegularExpression::escape(path) + QStringLiteral("$"),
                                              QRegularExpression::MultilineOption)))
        return false;
    return true;
  };
  const QDeadlineTimer limit(20000);
  // The listing is asked for again every 200 ms for up to 20 s, and out keeps the last listing
  // read.
  while (!listsAll()) {
    if (limit.hasExpired()) return false;
    QThread::msleep(200);
  }
  return true;
}

bool Trash_Restore_Each(const QString& folder, const QStringList& paths, QByteArray& out) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("trash-restore"));
  const auto allBack = [&paths] {
    return std::all_of(paths.cbegin(), paths.cend(), [](const QString& path) { return QFileInfo::exists(path); });
  };
  const QDeadlineTimer limit(20000);
  while (!allBack()) {
    if (limit.hasExpired()) return false;
    // Counting before and after each run lets the loop retry at once while files keep coming back,
    // and pause 200 ms only when a run restored nothing.
    const qsizetype back = std::count_if(paths.cbegin(), paths.cend(), [](const QString& p) { return QFileInfo::exists(p); });
    // The command's result is ignored; success is judged only by the paths existing again.
    Trash_Cli(program, folder, "0\n", out);  // offering nothing, it may end with a failure
    if (std::count_if(paths.cbegin(), paths.cend(), [](const QString& p) { return QFileInfo::exists(p); }) == back)
      QThread::msleep(200);
  }
  return true;
}

const char* Fuse_Mount::nameOf(Kind kind) {
  switch (kind) {
    case Kind::Bindfs: return "bindfs";
    case Kind::Ntfs: return "NTFS";
    case Kind::Exfat: return "exFAT";
    case Kind::Fat: return "FAT";
    case Kind::Sshfs: return "sshfs";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

QString Fuse_Mount::run(const QString& program, const QStringList& arguments, QString* out) {
  // Falls back to the sbin folders, which the search path may lack.
  QString path = QStandardPaths::findExecutable(program);
  if (path.isEmpty())
    path = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
  if (path.isEmpty()) return program + QStringLiteral(" is not installed");
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(path, arguments);
  // A timeout, an abnormal exit or a nonzero code all produce the message with the command's
  // output. kill ends a process that is still running after the wait.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    process.kill();
    return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll()).trimmed();
  }
  // Output is handed back only on success, trimmed; for example, the loop device path that losetup
  // --show prints.
  if (out) *out = QString::fromLocal8Bit(process.readAll()).trimmed();
  return {};
}

QString Fuse_Mount::mountShare(const QString& served, const QString& mountPoint, uid_t owner) {
  const QString server = QStringLiteral("/usr/lib/openssh/sftp-server");
  if (!QFileInfo(server).isExecutable()) return QStringLiteral("OpenSSH's sftp server is not installed (%1)").arg(server);
  QString account;
  // -1 means no owner was given. Only a different user makes the server run under setpriv, with
  // that id as both user and group and with supplementary groups cleared.
  if (owner != static_cast<uid_t>(-1) && owner != ::getuid()) {
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) return QStringLiteral("setpriv is not installed");
    account = QStringLiteral("%1 --reuid=%2 --regid=%2 --clear-groups ").arg(setpriv).arg(owner);
  }
  // sshfs runs this in place of ssh, with ssh's arguments, which it leaves:
  // the server speaks on its standard input and output, in the served folder.
  const QString quotedServed = QLatin1Char('\'') + QString(served).replace(QLatin1String("'"), QLatin1String("'\\''")) +
                               QLatin1Char('\'');
  // The script sits beside the mount point, not inside it, so it stays reachable once the mount
  // covers the folder.
  const QString script = mountPoint + QStringLiteral(".sftp-server");
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(QStringLiteral("#!/bin/sh\nexec %1%2 -d %3\n").arg(account, server, quotedServed).toUtf8()) < 0 ||
      !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
    return QStringLiteral("the server's script \"%1\" cannot be written").arg(script);
  file.close();
  // The script starts the server in the served folder with -d; idmap=user maps the remote owner to
  // the local user.
  return run(QStringLiteral("sshfs"),
             {QStringLiteral("localhost:"), mountPoint, QStringLiteral("-o"),
              QStringLiteral("ssh_command=%1,idmap=user").arg(script)});
}

Fuse_Mount::Fuse_Mount(Kind kind, const QString& source, const QString& mountPoint, uid_t owner)
    : m_mountPoint(mountPoint) {
  // Without /dev/fuse nothing is mounted and m_mounted stays false, so the destructor does
  // nothing.
  if (!QFile::exists(QStringLiteral("/dev/fuse"))) {
    m_why = QStringLiteral("this machine has no FUSE (/dev/fuse)");
    return;
  }
  QDir().mkpath(mountPoint);
  if (kind == Kind::Bindfs) {
    m_why = run(QStringLiteral("bindfs"), {source, mountPoint});
    m_mounted = m_why.isEmpty();
    return;
  }
  if (kind == Kind::Sshfs) {
    m_why = mountShare(source, mountPoint, owner);
    m_mounted = m_why.isEmpty();
    return;
  }
  QFile image(source);
  // qint64{16} << 20 is 16 777 216 bytes (16 MiB); resize sets the image's length before it is
  // formatted.
  if (!image.open(QIODevice::WriteOnly | QIODevice::Truncate) || !image.resize(qint64{16} << 20)) {
    m_why = QStringLiteral("the image \"%1\" cannot be made").arg(source);
    return;
  }
  image.close();
  // -1 again means no owner, so the current user's ids are used. A given owner is used as both uid
  // and gid.
  const QString uid = QString::number(owner == static_cast<uid_t>(-1) ? ::getuid() : owner);
  const QString gid = QString::number(owner == static_cast<uid_t>(-1) ? ::getgid() : owner);
  switch (kind) {
    case Kind::Ntfs:
      m_why = run(QStringLiteral("mkntfs"), {QStringLiteral("-F"), QStringLiteral("-q"), QStringLiteral("-f"), source});
      if (m_why.isEmpty())
        m_why = run(QStringLiteral("ntfs-3g"),
                    {QStringLiteral("-o"), QStringLiteral("uid=%1,gid=%2,windows_names").arg(uid, gid), source, mountPoint});
      break;
    case Kind::Exfat:
      m_why = run(QStringLiteral("mkfs.exfat"), {source});
      // exfat-fuse takes a block device only.
      if (m_why.isEmpty()) m_why = run(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), source}, &m_loop);
      // m_loop is set as soon as losetup succeeds, so the destructor detaches it even if the mount
      // below fails.
      if (m_why.isEmpty())
        m_why = run(QStringLiteral("mount.exfat-fuse"), {QStringLiteral("-o"), QStringLiteral("umask=0"), m_loop, mountPoint});
      break;
    case Kind::Fat:
      m_why = run(QStringLiteral("mkfs.vfat"), {source});
      if (m_why.isEmpty())
        m_why = run(QStringLiteral("fusefat"), {QStringLiteral("-o"), QStringLiteral("rw+,umask=0"), source, mountPoint});
      break;
    case Kind::Bindfs:
    case Kind::Sshfs:
      break;
  }
  m_mounted = m_why.isEmpty();
}

Fuse_Mount::~Fuse_Mount() {
  // A plain umount is tried first; only if it fails does fusermount detach the mount lazily with
  // -z.
  if (m_mounted && !run(QStringLiteral("umount"), {m_mountPoint}).isEmpty())
    run(QStringLiteral("fusermount"), {QStringLiteral("-u"), QStringLiteral("-z"), m_mountPoint});
  // The loop device is detached whether or not the mount succeeded, since m_loop is non-empty only
  // after losetup worked.
  if (!m_loop.isEmpty()) run(QStringLiteral("losetup"), {QStringLiteral("-d"), m_loop});
}

}  // namespace ostrevin::test
