#pragma once
// The process log: a run's entry is collected in foundation().g_RunLog while
// the run goes on, and written to the log file when it ends.

#include <QString>
#include <QStringList>

namespace ostrevin {

// Moves the current file's results into g_RunLog: its own messages (under
// "[Ostrevin Results]"), the extra text's lines, the lines of the mkvmerge
// output that the log verbosity asks for (under "[mkvmerge Results]"; not
// after a halt) and the lines of the files moved to the trash, then the
// notes of engine().g_DeletionNotes (sources left in place, at every
// verbosity, also after a halt). Clears g_FileMessages, g_MkvmergeOutput and
// g_DeletionNotes. Always returns true.
bool Log_File_Results(const QString& extraText = {});
// Moves notes such as those of engine().g_DeletionNotes into g_RunLog, one
// line each, indented as Log_File_Results indents them (at every verbosity),
// and empties the list.
void Log_Notes(QStringList& notes);

// The log files, all in the program folder (foundation().g_AppFolder).
inline constexpr const char* kProcessLogName = "Ostrevin_Process.log";     // the current log, newest entry first
inline constexpr const char* kProcessLogNewName = "Ostrevin_ProcessNEW.log";  // the entry being written
// The rotated logs are "Ostrevin_ProcessA.log" (newest) to "Ostrevin_ProcessE.log".
QString Process_Log_Path(const QString& letter = {});

// The title of the box that reports what a log write or rotation could not do.
inline constexpr const char* kProcessLogProblemTitle = "Process Log Problem";

// The run's entry as it goes into the log: the header line (date and time from
// platform::seams().now()), [Menu Selections] from verbosity 4, [Active
// Checkboxes] from verbosity 3, the body of g_RunLog and the halt line. Lines
// end with CR LF. Reads the main window's boxes and menu items and the shared
// state; changes nothing.
QString Process_Log_Entry();

// Writes the run's entry at the top of the process log and puts the log files
// in order, then clears g_RunLog, g_FileMessages and g_MkvmergeOutput.
//
// The entry goes first into "Ostrevin_ProcessNEW.log", after the lines the
// leftovers of writes that did not end hold that the log does not, and that
// file is replaced atomically. A leftover "Ostrevin_ProcessNEW.log" holds
// the entries of runs whose log could not be written (all carried); a whole
// new log that never took the log's place, its entries followed by the old
// log's lines (only the entries are carried: the old lines come from the
// log, once); the log's own text, which a linked log took while the leftover
// stayed (nothing is carried); or a new log that a linked log was being given
// in place when the program stopped, the log cut at a seam (the leftover
// stands for the log: its text follows the entry, or goes to A in rotate
// mode). The files the atomic save names "Ostrevin_ProcessNEW.log.XXXXXX"
// (where the volume cannot make a file without a name) are leftovers too: a
// new file whose save was stopped before its rename, whole or cut part way,
// which begins with the lines of the file it was to replace, or an entry
// kept apart. Such a file is taken only when it reads as the log's own text
// (it begins with an entry's head line, and so does what it would carry);
// anything else under such a name is someone else's and is left as it is,
// unnamed. Each taken carries only what stands nowhere else (not in the log
// nor a rotated log), the run's entry names it, and it goes to the trash
// once the new file holds its lines, never deleted for good (one the trash
// cannot take stays, and the box says why) (engine/log_leftovers.h).
// Whatever was left over, each entry and the old lines stand once. With "Append Logs" checked the old
// log's lines follow the entry after one empty line; otherwise the older
// logs are rotated (Rotate_Process_Logs). The new file then takes the current
// log's name in one rename, which replaces an old log whose lines it carries:
// appending rewrites the log in place and sends nothing to the trash. The
// new files take the current log's mode, owner and group (as far as the
// system lets it), so a private log stays private.
//
// Anything else under the new file's name (a named pipe, a folder, a
// symbolic link, also one to a file elsewhere or one that leads nowhere) is
// never waited on, read or written through, and stays: the new text goes
// into a file of its own beside that name instead, which takes the log's
// name the same way, and the box says what stands there.
//
// A linked log (the name a symbolic link, or its file given other names by
// hard links) keeps being the file the user pointed at: its new text is
// written into that file (beside it in one rename while it has one name, in
// place while it has more, with its rights kept, once the room for its new
// length is reserved, also on a volume without fallocate), and only then does
// "Ostrevin_ProcessNEW.log" go. In rotate mode the new file holds the old
// log's lines too, after the entries: only the entries go into the log, and
// only once it holds them do the older logs move one letter, A taking the old
// lines from the new file; a write that fails leaves the log and A to E as
// they were. When the file could not be written and still holds its text (no
// room on its volume, a file that may not be written), the new file keeps the
// leftovers' lines and the entry, without its copy of the log, and the entry
// ends with a line that says where it is and why. An empty linked log (a
// cleared one) has no lines to carry or rotate.
//
// No entry is ever lost: when the rotation cannot move the current log aside,
// its lines follow the new entry as in append mode; when the new file cannot
// take the current log's name, or a linked log cannot be written, it stays,
// and the next write keeps its lines. When the new log cannot be saved whole
// (a volume without room for a second copy of the log, a file-size limit,
// a log that cannot be read), the entry is kept without the log's lines: in
// "Ostrevin_ProcessNEW.log" with the leftovers' lines it carries, or else
// alone in a file of its own beside it, with a line that says where it is and
// why; where no file can keep it, the box says so and shows the entry in its
// details. Every such problem is shown in one box (title
// kProcessLogProblemTitle) and kept in engine().g_ProcessLogProblems. True
// when the entry reached the current log and nothing went wrong.
//
// The old log is read and the new file written a slice at a time, and the
// disk flush waits in the event loop, so the window's events run while the
// log is written. A write or rotation asked for from such an event is not
// made inside this one: it is queued and made right after it, in the order
// asked (the entry is composed, and the builders cleared, when it is asked
// for); such a queued write answers true, and its problems are shown as any
// write's.
bool Write_Process_Log();

// Shifts the older logs by one letter: E goes to the trash when D exists too,
// D becomes E, C D, B C, A B, and the current log becomes A. A file is never
// overwritten: a step that cannot be done (a trash or rename failure, or a
// name that is still taken) stops the rotation, is reported (box and
// g_ProcessLogProblems) and leaves every file with its lines. A linked log is
// not moved: A becomes a copy of its text, with its rights, and the file is
// then emptied in place (an empty linked log is not rotated). True when the
// current log existed and its text is now "Ostrevin_ProcessA.log". Asked for
// while a log write or rotation is going on, it is queued as a write is (see
// Write_Process_Log) and answers false, since nothing was rotated yet.
bool Rotate_Process_Logs();

}  // namespace ostrevin
