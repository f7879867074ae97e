// The mkvmerge track IDs of the probed streams, checked against the real
// mkvmerge's identification of files whose ffprobe stream numbers are not
// mkvmerge's track IDs.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/probes.h"
#include "engine/shared_state.h"
#include "engine/track_ids.h"
#include "foundation/shared_state.h"
#include "tests/support/media.h"

using namespace ostrevin;
using ostrevin::test::Media;

namespace {

// Converts a UTF-8 C string to a QString, which keeps the case tables and argument lists below
// short.
QString u(const char* text) { return QString::fromUtf8(text); }

// Builds a probed stream from its ffprobe index, its type and its container ID; the ID defaults to
// "N/A", which the tests use for streams that carry no container number, so those streams can only
// be paired by their order.
Probe_Stream ps(const char* index, const char* type, const char* id = "N/A") {
  return Probe_Stream{u(index), u(type), u(id)};
}

// ---- The pairing rules on written identifications ---------------------------

TEST(TrackIds, WithoutIdentificationTheTracksAreNumberedInOrder) {
  // Streams with an empty type get an empty ID and use up no number, so video, audio and subtitle
  // are numbered 0, 1 and 2, while indexes 1 and 4 stay empty.
  const QVector<Probe_Stream> streams = {ps("0", "video"), ps("1", ""), ps("2", "audio"), ps("3", "subtitle"),
                                         ps("4", "")};
  // None of these texts yields tracks: it is empty, not JSON, has an empty tracks array, or has
  // only errors. Each must fall back to the same numbering in order.
  for (const char* json : {"", "not json", "{\"tracks\": []}", "{\"errors\": [\"x\"]}"}) {
    SCOPED_TRACE(json);
    EXPECT_EQ(Mkvmerge_Track_Ids(streams, u(json)), (QStringList{u("0"), u(""), u("1"), u("2"), u("")}));
  }
}

// Each case pairs written ffprobe streams with a written mkvmerge identification and gives the
// expected ID for each stream, in the streams' order.
TEST(TrackIds, PairingTable) {
  struct Case {
    const char* name;
    QVector<Probe_Stream> streams;
    const char* json;
    QStringList ids;
  };
  // A trace of the first case: stream 0x4 matches the track with number 4, which has id 2, and
  // stream 0x3 matches number 3, id 1. The data stream 0x2 has an empty type and gets no ID, even
  // though it carries a number.
  const Case cases[] = {
      {"by container number (MP4 track IDs), whatever the order",
       {ps("0", "video", "0x1"), ps("1", "", "0x2"), ps("2", "audio", "0x4"), ps("3", "audio", "0x3")},
       R"({"tracks":[{"id":0,"type":"video","properties":{"number":1}},{"id":1,"type":"audio","properties":{"number":3}},
                    {"id":2,"type":"audio","properties":{"number":4}}]})",
       {u("0"), u(""), u("2"), u("1")}},
      {"MPEG program stream: start code for stream ID, video first in mkvmerge",
       {ps("0", "audio", "0x1c0"), ps("1", "video", "0x1e0"), ps("2", "audio", "0x1c1")},
       R"({"tracks":[{"id":0,"type":"video","properties":{"number":224}},{"id":1,"type":"audio","properties":{"number":192}},
                    {"id":2,"type":"audio","properties":{"number":193}}]})",
       {u("1"), u("0"), u("2")}},
      {"a numbered stream mkvmerge does not take gets no ID",
       {ps("0", "audio", "0x80"), ps("1", "video", "0x1e0"), ps("2", "audio", "0x1c0")},
       R"({"tracks":[{"id":0,"type":"video","properties":{"number":224}},{"id":1,"type":"audio","properties":{"number":192}}]})",
       {u(""), u("0"), u("1")}},
      {"Matroska: no container numbers, by order within the type",
       {ps("0", "audio"), ps("1", "video"), ps("2", ""), ps("3", "subtitle"), ps("4", "")},
       R"({"tracks":[{"id":0,"type":"audio","properties":{"number":1}},{"id":1,"type":"video","properties":{"number":2}},
                    {"id":2,"type":"subtitles","properties":{"number":3}}]})",
       {u("0"), u("1"), u(""), u("2"), u("")}},
      {"more streams of a type than tracks",
       {ps("0", "video"), ps("1", "audio"), ps("2", "audio")},
       R"({"tracks":[{"id":0,"type":"video"},{"id":1,"type":"audio"}]})",
       {u("0"), u("1"), u("")}},
  };
  // SCOPED_TRACE puts the case's name on any failure, because one loop checks every row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Mkvmerge_Track_Ids(c.streams, u(c.json)), c.ids);
  }
}

// Walks the whole path: split the compact ffprobe text, parse it into the stream table, then
// rewrite the table with the IDs from the identification.
TEST(TrackIds, TheTableTakesTheIdsAndDropsStreamsWithoutTrack) {
  const QString text = QStringLiteral(
      "format|filename=x.mov|format_name=mov\r\n"
      "stream|index=0|codec_type=video|id=0x1|disposition:attached_pic=0\r\n"
      "stream|index=1|codec_type=data|id=0x2\r\n"
      "stream|index=2|codec_type=audio|id=0x3\r\n"
      "stream|index=3|codec_type=audio|id=0x9\r\n"
      "stream|index=4|codec_type=video|id=0x5|disposition:attached_pic=1\r\n");
  // A copy is kept before parsing, so Apply_Mkvmerge_Track_Ids receives the sections just as they
  // were split, whatever Parse_FFProbe_Streams does to its argument.
  QStringList sections = Split_FFProbe_Sections(text);
  const QStringList probeSections = sections;
  QVector<Stream_Info_Record> table;
  Parse_FFProbe_Streams(sections, table);
  Apply_Mkvmerge_Track_Ids(
      probeSections,
      u(R"({"tracks":[{"id":0,"type":"video","properties":{"number":1}},{"id":1,"type":"audio","properties":{"number":3}}]})"),
      table);
  // The data stream (0x2) has no row, so rows 1 to 4 belong to the video, the audio 0x3, the audio
  // 0x9 and the cover picture.
  ASSERT_EQ(table.size(), 5);
  EXPECT_EQ(table[1].Kind, u("video"));
  EXPECT_EQ(table[1].Index, u("0"));
  EXPECT_EQ(table[2].Kind, u("audio"));
  EXPECT_EQ(table[2].Index, u("1"));
  EXPECT_EQ(table[2].Stream_Index, u("2"));
  // Its Kind is cleared rather than left as audio, so an unmatched stream does not look like a
  // track that mkvmerge would take.
  EXPECT_EQ(table[3].Kind, QString());  // track 0x9 is not in the identification
  EXPECT_EQ(table[4].Kind, u("attachment"));
  // A video stream with attached_pic=1 becomes an attachment and keeps ffprobe's index, because
  // mkvmerge lists no track for it.
  EXPECT_EQ(table[4].Index, u("4"));  // no track: left as ffprobe numbers it
}

// ---- Real files ----------------------------------------------------------

class RealFiles : public ::testing::Test {
 protected:
  // The tool paths are looked up once for the whole suite. findExecutable returns an empty string
  // when a tool is absent, and SetUp then fails every test instead of running the tools.
  static void SetUpTestSuite() {
    mkvmerge = new QString(QStandardPaths::findExecutable(QStringLiteral("mkvmerge")));
    ffprobe = new QString(QStandardPaths::findExecutable(QStringLiteral("ffprobe")));
  }
  static void TearDownTestSuite() {
    delete mkvmerge;
    delete ffprobe;
  }
  void SetUp() override {
    ASSERT_FALSE(mkvmerge->isEmpty());
    ASSERT_FALSE(ffprobe->isEmpty());
    ASSERT_TRUE(Media::available());
    ASSERT_TRUE(dir.isValid());
  }
  QString path(const char* name) const { return dir.path() + QLatin1Char('/') + u(name); }
  // Arguments that make ffmpeg read a generated lavfi source, such as testsrc or sine, instead of
  // a file.
  static QStringList lavfi(const QString& source) {
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source};
  }
  // Waits up to 60 seconds and returns only standard output. Standard error is dropped, and a tool
  // that fails to start gives an empty string.
  static QString run(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  // ffprobe's streams and mkvmerge's identification of the file, paired.
  struct Pairing {
    QVector<Probe_Stream> streams;
    QStringList codecs;        // ffprobe's codec_name per stream
    QJsonArray tracks;         // mkvmerge's tracks
    QStringList ids;           // with the identification
    QStringList positionIds;   // without it
  };
  // Runs both tools on the same file. codecs gets one entry per section and is later indexed by
  // stream position, which lines up only because ffprobe is asked for streams alone.
  Pairing pair(const QString& file) {
    Pairing p;
    const QString probe = run(*ffprobe, {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-print_format"),
                                         QStringLiteral("compact"), QStringLiteral("-show_streams"), file});
    const QStringList sections = Split_FFProbe_Sections(probe);
    p.streams = Probe_Streams(sections);
    for (const QString& s : sections) {
      QString codec;
      Get_Probe_Value(s, QStringLiteral("codec_name="), codec);
      p.codecs << codec;
    }
    const QString json = run(*mkvmerge, {QStringLiteral("-J"), file});
    p.tracks = QJsonDocument::fromJson(json.toUtf8()).object().value(QLatin1String("tracks")).toArray();
    // ids uses the identification and positionIds does not; the real-file tests compare the two to
    // show where order alone would give the wrong track.
    p.ids = Mkvmerge_Track_Ids(p.streams, json);
    p.positionIds = Mkvmerge_Track_Ids(p.streams, QString());
    return p;
  }
  // Every stream that has an ID names the mkvmerge track of the same codec.
  static void expectSameCodecs(const Pairing& p, const QStringList& ids) {
    // Maps ffprobe codec names to the codec names mkvmerge reports. A name missing from the map
    // becomes "?" plus the name, so the comparison fails and shows which codec is unmapped.
    static const QHash<QString, QString> codecNames = {
        {u("mpeg4"), u("MPEG-4p2")}, {u("aac"), u("AAC")},       {u("mp2"), u("MP2")},
        {u("mpeg2video"), u("MPEG-1/2")}, {u("vp8"), u("VP8")}, {u("vorbis"), u("Vorbis")},
        {u("subrip"), u("SubRip/SRT")}, {u("ac3"), u("AC-3")},  {u("mp3"), u("MP3")},
        {u("flac"), u("FLAC")}};
    ASSERT_EQ(ids.size(), p.streams.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(i);
      // Streams without an ID have no track to check.
      if (ids[i].isEmpty()) continue;
      const int id = ids[i].toInt();
      QJsonObject track;
      // A linear search over mkvmerge's tracks; if no track has this id, track stays empty and the
      // assertion below reports the ID.
      for (const QJsonValue& t : p.tracks)
        if (t.toObject().value(QLatin1String("id")).toInt() == id) track = t.toObject();
      ASSERT_FALSE(track.isEmpty()) << "no track " << id;
      EXPECT_EQ(track.value(QLatin1String("codec")).toString(), codecNames.value(p.codecs[i], u("?") + p.codecs[i]));
    }
  }

  QTemporaryDir dir;
  static QString* mkvmerge;
  static QString* ffprobe;
};
QString* RealFiles::mkvmerge = nullptr;
QString* RealFiles::ffprobe = nullptr;

// With ffmpeg's -timecode option, the first encode adds a timecode track after the video and the
// audio.
TEST_F(RealFiles, MovWithATimecodeTrackBeforeTheAudio) {
  const QString made = path("made.mov");
  QString error;
  ASSERT_TRUE(Media::ffmpeg(lavfi(u("testsrc=size=160x120:rate=25:duration=1")) + lavfi(u("sine=duration=1")) +
                                QStringList{u("-map"), u("0"), u("-map"), u("1"), u("-c:v"), u("mpeg4"), u("-c:a"),
                                            u("aac"), u("-timecode"), u("00:00:00:00"), made},
                            &error))
      << error.toStdString();
  // Put the timecode track (ffmpeg adds it last) between the video and the audio.
  const QString file = path("timecode.mov");
  // Maps video, then timecode, then audio. -write_tmcd 0 stops the muxer from adding a second
  // timecode track at the end, so ffprobe sees exactly three streams.
  ASSERT_TRUE(Media::ffmpeg({u("-i"), made, u("-map"), u("0:0"), u("-map"), u("0:2"), u("-map"), u("0:1"), u("-c"),
                             u("copy"), u("-write_tmcd"), u("0"), file},
                            &error))
      << error.toStdString();
  const Pairing p = pair(file);
  ASSERT_EQ(p.streams.size(), 3);
  ASSERT_TRUE(p.streams[1].Type.isEmpty());  // the timecode track is data
  // The data stream is skipped, so audio at ffprobe index 2 becomes track 1, and counting by
  // position gives the same answer.
  EXPECT_EQ(p.ids, (QStringList{u("0"), u(""), u("1")}));  // ffprobe's index of the audio is 2
  EXPECT_EQ(p.positionIds, p.ids);
  expectSameCodecs(p, p.ids);
}

// Two audio streams, one subtitle and one attachment. The attachment is ffprobe's fifth stream but
// has no mkvmerge track, so its ID is empty.
TEST_F(RealFiles, MatroskaWithAnAttachmentAndSubtitles) {
  const QString cover = path("cover.png");
  ASSERT_TRUE(Media::picture(cover));
  const QString srt = path("s.srt");
  ASSERT_TRUE(Media::srt(srt, {u("one")}));
  test::VideoSpec spec;
  spec.seconds = 1;
  spec.audio = {test::AudioSpec{}, test::AudioSpec{u("fre"), {}, false}};
  test::SubtitleSpec subtitle;
  subtitle.srtPath = srt;
  spec.subtitles = {subtitle};
  spec.attachments = {cover};
  const QString file = path("attached.mkv");
  QString error;
  ASSERT_TRUE(Media::video(file, spec, &error)) << error.toStdString();
  const Pairing p = pair(file);
  ASSERT_EQ(p.streams.size(), 5);  // the attachment is a stream to ffprobe
  EXPECT_EQ(p.ids, (QStringList{u("0"), u("1"), u("2"), u("3"), u("")}));
  EXPECT_EQ(p.positionIds, p.ids);
  expectSameCodecs(p, p.ids);
}

// The PNG with attached_pic disposition is a video stream to ffprobe, yet it must get no ID. Only
// the identification-based result is checked here.
TEST_F(RealFiles, Mp4WithACoverPicture) {
  const QString cover = path("cover.png");
  ASSERT_TRUE(Media::picture(cover));
  const QString file = path("cover.mp4");
  QString error;
  ASSERT_TRUE(Media::ffmpeg(lavfi(u("testsrc=size=160x120:rate=25:duration=1")) + lavfi(u("sine=duration=1")) +
                                QStringList{u("-i"), cover, u("-map"), u("0"), u("-map"), u("1"), u("-map"), u("2"),
                                            u("-c:v"), u("mpeg4"), u("-c:a"), u("aac"), u("-c:v:1"), u("png"),
                                            u("-disposition:v:1"), u("attached_pic"), file},
                            &error))
      << error.toStdString();
  const Pairing p = pair(file);
  ASSERT_EQ(p.streams.size(), 3);
  EXPECT_EQ(p.ids, (QStringList{u("0"), u("1"), u("")}));
  expectSameCodecs(p, p.ids);
}

// In WebM, mkvmerge keeps the file's order, so the audio is track 0.
TEST_F(RealFiles, WebmWithTheAudioFirst) {
  const QString file = path("audio-first.webm");
  QString error;
  ASSERT_TRUE(Media::ffmpeg(lavfi(u("sine=duration=1")) + lavfi(u("testsrc=size=160x120:rate=25:duration=1")) +
                                QStringList{u("-map"), u("0"), u("-map"), u("1"), u("-c:v"), u("libvpx"), u("-c:a"),
                                            u("libvorbis"), file},
                            &error))
      << error.toStdString();
  const Pairing p = pair(file);
  EXPECT_EQ(p.ids, (QStringList{u("0"), u("1")}));
  EXPECT_EQ(p.positionIds, p.ids);
  expectSameCodecs(p, p.ids);
}

// Sources are mapped as audio, video, audio, while mkvmerge lists the video first.
TEST_F(RealFiles, MpegProgramStreamWhereMkvmergePutsTheVideoFirst) {
  const QString file = path("program.mpg");
  QString error;
  ASSERT_TRUE(Media::ffmpeg(lavfi(u("sine=frequency=200:duration=2")) +
                                lavfi(u("testsrc=size=160x120:rate=25:duration=2")) + lavfi(u("sine=duration=2")) +
                                QStringList{u("-map"), u("0"), u("-map"), u("1"), u("-map"), u("2"), u("-c:v"),
                                            u("mpeg2video"), u("-c:a"), u("mp2"), file},
                            &error))
      << error.toStdString();
  const Pairing p = pair(file);
  ASSERT_EQ(p.streams.size(), 3);
  ASSERT_EQ(p.streams[0].Type, u("audio"));
  EXPECT_EQ(p.ids, (QStringList{u("1"), u("0"), u("2")}));
  // Counting by position would give 0, 1, 2, pairing the first audio with track 0, which is the
  // video.
  EXPECT_NE(p.positionIds, p.ids);  // here only the identification knows
  expectSameCodecs(p, p.ids);
}

// The first stream is AC-3, which this test expects mkvmerge not to take in a program stream.
TEST_F(RealFiles, MpegProgramStreamWithAStreamMkvmergeDoesNotTake) {
  const QString file = path("program-ac3.mpg");
  QString error;
  ASSERT_TRUE(Media::ffmpeg(lavfi(u("sine=frequency=200:duration=2")) +
                                lavfi(u("testsrc=size=160x120:rate=25:duration=2")) + lavfi(u("sine=duration=2")) +
                                QStringList{u("-map"), u("0"), u("-map"), u("1"), u("-map"), u("2"), u("-c:v"),
                                            u("mpeg2video"), u("-c:a:0"), u("ac3"), u("-c:a:1"), u("mp2"), file},
                            &error))
      << error.toStdString();
  const Pairing p = pair(file);
  ASSERT_EQ(p.streams.size(), 3);
  ASSERT_EQ(p.codecs[0], u("ac3"));
  // Skipped rather than failed, because the expectation below holds only when mkvmerge lists two
  // tracks.
  if (p.tracks.size() == 3) GTEST_SKIP() << "this mkvmerge takes the AC-3 stream";
  ASSERT_EQ(p.tracks.size(), 2);
  EXPECT_EQ(p.ids, (QStringList{u(""), u("0"), u("1")}));
  expectSameCodecs(p, p.ids);
}

// In a transport stream, the expected IDs follow ffprobe's order, including an AC-3 stream.
TEST_F(RealFiles, MpegTransportStream) {
  const QString file = path("transport.ts");
  QString error;
  ASSERT_TRUE(Media::ffmpeg(lavfi(u("testsrc=size=160x120:rate=25:duration=1")) + lavfi(u("sine=duration=1")) +
                                lavfi(u("sine=frequency=200:duration=1")) +
                                QStringList{u("-map"), u("0"), u("-map"), u("1"), u("-map"), u("2"), u("-c:v"),
                                            u("mpeg2video"), u("-c:a:0"), u("mp2"), u("-c:a:1"), u("ac3"), file},
                            &error))
      << error.toStdString();
  const Pairing p = pair(file);
  EXPECT_EQ(p.ids, (QStringList{u("0"), u("1"), u("2")}));
  expectSameCodecs(p, p.ids);
}

// Identify_Tracks_Json returns an empty string while g_SystemMkvmergePath is unset and for a file
// that does not exist. With the path set, it returns mkvmerge's JSON for the small file, which
// lists two tracks.
TEST_F(RealFiles, TheIdentificationRunsWithTheMkvmergeOfTheRuns) {
  const QString file = path("small.mkv");
  test::VideoSpec spec;
  spec.seconds = 1;
  QString error;
  ASSERT_TRUE(Media::video(file, spec, &error)) << error.toStdString();
  EXPECT_TRUE(Identify_Tracks_Json(file).isEmpty());  // no mkvmerge set
  foundation().g_SystemMkvmergePath = *mkvmerge;
  EXPECT_TRUE(Identify_Tracks_Json(path("missing.mkv")).isEmpty());
  const QJsonObject info = QJsonDocument::fromJson(Identify_Tracks_Json(file).toUtf8()).object();
  EXPECT_EQ(info.value(QLatin1String("tracks")).toArray().size(), 2);
}

}  // namespace
