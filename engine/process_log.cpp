#include "engine/process_log.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <fcntl.h>
#include <optional>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/log_leftovers.h"
#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/paths.h"
#include "foundation/settings_values.h"
#include "foundation/shared_state.h"
#include "foundation/system_facts.h"
#include "foundation/text_helpers.h"
#include "platform/seams.h"
#include "platform/event_waits.h"
#include "platform/waited_call.h"

namespace ostrevin {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

void pumpEvents() { platform::Let_Events_Through(); }

// ---- The entry ------------------------------------------------------------

// The version text of the mkvmerge used for runs as the log shows it: without
// the line break the version probe leaves at its end (and any inside it) and
// without a leading "mkvmerge " in any letter case.
QString versionForLog(const QString& raw) {
  QString version = raw.trimmed();
  if (version.left(8).compare(QLatin1String("mkvmerge"), Qt::CaseInsensitive) == 0) version = version.mid(9);
  version = version.trimmed();
  version.replace(QLatin1String("\r\n"), QLatin1String(" "));
  version.replace(QLatin1Char('\r'), QLatin1Char(' '));
  version.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return version;
}

void menuSelections(QStringList& out) {
  const FoundationState& f = foundation();
  const forms::StartformModel& w = forms::windows().Startform;
  const QString i12 = blanks(12);
  out << blanks(8) + QStringLiteral("[Menu Selections]");
  if (w.mnu_KeepTopmost->checked()) out << i12 + QStringLiteral("-- Keep this program topmost");
  out << i12 + (f.g_SaveOnExit ? QStringLiteral("-- Save Settings on Exit is On")
                               : QStringLiteral("-- Save Settings on Exit is Off"));
  if (w.mnu_AppendLogs->checked()) out << i12 + QStringLiteral("-- Append Ostrevin Log(s)");
  switch (f.g_LogVerbosity) {
    case 4: out << i12 + QStringLiteral("-- Log Verbosity 4 - Include All Menu Settings"); break;
    case 5: out << i12 + QStringLiteral("-- Log Verbosity 5 - Include MKVMerge Reports"); break;
    case 6: out << i12 + QStringLiteral("-- Log Verbosity 6 - Include ALL MKVMerge Reports"); break;
    default: break;
  }
  if (f.g_KeepEnglishTitledAudio) out << i12 + QStringLiteral("-- Keep English Titled Audio");
  if (f.g_KeepEnglishTitledSubs) out << i12 + QStringLiteral("-- Keep English Titled Subtitles");
  out << i12 + QStringLiteral("-- ffprobe location - ") + f.g_FFProbePath;
  out << i12 + QStringLiteral("-- mkvmerge location - ") + f.g_SystemMkvmergePath + blanks(3) +
             versionForLog(f.g_SystemMkvmergeVersion);
}

bool isChecked(const forms::CheckBox* box) { return box->value() == 1; }

void activeCheckboxes(QStringList& out) {
  const FoundationState& f = foundation();
  const forms::StartformModel& w = forms::windows().Startform;
  const int verbosity = f.g_LogVerbosity;
  const QString i12 = blanks(12);
  const QString i14 = blanks(14);
  const QString i15 = blanks(15);
  const QString i16 = blanks(16);
  const QString dq = QStringLiteral("\"");
  out << blanks(8) + QStringLiteral("[Active Checkboxes]");

  // Audio.
  if (isChecked(w.chk_StripOrigAudio)) out << i12 + QStringLiteral("~~ Strip Existing Audio");
  if (isChecked(w.chk_StripOrigAudioTitle) && !isChecked(w.chk_StripOrigAudio))
    out << i12 + QStringLiteral("~~ Strip Existing Audio Title");
  if (isChecked(w.chk_CustomAudioFilter)) {
    out << i12 + QStringLiteral("~~ ") + w.chk_CustomAudioFilter->caption();
    if (verbosity >= 5)
      out << i15 + QStringLiteral("~~ Original Audio Languages to ") + Value_To_Cut_Keep(f.g_AudioFilter.Keep_Only) +
                 QStringLiteral(" - ") + f.g_AudioFilter.Languages;
  }
  if (isChecked(w.chk_EngAudioOnly) && !isChecked(w.chk_StripOrigAudio))
    out << i12 + QStringLiteral("~~ Filter out NON-English Audio");
  if (isChecked(w.chk_AudioDelayAdjust))
    out << i12 + QStringLiteral("~~ Audio Delay Adjust ") + w.txt_AudioDelayValue->text() + QStringLiteral("ms");
  if (isChecked(w.chk_AddAudio)) {
    out << i12 + QStringLiteral("~~ Add Audio Files");
    if (isChecked(w.chk_UseAudioOpts)) {
      out << i14 + QStringLiteral("~~ Use Audio '.opt' (options) files");
      if (isChecked(w.chk_ApplyDefaultAudioOpts)) out << i16 + QStringLiteral("~~ Apply Default Audio options");
    }
  }
  if (isChecked(w.chk_AudioPath))
    out << i12 + QStringLiteral("~~ Alternate Audio File Path - Path= ") + w.ulbl_AudioPath->caption();

  // Subtitles.
  if (isChecked(w.chk_StripOrigSubs)) out << i12 + QStringLiteral("~~ Strip Existing Subtitles");
  if (isChecked(w.chk_StripOrigSubsTitle) && !isChecked(w.chk_StripOrigSubs))
    out << i12 + QStringLiteral("~~ Strip Existing Subtitles Title");
  if (isChecked(w.chk_CustomSubsFilter)) {
    out << i12 + QStringLiteral("~~ ") + w.chk_CustomSubsFilter->caption();
    if (verbosity >= 5)
      out << i15 + QStringLiteral("~~ Original Subtitle Languages to ") + Value_To_Cut_Keep(f.g_SubsFilterKeepCopy) +
                 QStringLiteral(" - ") + f.g_SubsFilter.Languages;
  }
  if (isChecked(w.chk_EngSubsOnly) && !isChecked(w.chk_StripOrigSubs))
    out << i12 + QStringLiteral("~~ Filter out NON-English Subtitles");
  if (isChecked(w.chk_SubDefaults))
    out << i12 + QStringLiteral("~~ Set All Subtitles defaults to '") + w.chk_SubDefaults->tag() + QStringLiteral("'");
  if (isChecked(w.chk_SubForces))
    out << i12 + QStringLiteral("~~ Set All Subtitles forces to '") + w.chk_SubForces->tag() + QStringLiteral("'");
  if (isChecked(w.chk_AddSubs)) {
    out << i12 + QStringLiteral("~~ Add Subtitles");
    if (isChecked(w.chk_UseSubOpts)) {
      out << i14 + QStringLiteral("~~ Use Subtitle '.opt' (options) files");
      if (isChecked(w.chk_ApplyDefaultSubOpts)) out << i16 + QStringLiteral("~~ Apply Default Subtitle options");
    }
  }
  if (isChecked(w.chk_SubsPath))
    out << i12 + QStringLiteral("~~ Alternate Subtitle File Path - Path= ") + w.ulbl_SubsPath->caption();

  // Chapters.
  if (isChecked(w.chk_StripChaps)) out << i12 + QStringLiteral("++ Strip Existing Chapters");
  if (isChecked(w.chk_ReplaceChapters)) out << i12 + QStringLiteral("++ Install/Replace Chapters With New XML File");
  if (isChecked(w.chk_ConvertTXT) && isChecked(w.chk_ReplaceChapters))
    out << i12 + QStringLiteral("++ Convert TXT to XML Chapters ") + w.lbl_ChapsFormat->caption();
  if (isChecked(w.chk_ChaptersPath))
    out << i12 + QStringLiteral("++ Alternate Chapters File Path - Path= ") + w.ulbl_ChaptersPath->caption();

  // Other options.
  if (f.g_DeleteProcessedFile) out << i12 + QStringLiteral("-- Delete Source Video File After Its Processed");
  if (isChecked(w.chk_VideoFrameRate) && f.g_SetFrameRate)
    out << i12 + QStringLiteral("-- Set Video Frame Rate  - ") + dq + f.g_FrameRateValue + dq;
  if (isChecked(w.chk_VideoFormatOptions) && f.g_FormatOptionChosen) {
    QString kind;
    if (f.g_VideoFormatMode == 1) kind = QStringLiteral(" Aspect Ratio");
    if (f.g_VideoFormatMode == 2) kind = QStringLiteral(" Width/Height");
    out << i12 + QStringLiteral("-- Use Video Format Options  - ") + dq + f.g_VideoFormatValue + kind + dq;
  }
  const auto ifEmptyOrAlways = [](const forms::OptionButtonArray* options) {
    const forms::OptionButton* first = options->item(1);
    return first && first->value() ? QStringLiteral("If Empty") : QStringLiteral("Always");
  };
  if (isChecked(w.chk_RemoveFileTitle))
    out << i12 + QStringLiteral("-- Remove File Title");
  else if (isChecked(w.chk_CustomFileTitle))
    out << i12 + QStringLiteral("-- ") + w.chk_CustomFileTitle->caption();
  else if (isChecked(w.chk_SetFileTitle))
    out << i12 + QStringLiteral("-- Set File Title (") + ifEmptyOrAlways(w.opt_SetFileTitle) + QStringLiteral(")");
  if (isChecked(w.chk_RemoveVideoTitle))
    out << i12 + QStringLiteral("-- Remove Video Title");
  else if (isChecked(w.chk_CustomVideoTitle))
    out << i12 + QStringLiteral("-- ") + w.chk_CustomVideoTitle->caption();
  else if (isChecked(w.chk_SetVideoTitle))
    out << i12 + QStringLiteral("-- Set Video Title (") + ifEmptyOrAlways(w.opt_SetVideoTitle) + QStringLiteral(")");
  if (isChecked(w.chk_RemoveAllTags)) out << i12 + QStringLiteral("-- Remove All Original Tags");
  if (isChecked(w.chk_RemoveAllAttachments)) out << i12 + QStringLiteral("-- Remove All Original Attachments");
  if (f.g_AddAttachments)
    out << i12 + (f.g_AttachTitledSubfolders ? QStringLiteral("-- Add Attachments using Titled Subfolders Path.")
                                             : QStringLiteral("-- Add Attachments in Videos Path."));
  if (isChecked(w.chk_SplitVideos)) out << i12 + QStringLiteral("-- Split multiple video files is On");

  // The folders.
  out << i12 + QStringLiteral("~~ Video Files Path= ") + f.g_VideosPath;
  // A target refused as the video folder was cleared: the folder that was refused is named.
  const QString& target = f.g_TargetPath.isEmpty() && f.g_TargetIsVideoFolder ? f.g_RefusedTarget : f.g_TargetPath;
  out << i12 + QStringLiteral("~~ Target Path= ") + target;
  const auto orNotSet = [](const QString& path, const char* notSet) {
    return path.isEmpty() ? QString::fromLatin1(notSet) : path;
  };
  if (isChecked(w.chk_AudioPath))
    out << i12 + QStringLiteral("~~ Alternate Audio File Path - Path= ") + orNotSet(f.g_AudioPath, "(Audio path not set)");
  if (isChecked(w.chk_SubsPath))
    out << i12 + QStringLiteral("~~ Alternate Subtitle File Path - Path= ") +
               orNotSet(f.g_SubsPath, "(Subtitle path not set)");
  if (isChecked(w.chk_ChaptersPath))
    out << i12 + QStringLiteral("++ Alternate Chapters File Path - Path= ") +
               orNotSet(f.g_ChaptersPath, "(Chapters path not set)");
  out << QString();
}

// ---- The files ------------------------------------------------------------

// Opens a file for reading, never waiting on anything else that stands under
// its name (a named pipe); false (with the reason in problems) when it cannot.
bool openToRead(QFile& file, QStringList& problems, bool followLinks = true) {
  QString reason;
  if (Open_Plain_File(file, followLinks, &reason)) return true;
  problems << QStringLiteral("Cannot read %1: %2").arg(file.fileName(), reason);
  return false;
}

// Replaces the file with the parts' content in one step: the old file stays
// whole when the write fails. The new file takes the rights (mode, owner,
// group) of rightsFrom when that is given. The log's files are read and
// written on a short-lived thread while the window's events run: however
// large the log and however busy the disk, the window waits for none of it
// (the writer is guarded against being entered again, see perform()).
bool saveAtomically(const QString& path, const Save_Parts& parts, QStringList& problems,
                    const QString& rightsFrom = {}) {
  QString error;
  if (Save_File_Atomically(path, parts, &error, rightsFrom, Disk_Wait::EventsRun)) return true;
  problems << error;
  return false;
}

// The old log's lines as the new file carries them, after one empty line:
// every line ends with CR LF, the last one too; its first length bytes (all
// of them when negative).
Save_Parts oldLines(QFile& old, qint64 length = -1) {
  return {Save_Part{"\r\n", nullptr}, Save_Part{{}, &old, true, length}};
}

// A rename or a removal of the log's files, made where the window does not
// wait for the disk (platform::Wait_With_Events); 0 or the errno of its failure.
int renameOnDisk(const QString& from, const QString& to) {
  return platform::Wait_With_Events([from = QFile::encodeName(from), to = QFile::encodeName(to)] {
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
  });
}
int removeOnDisk(const QString& path) {
  return platform::Wait_With_Events([path = QFile::encodeName(path)] { return ::unlink(path.constData()) == 0 ? 0 : errno; });
}
int truncateOnDisk(const QString& path, qint64 length) {
  return platform::Wait_With_Events([path = QFile::encodeName(path), length] {
    return ::truncate(path.constData(), static_cast<off_t>(length)) == 0 ? 0 : errno;
  });
}

// The current log as the user may have set it up: its name a symbolic link to
// a file elsewhere, or its file given more names (hard links) so that it can
// be read under another one. Such a linked log stays where the user put it:
// its text is written into the file the name leads to, and the program never
// moves, replaces or splits it.
struct Log_File {
  bool exists = false;    // the name leads to an existing file
  bool symbolic = false;  // the name is a symbolic link (whether or not it leads anywhere)
  nlink_t names = 0;      // the names (hard links) of the file it leads to
  off_t size = 0;
  bool linked() const { return symbolic || names > 1; }
};

Log_File inspect(const QString& path) {
  Log_File log;
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  log.symbolic = ::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode);
  if (::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode)) {
    log.exists = true;
    log.names = info.st_nlink;
    log.size = info.st_size;
  }
  return log;
}

// Gives a linked log its new text in the file it leads to: beside that file
// in one rename while it has one name (the link and the file's rights stay,
// Save_File_Atomically); in place while it has more names, since a rename
// would leave the others with the old text, or when its folder takes no new
// file. Writing in place is not atomic: the caller's new file holds the same
// text until this has succeeded; and it begins only once the room for the
// new text is reserved, so a full volume leaves the file as it was.
// *unchanged tells, on failure, whether the file still holds its text.
bool writeThrough(const QString& path, const Log_File& log, const Save_Parts& parts, QStringList& problems,
                  bool& unchanged) {
  unchanged = true;
  QString atomicError;
  if (log.names <= 1) {
    if (Save_File_Atomically(path, parts, &atomicError, {}, Disk_Wait::EventsRun)) return true;
    if (!log.exists) {
      problems << atomicError;
      return false;
    }
  }
  QString inPlaceError;
  if (Write_File_In_Place(path, parts, &inPlaceError, Disk_Wait::EventsRun, &unchanged)) return true;
  if (!atomicError.isEmpty()) problems << atomicError;
  problems << inPlaceError;
  return false;
}

// A linked log that holds nothing (just cleared) has no lines to carry or rotate.
bool holdsLines(const Log_File& log) { return log.exists && !(log.linked() && log.size == 0); }

// Rotates the logs; a linked log's text goes to A from aText when given (a
// part that holds the log's text: the new file's copy of it), else from the
// log.
bool rotate(QStringList& problems, const Save_Part* aText = nullptr) {
  const QString current = Process_Log_Path();
  const Log_File log = inspect(current);
  if (!holdsLines(log)) return false;
  const QString e = Process_Log_Path(QStringLiteral("E"));
  const QString d = Process_Log_Path(QStringLiteral("D"));
  if (File_Exists(e) && File_Exists(d)) {
    QString error;
    if (!Delete_To_RecycleBin(e, &error)) {
      problems << QStringLiteral("The oldest log could not be moved to the trash, so the logs were not rotated: ") +
                      error.trimmed();
      return false;
    }
  }
  const char* const steps[][2] = {{"D", "E"}, {"C", "D"}, {"B", "C"}, {"A", "B"}};
  for (const auto& step : steps) {
    const QString from = Process_Log_Path(QString::fromLatin1(step[0]));
    const QString to = Process_Log_Path(QString::fromLatin1(step[1]));
    if (File_Exists(from)) {
      if (File_Exists(to)) {
        problems << QStringLiteral("%1 was not renamed: %2 is still there.").arg(from, to);
        return false;
      }
      if (const int error = renameOnDisk(from, to); error != 0) {
        problems << QStringLiteral("%1 could not be renamed to %2: %3").arg(from, to, System_Error_Text(error));
        return false;
      }
    }
    for (int i = 0; i < 3; ++i) pumpEvents();
  }
  const QString a = Process_Log_Path(QStringLiteral("A"));
  if (File_Exists(a)) {
    problems << QStringLiteral("%1 was not renamed: %2 is still there.").arg(current, a);
    return false;
  }
  if (log.linked()) {
    // The user's link or file stays the log: A gets a copy of its text, with
    // its rights, and the caller gives it its new text.
    if (aText) return saveAtomically(a, {*aText}, problems, current);
    QFile logText(current);
    return openToRead(logText, problems) && saveAtomically(a, {Save_Part{{}, &logText}}, problems, current);
  }
  if (const int error = renameOnDisk(current, a); error != 0) {
    problems << QStringLiteral("%1 could not be renamed to %2: %3").arg(current, a, System_Error_Text(error));
    return false;
  }
  return true;
}

// Keeps and shows what could not be done; details (an entry that no file
// could keep) can be read in the box.
void report(const QStringList& problems, const QString& details = {}) {
  engine().g_ProcessLogProblems = problems.join(kCrLf);
  if (problems.isEmpty()) return;
  platform::seams().messageBoxWithDetails(problems.join(kCrLf), platform::msg::OKOnly | platform::msg::Exclamation,
                                          QString::fromLatin1(kProcessLogProblemTitle), details);
}

// Closes a file that was read while it was replaced. The replaced file is
// freed when the last hold on it goes, which takes a while for a large log
// (its blocks are given back to the volume): that last close runs on a
// thread of its own while the window's events run.
void letGo(QFile& file) {
  if (!file.isOpen()) return;
  const int held = ::dup(file.handle());
  file.close();
  if (held >= 0) platform::Wait_With_Events([held] { return ::close(held) == 0 ? 0 : errno; });
}

// The entry with the writer's own lines about it ("*** ...") before its two
// closing empty lines.
QByteArray entryWithLines(const QByteArray& entry, const QStringList& lines) {
  QByteArray added;
  for (const QString& line : lines) added += Show_Line_Breaks(blanks(8) + QStringLiteral("*** ") + line).toUtf8() + "\r\n";
  const qsizetype at = entry.endsWith("\r\n\r\n\r\n") ? entry.size() - 4 : entry.size();
  return entry.left(at) + added + entry.mid(at);
}

// The entry as it stays in a file of its own when the log could not take
// it: a line says where it is and why.
QByteArray entryThatStays(const QByteArray& entry, const QString& file, const QString& why) {
  return entryWithLines(entry, {QStringLiteral("This entry stays in %1: %2").arg(file, why)});
}

// The stamp of the file at path (encoded) when it is the open file fd, as it
// is now; not known otherwise (another took its name meanwhile).
File_Stamp stampOfOpened(const QByteArray& path, int fd) {
  const File_Stamp stamp = Stamp_Of_Encoded(path);
  struct stat opened {};
  if (fd < 0 || ::fstat(fd, &opened) != 0 || !stamp.identity.known ||
      stamp.identity.device != static_cast<quint64>(opened.st_dev) || stamp.identity.inode != opened.st_ino ||
      stamp.size != opened.st_size)
    return {};
  return stamp;
}

// The files beside the log under the names the atomic save gives after the
// new file ("Ostrevin_ProcessNEW.log.XXXXXX", plain files only): the oldest
// first. A name is not ownership: which of them are the program's own is
// told by what they hold (log_leftovers::Examine).
QStringList namedLeftovers() {
  const QString app = foundation().g_AppFolder;
  const QString fresh = QString::fromLatin1(kProcessLogNewName);
  struct Named {
    qint64 modified;
    QString path;
  };
  std::vector<Named> found;
  const QStringList names = QDir(app).entryList({fresh + QStringLiteral(".*")},
                                                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    struct stat info {};
    if (!Is_Name_Beside(name, fresh) || ::lstat(QFile::encodeName(app + name).constData(), &info) != 0 ||
        !S_ISREG(info.st_mode))
      continue;
    found.push_back({qint64{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec, app + name});
  }
  std::sort(found.begin(), found.end(),
            [](const Named& a, const Named& b) { return std::tie(a.modified, a.path) < std::tie(b.modified, b.path); });
  QStringList paths;
  for (const Named& named : found) paths << named.path;
  return paths;
}

// One write of a run's entry (see Write_Process_Log).
class Entry_Write {
 public:
  Entry_Write(const QByteArray& entry, bool append)
      : m_entry(entry),
        m_append(append),
        m_current(Process_Log_Path()),
        m_fresh(Process_Log_Path(QStringLiteral("NEW"))),
        m_leftover(m_fresh),
        m_old(m_current),
        m_noted(entry) {}

  // Writes the entry, shows what went wrong, and lets the files go.
  bool run() {
    const bool written = write();
    report(m_problems, m_details);
    letGo(m_leftover);
    letGo(m_old);
    for (const auto& named : m_named) letGo(*named);
    return written && m_problems.isEmpty();
  }

 private:
  bool write();
  void takeLeftovers();
  bool saveStaging(const Save_Parts& parts, QString* why = nullptr);
  void forgetNamed();
  void keepEntry(bool inStaging, const QString& why);
  bool renameToLog(bool carryOld);
  bool writeLinked(bool carryOld);

  const QByteArray m_entry;  // as composed: what a file of its own keeps, the leftovers staying as they are
  const bool m_append;
  const QString m_current;  // "Ostrevin_Process.log"
  const QString m_fresh;    // "Ostrevin_ProcessNEW.log"
  Log_File m_log;
  QString m_rights;  // the file whose rights the new files take
  // The files read as the new text is written, held open until the end (so
  // that the file the log's name leaves is freed by letGo).
  QFile m_leftover;  // "Ostrevin_ProcessNEW.log", when it is a plain file
  QFile m_old;       // the log
  std::vector<std::unique_ptr<QFile>> m_named;  // the atomic save's leftovers, the oldest first
  std::vector<int> m_namedErrors;               // 0 once read as far as needed
  std::vector<log_leftovers::Named> m_namedFates;  // which of them are the program's own, and carried
  std::vector<File_Stamp> m_namedStamps;        // each as it was read (not known: it is not moved)
  // What the new file carries of the leftovers and the old log.
  Save_Parts m_head;        // the leftovers' lines that the entry follows
  QFile* m_oldText = &m_old;  // the old log's lines as they are carried
  qint64 m_oldLength = -1;    // their length (all of the file when negative)
  // The entry as it follows the leftovers' lines: it names each leftover
  // whose lines are carried or stand in the log already, which goes.
  QByteArray m_noted;
  bool m_standsForLog = false;  // "Ostrevin_ProcessNEW.log" stands for the log, which is cut
  // The file the new text is saved into first: "Ostrevin_ProcessNEW.log", or
  // a new file beside that name when something else stands under it.
  QString m_staging;
  bool m_stagingMade = false;
  QStringList m_problems;
  QString m_details;  // the entry, when no file could keep it
};

// What stands under the new file's name and beside it, and what each
// leftover of the program's own holds beside the log; the entry names each
// named leftover that goes (someone else's file under such a name is not
// named: nothing of it is the log's).
void Entry_Write::takeLeftovers() {
  m_staging = m_fresh;
  struct stat info {};
  const bool present = ::lstat(QFile::encodeName(m_fresh).constData(), &info) == 0;
  QString reason;
  const bool leftover = present && S_ISREG(info.st_mode) && Open_Plain_File(m_leftover, false, &reason);
  if (present && !leftover) {
    // Never waited on, read or written through, never replaced: the new text
    // goes into a file of its own beside it.
    m_problems << (S_ISREG(info.st_mode)
                       ? QStringLiteral("Cannot read %1: %2; it was left as it is.").arg(m_fresh, reason)
                       : QStringLiteral("%1 is %2, not a file: it was left as it is.")
                             .arg(m_fresh, Describe_Entry(m_fresh)));
    m_staging = Free_Name_Beside(m_fresh);
  }
  for (const QString& path : namedLeftovers()) {
    auto named = std::make_unique<QFile>(path);
    if (openToRead(*named, m_problems, false)) m_named.push_back(std::move(named));
  }
  m_namedErrors.assign(m_named.size(), 0);
  m_namedFates.assign(m_named.size(), log_leftovers::Named::Foreign);
  m_namedStamps.assign(m_named.size(), File_Stamp{});
  if (!leftover && m_named.empty()) return;

  // Compared where the window does not wait for the disk.
  const auto dupOf = [](const QFile& file) { return file.isOpen() ? ::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0) : -1; };
  const int fresh = leftover ? dupOf(m_leftover) : -1;
  std::vector<int> named;
  std::vector<QByteArray> namedPaths;
  for (const auto& file : m_named) {
    named.push_back(dupOf(*file));
    namedPaths.push_back(QFile::encodeName(file->fileName()));
  }
  const int log = holdsLines(m_log) ? dupOf(m_old) : -1;
  // The rotated logs, where the named leftovers' lines may stand already
  // (A to E), and where a linked log's old lines go (A).
  std::vector<int> rotated;
  const qsizetype letters = !m_named.empty() ? 5 : m_log.linked() ? 1 : 0;
  for (const QChar letter : QStringLiteral("ABCDE").left(letters)) {
    QFile older(Process_Log_Path(letter));
    rotated.push_back(Open_Plain_File(older, false) ? dupOf(older) : -1);
  }
  const bool linked = m_log.linked();
  log_leftovers::Found found;
  std::vector<File_Stamp> stamps(named.size());
  const int error = platform::Wait_With_Events([&] {
    for (size_t i = 0; i < named.size(); ++i) stamps[i] = stampOfOpened(namedPaths[i], named[i]);
    return log_leftovers::Examine(fresh, named, log, rotated, linked, found);
  });
  m_namedStamps = std::move(stamps);
  for (const int fd : named)
    if (fd >= 0) ::close(fd);
  for (const int fd : rotated)
    if (fd >= 0) ::close(fd);
  for (const int fd : {fresh, log})
    if (fd >= 0) ::close(fd);
  if (error != 0) {
    // Read as they stand: the new file's lines are all carried, the others wait.
    m_problems << QStringLiteral("Cannot read %1: %2").arg(leftover ? m_fresh : m_current, System_Error_Text(error));
    found = log_leftovers::Found{};
    found.entries = -1;
    found.named.assign(named.size(), log_leftovers::Named::Foreign);
    found.errors.assign(named.size(), error);
  }

  if (leftover) {
    switch (found.kind) {
      case log_leftovers::Kind::Apart:
      case log_leftovers::Kind::EntriesThenLog: m_head << Save_Part{{}, &m_leftover, true, found.entries}; break;
      case log_leftovers::Kind::InLog: break;
      case log_leftovers::Kind::WholeLog:
        m_oldText = &m_leftover;
        m_standsForLog = true;
        break;
    }
  }
  for (const log_leftovers::Carried& part : found.carried)
    m_head << Save_Part{{}, m_named[part.leftover].get(), true, part.length, part.from};
  QStringList going;
  for (size_t i = 0; i < m_named.size(); ++i) {
    m_namedErrors[i] = found.errors[i];
    if (found.errors[i] != 0) {
      m_problems << QStringLiteral("Cannot read %1: %2; it was left as it is.")
                        .arg(m_named[i]->fileName(), System_Error_Text(found.errors[i]));
      continue;
    }
    m_namedFates[i] = found.named[i];
    if (found.named[i] == log_leftovers::Named::Carried)
      going << QStringLiteral("The lines of %1 were carried into the log; it goes to the trash.")
                   .arg(m_named[i]->fileName());
    if (found.named[i] == log_leftovers::Named::Held)
      going << QStringLiteral("The lines of %1 stand in the log already; it goes to the trash.")
                   .arg(m_named[i]->fileName());
  }
  m_noted = entryWithLines(m_entry, going);
  if (m_oldText == &m_old) m_oldLength = found.logText;
}

// Saves the new text into the staging file: "Ostrevin_ProcessNEW.log" in
// one step, or a new file of its own beside it. false (with the reason in
// the problems and *why) when it could not be saved; the file is then as it
// was.
bool Entry_Write::saveStaging(const Save_Parts& parts, QString* why) {
  QString error;
  bool saved = false;
  if (m_staging == m_fresh || m_stagingMade)
    saved = Save_File_Atomically(m_staging, parts, &error, m_rights, Disk_Wait::EventsRun);
  else
    saved = m_stagingMade = Save_New_File(m_staging, parts, &error, m_rights, Disk_Wait::EventsRun);
  if (!saved) {
    m_problems << error;
    if (why) *why = error;
  }
  return saved;
}

// The atomic save's leftovers of the program's own whose lines the staging
// file carries, or which stand in the logs already, go to the trash once the
// staging file holds those lines (a program stopped before that leaves them
// where the next write finds their lines carried): each only while it is the
// very file that was read, as it was (else it is left as it is). None is
// deleted for good: one the trash cannot take stays, and the box says why;
// later writes find its lines in the logs and carry them no more.
void Entry_Write::forgetNamed() {
  struct Going {
    QString path;
    File_Stamp stamp;
    Trash_Outcome outcome = Trash_Outcome::Failed;
    QString why;
  };
  std::vector<Going> going;
  for (size_t i = 0; i < m_named.size(); ++i)
    if (m_namedErrors[i] == 0 && m_namedFates[i] != log_leftovers::Named::Foreign)
      going.push_back({m_named[i]->fileName(), m_namedStamps[i], Trash_Outcome::Failed, {}});
  if (going.empty()) return;
  // Moved where the window does not wait for the disk.
  platform::Wait_With_Events([&going] {
    for (Going& file : going)
      file.outcome = Delete_To_RecycleBin_If(
          file.path,
          [&file](const QString& at, Stamp_Fields fields) {
            return file.stamp.identity.known && Compare_Stamps(file.stamp, Stamp_Of(at), fields) == File_Change::Same;
          },
          &file.why);
    return 0;
  });
  for (const Going& file : going) {
    if (file.outcome == Trash_Outcome::Kept)
      m_problems << QStringLiteral("%1 changed after it was read; it was left as it is.").arg(file.path);
    if (file.outcome == Trash_Outcome::Put_Back)
      m_problems << QStringLiteral("%1 did not arrive in the trash as the file that was read; it was left as it is.")
                        .arg(file.path);
    if (file.outcome == Trash_Outcome::Failed)
      m_problems << file.why.trimmed() + QStringLiteral("; it stays where it is, and its lines are not carried again.");
  }
}

// The new text could not be saved whole (a volume without room for a second
// copy of the log, a file-size limit, a log that cannot be read): the entry
// is kept apart from the log, and the box names where. In the staging file
// with the leftovers' lines it carries, when that is worth a try (the log's
// lines made the save too large) and does not stand for the log; else alone
// in a new file of its own beside the new file's name, the leftovers staying
// as they are. Where no file can keep it, the box shows it.
void Entry_Write::keepEntry(bool inStaging, const QString& why) {
  if (inStaging && !m_standsForLog) {
    Save_Parts kept = m_head;
    kept << Save_Part{entryThatStays(m_noted, m_staging, why), nullptr};
    if (saveStaging(kept)) {
      forgetNamed();
      m_problems << QStringLiteral("The run's entry stays in %1.").arg(m_staging);
      return;
    }
  }
  const QString apart = Free_Name_Beside(m_fresh);
  QString error;
  if (Save_New_File(apart, {Save_Part{entryThatStays(m_entry, apart, why), nullptr}}, &error, m_rights,
                    Disk_Wait::EventsRun)) {
    m_problems << QStringLiteral("The run's entry stays in %1.").arg(apart);
    return;
  }
  m_problems << error;
  m_problems << QStringLiteral("The run's entry could not be kept in any file: it is shown in full in this box's "
                               "details.");
  m_details = QString::fromUtf8(m_entry);
}

// The new file takes the log's name in one step; an old log still there is
// replaced only when the new file carries all its lines (appending, the old
// log is rewritten in place this way: nothing goes to the trash).
bool Entry_Write::renameToLog(bool carryOld) {
  if (File_Exists(m_current) && !carryOld) {
    m_problems << QStringLiteral("%1 is still there; the run's entry stays in %2.").arg(m_current, m_staging);
    return false;
  }
  if (const int error = renameOnDisk(m_staging, m_current); error != 0) {
    m_problems << QStringLiteral("%1 could not be renamed to %2: %3; the run's entry stays there.")
                      .arg(m_staging, m_current, System_Error_Text(error));
    return false;
  }
  return true;
}

// Gives a linked log its new text, written where the link leads from the
// staging file, which goes once this is done. In rotate mode the staging
// file holds the old text too, after the entries: only the entries go into
// the log, and only once the log holds them do the older logs move one
// letter, A taking the old text from the staging file; a write that fails
// leaves A to E as they are.
bool Entry_Write::writeLinked(bool carryOld) {
  QFile written(m_staging);
  qint64 entriesEnd = -1;  // where the staging file's copy of the old log begins, less its empty line
  bool rotateAfter = carryOld && !m_append;
  if (rotateAfter) {
    Save_Parts parts = m_head;
    parts << Save_Part{m_noted, nullptr};
    entriesEnd = Parts_Length(parts, Disk_Wait::EventsRun);
    rotateAfter = entriesEnd >= 0;  // else the old lines follow the entries, as in append mode
  }
  bool unchanged = true;
  const int before = static_cast<int>(m_problems.size());
  const bool through = openToRead(written, m_problems, false) &&
                       writeThrough(m_current, m_log, {Save_Part{{}, &written, false, rotateAfter ? entriesEnd : -1}},
                                    m_problems, unchanged);
  if (!through) {
    letGo(written);
    if (unchanged && carryOld && m_oldText == &m_old) {
      // The log kept its text, which the staging file need not hold a second
      // time: that keeps the leftovers' lines and the entry, which says where
      // it is (the copy goes first, which makes room on a full volume).
      const QString why = m_problems.mid(before).join(QStringLiteral("; "));
      Save_Parts parts = m_head;
      parts << Save_Part{m_noted, nullptr};
      const qint64 length = Parts_Length(parts, Disk_Wait::EventsRun);
      if (length >= 0 && truncateOnDisk(m_staging, length) == 0) {
        Save_Parts kept = m_head;
        kept << Save_Part{entryThatStays(m_noted, m_staging, why), nullptr};
        saveStaging(kept);
      }
    }
    m_problems << QStringLiteral("The run's entry stays in %1.").arg(m_staging);
    return false;
  }
  if (rotateAfter) {
    const Save_Part oldText{{}, &written, false, -1, entriesEnd + 2};
    if (!rotate(m_problems, &oldText) && File_Exists(m_current) &&
        !writeThrough(m_current, m_log, {Save_Part{{}, &written}}, m_problems, unchanged)) {
      // Not rotated, and the old lines could not follow the entries in the log.
      letGo(written);
      m_problems << QStringLiteral("The log's earlier lines stay in %1.").arg(m_staging);
      return false;
    }
  }
  letGo(written);
  if (removeOnDisk(m_staging) != 0)
    m_problems << QStringLiteral("%1 could not be removed; its lines are all in the logs.").arg(m_staging);
  return true;
}

// Writes the run's entry (see Write_Process_Log).
bool Entry_Write::write() {
  m_log = inspect(m_current);
  // The new files hold the log's lines: they get the log's rights (a private log stays private).
  if (m_log.exists) {
    m_rights = m_current;
    (void)Open_Plain_File(m_old, true);
  }
  takeLeftovers();

  // The new text: the leftovers' lines that the log does not hold, the entry,
  // and the old log's lines in append mode, and for a linked log in rotate
  // mode too (A takes them from there once the log holds the entry). Each
  // piece stands there once; the files are read as it is written, a slice at
  // a time.
  Save_Parts carried = m_head;
  carried << Save_Part{m_noted, nullptr};
  bool carryOld = holdsLines(m_log) && (m_append || m_log.linked());
  if (carryOld) {
    if (!m_oldText->isOpen() && !openToRead(*m_oldText, m_problems)) {
      // The old log stays as it is; the entry is kept apart from it.
      keepEntry(true, m_problems.last());
      return false;
    }
    carried << oldLines(*m_oldText, m_oldLength);
  }
  QString why;
  if (!saveStaging(carried, &why)) {
    keepEntry(carryOld, why);
    return false;
  }
  forgetNamed();
  if (m_log.linked()) return writeLinked(carryOld);

  if (holdsLines(m_log) && !m_append && !rotate(m_problems) && File_Exists(m_current)) {
    // The current log could not be moved aside: its lines follow the entry.
    if (!m_oldText->isOpen() && !openToRead(*m_oldText, m_problems)) {
      m_problems << QStringLiteral("The run's entry stays in %1.").arg(m_staging);
      return false;
    }
    carried << oldLines(*m_oldText, m_oldLength);
    if (!saveStaging(carried)) {
      m_problems << QStringLiteral("The run's entry stays in %1.").arg(m_staging);
      return false;
    }
    carryOld = true;
  }
  pumpEvents();
  return renameToLog(carryOld);
}

// Rotates the logs (see Rotate_Process_Logs).
bool rotateLogs() {
  QStringList problems;
  bool rotated = rotate(problems);
  if (rotated && inspect(Process_Log_Path()).linked()) {
    // A linked log's text went to A as a copy: the file itself is emptied, in place.
    QString error;
    if (!Write_File_In_Place(Process_Log_Path(), QByteArray(), &error)) {
      problems << error + QStringLiteral(" (its lines are also in ") + Process_Log_Path(QStringLiteral("A")) +
                      QStringLiteral(")");
      rotated = false;
    }
  }
  report(problems);
  return rotated;
}

// ---- One write at a time --------------------------------------------------

// What is asked of the log files: a run's entry written, or the logs rotated.
struct Log_Task {
  bool rotation = false;
  QByteArray entry;  // the entry, composed when it was asked for
  bool append = false;
};

// A write or a rotation lets the window's events through while it goes on
// (the pumps, the slices of a large log, the disk flush). A write or rotation
// asked for from such an event never runs inside the one going on, which
// would find the files half done (its new file renamed over the other's, or
// the other's leftover taken for an interrupted write): it waits here and is
// carried out once the one going on has ended, in the order asked.
bool g_logBusy = false;
std::deque<Log_Task> g_waitingTasks;

bool carryOut(const Log_Task& task) {
  if (task.rotation) return rotateLogs();
  return Entry_Write(task.entry, task.append).run();
}

// Carries out the task, then every task asked for meanwhile, and answers the
// task's outcome; nothing (std::nullopt) for a task asked for while another
// is being carried out, which is queued.
std::optional<bool> perform(Log_Task task) {
  if (g_logBusy) {
    g_waitingTasks.push_back(std::move(task));
    return std::nullopt;
  }
  g_logBusy = true;
  const bool outcome = carryOut(task);
  while (!g_waitingTasks.empty()) {
    Log_Task next = std::move(g_waitingTasks.front());
    g_waitingTasks.pop_front();
    carryOut(next);
  }
  g_logBusy = false;
  return outcome;
}

}  // namespace

bool Log_File_Results(const QString& extraText) {
  FoundationState& f = foundation();
  EngineState& e = engine();
  clsStringBuilder& log = f.g_RunLog;
  const int verbosity = f.g_LogVerbosity;

  f.g_FailIndicatorShown = false;

  const QString messages = f.g_FileMessages.ToString();
  if (!messages.isEmpty() && verbosity > 0) {
    log.AppendLine(QStringLiteral("~~~~"));
    log.AppendLine(blanks(8) + QStringLiteral("[Ostrevin Results]"));
    for (const QString& line : messages.split(kCrLf))
      if (!line.isEmpty()) log.AppendLine(blanks(12) + line);
  }

  if (!extraText.isEmpty() && verbosity >= 1)
    for (const QString& line : extraText.split(kCrLf))
      if (!line.isEmpty()) log.AppendLine(blanks(12) + line);

  const QString output = f.g_MkvmergeOutput.ToString();
  if (!output.isEmpty() && !f.g_Halt) {
    QStringList lines = output.split(kCrLf);
    lines[0].clear();  // mkvmerge's own banner is never logged
    if (verbosity > 0) log.AppendLine(blanks(8) + QStringLiteral("[mkvmerge Results]"));
    if (verbosity >= 5) {
      for (const QString& line : lines)
        if (line.toLower().contains(QLatin1String("has been opened for writing"))) log.AppendLine(blanks(12) + line);
      for (const QString& line : lines)
        if (line.toLower().contains(QLatin1String("are being written."))) log.AppendLine(blanks(12) + line);
    }
    if (verbosity >= 1 && verbosity <= 5)
      for (const QString& line : lines)
        if (line.contains(QLatin1String("Multiplexing took"))) log.AppendLine(blanks(15) + line);
    if (verbosity >= 6) {
      for (const QString& line : lines) {
        if (line.toLower().contains(QLatin1String("failed"))) f.g_FailIndicatorShown = true;
        if (!line.isEmpty()) log.AppendLine(blanks(14) + line);
      }
    }

    const QString indent = blanks(verbosity >= 1 ? 12 : 14);
    const QString quotedVideo = QLatin1Char('"') + e.g_CurrentVideoFile + QLatin1Char('"');
    if (e.g_SourceDeleted)
      log.AppendLine(indent + QStringLiteral("-- Source video file DELETED after Processing - ") + quotedVideo);
    if (e.g_SundryDeleted) {
      log.AppendLine(indent + QStringLiteral("-- Source video Ancillary files DELETED after Processing - ") + quotedVideo);
      // Which files went, each under the line.
      if (verbosity >= 1)
        for (const QString& file : e.g_SundryFilesDeleted)
          log.AppendLine(blanks(14) + QStringLiteral("-- Ancillary file moved to the trash - ") + QLatin1Char('"') +
                         file + QLatin1Char('"'));
    }
    if (e.g_AttachFilesDeleted)
      log.AppendLine(indent + QStringLiteral("-- Source video ATTACHMENT files DELETED after Processing - ") +
                     quotedVideo);
    // The folder that went, which need not be named after the video.
    if (e.g_AttachFolderDeleted)
      log.AppendLine(indent + QStringLiteral("-- Source video ATTACHMENT folder DELETED after Processing - ") +
                     QLatin1Char('"') + e.g_AttachFolderDeletedPath + QLatin1Char('"'));
  }
  Log_Notes(e.g_DeletionNotes);

  f.g_FileMessages.Clear();
  f.g_MkvmergeOutput.Clear();
  return true;
}

void Log_Notes(QStringList& notes) {
  const QString indent = blanks(foundation().g_LogVerbosity >= 1 ? 12 : 14);
  for (const QString& note : notes) foundation().g_RunLog.AppendLine(indent + note);
  notes.clear();
}

QString Process_Log_Path(const QString& letter) {
  const QString folder = foundation().g_AppFolder;
  if (letter.isEmpty()) return folder + QString::fromLatin1(kProcessLogName);
  return folder + QStringLiteral("Ostrevin_Process") + letter + QStringLiteral(".log");
}

QString Process_Log_Entry() {
  const FoundationState& f = foundation();
  const int verbosity = f.g_LogVerbosity;
  QStringList out;
  out << QStringLiteral("This entry generated on - ") +
             QLocale::c().toString(platform::seams().now(), QStringLiteral("MMM/dd/yyyy hh:mm:ss AP")) +
             QStringLiteral(" local time by ") + f.g_ProgramVersionText + QStringLiteral(" :: Log verbosity=") +
             QString::number(verbosity);
  if (verbosity >= 4) menuSelections(out);
  if (verbosity >= 3) activeCheckboxes(out);
  const QString body = f.g_RunLog.ToString();
  if (!body.isEmpty()) {
    for (const QString& line : body.split(kCrLf))
      if (!line.isEmpty()) out << line;
  }
  out << QString();
  if (f.g_Halt) out << blanks(8) + QStringLiteral("*** Process halted before finishing!") << QString();
  out << QString();
  // Every line stays one line, also one naming a folder or tool whose name
  // holds a line break (the body's lines already are).
  QString text;
  for (const QString& line : out) text += Show_Line_Breaks(line) + kCrLf;
  return text;
}

bool Write_Process_Log() {
  FoundationState& f = foundation();
  Log_Task task;
  task.entry = Process_Log_Entry().toUtf8();
  task.append = forms::windows().Startform.mnu_AppendLogs->checked();
  f.g_RunLog.Clear();
  f.g_FileMessages.Clear();
  f.g_MkvmergeOutput.Clear();
  return perform(std::move(task)).value_or(true);
}

bool Rotate_Process_Logs() {
  Log_Task task;
  task.rotation = true;
  return perform(std::move(task)).value_or(false);
}

}  // namespace ostrevin
