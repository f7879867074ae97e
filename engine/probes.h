#pragma once
// Probing files with ffprobe and the local mkvmerge, and reading what they say.
//
// ffprobe runs with "-v quiet -print_format compact" and "-show_format" or
// "-show_streams". Its compact output holds one section per line: the line
// "format|key=value|..." for the container and one "stream|key=value|..." line
// per stream. Inside a value ffprobe writes "\" as "\\" and "|" as "\|"; every
// value read here has those escapes undone, so a title "A\B | C" comes back as
// written. A key is only found where a field begins (at the start of a line or
// right after an unescaped "|"), never inside another field's value.
//
// Failures are raised through Error_Message (11, 12, 13 for ffprobe; 1, 2, 3
// for the identification) and the probe answers 0 or false.

#include <QString>
#include <QStringList>
#include <QVector>

#include "engine/records.h"

namespace ostrevin {

// The ffprobe arguments of the format probe and of the stream probe; the path comes last.
QStringList FFProbe_Format_Args(const QString& path);
QStringList FFProbe_Streams_Args(const QString& path);
// The identification arguments of the local mkvmerge.
QStringList Identify_Args(const QString& path);

// Probes the video: the format probe, then the stream probe, both appended to
// g_ProbeOutput (which is emptied first), so it holds the format line and then
// one line per stream. g_VideoDuration is set from the format probe. 1 on
// success; 0 after a failure, which has been reported (messages 11, 12, 13 with
// "FFProbe" and the quoted path).
int Probe_Video_File(const QString& path);

// Probe a companion file into g_AudioProbeText / g_AudioProbe or
// g_SubsProbeText / g_SubsProbe. The record is emptied before every probe, so
// nothing of an earlier file stays in it. 1 on success; 0 after a reported
// failure (messages 11, 12, 13 with "FFProbe"). The subtitle probe answers 1
// only when the parser found one of its keys.
int Probe_Audio_File(const QString& path);
int Probe_Subtitle_File(const QString& path);

// Cuts ffprobe output into its sections, one per line that begins with
// "format|" or "stream|" (any letter case), each without its line end. A line
// that begins neither (such as a "side_data|..." line of older ffprobe
// versions) belongs to the section before it and is joined to it with "|";
// text before the first section is a section of its own. Empty lines are
// dropped. The argument builders hand the result to Parse_FFProbe_Streams.
QStringList Split_FFProbe_Sections(const QString& probeOutput);

// Fills the table from the sections (format section and stream sections):
// one record per video, audio, subtitle or attachment stream and one
// "File_Info" record for the container, in the order of the sections. Entries
// that contain "Attachment ID" are blanked and empty entries at the end of the
// list are removed, in place. A section that is neither the container nor one
// of those kinds (a data stream, for example) adds no record. The table always
// holds at least one record.
//
// The container is the section that begins with "format|". A stream's kind
// comes from its codec_type and disposition:attached_pic fields: video with
// attached_pic 0 is "video"; audio "audio"; subtitle "subtitle"; attachment,
// or any other stream with attached_pic 1 (a cover picture), "attachment".
void Parse_FFProbe_Streams(QStringList& sections, QVector<Stream_Info_Record>& table);

// Read the first stream section of a companion probe into the record, which
// is emptied first. Forced and Default: "0" gives "No", "1" "Yes", anything
// else (also "2" or a missing key) "". The audio parser gives an empty language
// "und"; the subtitle parser leaves it empty and answers true when it found
// any of "tag:handler_name=", "tag:language=", "disposition:forced=" or
// "disposition:default=".
void Parse_Audio_Probe(const QString& probeText, File_Probe_Record& record);
bool Parse_Subtitle_Probe(const QString& probeText, File_Probe_Record& record);

// Looks for the first field of the text whose name is the key (compared
// without regard to letter case; the key includes its "="). When found, value
// is the field's text up to the next unescaped "|" or the end of its line, with
// the escapes undone, and the answer is true; otherwise value is left as it is
// and the answer is false. A value followed by "|" is trimmed of blanks, and
// for the key "tag:language=" a bracketed code ("[fre]") gives the text inside
// the brackets; the last field of a line is taken as it stands.
bool Get_Probe_Value(const QString& text, const QString& key, QString& value);

// Undoes ffprobe's escapes inside a value: "\\" and "\|" give "\" and "|",
// "\n", "\r", "\b" and "\f" the line feed, carriage return, backspace and form
// feed they stand for. A backslash before anything else stays as written.
QString Unescape_Probe_Value(const QString& raw);

// The container duration of a probe text as "HH:MM:SS" followed by the
// fraction of the "duration=" value as it is written there, trailing zeros
// dropped ("3725.250000" gives "01:02:05.25", "59.000000" gives "00:00:59").
// Hours keep their last two digits. A missing value, "N/A" or any text that is
// not a plain decimal number gives "".
QString Format_Duration(const QString& probeText);

// Runs the local mkvmerge's identification of the file into g_IdentifyRaw,
// then g_IdentifyLines (see Clean_Identify_Lines) and a copy in g_ProbeOutput
// (lines joined with CR LF). False after a reported failure (messages 1, 2, 3);
// g_IdentifyLines then keeps its old lines.
bool Identify_With_Mkvmerge(const QString& path);

// Splits identification output at CR LF. Unless showCodecPrivateData is
// non-zero: in each line the values of "codec_private_data:" and
// "codec_private_length:" are replaced by "XX" and "\s" and "\c" become a blank
// and ":". Empty lines at the end are dropped.
QStringList Clean_Identify_Lines(const QString& raw, int showCodecPrivateData);

}  // namespace ostrevin
