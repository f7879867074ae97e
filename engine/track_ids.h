#pragma once
// The mkvmerge track IDs of a video's streams.
//
// ffprobe numbers every stream of a file ("index="), mkvmerge only the ones it
// takes as tracks: video (not a cover picture), audio and subtitles. A MOV or
// MP4 timecode track or any other data stream, an attachment or a cover
// picture has an ffprobe index but is no mkvmerge track, so the two numbers
// part as soon as such a stream stands before a track. Some readers also
// order the tracks their own way: in an MPEG program stream mkvmerge puts the
// video first, while ffprobe lists the streams as it met them.
//
// The argument builders therefore give every stream of the table the ID that
// mkvmerge uses for it:
//  - with mkvmerge's own identification of the file (its JSON), each stream is
//    paired with the mkvmerge track of the same type whose container number
//    equals the stream's container ID ("id=" of ffprobe: the MP4/MOV track ID,
//    the MPEG-TS PID; in an MPEG program stream the start code 0x1e0 stands
//    for the stream ID 0xe0), and the streams left over with the tracks of
//    their type left over, in order, except that a stream and a track that
//    both carry numbers are never paired by order. A stream without a track
//    gets no ID (mkvmerge does not take it).
//  - without it, a stream's ID is its position among the streams that are
//    tracks, in ffprobe's order (right for Matroska, MP4/MOV, AVI and MPEG-TS).

#include <QString>
#include <QStringList>
#include <QVector>

#include "engine/records.h"

namespace ostrevin {

// One stream of the probe text as far as the track IDs care.
struct Probe_Stream {
  QString Index;      // ffprobe's "index="
  QString Type;       // "video", "audio", "subtitle", or "" for a stream that is no track
  QString Container_Id;  // ffprobe's "id=" as written ("0x1e0", "N/A", ...)
};

// The streams of the probe sections (as Split_FFProbe_Sections gives them),
// in order; the format section gives none.
QVector<Probe_Stream> Probe_Streams(const QStringList& sections);

// The mkvmerge track ID of each stream (same order as streams; "" for a stream
// that is no track or has no track in the identification). identifyJson is
// mkvmerge's "-J" output; when it is empty, not JSON, or lists no track, the
// position rule is used.
QStringList Mkvmerge_Track_Ids(const QVector<Probe_Stream>& streams, const QString& identifyJson);

// Gives every video, audio and subtitle record of the table its mkvmerge track
// ID in Index (ffprobe's number moves to Stream_Index). A record whose stream
// has no mkvmerge track loses its Kind, so no option and no track order names
// it. sections are the probe sections the table was parsed from.
void Apply_Mkvmerge_Track_Ids(const QStringList& sections, const QString& identifyJson,
                              QVector<Stream_Info_Record>& table);

// mkvmerge's identification of the file (JSON), run with the mkvmerge of the
// runs (g_SystemMkvmergePath); "" when that is not set, the file does not
// exist, or the run gave nothing.
QString Identify_Tracks_Json(const QString& videoFile);

}  // namespace ostrevin
