#include "engine/process_log.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Opens a file for reading; false (with the reason in problems) when it cannot.
bool openToRead(QFile& file, QStringList& problems) {
  if (file.open(QIODevice::ReadOnly)) return true;
  problems << QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString());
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
// every line ends with CR LF, the last one too.
Save_Parts oldLines(QFile& old) { return {Save_Part{"\r\n", nullptr}, Save_Part{{}, &old, true}}; }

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

// What a leftover "Ostrevin_ProcessNEW.log" holds beside the current log. It
// is always a whole file (it is saved atomically), made by a write that did
// not end: the entries of runs whose log could not be written, or a whole new
// log that never took the log's place (those entries, one empty line and the
// old log's lines), which a linked log may have begun to take in place.
enum class Leftover_Kind {
  // Lines the log does not hold: all of them are carried.
  Apart,
  // The log's own text (it reached the log, the file stayed): nothing is carried.
  InLog,
  // Entries, then the log's lines as a new log carries them: only the entries are carried.
  EntriesThenLog,
  // A new log that a linked log was being given in place, cut part way: it stands for the log.
  WholeLog,
};
struct Leftover {
  Leftover_Kind kind = Leftover_Kind::Apart;
  qint64 entries = 0;  // the length of the lines carried before the run's entry
};

// ---- Comparing the files (on the disk's own thread) ----
// Plain reads of the descriptors given; nothing else is touched.

constexpr qint64 kCompareBytes = qint64{1} << 18;

// Whether length bytes at a in one file and at b in the other are the same;
// -1 (with errno) when a read fails.
int sameBytes(int fdA, qint64 a, int fdB, qint64 b, qint64 length) {
  std::vector<char> one(static_cast<size_t>(std::min(length, kCompareBytes)) + 1);
  std::vector<char> two(one.size());
  for (qint64 done = 0; done < length;) {
    const size_t want = static_cast<size_t>(std::min(length - done, kCompareBytes));
    const ssize_t gotA = ::pread(fdA, one.data(), want, static_cast<off_t>(a + done));
    const ssize_t gotB = ::pread(fdB, two.data(), want, static_cast<off_t>(b + done));
    if (gotA < 0 || gotB < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (gotA != static_cast<ssize_t>(want) || gotB != static_cast<ssize_t>(want)) return 0;
    if (std::memcmp(one.data(), two.data(), want) != 0) return 0;
    done += static_cast<qint64>(want);
  }
  return 1;
}

// Whether the file holds text at at.
bool holdsAt(int fd, qint64 at, const char* text, size_t size) {
  std::vector<char> read(size);
  ssize_t got = 0;
  do got = ::pread(fd, read.data(), size, static_cast<off_t>(at));
  while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(size) && std::memcmp(read.data(), text, size) == 0;
}

// The length of the bytes both files begin with, up to limit.
qint64 commonStart(int fdA, int fdB, qint64 limit) {
  std::vector<char> one(static_cast<size_t>(kCompareBytes)), two(one.size());
  qint64 done = 0;
  while (done < limit) {
    const size_t want = static_cast<size_t>(std::min(limit - done, kCompareBytes));
    const ssize_t gotA = ::pread(fdA, one.data(), want, static_cast<off_t>(done));
    const ssize_t gotB = ::pread(fdB, two.data(), want, static_cast<off_t>(done));
    if ((gotA < 0 || gotB < 0) && errno == EINTR) continue;
    if (gotA <= 0 || gotB <= 0) return done;
    const size_t both = static_cast<size_t>(std::min(gotA, gotB));
    for (size_t i = 0; i < both; ++i)
      if (one[i] != two[i]) return done + static_cast<qint64>(i);
    done += static_cast<qint64>(both);
    if (both < want) return done;
  }
  return done;
}

// Works out what the leftover (fresh) holds beside the current log (log, a
// file that holds lines; linked when it is written in place). 0, or the errno
// of a read that failed.
int examineLeftover(int fresh, int log, bool linked, Leftover& found) {
  found = Leftover{};
  struct stat freshInfo {}, logInfo {};
  if (::fstat(fresh, &freshInfo) != 0 || ::fstat(log, &logInfo) != 0) return errno;
  const qint64 x = freshInfo.st_size;
  const qint64 n = logInfo.st_size;
  found.entries = x;
  if (n == x) {
    const int same = sameBytes(fresh, 0, log, 0, n);
    if (same < 0) return errno;
    if (same == 1) {
      found = {Leftover_Kind::InLog, 0};
      return 0;
    }
  }
  if (n == 0) return 0;
  // A new log carries the old one after one empty line, with a CR LF after a
  // last line that has none: the place p where the old lines would begin.
  char last = 0;
  if (::pread(log, &last, 1, static_cast<off_t>(n - 1)) != 1) return errno ? errno : EIO;
  const qint64 added = last == '\n' || last == '\r' ? 0 : 2;
  const qint64 p = x - n - added;
  if (p >= 2 && holdsAt(fresh, p - 2, "\r\n", 2) && (added == 0 || holdsAt(fresh, x - 2, "\r\n", 2))) {
    const int same = sameBytes(fresh, p, log, 0, n);
    if (same < 0) return errno;
    if (same == 1) {
      found = {Leftover_Kind::EntriesThenLog, p - 2};
      return 0;
    }
    if (linked) {
      // Written in place up to a seam, the old bytes behind it: the log begins
      // as the new log does and ends as the old one did.
      const qint64 seam = commonStart(fresh, log, n);
      const int behind = sameBytes(fresh, p + seam, log, seam, n - seam);
      if (behind < 0) return errno;
      if (behind == 1) {
        found = {Leftover_Kind::WholeLog, 0};
        return 0;
      }
    }
  }
  // Written in place past the old log's length, and cut there.
  if (linked && n < x && commonStart(fresh, log, n) == n) found = {Leftover_Kind::WholeLog, 0};
  return 0;
}

// Gives a linked log its new text in the file it leads to: beside that file
// in one rename while it has one name (the link and the file's rights stay,
// Save_File_Atomically); in place while it has more names, since a rename
// would leave the others with the old text, or when its folder takes no new
// file. Writing in place is not atomic: the caller's "Ostrevin_ProcessNEW.log"
// holds the same text until this has succeeded; and it begins only once the
// room for the new text is reserved, so a full volume leaves the file as it
// was. *unchanged tells, on failure, whether the file still holds its text.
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

// Rotates the logs; a linked log's text goes to A from text when given (a
// file open for reading that stands for the log), else from the log.
bool rotate(QStringList& problems, QFile* text = nullptr) {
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
    if (text) return saveAtomically(a, {Save_Part{{}, text}}, problems, current);
    QFile logText(current);
    return openToRead(logText, problems) && saveAtomically(a, {Save_Part{{}, &logText}}, problems, current);
  }
  if (const int error = renameOnDisk(current, a); error != 0) {
    problems << QStringLiteral("%1 could not be renamed to %2: %3").arg(current, a, System_Error_Text(error));
    return false;
  }
  return true;
}

// Keeps and shows what could not be done.
void report(const QStringList& problems) {
  engine().g_ProcessLogProblems = problems.join(kCrLf);
  if (problems.isEmpty()) return;
  platform::seams().messageBox(problems.join(kCrLf), platform::msg::OKOnly | platform::msg::Exclamation,
                               QString::fromLatin1(kProcessLogProblemTitle));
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

// Works out, where the window does not wait for the disk, what the leftover
// holds beside the current log (old, open when the log holds lines).
Leftover examine(QFile& leftover, QFile& old, bool linked, QStringList& problems) {
  const int fresh = ::fcntl(leftover.handle(), F_DUPFD_CLOEXEC, 0);
  const int log = old.isOpen() ? ::fcntl(old.handle(), F_DUPFD_CLOEXEC, 0) : -1;
  Leftover found;
  const int error = fresh < 0 ? errno : platform::Wait_With_Events([&found, fresh, log, linked] {
    if (log >= 0) return examineLeftover(fresh, log, linked, found);
    struct stat info {};
    if (::fstat(fresh, &info) != 0) return errno;
    found = {Leftover_Kind::Apart, info.st_size};
    return 0;
  });
  if (fresh >= 0) ::close(fresh);
  if (log >= 0) ::close(log);
  if (error != 0) {
    // Read as it stands: all of its lines are carried.
    problems << QStringLiteral("Cannot read %1: %2").arg(leftover.fileName(), System_Error_Text(error));
    found = {Leftover_Kind::Apart, -1};
  }
  return found;
}

// The entry as it stays in "Ostrevin_ProcessNEW.log" when the log could not
// take it: a line before its two closing empty lines says where it is and why.
QByteArray entryThatStays(const QByteArray& entry, const QString& fresh, const QString& why) {
  const QByteArray line =
      Show_Line_Breaks(blanks(8) + QStringLiteral("*** This entry stays in %1: %2").arg(fresh, why)).toUtf8() + "\r\n";
  const qsizetype at = entry.endsWith("\r\n\r\n\r\n") ? entry.size() - 4 : entry.size();
  return entry.left(at) + line + entry.mid(at);
}

// Writes the run's entry (see Write_Process_Log); leftover and old are the
// files of the names "Ostrevin_ProcessNEW.log" and "Ostrevin_Process.log",
// opened here while they are read or replaced.
bool writeEntry(const QByteArray& entry, bool append, QFile& leftover, QFile& old) {
  QStringList problems;
  const QString current = Process_Log_Path();
  const QString fresh = Process_Log_Path(QStringLiteral("NEW"));
  const Log_File log = inspect(current);
  // The new file holds the log's lines: it gets the log's rights (a private log stays private).
  const QString rights = log.exists ? current : QString();
  // Held open until the end, so that the file the log's name leaves is freed by letGo.
  if (log.exists) (void)old.open(QIODevice::ReadOnly);

  // The new file: the lines of a leftover one that the log does not hold,
  // the entry, and in append mode the old log. Each piece stands there once:
  // a leftover that is the log's own text, or ends with it, is not carried
  // with it; one that a linked log was being given in place stands for the
  // log. The files are read as the new file is written, a slice at a time.
  Save_Parts head;
  QFile* oldText = &old;  // the old log's lines as they are carried
  qint64 headLength = 0;  // -1: not known
  if (File_Exists(fresh)) {
    if (!openToRead(leftover, problems)) {
      problems << QStringLiteral("The run's entry was not written, so that nothing of that file is lost.");
      report(problems);
      return false;
    }
    const Leftover found = examine(leftover, old, log.linked(), problems);
    switch (found.kind) {
      case Leftover_Kind::Apart:
        head << Save_Part{{}, &leftover};
        headLength = found.entries;
        break;
      case Leftover_Kind::EntriesThenLog:
        head << Save_Part{{}, &leftover, false, found.entries};
        headLength = found.entries;
        break;
      case Leftover_Kind::InLog: break;
      case Leftover_Kind::WholeLog: oldText = &leftover; break;
    }
  }
  Save_Parts parts = head;
  parts << Save_Part{entry, nullptr};
  Save_Parts carried = parts;
  bool carryOld = false;
  if (holdsLines(log) && append) {
    if (!oldText->isOpen() && !openToRead(*oldText, problems)) {
      // The entry is kept in the new file; the old log stays as it is.
      saveAtomically(fresh, parts, problems, rights);
      report(problems);
      return false;
    }
    carried << oldLines(*oldText);
    carryOld = true;
  }
  if (!saveAtomically(fresh, carried, problems, rights)) {
    report(problems);
    return false;
  }

  if (holdsLines(log) && !append && !rotate(problems, oldText == &old ? nullptr : oldText) && File_Exists(current)) {
    // The current log could not be moved aside: its lines follow the entry
    // (the leftover file read above is still the one it was).
    if (!oldText->isOpen() && !openToRead(*oldText, problems)) {
      problems << QStringLiteral("The run's entry stays in ") + fresh + QStringLiteral(".");
      report(problems);
      return false;
    }
    carried << oldLines(*oldText);
    if (!saveAtomically(fresh, carried, problems, rights)) {
      problems << QStringLiteral("The run's entry stays in ") + fresh + QStringLiteral(".");
      report(problems);
      return false;
    }
    carryOld = true;
  }
  pumpEvents();

  if (log.linked()) {
    // Written where the link leads, from the new file; that goes once this is done.
    QFile written(fresh);
    bool unchanged = true;
    const int before = static_cast<int>(problems.size());
    const bool through =
        openToRead(written, problems) && writeThrough(current, log, {Save_Part{{}, &written}}, problems, unchanged);
    letGo(written);
    if (!through) {
      if (unchanged && carryOld && oldText == &old && headLength >= 0) {
        // The log kept its text, which the new file need not hold a second
        // time: that keeps the leftover's lines and the entry, which says
        // where it is (the copy goes first, which makes room on a full volume).
        const QString why = problems.mid(before).join(QStringLiteral("; "));
        if (truncateOnDisk(fresh, headLength + entry.size()) == 0) {
          Save_Parts kept = head;
          kept << Save_Part{entryThatStays(entry, fresh, why), nullptr};
          saveAtomically(fresh, kept, problems, rights);
        }
      }
      problems << QStringLiteral("The run's entry stays in ") + fresh + QStringLiteral(".");
    } else if (removeOnDisk(fresh) != 0) {
      problems << QStringLiteral("%1 could not be removed; its lines are all in the log.").arg(fresh);
    }
    report(problems);
    return problems.isEmpty();
  }

  // One step from the new file to the current log; an old log still there is
  // replaced only when the new file carries all its lines (appending, the old
  // log is rewritten in place this way: nothing goes to the trash).
  if (File_Exists(current) && !carryOld) {
    problems << QStringLiteral("%1 is still there; the run's entry stays in %2.").arg(current, fresh);
  } else if (const int error = renameOnDisk(fresh, current); error != 0) {
    problems << QStringLiteral("%1 could not be renamed to %2: %3; the run's entry stays there.")
                    .arg(fresh, current, System_Error_Text(error));
  }
  report(problems);
  return problems.isEmpty();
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
  QFile leftover(Process_Log_Path(QStringLiteral("NEW")));
  QFile old(Process_Log_Path());
  const bool written = writeEntry(task.entry, task.append, leftover, old);
  letGo(leftover);
  letGo(old);
  return written;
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
