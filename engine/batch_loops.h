#pragma once
// The two batch loops: every file of the video folder (foundation().g_VideosPath)
// is looked at in turn, and every video among them is probed, given its
// argument list and put through mkvmerge, one run per video. Run_Batch merges
// (with companions, attachments and the options of the main window);
// Run_Batch_Split cuts each video into parts of g_SplitMinutes minutes.
//
// Both walk a listing of the folder taken when the walk begins (files only,
// sorted by name without regard to case), so the outputs of a run that writes
// into the video folder are not taken up by the same walk. For every file:
//  - an extension that the video mask's text does not hold: skipped silently;
//  - a name without extension: message 70;
//  - a video: probed (a failed probe is reported by the probe and the file is
//    counted as done), built, and run with the progress bar fed. A video that
//    is gone when its turn comes (anyone may have moved it meanwhile) is not
//    probed: the log names it as gone, without a box.
// The target frame's caption counts the videos done after every file, and the
// file's results go into the run log (Log_File_Results). A file whose name is
// no valid UTF-8 cannot be taken up at all: before the walk, the log names
// each such file of the video folder (bytes outside UTF-8 characters written
// as "\xNN") and says it was not processed.
//
// Safety of the user's files (merge loop, with "delete processed files" on):
// the source video, its sundry files (base + "_Track*" in the video folder,
// never a file the walk takes as a video: "Race_Trackside Cam.mp4" is no
// sundry file of "Race.mp4"; the log names each that went, from verbosity 1)
// and its attachments go to the trash only after its mkvmerge run ended with
// exit code 0 or 1 and the output file exists, and never when the target
// folder is the video folder (by device and inode: also through a link or a
// bind mount); otherwise every source stays and the log says so. With titled
// subfolders the attachments folder that goes is the one the run gathered
// from (<attachments>/<base>_Attachments or <attachments>/<base>), and none
// when nothing was gathered; a folder that is or holds a folder the walk
// still reads or writes (the video, target, audio, subtitle or chapters
// folder; by device and inode) stays. Shared attachments (the attachments folder without titled
// subfolders) go to the trash once, after the walk, and only when every video
// that used them was merged, the walk left no video unprocessed (whatever the
// road, a name that is no valid UTF-8 included: a later run needs them), and
// the walk was not halted.
//
// Both loops: an output never lands on a source, and mkvmerge never writes
// under a final name (engine/walk_outputs.h). mkvmerge gets a working name of
// its own, free of "%", relative to the target folder (its working folder);
// its output lines reach the log with the final names in its place. Before
// the run the final names that stand in the target (the output; for a split
// every part name) are looked at on disk: when one is the video itself, a
// file an earlier run of the walk wrote, a source or input of the walk (also
// once it went to the trash), a link (symbolic, or a second name of a file)
// or no plain file, the video is left as it stands and the log says why, at
// every verbosity. When mkvmerge finished well (exit code 0 or 1), the files
// take their final names ("Name.mkv"; "Name-001.mkv", "Name-002.mkv", ...),
// each checked again at that moment, all of them or none
// (Take_Final_Names); an output of an earlier batch that is a plain file is
// replaced, its rights kept; an earlier batch's higher parts that a shorter
// split leaves are named in the log, as they were. A final name refused or
// not given leaves the video not processed, every earlier file where it was
// and the run's files in the trash.
//
// mkvmerge works in the target folder, not in its path. When the folder was
// renamed, moved or removed while it wrote (found by its identity, taken
// before the run), the run's files went with it: a finished run's files
// keep their working names where they now are (no final name is taken in a
// folder that is no longer the target), a halted or failed run's go to the
// trash from there, and the log says where the folder went and names each
// file where it is. The video is not processed; its sources stay.
//
// A halt ends the walk after the probe, track identification or run in
// progress (no mkvmerge run starts after it). A run that was halted, or that
// mkvmerge failed (exit code 2, or a crash), leaves what stood under the
// final names as it was: its own files (the output, every part of a split) go
// to the trash, shown there under their final names, and the log names each.
//
// Both answer true when the walk ended without a halt; false after a halt or
// when mkvmerge could not be started (messages 8 and 9, which end the batch).
// A mkvmerge run that cannot start because the target folder is gone (its
// drive unplugged) is no missing mkvmerge: the video is not processed, the
// log says the target folder is gone, and the walk goes on (each later video
// is named so as well).
//
// Each walk keeps a tally of its videos (engine().g_WalkTally): a video is
// processed when its mkvmerge run ended with exit code 0 or 1 and every
// file it wrote took its final name and stands there (merging, its output
// among them); it is not processed when it was gone at its turn (named under
// its own heading), when its target folder moved during its run, when its probe or its argument list
// failed, when mkvmerge failed or could not start (also for want of its
// target folder), when a safety rule left it as it stands, or when its name
// is no valid UTF-8; the log names each such video once with the reason
// (Video_Not_Processed). Only a run that finished well counts as having
// written its output. A video halted on its way counts as neither. However
// the walk ends, the last lines it adds to the log (at every verbosity) count
// both:
//   "        -- Video files processed: N"
//   "        -- Video files NOT processed: M"

#include <QString>
#include <QStringList>

namespace ostrevin {

// The merge run. videoFileNames gives the number of videos for the caption of
// the video box (the walk itself is on g_VideosPath).
bool Run_Batch(const QStringList& videoFileNames);

// The split run, with the same argument. No source is moved to the trash.
bool Run_Batch_Split(const QStringList& videoFileNames);

// Records a video of the walk in progress as not processed (its full path)
// and names it in the log, at every verbosity, with the reason:
//   "-- Video file NOT PROCESSED, <reason> - "<video>""
// Every road that leaves a video unprocessed goes through here (a refused
// output and a name that is no valid UTF-8 with lines of their own, which
// name the video and the reason as well). A video counts once and is named
// once, however many roads record it, and never counts as processed as well.
// During a halt nothing is recorded: the video was stopped, it did not fail.
void Video_Not_Processed(const QString& videoFile, const QString& reason);

// True when the last walk left a video unprocessed: the Run handler keeps the
// failure picture in view.
bool Walk_Left_Videos();

// Looks through the folders the walk is to work in (the video and target
// folders, the companion folders in use, the attachments folder) for what a
// stopped run of the program left there (engine/leftovers.h), deals with it,
// and keeps the log lines for the walk's entry. The Run handler asks before
// it lists the videos, so that a video put back is among them; a walk that
// was not preceded by it asks at its start, before its listing. True when a
// set-aside item went back under its name (a video may be among them).
bool Find_Walk_Leftovers();
// Adds the kept lines to the run's log (Log_File_Results), at every
// verbosity, and forgets them.
void Log_Walk_Leftovers();

// Adds to the run log, for every file directly in the folder (a path ending
// with "/") whose name is no valid UTF-8, the note
// "-- File NOT PROCESSED, its name is not valid UTF-8 - "<folder><name>"", with
// every byte of the name that is no part of a UTF-8 character, and every
// control character, written as "\xNN". Qt lists no such file, so neither
// walk can take it up. Both walks call it before they begin.
void Log_Unreadable_File_Names(const QString& folder);

}  // namespace ostrevin
