#include "engine/leftovers.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/walk_outputs.h"
#include "foundation/paths.h"
#include "foundation/system_facts.h"
#include "platform/waited_call.h"

namespace ostrevin {
namespace {

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// The names in the folder that begin with ".ostrevin-" (the program's own
// hidden entries), in name order.
QStringList programEntries(const QString& folder) {
  QStringList names;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir))
    if (std::strncmp(entry->d_name, ".ostrevin-", 10) == 0) names << QFile::decodeName(entry->d_name);
  ::closedir(dir);
  names.sort();
  return names;
}

// Every entry of the folder but "." and "..".
QStringList entriesOf(const QString& folder) {
  QStringList names;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name != "." && name != "..") names << QFile::decodeName(name);
  }
  ::closedir(dir);
  names.sort();
  return names;
}

bool isFolder(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isPlainFile(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// An older copy's hidden folder of items set aside for the trash.
void clearSetAside(const QString& folder, const QString& holder, bool outputsOnly, QStringList& lines) {
  for (const QString& name : entriesOf(holder)) {
    const QString held = holder + QLatin1Char('/') + name;
    const QString home = folder + name;
    if (outputsOnly) {
      // There it held a run's unfinished output under its final name.
      QString error;
      if (Delete_To_RecycleBin_As(held, home, &error)) {
        lines << QStringLiteral("-- Unfinished output file of a stopped run moved to the trash - ") + quoted(home);
      } else {
        lines << QStringLiteral("-- Unfinished output file of a stopped run KEPT, it could not be moved to the trash - ") +
                     quoted(home) + QStringLiteral(", it is in ") + quoted(held);
        lines << Trash_Failure_Lines(error);
      }
      continue;
    }
    const QString what = isFolder(held) ? QStringLiteral("folder") : QStringLiteral("file");
    if (Rename_No_Replace(held, home)) {
      lines << QStringLiteral("-- Set-aside %1 PUT BACK under its name - ").arg(what) + quoted(home);
    } else if (errno == EEXIST) {
      lines << QStringLiteral("-- Set-aside %1 LEFT, its name is taken - ").arg(what) + quoted(home) +
                   QStringLiteral(", it is in ") + quoted(held);
    } else {
      lines << QStringLiteral("-- Set-aside %1 LEFT, it could not take back its name (%2) - ")
                       .arg(what, System_Error_Text(errno)) +
                   quoted(home) + QStringLiteral(", it is in ") + quoted(held);
    }
  }
  ::rmdir(QFile::encodeName(holder).constData());  // only when it is empty now
}

void leaveUntold(const QString& file, const QString& why, QStringList& lines) {
  lines << QStringLiteral("-- Working file LEFT, it cannot be told whether another copy of the program still "
                          "writes it (%1) - ")
                   .arg(why) +
               quoted(file);
}

// The working files of a run whose record is in the folder.
void clearRun(const QString& folder, const QString& recordName, QStringList& lines) {
  const Found_Run_Record record(folder, recordName);
  if (record.state() == Found_Run_Record::State::Running) return;  // another copy's run goes on
  const QList<Found_Run_Record::File> files = record.files();
  if (record.state() == Found_Run_Record::State::Unknown) {
    for (const Found_Run_Record::File& file : files) leaveUntold(file.path, record.why(), lines);
    return;
  }
  for (const Found_Run_Record::File& file : files) {
    const QString what = file.earlier ? QStringLiteral("Earlier output file that a stopped run had set aside")
                                      : QStringLiteral("Unfinished output file of a stopped run");
    QString error;
    if (Delete_To_RecycleBin_As(file.path, file.finalName, &error)) {
      lines << QStringLiteral("-- ") + what + QStringLiteral(" moved to the trash - ") + quoted(file.finalName);
    } else {
      lines << QStringLiteral("-- ") + what + QStringLiteral(" KEPT, it could not be moved to the trash - ") +
                   quoted(file.finalName) + QStringLiteral(", left as ") + quoted(file.path);
      lines << Trash_Failure_Lines(error);
    }
  }
  record.dropWhenEmpty();
}

void clearFolder(const Leftover_Folder& folder, QStringList& lines) {
  const QRegularExpression holderName(QStringLiteral("^\\.ostrevin-trash-[A-Za-z0-9]{6}$"));
  const QRegularExpression recordName(QStringLiteral("^(\\.ostrevin-[a-z0-9]{12})\\.run$"));
  const QRegularExpression workingName(QStringLiteral("^(\\.ostrevin-[a-z0-9]{12})[-.]"));
  const QStringList names = programEntries(folder.path);
  QMap<QString, QString> records;  // the stem of a run -> its record's name
  for (const QString& name : names)
    if (const auto match = recordName.match(name); match.hasMatch() && isPlainFile(folder.path + name))
      records.insert(match.captured(1), name);
  for (const QString& name : names)
    if (holderName.match(name).hasMatch() && isFolder(folder.path + name))
      clearSetAside(folder.path, folder.path + name, folder.outputsOnly, lines);
  for (const QString& record : std::as_const(records)) clearRun(folder.path, record, lines);
  // Working files without a record (an older copy of the program writes none).
  for (const QString& name : names) {
    const auto match = workingName.match(name);
    if (!match.hasMatch() || records.contains(match.captured(1)) || recordName.match(name).hasMatch()) continue;
    if (isPlainFile(folder.path + name)) leaveUntold(folder.path + name, QStringLiteral("it has no run record"), lines);
  }
}

}  // namespace

QStringList Trash_Failure_Lines(const QString& errorText) {
  QStringList lines;
  for (const QString& line : errorText.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    lines << QStringLiteral("-- NOT DELETED: ") + line.trimmed();
  return lines;
}

QStringList Clear_Leftovers(const QList<Leftover_Folder>& folders) {
  QStringList lines;
  // The thread touches only the folders' copy and the lines, which this
  // frame reads once it has ended.
  const QList<Leftover_Folder> own = folders;
  platform::Wait_With_Events([&own, &lines] {
    QList<File_Identity> seen;
    for (const Leftover_Folder& folder : own) {
      const File_Identity identity = Identity_Of(folder.path);
      if (!identity.known || seen.contains(identity)) continue;
      seen << identity;
      clearFolder(folder, lines);
    }
    return 0;
  });
  return lines;
}

}  // namespace ostrevin
