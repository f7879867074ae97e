#include "engine/batch_loops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringDecoder>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

#include "engine/merge_args.h"
#include "engine/companions.h"
#include "engine/console_runner.h"
#include "engine/known_sources.h"
#include "engine/leftovers.h"
#include "engine/messages.h"
#include "engine/probes.h"
#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "engine/video_files.h"
#include "engine/walk_outputs.h"
#include "forms/forms.h"
#include "foundation/event_slices.h"
#include "foundation/folder_listing.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "foundation/system_facts.h"
#include "foundation/working_folders.h"
#include "platform/event_waits.h"
#include "platform/waited_call.h"

namespace ostrevin {
namespace {

void pumpEvents() { platform::Let_Events_Through(); }

// The longest the walk holds the window's thread for work of its own that
// comes in slices.
constexpr int kSliceMs = kEventSliceMs;

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QString readableName(const QByteArray& bytes);

void drawBox(const char* boxName, const QString& caption) {
  if (engine().hooks.Draw_Box) engine().hooks.Draw_Box(QString::fromLatin1(boxName), caption);
}

void setTitle(const QString& text) {
  if (engine().hooks.Set_Title) engine().hooks.Set_Title(text);
}

QString foundCaption(const char* lead, int count) {
  return QString::fromLatin1(lead) + QString::number(count) +
         (count >= 2 ? QStringLiteral(" Files Found ") : QStringLiteral(" File Found "));
}

QString doneCaption(const char* lead, int count) {
  return QString::fromLatin1(lead) + QString::number(count) +
         (count >= 2 ? QStringLiteral(" Files Done ") : QStringLiteral(" File Done "));
}

int countNames(const QStringList& names) {
  int count = 0;
  for (const QString& name : names)
    if (!name.isEmpty()) ++count;
  return count;
}

// The files of the video folder as the walk takes them: a listing made once,
// files only, sorted by name without regard to case.
QStringList folderListing(const QString& folder) {
  QStringList names;
  Get_Folder_Files(folder, QStringLiteral("*.*"), names);
  names.removeAll(QString());
  return names;
}

// The extension test of the walk: the lower-case extension must stand somewhere
// in the video mask's text (an empty one always does).
bool extensionInMask(const QString& name) {
  return In_Video_Mask(Get_Extension(name).toLower(), Qt::CaseSensitive);
}

// The video test of the walk: a name it takes up as a video.
bool walkVideo(const QString& name) {
  QString lowerBase;
  return extensionInMask(name) && Is_Video_File(name.toLower(), lowerBase);
}

// What the sundry clean-up of a video leaves: every name the walk takes as a
// video, and every file that the companion rule gives to another video of the
// walk (Is_Companion_Name_Of: its audio and subtitle files, their options
// files, its chapter files), whether that video's turn is still to come or
// has passed: "Race_Trackside Cam.eng.srt" is no sundry file of "Race.mp4"
// while "Race_Trackside Cam.mp4" is a video of the walk.
// The walk's videos are picked from its listing when a clean-up first finds
// a file to judge, not at the walk's start.
class SundrySpares {
 public:
  explicit SundrySpares(const QStringList& names) : m_names(names) {}
  // Whether the clean-up of the video of that name leaves the file of that name.
  bool spares(const QString& file, const QString& video) {
    if (walkVideo(file)) return true;
    if (!m_picked) {
      for (const QString& name : m_names)
        if (walkVideo(name)) m_videos.append({name, Get_Base_Name(name)});
      m_picked = true;
    }
    const Video_Base_Names videos = Companion_Videos();
    for (const Video& other : std::as_const(m_videos))
      if (other.name != video && Is_Companion_Name_Of(file, other.baseName, videos)) return true;
    return false;
  }

 private:
  struct Video {
    QString name;
    QString baseName;
  };
  const QStringList& m_names;  // the walk's listing, which outlives this
  bool m_picked = false;
  QVector<Video> m_videos;
};

// The output file named in a mkvmerge argument list.
QString outputOf(const QStringList& args) {
  for (int i = 0; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--output") || args[i] == QLatin1String("-o")) return args[i + 1];
  return {};
}

// Each failure line of a trash call becomes a note of the log.
void noteTrashFailures(const QString& errorText) { engine().g_DeletionNotes << Trash_Failure_Lines(errorText); }

// The attachments of the attachments folder without titled subfolders: every
// file, and whether every video that gathered it was merged. Each is known as
// the first video that gathered it found it; one that a later video found
// otherwise (another file under its name, or written to) stays.
struct SharedAttachments {
  QMap<QString, bool> files;  // full path -> all its videos were merged
  QString lastVideo;          // the last video that gathered them
  Known_Sources known;
  QMap<QString, File_Change> changed;  // full path -> what a later video found
};

// mkvmerge's run ended by itself with success (0) or warnings (1).
bool mkvmergeSucceeded() { return engine().g_ExitCode == 0 || engine().g_ExitCode == 1; }

// How a started mkvmerge run that did not succeed ended: its exit code, or a
// signal (no exit code at all: killed, or crashed), or an end the system
// gave no exit status for.
QString mkvmergeFailure() {
  const int code = engine().g_ExitCode;
  if (code == -1 && engine().g_ExitStatusLost)
    return QStringLiteral("mkvmerge ended, but the system gave no exit code for it (") + System_Error_Text(ECHILD) +
           QLatin1Char(')');
  return code == -1 ? QStringLiteral("mkvmerge was killed or crashed (no exit code)")
                    : QStringLiteral("mkvmerge failed (exit code %1)").arg(code);
}

// Why the probe of a video failed (messages 11, 12 and 13 showed it).
QString probeFailure() {
  const EngineState& e = engine();
  return e.g_PipeCreated == 0 || e.g_ProcessResult != -1
             ? QStringLiteral("ffprobe could not be started")
             : QStringLiteral("ffprobe returned no information about it");
}

const QString kNotBuilt = QStringLiteral("its mkvmerge argument list could not be built");
const QString kGone = QStringLiteral("it is gone");

// Why a started mkvmerge run left its video not processed. An output that
// mkvmerge said it opened for writing (opened) and that is not there when
// the run ended vanished (someone took it meanwhile): mkvmerge made it.
QString runFailure(const QString& output, bool split, bool opened) {
  if (!mkvmergeSucceeded()) return mkvmergeFailure();
  if (opened)
    return split ? QStringLiteral("the parts of its output file ") + quoted(output) +
                       QStringLiteral(" vanished before they could take their final names")
                 : QStringLiteral("its output file ") + quoted(output) +
                       QStringLiteral(" vanished before it could take its final name");
  return (split ? QStringLiteral("mkvmerge made no part of the output file ") : QStringLiteral("mkvmerge made no output file ")) +
         quoted(output);
}

// Why the sources of a finished run must stay, or "" when they may go.
// made: the run's output took its final name (an earlier batch's file of
// that name is no output of this run).
QString keepReason(const QString& output, bool made) {
  const FoundationState& f = foundation();
  if (Same_Folder(f.g_TargetPath, f.g_VideosPath))
    return QStringLiteral("-- Source video file KEPT, the target folder is the video folder - ");
  if (!mkvmergeSucceeded())
    return QStringLiteral("-- Source video file KEPT, ") + mkvmergeFailure() + QStringLiteral(" - ");
  if (!made || output.isEmpty() || !File_Exists(output))
    return QStringLiteral("-- Source video file KEPT, no output file was made - ");
  return {};
}

// Why a source stays that is not what the run read, as the middle of its
// KEPT line. newText: for one that was not there when the walk took in what
// it may move.
QString changeText(File_Change change,
                   const QString& newText = QStringLiteral("it was not there when the video's turn began")) {
  switch (change) {
    case File_Change::Changed:
      return QStringLiteral("it was changed after the run read it");
    case File_Change::New:
      return newText;
    default:
      return QStringLiteral("it was replaced after the run read it");
  }
}

// What became of a source the walk knows when its clean-up came to it.
struct Known_Trash {
  Trash_Outcome outcome = Trash_Outcome::Failed;
  File_Change change = File_Change::Same;    // Kept: what became of it
  QList<QPair<QString, File_Change>> below;  // Kept: a folder's entries that are not what the run read
};

// Why a source stays, as the middle of its KEPT line: what became of it
// before it moved (changeText), or, for one that went and came back, that
// what arrived in the trash was not what the run read (another took its
// name in that moment). folder: the source is a folder.
QString keptText(const Known_Trash& trash, bool folder = false) {
  if (trash.outcome == Trash_Outcome::Put_Back)
    return folder ? QStringLiteral("it did not arrive in the trash as the folder the run read")
                  : QStringLiteral("it did not arrive in the trash as the file the run read");
  return changeText(trash.change);
}

// Moves a file or folder the walk knows (item, a copy of what the walk
// took in at path) to the trash when it is what the walk took in: another
// file under its name, one written to or changed since, or one the walk
// never took in, stays (Kept, with the change); so does a folder (folder
// true) of which an entry below it is not what the walk took in. The item
// is judged where it stands a moment before it moves, and once more where
// it stands in the trash (Delete_To_RecycleBin_If), so what goes is what was
// judged. One that is gone, or cannot go, fails as any move to the trash
// (error).
Known_Trash trashKnown(const Known_Item& item, const QString& path, bool folder, QString* error) {
  Known_Trash trash;
  trash.outcome = Trash_Outcome::Kept;
  trash.change = item.changeAt(path);
  if (trash.change != File_Change::Same && trash.change != File_Change::Gone) return trash;
  if (folder && trash.change == File_Change::Same) {
    trash.below = item.changesBelow(path, Stamp_Fields::All);
    if (!trash.below.isEmpty()) return trash;
  }
  trash.outcome = Delete_To_RecycleBin_If(
      path,
      [&item, folder](const QString& at, Stamp_Fields fields) {
        return item.holds(at, fields) && (!folder || item.changesBelow(at, fields).isEmpty());
      },
      error);
  if (trash.outcome == Trash_Outcome::Kept) {
    // It changed a moment ago.
    trash.change = item.changeAt(path);
    if (folder && trash.change == File_Change::Same) trash.below = item.changesBelow(path, Stamp_Fields::All);
    if (trash.change == File_Change::Same && trash.below.isEmpty()) trash.change = File_Change::Replaced;
  }
  return trash;
}

// trashKnown for the walk: its file-system work (the looks at the item, the
// moves, the trash entry) runs on a short-lived thread while the window's
// events run (the walk is guarded against being entered again), with a copy
// of what the judging needs; nothing on the window's thread waits for the disk.
Known_Trash trashKnownWaited(const Known_Item& known, const QString& path, bool folder, QString* error) {
  const Known_Item item = known;
  const QString at = path;
  Known_Trash trash;
  QString why;
  platform::Wait_With_Events([&item, &at, folder, &trash, &why] {
    trash = trashKnown(item, at, folder, &why);
    return 0;
  });
  if (error) *error += why;
  return trash;
}

// The files of the video folder that the sundry clean-up of the video of that
// base name matches: "<base>_Track" followed by any name.
QStringList sundryNames(const QString& baseName) {
  return Matching_File_Names(foundation().g_VideosPath, baseName + QStringLiteral("_Track"), QStringLiteral("*.*"));
}

// When a video's turn begins: what its clean-up may move to the trash after
// its run (the video, and its sundry files when those go too), as it stands
// now. Only when its sources go to the trash at all.
void takeInTurnSources(Known_Sources& known, const QString& videoFile, const QString& baseName) {
  known.clear();
  const FoundationState& f = foundation();
  if (!f.g_DeleteProcessedFile) return;
  known.add(videoFile);
  if (!f.g_DeleteSundryFiles) return;
  for (const QString& name : sundryNames(baseName)) known.add(f.g_VideosPath + name);
}

// The folder (known on disk as identity) is inner or one of the folders on
// the way to it, by device and inode: along inner's path as it is written
// (a link on the way counts: moving it would take inner's path away) and
// along the path the system resolves it to.
bool isOrHolds(const File_Identity& identity, const QString& inner) {
  for (QString path : {QDir::cleanPath(inner), QFileInfo(inner).canonicalFilePath()}) {
    while (!path.isEmpty()) {
      if (Identity_Of(path) == identity) return true;
      const QString parent = QFileInfo(path).path();
      if (parent == path) break;
      path = parent;
    }
  }
  return false;
}

// The folders the walk reads or writes while it lasts: the video and target
// folders, and the alternate audio, subtitle and chapters folders in use.
QStringList walkFolders() {
  const FoundationState& f = foundation();
  const auto& w = forms::windows().Startform;
  QStringList folders = {f.g_VideosPath, f.g_TargetPath};
  if (w.chk_AudioPath->value() == 1) folders << f.g_AudioPath;
  if (w.chk_SubsPath->value() == 1) folders << f.g_SubsPath;
  if (w.chk_ChaptersPath->value() == 1) folders << f.g_ChaptersPath;
  folders.removeAll(QString());
  return folders;
}

// A titled attachments folder (known on disk as identity) may go to the trash
// with its video unless it is, or holds, a folder the walk still reads or
// writes (an attachments folder set above the video folder with a video
// named after it, or one that is also the walk's audio folder): the files
// there are no attachments of this video alone. Answers that folder, or ""
// when there is none.
QString walkFolderHeldBy(const File_Identity& identity) {
  for (const QString& kept : walkFolders())
    if (isOrHolds(identity, kept)) return kept;
  return {};
}

// The titled attachments folders of a video are named by its base name: one
// without a name of its own ("" of ".mp4", "." or "..") has none, as the
// attachments folder, or the folder above it, would stand for it.
bool namesTitledFolders(const QString& baseName) {
  return !baseName.isEmpty() && baseName != QLatin1String(".") && baseName != QLatin1String("..");
}

// A titled attachments folder is a proper subfolder of the attachments
// folder: never that folder itself or a folder above it, also not through a
// link (by device and inode).
bool properAttachmentsSubfolder(const QString& folder) {
  const File_Identity identity = Identity_Of(folder);
  return identity.known && !isOrHolds(identity, foundation().g_AttachmentsPath);
}

// The moves to the trash after a run, each nested in the one before. The
// sundry clean-up leaves what spares names. With titled subfolders the
// attachments folder that goes is the one the run gathered from
// (gatheredFolder; "" when none was gathered); one the walk still reads
// stays, and the log says why. Each goes only as the turn took it in
// (known, trashKnown): the video, a sundry file and the attachments folder
// with all it holds; anything else under their names stays, and the log
// names it.
void deleteSources(const QString& videoFile, const QString& baseName, const QString& gatheredFolder, bool merged,
                   const Known_Sources& known, SharedAttachments& shared, SundrySpares& spares) {
  EngineState& e = engine();
  const FoundationState& f = foundation();
  if (!f.g_DeleteProcessedFile) return;
  const bool sharedAttachments = f.g_DeleteSundryFiles && f.g_AddAttachments && !f.g_AttachTitledSubfolders;
  if (sharedAttachments) {
    bool any = false;
    for (const Text_Triple_Record& attachment : e.g_Attachments) {
      if (attachment.Full_Path().isEmpty()) continue;
      shared.files[attachment.Full_Path()] = shared.files.value(attachment.Full_Path(), true) && merged;
      any = true;
    }
    if (any) shared.lastVideo = videoFile;
  }
  if (!merged) return;

  QString error;
  const Known_Trash video = trashKnownWaited(known.item(videoFile), videoFile, false, &error);
  if (video.outcome == Trash_Outcome::Moved)
    e.g_SourceDeleted = true;
  else if (video.outcome == Trash_Outcome::Kept || video.outcome == Trash_Outcome::Put_Back)
    e.g_DeletionNotes << QStringLiteral("-- Source video file KEPT, ") + keptText(video) + QStringLiteral(" - ") +
                             quoted(videoFile);
  else
    noteTrashFailures(error);
  if (!f.g_DeleteSundryFiles) return;
  const QString videoName = videoFile.mid(f.g_VideosPath.size());
  for (const QString& name : sundryNames(baseName)) {
    if (spares.spares(name, videoName)) continue;
    const QString path = f.g_VideosPath + name;
    error.clear();
    const Known_Trash sundry = trashKnownWaited(known.item(path), path, false, &error);
    if (sundry.outcome == Trash_Outcome::Moved)
      e.g_SundryFilesDeleted << path;
    else if (sundry.outcome == Trash_Outcome::Kept || sundry.outcome == Trash_Outcome::Put_Back)
      e.g_DeletionNotes << QStringLiteral("-- Ancillary file KEPT, ") + keptText(sundry) + QStringLiteral(" - ") +
                               quoted(path);
    else
      noteTrashFailures(error);
  }
  e.g_SundryDeleted = !e.g_SundryFilesDeleted.isEmpty();
  if (!f.g_AddAttachments || !f.g_AttachTitledSubfolders || gatheredFolder.isEmpty()) return;
  const File_Identity identity = Identity_Of(gatheredFolder);
  if (!identity.known) return;  // gone meanwhile: nothing to move
  const QString stillRead = walkFolderHeldBy(identity);
  if (!stillRead.isEmpty()) {
    e.g_DeletionNotes << QStringLiteral("-- Source video ATTACHMENT folder KEPT, it is or holds ") + quoted(stillRead) +
                             QStringLiteral(", a folder the walk still reads - ") + quoted(gatheredFolder);
    return;
  }
  error.clear();
  const Known_Trash folder = trashKnownWaited(known.item(gatheredFolder), gatheredFolder, true, &error);
  if (folder.outcome == Trash_Outcome::Moved) {
    e.g_AttachFolderDeleted = true;
    e.g_AttachFolderDeletedPath = gatheredFolder;
  } else if (folder.outcome == Trash_Outcome::Put_Back ||
             (folder.outcome == Trash_Outcome::Kept && folder.below.isEmpty())) {
    e.g_DeletionNotes << QStringLiteral("-- Source video ATTACHMENT folder KEPT, ") + keptText(folder, true) +
                             QStringLiteral(" - ") + quoted(gatheredFolder);
  } else if (folder.outcome == Trash_Outcome::Kept) {
    e.g_DeletionNotes << QStringLiteral("-- Source video ATTACHMENT folder KEPT, what it holds changed after the run "
                                        "read it - ") +
                             quoted(gatheredFolder);
    for (const auto& [entry, change] : folder.below)
      e.g_DeletionNotes << QStringLiteral("-- Attachment folder entry KEPT, ") +
                               changeText(change, QStringLiteral("it was not there when the run read its folder")) +
                               QStringLiteral(" - ") + quoted(entry);
  } else {
    noteTrashFailures(error);
  }
}

// After a walk that was not halted: the shared attachments go to the trash
// when every video that used them was merged and the walk left no video
// unprocessed, whatever the road (a failed probe or build, a refused output,
// a name that is no valid UTF-8): a later run of that video needs them.
void deleteSharedAttachments(const SharedAttachments& shared) {
  if (shared.files.isEmpty()) return;
  EngineState& e = engine();
  const bool videoLeft = Walk_Left_Videos();
  bool allMerged = true;
  bool anyTrashed = false;
  for (auto it = shared.files.cbegin(); it != shared.files.cend(); ++it) {
    if (!it.value() || videoLeft) {
      allMerged = false;
      continue;
    }
    if (!File_Exists(it.key())) continue;
    QString error;
    const File_Change changed = shared.changed.value(it.key(), File_Change::Same);
    const Known_Trash trash = changed == File_Change::Same ? trashKnownWaited(shared.known.item(it.key()), it.key(), false, &error)
                                                           : Known_Trash{Trash_Outcome::Kept, changed, {}};
    if (trash.outcome == Trash_Outcome::Moved)
      anyTrashed = true;
    else if (trash.outcome == Trash_Outcome::Kept || trash.outcome == Trash_Outcome::Put_Back)
      e.g_DeletionNotes << QStringLiteral("-- Source video ATTACHMENT file KEPT, ") + keptText(trash) +
                               QStringLiteral(" - ") + quoted(it.key());
    else
      noteTrashFailures(error);
  }
  if (anyTrashed)
    e.g_DeletionNotes.prepend(QStringLiteral("-- Source video ATTACHMENT files DELETED after Processing - ") +
                              quoted(shared.lastVideo));
  if (!allMerged)
    e.g_DeletionNotes << QStringLiteral("-- Shared ATTACHMENT files KEPT, not every video that used them was merged");
  Log_File_Results();
}

// Gathers the video's attachments. With titled subfolders, answers the
// folder they were gathered from (without a final "/"), or "" when no
// attachment was gathered; "" without titled subfolders. A video without a
// titled folder gathers nothing, as one whose base name names none. When the
// folder may go to the trash after the run (with the sources and sundry
// files), known takes it in with all it holds before it is read; without
// titled subfolders the shared attachments are taken in as the first video
// that gathers them finds them, and one a later video finds otherwise is
// noted in shared.
QString gatherAttachments(const QString& baseName, Known_Sources& known, SharedAttachments& shared) {
  EngineState& e = engine();
  const FoundationState& f = foundation();
  e.g_Attachments = QVector<Text_Triple_Record>(1);
  if (f.g_AttachTitledSubfolders) {
    if (!namesTitledFolders(baseName)) return {};
    QString folder;
    for (const QString& titled :
         {f.g_AttachmentsPath + baseName + QStringLiteral("_Attachments"), f.g_AttachmentsPath + baseName})
      if (Folder_Exists(titled) && properAttachmentsSubfolder(titled)) {
        folder = titled;
        break;
      }
    if (folder.isEmpty()) return {};
    if (f.g_DeleteProcessedFile && f.g_DeleteSundryFiles) known.addTree(folder);
    Get_Attachments(folder, e.g_Attachments);
    return e.g_Attachments.value(0).File_Name().isEmpty() ? QString() : folder;
  }
  if (!f.g_AttachmentsPath.isEmpty()) {
    // No attachments folder set: nothing is gathered (never the file system's root).
    Get_Attachments(f.g_AttachmentsPath, e.g_Attachments);
    if (f.g_DeleteProcessedFile && f.g_DeleteSundryFiles) {
      for (const Text_Triple_Record& attachment : std::as_const(e.g_Attachments)) {
        const QString& path = attachment.Full_Path();
        if (path.isEmpty()) continue;
        if (!shared.known.knows(path)) {
          shared.known.add(path);
        } else if (const File_Change change = shared.known.changeAt(path);
                   change != File_Change::Same && !shared.changed.contains(path)) {
          shared.changed.insert(path, change);
        }
      }
    }
  }
  return {};
}

// The files of a run that did not finish well (it was halted, or mkvmerge
// failed: exit code 2, or a crash), or whose final names were refused, go to
// the trash, each shown there and named in the log under its final name, at
// every verbosity: as unfinished, or as finished (whole) when mkvmerge
// finished them well. A file that cannot go stays under its working name,
// and the log says where.
void trashWorkingFiles(const Working_Output& work, const QString& why, bool finished = false) {
  // The looks and moves run on a short-lived thread while the window's
  // events run, on a copy of the names.
  const Working_Output names = work.namesOnly();
  const QString reason = why;
  const QString what = finished ? QStringLiteral("Finished output file") : QStringLiteral("Unfinished output file");
  QStringList notes;
  platform::Wait_With_Events([&names, &reason, &what, &notes] {
    for (const QString& file : names.files()) {
      const QString finalName = names.finalNameOf(file);
      QString error;
      if (Delete_To_RecycleBin_As(file, finalName, &error)) {
        notes << QStringLiteral("-- ") + what + QStringLiteral(" moved to the trash, ") + reason + QStringLiteral(" - ") +
                     quoted(finalName);
      } else {
        notes << QStringLiteral("-- ") + what + QStringLiteral(" KEPT, it could not be moved to the trash - ") +
                     quoted(finalName) + QStringLiteral(", left as ") + quoted(file);
        notes << Trash_Failure_Lines(error);
      }
    }
    return 0;
  });
  engine().g_DeletionNotes << notes;
}

// Why a run that did not finish well ended so.
QString unfinishedWhy() {
  const EngineState& e = engine();
  return foundation().g_Halt && e.g_ExitCode == -1 ? QStringLiteral("the run was halted") : mkvmergeFailure();
}

// Messages 8 and 9 for a mkvmerge run that did not start, naming the program
// it tried; true when it did.
bool mkvmergeStarted() {
  const EngineState& e = engine();
  const QString& path = foundation().g_SystemMkvmergePath;
  const QString tool = path.isEmpty() ? QStringLiteral("mkvmerge") : path;
  if (e.g_PipeCreated == 0) {
    Error_Message(8, tool);
    return false;
  }
  if (e.g_ProcessResult != -1) {
    Error_Message(9, tool);
    return false;
  }
  return true;
}

// Counts the video as not processed and adds line (which names it and why)
// to the log's notes, written at every verbosity: the first time only, so a
// video that several roads record is named once.
void countNotProcessed(const QString& videoFile, const QString& line) {
  Walk_Tally& tally = engine().g_WalkTally;
  tally.processed.remove(videoFile);
  if (tally.notProcessed.contains(videoFile)) return;
  tally.notProcessed.insert(videoFile);
  engine().g_DeletionNotes << line;
}

// The one road for a video that the walk leaves as it stands instead of
// running mkvmerge on it (its output would land on a source, go through a
// link or overwrite an earlier output of the walk): the log says why, at
// every verbosity.
void skipVideo(const QString& why, const QString& videoFile) {
  countNotProcessed(videoFile,
                    QStringLiteral("-- Video file SKIPPED, ") + why + QStringLiteral(" - ") + quoted(videoFile));
}

// The files of the video folder as the walk found them: sources no output may
// land on. Their identities (one system call each, thousands in a folder of
// many other files) are taken while the walk waits in the event loop (for a
// tool, mostly), a slice of a few milliseconds at a time, and the rest before
// the walk's first run (takeAllSources): by then no file of the walk has been
// written or moved, so they are the files as the walk found them.
class WalkSourcesInIdleTime {
 public:
  explicit WalkSourcesInIdleTime(const QStringList& names) {
    m_sources.addFolder(foundation().g_VideosPath, names);
    if (!m_sources.pending()) return;
    m_idle.setInterval(0);
    QObject::connect(&m_idle, &QTimer::timeout, [this] {
      if (m_sources.takeSome(kSliceMs)) m_idle.stop();
    });
    m_idle.start();
  }
  Walk_Sources& sources() { return m_sources; }

 private:
  Walk_Sources m_sources;
  QTimer m_idle;  // after m_sources: stops before they go
};

// The identities still pending, taken now with the window's events let
// through between slices; false when a halt came in meanwhile.
bool takeAllSources(Walk_Sources& sources) {
  while (!sources.takeSome(kSliceMs)) pumpEvents();
  return !foundation().g_Halt;
}

// How both walks begin: the video box counts the videos found, and the video
// folder is listed once for the whole walk.
QStringList startWalk(const char* videosLead, const QStringList& videoFileNames) {
  pumpEvents();
  if (!engine().g_LeftoversFound) Find_Walk_Leftovers();
  engine().g_FilesFound = countNames(videoFileNames);
  drawBox("pic_VideosPath", foundCaption(videosLead, engine().g_FilesFound));
  return folderListing(foundation().g_VideosPath);
}

// The heading of a video's own lines in the log.
void writeHeading(const QString& videoFile) {
  foundation().g_FileMessages.AppendLine(QStringLiteral("-- Processing video file - ") + quoted(videoFile));
}

// The probe of a video at its turn, for both walks; true when it gave the
// video's streams. A video that is gone by then (anyone may have moved it
// meanwhile) is named as gone under its own heading (not among the lines of
// the video before it), and ffprobe is not asked about it; a failed probe
// (its box shown, which names the video) names the video with the reason.
bool probeAtItsTurn(const QString& videoFile) {
  if (!File_Exists(videoFile)) {
    writeHeading(videoFile);
    Video_Not_Processed(videoFile, kGone);
    return false;
  }
  if (Probe_Video_File(videoFile) == 1) return true;
  Video_Not_Processed(videoFile, File_Exists(videoFile) ? probeFailure() : kGone);
  return false;
}

// ---- The tally of a walk -------------------------------------------------

// A video whose mkvmerge run made its output.
void videoProcessed(const QString& videoFile) {
  Walk_Tally& tally = engine().g_WalkTally;
  if (!tally.notProcessed.contains(videoFile)) tally.processed.insert(videoFile);
}

// The tally of one walk: emptied when the walk begins; its counts are the
// last lines the walk adds to the log, however the walk ends.
class WalkTallyScope {
 public:
  WalkTallyScope() { engine().g_WalkTally = Walk_Tally{}; }
  ~WalkTallyScope() {
    const Walk_Tally& tally = engine().g_WalkTally;
    clsStringBuilder& log = foundation().g_RunLog;
    log.AppendLine(QStringLiteral("        -- Video files processed: ") + QString::number(tally.processed.size()));
    log.AppendLine(QStringLiteral("        -- Video files NOT processed: ") + QString::number(tally.notProcessed.size()));
  }
  WalkTallyScope(const WalkTallyScope&) = delete;
  WalkTallyScope& operator=(const WalkTallyScope&) = delete;
};

// ---- One guarded run -----------------------------------------------------

// Drops a run's record as the run's guard ends, however it ends
// (Working_Output::dropRecord), on a short-lived thread while events run.
class Record_Dropped_At_End {
 public:
  explicit Record_Dropped_At_End(const Working_Output& work) : m_work(work) {}
  ~Record_Dropped_At_End() {
    platform::Wait_With_Events([this] {
      m_work.dropRecord();
      return 0;
    });
  }
  Record_Dropped_At_End(const Record_Dropped_At_End&) = delete;
  Record_Dropped_At_End& operator=(const Record_Dropped_At_End&) = delete;

 private:
  const Working_Output& m_work;
};

enum class Guarded_Run { Ran, Skipped, Halted, Not_Started };

// The argument list with the output value replaced.
QStringList withOutput(QStringList args, const QString& output) {
  for (int i = 0; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--output") || args[i] == QLatin1String("-o")) {
      args[i + 1] = output;
      break;
    }
  return args;
}

// The files of a run that finished well take their final names, each checked
// at that moment (Output_Refusal), all together or none (Take_Final_Names).
// When one is refused or cannot be given, none is: the run's files go to the
// trash and the log names the name that failed and every earlier file the
// run moved and put back. True when every file took its final name; finals
// then holds them.
bool takeFinalNames(const Working_Output& work, const QString& videoFile, const Walk_Sources& sources,
                    Walk_Outputs& written, QStringList& finals) {
  const QStringList files = work.files();
  for (const QString& file : files) {
    const QString finalName = work.finalNameOf(file);
    const QString refusal = Output_Refusal(finalName, videoFile, sources, written);
    if (!refusal.isEmpty()) {
      skipVideo(refusal, videoFile);
      trashWorkingFiles(work, QStringLiteral("its final name was refused"), true);
      return false;
    }
  }
  const Final_Names_Taken taken = Take_Final_Names(work);
  if (!taken.all) {
    skipVideo(QStringLiteral("its output ") + quoted(taken.failedName) + QStringLiteral(" could not be written (") +
                  System_Error_Text(taken.error) + QLatin1Char(')'),
              videoFile);
    engine().g_DeletionNotes << taken.notes;
    trashWorkingFiles(work,
                      files.size() > 1 ? QStringLiteral("not every part could take its final name")
                                       : QStringLiteral("its final name could not be given"),
                      true);
    return false;
  }
  engine().g_DeletionNotes << taken.notes;
  for (const QString& file : files) finals << work.finalNameOf(file);
  written.add(finals);
  return true;
}

// A started run whose target folder was moved, or went, while mkvmerge wrote
// in it (now: where the folder stands, "" when it is gone). mkvmerge works in
// the folder, not in its path, so the run's files went with it. A finished
// run's files keep their working names where they are: no final name is
// taken in a folder that is no longer the target the user set (it may have
// been moved out of the batch's way, over files of its own), and the video is
// not processed, so its sources stay. A halted or failed run's files go to
// the trash from there. The log says where the folder went and names each
// file where it is.
Guarded_Run leaveMovedRun(Working_Output& work, const QString& now, const QString& videoFile) {
  const QString was = work.folder();
  const QString how =
      now.isEmpty()
          ? QStringLiteral("target folder %1 is gone, and with it what mkvmerge wrote there as %2").arg(quoted(was), quoted(work.name()))
          : QStringLiteral("target folder %1 moved to %2 while mkvmerge wrote in it").arg(quoted(was), quoted(now));
  const bool finished = mkvmergeSucceeded();
  if (!finished) Video_Not_Processed(videoFile, mkvmergeFailure());
  if (finished && !foundation().g_Halt)
    Video_Not_Processed(videoFile, QStringLiteral("the ") + how);
  else
    engine().g_DeletionNotes << QStringLiteral("-- The ") + how;
  if (!now.isEmpty()) {
    work.moveTo(now);
    if (!finished) {
      trashWorkingFiles(work, unfinishedWhy());
    } else {
      // The log names them the user's to keep: a later walk leaves them too.
      platform::Wait_With_Events([&work] {
        work.markHanded();
        return 0;
      });
      for (const QString& file : work.files())
        engine().g_DeletionNotes << QStringLiteral("-- Output file LEFT under its working name, the target folder moved - ") +
                                        quoted(work.finalNameOf(file)) + QStringLiteral(", left as ") + quoted(file);
    }
  }
  return foundation().g_Halt ? Guarded_Run::Halted : Guarded_Run::Skipped;
}

// The mkvmerge run of one video, for both walks. Before the run, a final name
// that stands there and would be a source, a link or an earlier output of the
// walk leaves the video as it stands. mkvmerge writes under a working name of
// its own (engine/walk_outputs.h), relative to the target folder, and its
// output lines reach the log with the final names in its place. A run that
// finished well (exit code 0 or 1) gives each file its final name, checked
// again at that moment; a halted or failed run's files go to the trash, and
// what stood under the final names stays as it was; a split into fewer parts
// than an earlier batch's leaves that batch's higher parts, each named. A
// target folder moved or gone meanwhile is followed by its identity
// (leaveMovedRun). The video is counted as processed when every file its run
// wrote took its final name and stands there (for a merge, the output among
// them); a halt counts it as neither. finals receives the files that took
// their final names.
Guarded_Run runGuarded(const QString& videoFile, const QString& output, bool split, Walk_Sources& sources,
                       Walk_Outputs& written, QStringList& finals) {
  FoundationState& f = foundation();
  const EngineState& e = engine();
  if (!takeAllSources(sources)) return Guarded_Run::Halted;
  sources.addInputsOf(e.g_MkvmergeArgs);
  // What stands under the run's final names is looked for off the window's
  // thread (a split's parts are asked for one by one in a target of many
  // entries, and the volume may be busy or distant), from copies of what the
  // look needs.
  QStringList earlier;
  platform::Wait_With_Events([&earlier, finalOutput = QString(output), split, before = e.beforeTargetLook] {
    if (before) before();
    earlier = Present_Outputs(finalOutput, split);
    return 0;
  });
  if (f.g_Halt) return Guarded_Run::Halted;
  for (const QString& present : earlier) {
    const QString refusal = Output_Refusal(present, videoFile, sources, written);
    if (!refusal.isEmpty()) {
      skipVideo(refusal, videoFile);
      return Guarded_Run::Skipped;
    }
  }
  // The working name is chosen and its record made off the window's thread
  // (the disk may be busy), from a copy of the output's name.
  std::optional<Working_Output> chosen;
  platform::Wait_With_Events([&chosen, finalOutput = QString(output), split] {
    chosen.emplace(finalOutput, split);
    return 0;
  });
  Working_Output& work = *chosen;
  if (!work.ok()) {
    skipVideo(QStringLiteral("no working name could be made in the target folder ") + quoted(work.folder()), videoFile);
    return Guarded_Run::Skipped;
  }
  // Once the run is done with its files, its record goes (where no file of
  // it is left), off the window's thread: the disk may be busy.
  const Record_Dropped_At_End recordDropped(work);
  // The child's working folder is the target folder itself, whatever becomes
  // of its path: held by its identity, it is found again after the run.
  const Held_Folder targetFolder(work.folder());
  f.g_MkvmergeOutput.Clear();
  // mkvmerge keeps the run's locked record open: the lock lives while it
  // writes, also should this program stop.
  bool opened = false;  // mkvmerge said it opened its output (a part of it) for writing
  Run_Mkvmerge_With_Progress(
      f.g_SystemMkvmergePath, withOutput(e.g_MkvmergeArgs, work.name()), work.folder(),
      [&work, &opened](const QString& line) {
        if (line.contains(QLatin1String("has been opened for writing"), Qt::CaseInsensitive) && line.contains(work.stem()))
          opened = true;
        return work.toFinalNames(line);
      },
      work.recordDescriptor());
  const bool started = e.g_PipeCreated != 0 && e.g_ProcessResult == -1;
  if (e.g_OptionFileError != 0 && !f.g_Halt) {
    // No mkvmerge was started: its option file could not be written (the
    // temporary folder missing, read-only or full). The walk goes on, so
    // each later video is named as well (the folder may get room again).
    Video_Not_Processed(videoFile, QStringLiteral("mkvmerge's option file could not be written in ") +
                                       quoted(readableName(e.g_OptionFileFolder)) + QStringLiteral(" (") +
                                       System_Error_Text(e.g_OptionFileError) + QLatin1Char(')'));
    return Guarded_Run::Skipped;
  }
  if (!started && !f.g_Halt && !Folder_Exists(work.folder())) {
    // mkvmerge cannot start in a target folder that is gone (its drive
    // unplugged): this video is not processed, and the walk goes on, so each
    // later video is named as well (the folder may also come back).
    Video_Not_Processed(videoFile, QStringLiteral("the target folder ") + quoted(work.folder()) +
                                       QStringLiteral(" is gone"));
    return Guarded_Run::Skipped;
  }
  if (started) {
    const QString now = targetFolder.whereNow();
    if (now != work.folder()) return leaveMovedRun(work, now, videoFile);
  }
  bool named = false;
  finals.clear();
  if (started && mkvmergeSucceeded()) {
    // The record keeps what mkvmerge made, whole, before any of it moves: a
    // run stopped while its files take their final names is known again.
    platform::Wait_With_Events([&work] {
      work.markFinished();
      return 0;
    });
    named = takeFinalNames(work, videoFile, sources, written, finals);
    if (!named && !f.g_Halt) return Guarded_Run::Skipped;
    if (named && split)
      for (const QString& part : earlier)
        if (!finals.contains(part) && File_Exists(part)) engine().g_DeletionNotes << Earlier_File_Left_Line(part);
  } else if (started) {
    trashWorkingFiles(work, unfinishedWhy());
  }
  if (f.g_Halt) return Guarded_Run::Halted;
  if (!mkvmergeStarted()) {
    Video_Not_Processed(videoFile, QStringLiteral("mkvmerge could not be started"));
    return Guarded_Run::Not_Started;
  }
  const bool allStand = !finals.isEmpty() && std::all_of(finals.cbegin(), finals.cend(), File_Exists);
  if (named && allStand && (split || finals.contains(output)))
    videoProcessed(videoFile);
  else
    Video_Not_Processed(videoFile, runFailure(output, split, opened));
  return Guarded_Run::Ran;
}

void clearDeletionFlags() {
  EngineState& e = engine();
  e.g_SourceDeleted = false;
  e.g_SundryDeleted = false;
  e.g_SundryFilesDeleted.clear();
  e.g_AttachFilesDeleted = false;
  e.g_AttachFolderDeleted = false;
  e.g_AttachFolderDeletedPath.clear();
}

// ---- Names Qt cannot read ----------------------------------------------
//
// Qt leaves every file whose name is no valid UTF-8 out of its folder
// listings: such a file can be neither named nor opened through Qt, and the
// walk would pass it over without a word. So the video folder is read once
// more, byte for byte, and the log names every such file in a readable form.

bool validUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  [[maybe_unused]] const QString text = decoder(bytes);  // the decoding sets the error
  return !decoder.hasError();
}

// The name with every byte that is no part of a UTF-8 character, and every
// control character, written as "\xNN".
QString readableName(const QByteArray& bytes) {
  QString out;
  qsizetype i = 0;
  while (i < bytes.size()) {
    qsizetype length = 0;
    for (qsizetype n = 1; n <= 4 && i + n <= bytes.size() && length == 0; ++n)
      if (validUtf8(bytes.mid(i, n))) length = n;
    const uchar first = static_cast<uchar>(bytes[i]);
    if (length == 0 || (length == 1 && (first < 0x20 || first == 0x7F))) {
      out += QString::asprintf("\\x%02X", first);
      ++i;
    } else {
      QStringDecoder decoder(QStringDecoder::Utf8,
                             QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
      out += QString(decoder(bytes.mid(i, length)));
      i += length;
    }
  }
  return out;
}

// The files (also through a link) directly in the folder whose names are no
// valid UTF-8, as the bytes the file system holds, sorted.
QList<QByteArray> unreadableFileNames(const QString& folder) {
  QList<QByteArray> names;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return names;
  Events_Every_Slice events;
  while (const dirent* entry = ::readdir(dir)) {
    events.letThrough();
    const QByteArray name(entry->d_name);
    if (validUtf8(name)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode)) names << name;
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

void Log_Unreadable_File_Names(const QString& folder) {
  const QList<QByteArray> names = unreadableFileNames(folder);
  if (names.isEmpty()) return;
  clearDeletionFlags();
  for (const QByteArray& name : names) {
    const QString readable = readableName(name);
    const QString line =
        QStringLiteral("-- File NOT PROCESSED, its name is not valid UTF-8 - ") + quoted(folder + readable);
    if (walkVideo(readable))
      countNotProcessed(folder + readable, line);  // a video a later run takes up, once renamed
    else
      engine().g_DeletionNotes << line;
  }
  Log_File_Results();
}

bool Find_Walk_Leftovers() {
  const FoundationState& f = foundation();
  QStringList paths = walkFolders();
  // Also where attachments come from when this walk takes none: a source set aside there is the user's.
  if (!f.g_AttachmentsPath.isEmpty()) paths << f.g_AttachmentsPath;
  QList<Leftover_Folder> folders;
  for (const QString& path : std::as_const(paths)) {
    const bool alsoSource = std::any_of(paths.cbegin(), paths.cend(), [&](const QString& other) {
      return other != f.g_TargetPath && Same_File(other, path);
    });
    folders << Leftover_Folder{path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'),
                               path == f.g_TargetPath && !alsoSource};
  }
  EngineState& e = engine();
  bool putBack = false;
  e.g_LeftoverNotes << Clear_Leftovers(folders, &putBack);  // after any not yet logged
  e.g_LeftoversFound = true;
  return putBack;
}

void Log_Walk_Leftovers() {
  EngineState& e = engine();
  e.g_LeftoversFound = false;
  if (e.g_LeftoverNotes.isEmpty()) return;
  clearDeletionFlags();
  e.g_DeletionNotes << e.g_LeftoverNotes;
  e.g_LeftoverNotes.clear();
  Log_File_Results();
}

void Video_Not_Processed(const QString& videoFile, const QString& reason) {
  // A halt under way: the video was stopped, it did not fail.
  if (foundation().g_Halt) return;
  countNotProcessed(videoFile, QStringLiteral("-- Video file NOT PROCESSED, ") + reason + QStringLiteral(" - ") +
                                   quoted(videoFile));
}

bool Walk_Left_Videos() { return !engine().g_WalkTally.notProcessed.isEmpty(); }

bool Run_Batch(const QStringList& videoFileNames) {
  EngineState& e = engine();
  FoundationState& f = foundation();

  // Every folder the walk lists (the video folder, the companion, chapter and
  // attachment folders) is read once and kept while the walk lasts.
  const Folder_Listing_Reuse keptListings;
  const WalkTallyScope tally;
  const QStringList names = startWalk(" Video Files Path (drag 'n drop)   ", videoFileNames);
  // Every companion lookup of the walk judges among these videos.
  const Walk_Videos_Published walkVideos(names);
  // Before the walk the count is a fixed "0" with the plural " Files Done ";
  // during the walk the count picks the singular or the plural.
  drawBox("pic_TargetPath", QStringLiteral(" Target Path (drag 'n drop)   0 Files Done "));
  Log_Walk_Leftovers();
  Log_Unreadable_File_Names(f.g_VideosPath);
  int done = 0;
  SharedAttachments shared;
  SundrySpares spares(names);
  Known_Sources turnSources;  // what the clean-up of the video whose turn it is may move
  WalkSourcesInIdleTime walkSources(names);
  Walk_Sources& sources = walkSources.sources();
  Walk_Outputs written;  // the outputs this walk's runs wrote

  Events_Every_Slice events;
  for (const QString& name : names) {
    events.letThrough();
    if (f.g_Halt) break;
    clearDeletionFlags();
    e.g_DeletionNotes.clear();
    setTitle(name);
    if (extensionInMask(name)) {
      QString lowerBase;
      if (!Is_Video_File(name.toLower(), lowerBase)) {
        Error_Message(70, QString(), name);
      } else {
        const QString videoFile = f.g_VideosPath + name;
        const QString baseName = Get_Base_Name(name);
        e.g_FileIndex = done;
        e.g_CurrentVideoFile = videoFile;
        takeInTurnSources(turnSources, videoFile, baseName);
        const bool probed = probeAtItsTurn(videoFile);
        if (f.g_Halt) break;
        if (probed) {
          const QString gatheredFolder =
              f.g_AddAttachments ? gatherAttachments(baseName, turnSources, shared) : QString();
          writeHeading(videoFile);
          if (Build_Mkvmerge_CommandLine(f.g_TargetPath, f.g_VideosPath, videoFile) == 1) {
            // A halt that came in while the tracks were identified starts no run.
            if (f.g_Halt) break;
            QString output = outputOf(e.g_MkvmergeArgs);
            if (output.isEmpty()) output = f.g_TargetPath + baseName + QStringLiteral(".mkv");
            QStringList finals;
            const Guarded_Run run = runGuarded(videoFile, output, false, sources, written, finals);
            if (run == Guarded_Run::Halted) break;
            if (run == Guarded_Run::Not_Started) {
              Log_File_Results();  // the video's line and notes go into this run's entry
              return false;
            }
            if (run == Guarded_Run::Ran) {
              const QString reason = keepReason(output, finals.contains(output));
              if (f.g_DeleteProcessedFile && !reason.isEmpty()) e.g_DeletionNotes << reason + quoted(videoFile);
              deleteSources(videoFile, baseName, gatheredFolder, reason.isEmpty(), turnSources, shared, spares);
              pumpEvents();
            } else {
              // Its shared attachments stay too.
              deleteSources(videoFile, baseName, gatheredFolder, false, turnSources, shared, spares);
            }
          } else {
            Video_Not_Processed(videoFile, kNotBuilt);
          }
        }
        ++done;
      }
    }
    drawBox("pic_TargetPath", doneCaption(" Target Path (drag 'n drop)   ", done));
    Log_File_Results();
  }

  pumpEvents();
  if (f.g_Halt) {
    // What the halted run wrote is in the trash by now; the notes say so.
    if (!e.g_DeletionNotes.isEmpty()) Log_File_Results();
    return false;
  }
  deleteSharedAttachments(shared);
  return true;
}

bool Run_Batch_Split(const QStringList& videoFileNames) {
  EngineState& e = engine();
  FoundationState& f = foundation();

  const WalkTallyScope tally;
  const QStringList names = startWalk("Video Files Path (drag 'n drop)   ", videoFileNames);
  // A split run moves nothing to the trash: what an earlier merge run's last
  // file left in the flags must not reach this run's log.
  clearDeletionFlags();
  e.g_DeletionNotes.clear();
  Log_Walk_Leftovers();
  Log_Unreadable_File_Names(f.g_VideosPath);
  int done = 0;
  WalkSourcesInIdleTime walkSources(names);
  Walk_Sources& sources = walkSources.sources();
  Walk_Outputs written;  // the outputs this walk's runs wrote
  Events_Every_Slice events;
  for (const QString& name : names) {
    events.letThrough();
    if (f.g_Halt) break;
    if (extensionInMask(name)) {
      QString lowerBase;
      if (!Is_Video_File(name.toLower(), lowerBase)) {
        Error_Message(70);
      } else {
        setTitle(name);
        const QString videoFile = f.g_VideosPath + name;
        e.g_FileIndex = done;
        const bool probed = probeAtItsTurn(videoFile);
        if (f.g_Halt) break;
        if (probed && Build_Split_CommandLine(f.g_TargetPath, f.g_VideosPath, videoFile) == 1) {
          if (f.g_Halt) break;  // as in the merge loop: no run starts after a halt
          const QString output = outputOf(e.g_MkvmergeArgs);
          QStringList finals;
          const Guarded_Run run = runGuarded(videoFile, output, true, sources, written, finals);
          if (run == Guarded_Run::Halted) break;
          if (run == Guarded_Run::Not_Started) {
            Log_File_Results();  // the video's line goes into this run's entry
            return false;
          }
          if (run == Guarded_Run::Ran) pumpEvents();
        } else if (probed) {
          Video_Not_Processed(videoFile, kNotBuilt);
        }
        ++done;
      }
    }
    drawBox("pic_TargetPath", doneCaption("Target Path (drag 'n drop)   ", done));
    Log_File_Results();
  }

  pumpEvents();
  if (f.g_Halt) {
    Log_File_Results();
    return false;
  }
  return true;
}

}  // namespace ostrevin
