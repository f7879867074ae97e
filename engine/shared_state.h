#pragma once
// Program-wide variables of the batch engine: the per-run tables rebuilt for
// every video and the outcome of the last child process. One instance for the
// whole process, reachable as engine().g_StreamInfo; tests replace it with
// resetEngineState().

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "engine/records.h"
#include "foundation/records.h"

namespace ostrevin {

class Tool_Child;

// What the engine calls back into the main window for, installed by the main
// window; no-ops until then, so the engine runs without a window.
struct MainWindowHooks {
  // Redraws the captioned frame of a folder box ("pic_VideosPath", "pic_TargetPath").
  std::function<void(const QString& boxName, const QString& caption)> Draw_Box;
  // Moves the progress bar: the current file's percentage and the total.
  std::function<void(int& percentage, int& total)> Progress_Update;
  // Shows the current file in the window's title line.
  std::function<void(const QString& text)> Set_Title;
};

// What became of the videos of the walk in progress, or of the last one (full
// paths): those whose mkvmerge run made their output, and those left
// unprocessed for any reason. Emptied when a walk begins.
struct Walk_Tally {
  QSet<QString> processed;
  QSet<QString> notProcessed;
};

struct EngineState {
  // Per-run data.
  QStringList g_VideoFileNames;
  QString g_ProbeOutput;
  QString g_MkvmergeArgsText;  // the finished argument list, joined for the log
  QStringList g_MkvmergeArgs;  // the finished argument list handed to mkvmerge
  int g_FileIndex = 0;

  // Outcome of the last console run.
  int g_PipeCreated = 0;
  int g_ProcessResult = 0;
  int g_ExitCode = 0;  // the child's exit code (mkvmerge: 0 success, 1 warnings, 2 error)
  // The child ended, but the system gave no exit status for it (it reaped
  // the child itself); g_ExitCode is -1 then.
  bool g_ExitStatusLost = false;
  // mkvmerge's option file: the folder it is written in (the bytes of its
  // name) and, when it could not be written there, the error number (errno)
  // of what failed, 0 when it was written. No mkvmerge starts without it.
  QByteArray g_OptionFileFolder;
  int g_OptionFileError = 0;

  // Per-file deletion flags reported by the process log.
  bool g_SourceDeleted = false;
  bool g_SundryDeleted = false;
  bool g_AttachFilesDeleted = false;
  bool g_AttachFolderDeleted = false;
  QStringList g_SundryFilesDeleted;  // the sundry files that went (g_SundryDeleted), full paths
  QString g_AttachFolderDeletedPath;  // the attachments folder that went (g_AttachFolderDeleted)

  // Console runner, tool location and the message catalogue.
  QString g_SysErrorText;      // the system's text for g_ProcessResult, set by messages 1 and 2
  QString g_CurrentVideoFile;  // full path of the video being handled (merge loop)

  // Probes, companion tracks, attachments and the chapter file of the current
  // video (see engine/probes.h and engine/companions.h).
  QString g_VideoDuration;                   // container duration "HH:MM:SS" plus a fraction, or ""
  QVector<Stream_Info_Record> g_StreamInfo;  // the stream table, rebuilt by every parse
  QString g_AudioProbeText;                  // ffprobe text of the last companion audio file
  QString g_SubsProbeText;                   // ffprobe text of the last companion subtitle file
  File_Probe_Record g_AudioProbe;            // the last companion audio probe
  File_Probe_Record g_SubsProbe;             // the last companion subtitle probe
  QVector<Track_Options_Record> g_AudioTracks;    // companion audio files
  QVector<Track_Options_Record> g_SubsTracks;     // companion subtitle files, VobSub index files last
  QVector<Track_Options_Record> g_IdxMissingSub;  // VobSub index files without their .sub
  QVector<Text_Triple_Record> g_Attachments;      // (File_Name, Mime_Type, Full_Path)
  QString g_ChaptersFile;                    // the chapter file for mkvmerge, "" for none
  QString g_IdentifyRaw;                     // mkvmerge's identification output as read
  QStringList g_IdentifyLines;               // that output in lines, cleaned
  int g_ShowCodecPrivateData = 0;            // 1: identification lines stay unmasked

  // Batch loops and the process log.
  int g_FilesFound = 0;          // entries of the video list handed to a batch loop
  QString g_ProcessLogProblems;  // what the last log write or rotation could not do ("" when all went well)
  // Lines about the current file's sources that stayed in place (a failed run,
  // a trash failure) or went to the trash later, and about a stopped program
  // that would not end; Log_File_Results writes them beside the deletion
  // lines, at every verbosity, and empties the list.
  QStringList g_DeletionNotes;
  // What a stopped run left in the walk's folders, as found before the walk
  // (Find_Walk_Leftovers): the log lines, kept for the walk's entry.
  QStringList g_LeftoverNotes;
  bool g_LeftoversFound = false;
  Walk_Tally g_WalkTally;  // see Video_Not_Processed (engine/batch_loops.h)

  // Version questions to the tools (tool location): how long a tool may take
  // to answer before it is stopped as not answering.
  int versionProbeLimitMs = 10000;
  // Start-up asks ffprobe and mkvmerge for their versions side by side; off,
  // it asks one after the other (to compare the two).
  bool versionQuestionsSideBySide = true;

  // Console runner: how long a stopped child may take to end after it was
  // killed before the runner stops waiting for it and lets it go.
  int reapLimitMs = 5000;
  // How a stopped child that ignored the request to end is killed; empty:
  // Tool_Child::kill. Tests put a kill that does not take at once here, as the
  // kill of a child stuck in the kernel does not.
  std::function<void(Tool_Child&)> killChild;
  // Console runner: what the short-lived thread that starts a tool runs
  // around the system's call that makes the child (given as spawn, answering
  // 0 or an errno); empty: the call alone. Tests hold the start here until
  // the event loop has run; it touches no Qt object and no program variable.
  std::function<int(const std::function<int()>& spawn)> spawnChild;

  // Batch loops: a refusal made to happen when a finished run's file is about
  // to take its final name (a full path): the errno it fails with, or 0 for
  // none. Empty: none. Tests set it, as the system refuses a rename at will
  // only in a few set-ups (an immutable file, a sticky folder of others).
  std::function<int(const QString& finalName)> finalNameFault;
  // Run records: a refusal made to happen when a run's new record (a full
  // path) is locked: the errno it fails with (ENOLCK, as a network volume's
  // lock service refuses), or 0 for none. Empty: none. Asked on the
  // short-lived thread that makes the record.
  std::function<int(const QString& record)> recordLockFault;
  // Batch loops: what the short-lived thread that looks in the target folder
  // for what stands under a run's final names (Present_Outputs) runs just
  // before the look; empty: nothing. Tests hold the look here until the
  // event loop has run; it touches no Qt object and no program variable.
  std::function<void()> beforeTargetLook;

  MainWindowHooks hooks;
};

EngineState& engine();
void resetEngineState();

}  // namespace ostrevin
