#pragma once
// Finds the outside tools and asks them for their version and bitness.
//
// Tool names on this platform: "ffprobe", "mkvmerge", and "mkvtoolnix-gui"
// for an installed MKVToolNix. ffprobe is taken from the program folder, else
// from PATH. The mkvmerge for runs is the configured file, else the one of an
// installed MKVToolNix found on PATH (the folder of mkvtoolnix-gui, else of
// mkvmerge), else the accepted local copy. The local identification copy is
// looked for in the program folder only and accepted only when it answers
// "mkvmerge v19.0.0 ('Brave Captain')".
//
// Results are truth values; paths and versions come back through references.
// Messages are raised through Error_Message. A tool that does not answer a
// version question within engine().versionProbeLimitMs is stopped and counts
// as giving no answer (Run_Version_Probe, engine/console_runner.h).

#include <QString>

namespace ostrevin {

class Version_Question;

// ffprobe of the folder, else of PATH: runs it once with -version, sets path
// and answers true. Otherwise message 20, path unchanged, false. With a
// question given (and engine().versionQuestionsSideBySide on), the -version
// question is only asked there: its answer, which nothing reads, is waited
// for when the caller answers it, so it runs beside the caller's next steps.
bool Find_FFprobe(const QString& folder, QString& path, Version_Question* sideBySide = nullptr);

// path = folder + "mkvmerge" when that file answers -V with the required
// version text (exact case); otherwise path = "" and false. No message.
bool Check_Local_Mkvmerge(const QString& folder, QString& path);

// Chooses the mkvmerge for runs, first match wins: the configured file; the
// installed MKVToolNix's mkvmerge (caption "Read from Registry"); message 53
// when there is no accepted local copy; the local copy (caption "Using Local
// mkvmerge"). The caption is that of frm_Locations.lbl_MKVMerge_Choose.
bool Locate_Mkvmerge(const QString& configuredPath, QString& path);

// The mkvmerge of an installed MKVToolNix: the folder of mkvtoolnix-gui on
// PATH (when mkvmerge stands beside it), else the folder of mkvmerge on PATH,
// followed by "mkvmerge". When neither is found, path's own folder is used (a
// caller's empty text gives "mkvmerge" alone). path is written in every case.
// True when that file exists; otherwise message 52 and false. The name is not
// used.
bool Find_Mkvmerge_In_Registry(const QString& name, QString& path);

// The Run button's last check of the mkvmerge for runs, which may have gone
// since start-up: g_SystemMkvmergePath when it names a program that can be
// run; else the installed MKVToolNix's (Find_Mkvmerge_In_Registry, message 52
// when there is none); else the accepted local copy. The one found becomes
// g_SystemMkvmergePath, and when that is another program than before,
// g_SystemMkvmergeVersion becomes its answer to -V (empty when it gives none;
// no message), so that the log names the version of the program that runs.
// With none of them: message 53, g_SystemMkvmergePath unchanged and false: no
// run may start without an mkvmerge.
bool Check_Mkvmerge_For_Run();

// version = ffprobe's -version answer up to " the ffmpeg developers" (any
// letter case), trimmed of blanks; "" when that text is missing. Message 20
// and false when no ffprobe is found. Fills g_FFProbePath when it is empty.
bool Get_FFProbe_Version(QString& version);

// Probes the local copy (g_LocalMkvmergePath, or the program folder's mkvmerge
// when that is empty) with -V. Sets g_LocalMkvmergeFound; a missing file is a
// silent false. Otherwise g_LocalMkvmergeProbed is set and g_LocalMkvmergeOK
// tells how this probe went: messages 1, 2, 3 for a failed start or an empty
// answer; a bitness above the system's is a silent false; otherwise
// g_LocalMkvmergeOK is set and the answer is true. version and g_LocalMkvmergeVersion get the answer.
bool Get_Local_MKVMerge_Version(QString& version);

// Why the program-folder copy cannot identify a video, as the main window's
// picture beside the View Video File Info button says it: message 60 while
// no accepted copy was found (g_LocalMkvmergeFound false), 5 while its last
// version question showed that it cannot run on this system (probed, not
// OK); 0 when neither holds.
int Local_Mkvmerge_Refusal();

// Probes g_SystemMkvmergePath with -V (no existence test first). Messages 1,
// 2, 3 for a failed start or an empty answer, 5 for a 64-bit tool on a 32-bit
// system; each of these answers false. version and g_SystemMkvmergeVersion get
// the answer.
bool Get_System_MKVMerge_Version(QString& version);

// Checks a path typed or chosen for mkvmerge; code 4 empty path, 2 no such
// file, 1 another file name than expected (compared without case), 0 the
// expected name, 3 no expected name given. True for 0 and 3.
bool Validate_Mkvmerge_Path(const QString& path, const QString& expectedName, int& code);

// 64 for an answer naming "64-bit" or "64bit", else 32 for "32-bit" or "32bit", else 0.
int Mkvmerge_Bitness(const QString& answer);

}  // namespace ostrevin
