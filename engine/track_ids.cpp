/*
 * Gives each ffprobe stream the track ID that mkvmerge uses for it. Probe_Streams reduces the
 * probe sections to index, type and container ID. tracksOfJson reduces mkvmerge's identification
 * JSON to typed, numbered tracks. Mkvmerge_Track_Ids pairs the two in three passes, and each pass
 * consumes tracks through their used flag. Apply_Mkvmerge_Track_Ids then rewrites a parsed table
 * with the result, and Identify_Tracks_Json supplies the JSON by running the mkvmerge of the runs.
 */
#include "engine/track_ids.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "engine/console_runner.h"
#include "engine/probes.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"

namespace ostrevin {
namespace {

// A container ID as a number: "0x1e0" hexadecimal, "224" decimal; -1 for anything else.
qint64 containerNumber(const QString& text) {
  // Worked values: "0x1e0" gives 480, "224" gives 224, and "N/A" or "-3" gives -1. The prefix test
  // ignores case, so "0X1E0" is read too.
  bool ok = false;
  qint64 v = -1;
  if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    v = text.mid(2).toLongLong(&ok, 16);
  else
    v = text.toLongLong(&ok, 10);
  return ok && v >= 0 ? v : -1;
}

// One entry of mkvmerge's tracks array; used marks a track already given to a stream, so no track
// is paired twice.
struct MkvTrack {
  qint64 id = -1;
  QString type;         // "video", "audio", "subtitle"
  qint64 number = -1;   // properties.number, -1 when absent
  bool used = false;
};

QVector<MkvTrack> tracksOfJson(const QString& json) {
  QVector<MkvTrack> tracks;
  // Empty JSON, malformed JSON or JSON that is not an object yields no tracks, which sends the
  // caller to the position rule.
  if (json.isEmpty()) return tracks;
  const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
  if (!doc.isObject()) return tracks;
  for (const QJsonValue& v : doc.object().value(QLatin1String("tracks")).toArray()) {
    const QJsonObject t = v.toObject();
    MkvTrack track;
    // A track without a numeric id is left out entirely.
    if (!t.value(QLatin1String("id")).isDouble()) continue;
    track.id = static_cast<qint64>(t.value(QLatin1String("id")).toDouble());
    track.type = t.value(QLatin1String("type")).toString();
    // mkvmerge writes "subtitles"; the singular matches the Type that Probe_Streams gives.
    if (track.type == QLatin1String("subtitles")) track.type = QStringLiteral("subtitle");
    const QJsonValue number = t.value(QLatin1String("properties")).toObject().value(QLatin1String("number"));
    if (number.isDouble()) track.number = static_cast<qint64>(number.toDouble());
    tracks << track;
  }
  return tracks;
}

}  // namespace

QVector<Probe_Stream> Probe_Streams(const QStringList& sections) {
  QVector<Probe_Stream> streams;
  for (const QString& section : sections) {
    if (!section.startsWith(QLatin1String("stream|"), Qt::CaseInsensitive)) continue;
    Probe_Stream s;
    QString codecType;
    QString attachedPic;
    Get_Probe_Value(section, QStringLiteral("index="), s.Index);
    Get_Probe_Value(section, QStringLiteral("id="), s.Container_Id);
    Get_Probe_Value(section, QStringLiteral("codec_type="), codecType);
    Get_Probe_Value(section, QStringLiteral("disposition:attached_pic="), attachedPic);
    codecType = codecType.toLower();
    // A video stream flagged as an attached picture, or any other codec type, keeps an empty Type
    // but is still listed, so positions stay aligned with the sections.
    if (codecType == QLatin1String("video") && attachedPic != QLatin1String("1"))
      s.Type = QStringLiteral("video");
    else if (codecType == QLatin1String("audio"))
      s.Type = QStringLiteral("audio");
    else if (codecType == QLatin1String("subtitle"))
      s.Type = QStringLiteral("subtitle");
    streams << s;
  }
  return streams;
}

QStringList Mkvmerge_Track_Ids(const QVector<Probe_Stream>& streams, const QString& identifyJson) {
  QStringList ids;
  // One slot is made per stream up front, so ids lines up with streams by index, and any slot left
  // untouched stays "".
  for (qsizetype i = 0; i < streams.size(); ++i) ids << QString();

  QVector<MkvTrack> tracks = tracksOfJson(identifyJson);
  if (tracks.isEmpty()) {
    int position = 0;
    // Example: video, data, audio, subtitle give "0", "", "1", "2", because the counter skips
    // streams that are no track.
    for (qsizetype i = 0; i < streams.size(); ++i)
      if (!streams[i].Type.isEmpty()) ids[i] = QString::number(position++);
    return ids;
  }

  // A stream whose container ID is the number of a track of its type is that
  // track. In an MPEG program stream ffprobe writes the stream's start code
  // (0x1e0) where mkvmerge gives the stream ID (0xe0): that is tried second.
  auto pairByNumber = [&](bool startCode) {
    for (qsizetype i = 0; i < streams.size(); ++i) {
      if (streams[i].Type.isEmpty() || !ids[i].isEmpty()) continue;
      qint64 number = containerNumber(streams[i].Container_Id);
      // The start-code pass takes only values of 0x100 and up and keeps their low byte: 0x1e0
      // (480) becomes 0xe0 (224). Smaller numbers were already tried unchanged in the first pass.
      if (number < 0 || (startCode && number < 0x100)) continue;
      if (startCode) number &= 0xff;
      for (MkvTrack& t : tracks) {
        if (t.used || t.type != streams[i].Type || t.number != number) continue;
        t.used = true;
        ids[i] = QString::number(t.id);
        break;
      }
    }
  };
  // Exact numbers go first, so a start-code match cannot take a track that another stream names
  // directly.
  pairByNumber(false);
  pairByNumber(true);
  // The others, in order, with the tracks of their type left over; a stream
  // and a track that both carry numbers which did not pair are not the same.
  for (qsizetype i = 0; i < streams.size(); ++i) {
    if (streams[i].Type.isEmpty() || !ids[i].isEmpty()) continue;
    const bool numbered = containerNumber(streams[i].Container_Id) >= 0;
    for (MkvTrack& t : tracks) {
      // A numbered stream may take only an unnumbered track; an unnumbered stream may take any
      // leftover track of its type.
      if (t.used || t.type != streams[i].Type || (numbered && t.number >= 0)) continue;
      t.used = true;
      ids[i] = QString::number(t.id);
      break;
    }
  }
  return ids;
}

void Apply_Mkvmerge_Track_Ids(const QStringList& sections, const QString& identifyJson,
                              QVector<Stream_Info_Record>& table) {
  const QVector<Probe_Stream> streams = Probe_Streams(sections);
  const QStringList ids = Mkvmerge_Track_Ids(streams, identifyJson);
  for (Stream_Info_Record& r : table) {
    if (r.Kind != QLatin1String("video") && r.Kind != QLatin1String("audio") && r.Kind != QLatin1String("subtitle"))
      continue;
    // The ffprobe index is kept in Stream_Index before Index is overwritten, and the lookup below
    // matches on it.
    r.Stream_Index = r.Index;
    QString id;
    for (qsizetype i = 0; i < streams.size(); ++i)
      if (streams[i].Index == r.Stream_Index && !streams[i].Type.isEmpty()) {
        id = ids[i];
        break;
      }
    r.Index = id;
    // A record whose stream found no pairing, or whose stream has an empty Type, loses both its
    // Index and its Kind.
    if (id.isEmpty()) r.Kind.clear();
  }
}

QString Identify_Tracks_Json(const QString& videoFile) {
  const QString tool = foundation().g_SystemMkvmergePath;
  // Returns empty without running anything when no mkvmerge for runs is set or the file is
  // missing.
  if (tool.isEmpty() || !File_Exists(videoFile)) return {};
  QString output;
  Run_And_Capture(tool,
                  {QStringLiteral("--ui-language"), QStringLiteral("en_US"), QStringLiteral("--identification-format"),
                   QStringLiteral("json"), QStringLiteral("--identify"), videoFile},
                  output);
  return output;
}

}  // namespace ostrevin
