#pragma once
// The mkvmerge arguments of a merge run (one video into the target folder)
// and of a split run.
//
// The builders produce the argument list itself, one entry per argument
// mkvmerge receives, in g_MkvmergeArgs (and a readable one-line form of it in
// g_MkvmergeArgsText). Nothing is ever split again: a file or folder name, a
// title, a language or an options-file value is one argument, or one part of
// one ("0:" + a title), whatever characters it holds.
//
// Titles taken from the video's file name or the container title, and the
// custom video track name, are handed over between literal double quotes
// ("0:\"My Film\"" gives the track the name "My Film" with its quotes); the
// titles of the tracks themselves and the custom file title are handed over as
// they are.
//
// Both builders read the probe text in g_ProbeOutput (left there by
// Probe_Video_File), rebuild g_StreamInfo from it and give every stream its
// mkvmerge track ID (engine/track_ids.h).

#include <QString>
#include <QStringList>

namespace ostrevin {

// Builds the merge arguments of videoFile into targetFolder (both folders end
// with "/"; videoFolder is the default folder of the companion and chapter
// files). Gathers the companion audio and subtitle files (with their options
// files), the chapter file (converting an OGM or text chapter file), reads the
// main window's option boxes and writes its report lines into g_FileMessages.
// 1 when g_MkvmergeArgs was built; 0 when g_ProbeOutput is empty (nothing else
// is done then).
int Build_Mkvmerge_CommandLine(const QString& targetFolder, const QString& videoFolder, const QString& videoFile);

// Builds the split arguments: the video copied into targetFolder and cut into
// parts of g_SplitMinutes minutes. Writes the line
// "-- Processing video file - "<file>"" into g_FileMessages. 1 when
// g_MkvmergeArgs was built; 0 when g_ProbeOutput is empty (and no line).
int Build_Split_CommandLine(const QString& targetFolder, const QString& videoFolder, const QString& videoFile);

// The arguments as one line a POSIX shell reads back into the same list:
// arguments of plain characters as they are, every other one in single quotes.
QString Command_Line_Text(const QStringList& args);

}  // namespace ostrevin
