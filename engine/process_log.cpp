#include "engine/process_log.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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
// file. Writing in place is not atomic: the caller's "Ostrevin_ProcessNEW.log"
// holds the same text until this has succeeded.
bool writeThrough(const QString& path, const Log_File& log, const Save_Parts& parts, QStringList& problems) {
  QString atomicError;
  if (log.names <= 1) {
    if (Save_File_Atomically(path, parts, &atomicError, {}, Disk_Wait::EventsRun)) return true;
    if (!log.exists) {
      problems << atomicError;
      return false;
    }
  }
  QString inPlaceError;
  if (Write_File_In_Place(path, parts, &inPlaceError, Disk_Wait::EventsRun)) return true;
  if (!atomicError.isEmpty()) problems << atomicError;
  problems << inPlaceError;
  return false;
}

// A linked log that holds nothing (just cleared) has no lines to carry or rotate.
bool holdsLines(const Log_File& log) { return log.exists && !(log.linked() && log.size == 0); }

bool rotate(QStringList& problems) {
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
    QFile text(current);
    return openToRead(text, problems) && saveAtomically(a, {Save_Part{{}, &text}}, problems, current);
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

  // The new file: a leftover one's lines, the entry, and in append mode the
  // old log. The files are read as the new file is written, a slice at a time.
  Save_Parts parts;
  if (File_Exists(fresh)) {
    if (!openToRead(leftover, problems)) {
      problems << QStringLiteral("The run's entry was not written, so that nothing of that file is lost.");
      report(problems);
      return false;
    }
    parts << Save_Part{{}, &leftover};
  }
  parts << Save_Part{entry, nullptr};
  Save_Parts carried = parts;
  bool carryOld = false;
  if (holdsLines(log) && append) {
    if (!old.isOpen() && !openToRead(old, problems)) {
      // The entry is kept in the new file; the old log stays as it is.
      saveAtomically(fresh, parts, problems, rights);
      report(problems);
      return false;
    }
    carried << oldLines(old);
    carryOld = true;
  }
  if (!saveAtomically(fresh, carried, problems, rights)) {
    report(problems);
    return false;
  }

  if (holdsLines(log) && !append && !rotate(problems) && File_Exists(current)) {
    // The current log could not be moved aside: its lines follow the entry
    // (the leftover file read above is still the one it was).
    if (!old.isOpen() && !openToRead(old, problems)) {
      problems << QStringLiteral("The run's entry stays in ") + fresh + QStringLiteral(".");
      report(problems);
      return false;
    }
    carried << oldLines(old);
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
    const bool through =
        openToRead(written, problems) && writeThrough(current, log, {Save_Part{{}, &written}}, problems);
    letGo(written);
    if (!through) {
      problems << QStringLiteral("The run's entry stays in ") + fresh + QStringLiteral(".");
    } else if (removeOnDisk(fresh) != 0) {
      problems << QStringLiteral("%1 could not be removed; the next entry repeats its lines.").arg(fresh);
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
