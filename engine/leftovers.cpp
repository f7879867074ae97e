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

// Every entry of the folder but "." and "..", in name order.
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
void clearSetAside(const QString& folder, const QString& holder, bool outputsOnly, QStringList& lines, bool& putBack) {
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
      putBack = true;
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

const QString kEarlier = QStringLiteral("Earlier output file that a stopped run had set aside");
const QString kFinished = QStringLiteral("Finished output file of a stopped run");

// A working file whose run cannot be told to have stopped stays, named. An
// earlier output that a run's final name set aside (".earlier") is named as
// what it is: by the final name it had, where the run's record gives it
// (finalName, else its own path), and where it is.
void leaveUntold(const QString& file, const QString& why, QStringList& lines, bool earlier = false,
                 const QString& finalName = {}) {
  if (!earlier) {
    lines << QStringLiteral("-- Working file LEFT, it cannot be told whether another copy of the program still "
                            "writes it (%1) - ")
                     .arg(why) +
                 quoted(file);
    return;
  }
  const bool named = !finalName.isEmpty() && finalName != file;
  lines << QStringLiteral("-- ") + kEarlier +
               QStringLiteral(" LEFT, it cannot be told whether another copy of the program still works with it (%1) - ")
                   .arg(why) +
               quoted(named ? finalName : file) + (named ? QStringLiteral(", it is in ") + quoted(file) : QString());
}

// A working file moved to the trash, shown there under its final name; the
// log says what it is (and why it went, when that is not plain from it).
void trashWorkingFile(const Found_Run_Record::File& file, const QString& what, QStringList& lines,
                      const QString& why = {}) {
  QString error;
  if (Delete_To_RecycleBin_As(file.path, file.finalName, &error)) {
    lines << QStringLiteral("-- ") + what + QStringLiteral(" moved to the trash") +
                 (why.isEmpty() ? QString() : QStringLiteral(", ") + why) + QStringLiteral(" - ") + quoted(file.finalName);
  } else {
    lines << QStringLiteral("-- ") + what + QStringLiteral(" KEPT, it could not be moved to the trash - ") +
                 quoted(file.finalName) + QStringLiteral(", left as ") + quoted(file.path);
    lines << Trash_Failure_Lines(error);
  }
}

// An earlier file a stopped run's final names set aside goes back under its
// final name while that name is free, as the run's own failure puts it back.
// Else, when the run's own file took the name (replaced: the run gave every
// file its final name and was stopped before it dropped the earlier ones),
// it goes to the trash shown under that name; when anything else stands
// there, it stays, and the log says where.
void settleEarlier(const Found_Run_Record::File& file, bool replaced, QStringList& lines) {
  if (file.finalName != file.path) {
    if (Rename_No_Replace(file.path, file.finalName)) {
      lines << QStringLiteral("-- ") + kEarlier + QStringLiteral(" PUT BACK under its name - ") + quoted(file.finalName);
      return;
    }
    if (errno == EEXIST && !replaced) {
      lines << QStringLiteral("-- ") + kEarlier + QStringLiteral(" LEFT, its name is taken - ") +
                   quoted(file.finalName) + QStringLiteral(", it is in ") + quoted(file.path);
      return;
    }
  }
  trashWorkingFile(file, kEarlier, lines);
}

// Whether the run's file mkvmerge made stands under its final name.
bool madeStandsAt(const Found_Run_Record::File& made, Stamp_Fields fields) {
  return made.made.identity.known && Compare_Stamps(made.made, Stamp_Of(made.finalName), fields) == File_Change::Same;
}

// The fields of a stamp that the moves of a run's file leave as they were,
// from its stamp at its working name (Stamp_Fields::Moved, or fewer).
Stamp_Fields afterMoves(Stamp_Fields here, Stamp_Fields asked) {
  if (asked == Stamp_Fields::Kind_Size) return asked;  // in the trash, the file itself held across the move
  return here == Stamp_Fields::Kind_Size_Modified || asked == Stamp_Fields::Kind_Size_Modified
             ? Stamp_Fields::Kind_Size_Modified
             : Stamp_Fields::Moved;
}

// A stopped run whose mkvmerge finished its files well (they are whole):
// stopped while they took their final names, or before it dropped the
// earlier files those names set aside. The target goes back to what the run
// found there: unless every file of the run took its final name, the run's
// files under their final names go to the trash (each judged to be the one
// the run made, as it was), the files still under their working names too,
// and each earlier file goes back under its name.
void clearFinishedRun(const QString& folder, const Found_Run_Record& record, const QList<Found_Run_Record::File>& files,
                      QStringList& lines) {
  const Stamp_Fields here = Fields_Kept_By_A_Move_Into(folder);
  const QList<Found_Run_Record::File> made = record.made();
  const bool allNamed = !made.isEmpty() && std::all_of(made.cbegin(), made.cend(), [here](const auto& file) {
    return !isPlainFile(file.path) && madeStandsAt(file, here);
  });
  if (!allNamed) {
    for (const Found_Run_Record::File& file : made) {
      if (!madeStandsAt(file, here)) continue;
      QString error;
      const Trash_Outcome outcome = Delete_To_RecycleBin_If(
          file.finalName,
          [&file, here](const QString& at, Stamp_Fields fields) {
            return Compare_Stamps(file.made, Stamp_Of(at), afterMoves(here, fields)) == File_Change::Same;
          },
          &error);
      if (outcome == Trash_Outcome::Moved) {
        lines << QStringLiteral("-- ") + kFinished + QStringLiteral(" moved to the trash, not every file of the run had "
                                                               "taken its final name - ") +
                     quoted(file.finalName);
      } else if (outcome == Trash_Outcome::Failed) {
        lines << QStringLiteral("-- ") + kFinished + QStringLiteral(" KEPT, it could not be moved to the trash - ") +
                     quoted(file.finalName);
        lines << Trash_Failure_Lines(error);
      }
    }
  }
  for (const Found_Run_Record::File& file : files)
    if (!file.earlier)
      trashWorkingFile(file, kFinished, lines, QStringLiteral("it never took its final name"));
  for (const Found_Run_Record::File& file : files)
    if (file.earlier) settleEarlier(file, allNamed, lines);
}

// The working files of a run whose record is in the folder (entries: the
// folder's entries of the run's stem).
void clearRun(const QString& folder, const QString& recordName, const QStringList& entries, QStringList& lines) {
  const Found_Run_Record record(folder, recordName, entries);
  if (record.state() == Found_Run_Record::State::Running) return;  // another copy's run goes on
  const QList<Found_Run_Record::File> files = record.files();
  if (record.state() == Found_Run_Record::State::Unknown) {
    for (const Found_Run_Record::File& file : files)
      leaveUntold(file.path, record.why(), lines, file.earlier, file.finalName);
    return;
  }
  if (record.handed()) {
    // The run's log named these files the user's to keep: they stay, and so does the record.
    for (const Found_Run_Record::File& file : files)
      lines << QStringLiteral("-- Working file LEFT, a run's log named it yours to keep - ") + quoted(file.path);
    return;
  }
  if (record.finished()) {
    clearFinishedRun(folder, record, files, lines);
  } else {
    for (const Found_Run_Record::File& file : files)
      if (!file.earlier) trashWorkingFile(file, QStringLiteral("Unfinished output file of a stopped run"), lines);
    for (const Found_Run_Record::File& file : files)
      if (file.earlier) settleEarlier(file, false, lines);
  }
  record.dropWhenEmpty();
}

void clearFolder(const Leftover_Folder& folder, QStringList& lines, bool& putBack) {
  const QRegularExpression holderName(QStringLiteral("^\\.ostrevin-trash-[A-Za-z0-9]{6}$"));
  const QRegularExpression recordName(QStringLiteral("^(\\.ostrevin-[a-z0-9]{12})\\.run$"));
  const QRegularExpression workingName(QStringLiteral("^(\\.ostrevin-[a-z0-9]{12})[-.]"));
  // One listing of the folder for all its runs: the program's own names alone, by stem.
  const QStringList names = programEntries(folder.path);
  QHash<QString, QStringList> byStem;
  for (const QString& name : names)
    if (const auto match = workingName.match(name); match.hasMatch()) byStem[match.captured(1)] << name;
  QMap<QString, QString> records;  // the stem of a run -> its record's name
  for (const QString& name : names)
    if (const auto match = recordName.match(name); match.hasMatch() && isPlainFile(folder.path + name))
      records.insert(match.captured(1), name);
  for (const QString& name : names)
    if (holderName.match(name).hasMatch() && isFolder(folder.path + name))
      clearSetAside(folder.path, folder.path + name, folder.outputsOnly, lines, putBack);
  for (auto it = records.cbegin(); it != records.cend(); ++it)
    clearRun(folder.path, it.value(), byStem.value(it.key()), lines);
  // Working files without a record (an older copy of the program writes none).
  for (const QString& name : names) {
    const auto match = workingName.match(name);
    if (!match.hasMatch() || records.contains(match.captured(1)) || recordName.match(name).hasMatch()) continue;
    if (isPlainFile(folder.path + name))
      leaveUntold(folder.path + name, QStringLiteral("it has no run record"), lines, Working_Output::isAsideName(name));
  }
}

}  // namespace

QStringList Trash_Failure_Lines(const QString& errorText) {
  QStringList lines;
  for (const QString& line : errorText.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    lines << QStringLiteral("-- NOT DELETED: ") + line.trimmed();
  return lines;
}

QStringList Clear_Leftovers(const QList<Leftover_Folder>& folders, bool* putBack) {
  QStringList lines;
  bool anyPutBack = false;
  // The thread touches only the folders' copy and the lines, which this
  // frame reads once it has ended.
  const QList<Leftover_Folder> own = folders;
  platform::Wait_With_Events([&own, &lines, &anyPutBack] {
    QList<File_Identity> seen;
    for (const Leftover_Folder& folder : own) {
      const File_Identity identity = Identity_Of(folder.path);
      if (!identity.known || seen.contains(identity)) continue;
      seen << identity;
      clearFolder(folder, lines, anyPutBack);
    }
    return 0;
  });
  if (putBack) *putBack = anyPutBack;
  return lines;
}

}  // namespace ostrevin
