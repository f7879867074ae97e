// The ffprobe and mkvmerge probes and their parsers: golden parses of real
// ffprobe output on media made here, hand-made texts for the edge cases, the
// duration text, the companion probes and the identification lines.
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "engine/probes.h"
#include "engine/shared_state.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_seams.h"
#include "tests/support/fake_tools.h"
#include "tests/support/media.h"

using namespace ostrevin;
using ostrevin::test::FakeSeamsScope;
using ostrevin::test::FakeTools;
using ostrevin::test::FakeToolSpec;
using ostrevin::test::Media;

namespace {

QString realFFprobe() { return QStandardPaths::findExecutable(QStringLiteral("ffprobe")); }

// The table of a probed video, parsed the way the argument builders do.
QVector<Stream_Info_Record> tableOf(const QString& probeOutput) {
  QStringList sections = Split_FFProbe_Sections(probeOutput);
  QVector<Stream_Info_Record> table;
  Parse_FFProbe_Streams(sections, table);
  return table;
}

QVector<Stream_Info_Record> tableOfText(const QString& text) { return tableOf(text); }

// A stream record with the fields every stream has.
Stream_Info_Record stream(const char* kind, const char* index, const char* codec, const char* language,
                          const char* isDefault, const char* forced, const char* attachedPic = "0") {
  Stream_Info_Record r;
  r.Kind = QString::fromUtf8(kind);
  r.Index = QString::fromUtf8(index);
  r.Codec_Name = QString::fromUtf8(codec);
  r.Language = QString::fromUtf8(language);
  r.Default = QString::fromUtf8(isDefault);
  r.Forced = QString::fromUtf8(forced);
  r.Attached_Pic = QString::fromUtf8(attachedPic);
  return r;
}

void expectContainer(const Stream_Info_Record& r, const QString& path, const QString& title, const QString& format,
                     const QString& duration, const QString& encoder) {
  EXPECT_EQ(r.Kind, QStringLiteral("File_Info"));
  EXPECT_EQ(r.File_Name, path);
  EXPECT_EQ(r.Title, title);
  EXPECT_EQ(r.Format_Name, format);
  EXPECT_EQ(r.Duration, duration);
  // ffprobe's size is the file's size; the bit rate is a number.
  EXPECT_EQ(r.Size, QString::number(QFileInfo(path).size()));
  bool ok = false;
  EXPECT_GT(r.Bit_Rate.toLongLong(&ok), 0);
  EXPECT_TRUE(ok) << r.Bit_Rate.toStdString();
  EXPECT_EQ(r.Encoder, encoder);
  EXPECT_EQ(r.Language, QStringLiteral("und"));
  EXPECT_TRUE(r.Codec_Name.isEmpty() && r.Index.isEmpty() && r.Width.isEmpty());
}

class RealProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Media::available() || realFFprobe().isEmpty()) GTEST_SKIP() << "ffmpeg/ffprobe missing";
    foundation().g_FFProbePath = realFFprobe();
  }
  QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
  QTemporaryDir dir;
  FakeSeamsScope seams;
};

// ---- Golden parses of real ffprobe 5.1 output ------------------------------

TEST_F(RealProbe, Mp4WithEnglishAudioAndTitle) {
  const QString file = path(QStringLiteral("Trip A\\B | C.mp4"));
  test::VideoSpec spec;
  spec.title = QStringLiteral("Trip A\\B | C");  // a backslash and a bar, which ffprobe escapes
  spec.audio = {test::AudioSpec{QStringLiteral("eng"), QStringLiteral("English \\ Stereo"), true, false, 440}};
  QString error;
  ASSERT_TRUE(Media::video(file, spec, &error)) << error.toStdString();

  ASSERT_EQ(Probe_Video_File(file), 1);
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);
  EXPECT_EQ(engine().g_VideoDuration, QStringLiteral("00:00:02"));
  // The format line first, then one line per stream.
  const QStringList lines = engine().g_ProbeOutput.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith(QLatin1String("format|")));
  EXPECT_TRUE(lines[1].startsWith(QLatin1String("stream|")));
  EXPECT_TRUE(lines[0].contains(QLatin1String("tag:title=Trip A\\\\B \\| C")));  // as ffprobe wrote it

  const QVector<Stream_Info_Record> table = tableOf(engine().g_ProbeOutput);
  ASSERT_EQ(table.size(), 3);
  expectContainer(table[0], file, QStringLiteral("Trip A\\B | C"), QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"),
                  QStringLiteral("2.000000"), QStringLiteral("Lavf59.27.100"));

  Stream_Info_Record video = stream("video", "0", "mpeg4", "und", "1", "0");
  video.Width = QStringLiteral("160");
  video.Height = QStringLiteral("120");
  video.R_Frame_Rate = QStringLiteral("25/1");
  EXPECT_EQ(table[1], video);

  // MP4 keeps no track title: the audio's name is its handler name, which the
  // stream table does not read.
  const Stream_Info_Record audio = stream("audio", "1", "aac", "eng", "1", "0");
  EXPECT_EQ(table[2], audio);
}

TEST_F(RealProbe, ATrackNameWithALineBreakKeepsIt) {
  // ffprobe writes the line break as "\n"; the name must come back as it was,
  // or every remux would write a backslash and an n in its place.
  const QString file = path(QStringLiteral("breaks.mkv"));
  test::VideoSpec spec;
  spec.title = QStringLiteral("Top\nBottom \\n");
  spec.audio = {test::AudioSpec{QStringLiteral("eng"), QStringLiteral("Line one\r\nLine two"), true, false, 440}};
  QString error;
  ASSERT_TRUE(Media::video(file, spec, &error)) << error.toStdString();
  ASSERT_EQ(Probe_Video_File(file), 1);
  const QVector<Stream_Info_Record> table = tableOf(engine().g_ProbeOutput);
  ASSERT_EQ(table.size(), 3);
  EXPECT_EQ(table[0].Title, QStringLiteral("Top\nBottom \\n"));
  EXPECT_EQ(table[2].Title, QStringLiteral("Line one\r\nLine two"));
}

TEST_F(RealProbe, MkvWithForcedFrenchAudioGermanSrtAndCover) {
  const QString srt = path(QStringLiteral("de.srt"));
  ASSERT_TRUE(Media::srt(srt, {QStringLiteral("Hallo"), QStringLiteral("Tschüss")}));
  const QString cover = path(QStringLiteral("cover.jpg"));
  ASSERT_TRUE(Media::picture(cover, 64, 48));
  const QString file = path(QStringLiteral("Film.mkv"));
  test::VideoSpec spec;
  spec.title = QStringLiteral("Le Film");
  spec.videoTitle = QStringLiteral("Main | Video");
  spec.audio = {test::AudioSpec{QStringLiteral("fre"), QStringLiteral("VF \\ forcé"), false, true, 440}};
  spec.subtitles = {test::SubtitleSpec{srt, QStringLiteral("ger"), QStringLiteral("Deutsch"), false}};
  spec.attachments = {cover};
  QString error;
  ASSERT_TRUE(Media::video(file, spec, &error)) << error.toStdString();

  ASSERT_EQ(Probe_Video_File(file), 1);
  const QVector<Stream_Info_Record> table = tableOf(engine().g_ProbeOutput);
  ASSERT_EQ(table.size(), 5);
  // Matroska writes the encoder tag in capitals; the key is found in any case.
  expectContainer(table[0], file, QStringLiteral("Le Film"), QStringLiteral("matroska,webm"), QStringLiteral("2.023000"),
                  QStringLiteral("Lavf59.27.100"));
  EXPECT_EQ(engine().g_VideoDuration, QStringLiteral("00:00:02.023"));

  Stream_Info_Record video = stream("video", "0", "mpeg4", "und", "0", "0");
  video.Title = QStringLiteral("Main | Video");
  video.Width = QStringLiteral("160");
  video.Height = QStringLiteral("120");
  video.R_Frame_Rate = QStringLiteral("25/1");
  EXPECT_EQ(table[1], video);

  Stream_Info_Record audio = stream("audio", "1", "aac", "fre", "0", "1");
  audio.Title = QStringLiteral("VF \\ forcé");
  EXPECT_EQ(table[2], audio);

  Stream_Info_Record sub = stream("subtitle", "2", "subrip", "ger", "0", "0");
  sub.Title = QStringLiteral("Deutsch");
  sub.Width = QStringLiteral("N/A");
  sub.Height = QStringLiteral("N/A");
  sub.R_Frame_Rate = QStringLiteral("0/0");
  EXPECT_EQ(table[3], sub);

  // The cover is an attached picture: a video stream with attached_pic 1.
  Stream_Info_Record pic = stream("attachment", "3", "mjpeg", "und", "0", "0", "1");
  pic.Width = QStringLiteral("64");
  pic.Height = QStringLiteral("48");
  EXPECT_EQ(table[4], pic);
}

TEST_F(RealProbe, DataStreamBeforeTheAudioAddsNoRecord) {
  const QString withTimecode = path(QStringLiteral("tc.mov"));
  test::VideoSpec spec;
  spec.extraArgs = {QStringLiteral("-timecode"), QStringLiteral("01:00:00:00")};
  QString error;
  ASSERT_TRUE(Media::video(withTimecode, spec, &error)) << error.toStdString();
  // Put the timecode (data) stream between the video and the audio.
  const QString file = path(QStringLiteral("Data first.mov"));
  ASSERT_TRUE(Media::ffmpeg({QStringLiteral("-i"), withTimecode, QStringLiteral("-map"), QStringLiteral("0:v"),
                             QStringLiteral("-map"), QStringLiteral("0:d"), QStringLiteral("-map"), QStringLiteral("0:a"),
                             QStringLiteral("-c"), QStringLiteral("copy"), file},
                            &error))
      << error.toStdString();

  ASSERT_EQ(Probe_Video_File(file), 1);
  EXPECT_TRUE(engine().g_ProbeOutput.contains(QLatin1String("|codec_type=data|")));
  const QVector<Stream_Info_Record> table = tableOf(engine().g_ProbeOutput);
  ASSERT_EQ(table.size(), 3);
  EXPECT_EQ(table[0].Kind, QStringLiteral("File_Info"));
  EXPECT_EQ(table[0].Title, QString());
  EXPECT_EQ(table[1].Kind, QStringLiteral("video"));
  EXPECT_EQ(table[1].Index, QStringLiteral("0"));
  // The data stream's record was taken over by the audio, which keeps its own number.
  const Stream_Info_Record audio = stream("audio", "2", "aac", "eng", "1", "0");
  EXPECT_EQ(table[2], audio);
}

TEST_F(RealProbe, FailuresAreReportedAndAnswerZero) {
  // Not a media file: ffprobe -v quiet prints nothing: message 13 with the quoted path.
  foundation().g_LogVerbosity = 1;
  const QString text = path(QStringLiteral("not media.mkv"));
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("hello\n");
  f.close();
  EXPECT_EQ(Probe_Video_File(text), 0);
  ASSERT_EQ(seams->count(QStringLiteral("messageBox")), 1);
  EXPECT_EQ(seams->callsOf(QStringLiteral("messageBox"))[0].title, QStringLiteral("Possible functional error with FFProbe."));
  EXPECT_TRUE(foundation().g_RunLog.ToString().contains(QStringLiteral("\"") + text + QStringLiteral("\"")));

  // ffprobe that cannot be started: message 12.
  foundation().g_FFProbePath = path(QStringLiteral("no-such-ffprobe"));
  EXPECT_EQ(Probe_Video_File(text), 0);
  EXPECT_EQ(seams->callsOf(QStringLiteral("messageBox")).last().title, QStringLiteral("Cannot process file with FFProbe."));
  EXPECT_EQ(Probe_Audio_File(text), 0);
  EXPECT_EQ(Probe_Subtitle_File(text), 0);
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 4);
}

// ---- Companion probes on real files -----------------------------------------

TEST_F(RealProbe, CompanionRecordIsClearedBeforeEveryProbe) {
  // The first file has a handler name and a language, the second neither.
  const QString first = path(QStringLiteral("Movie.commentary.m4a"));
  QString error;
  ASSERT_TRUE(Media::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("sine=duration=1"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                             QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=ger"),
                             QStringLiteral("-metadata:s:a:0"), QStringLiteral("handler_name=Director \\ Notes"),
                             first},
                            &error))
      << error.toStdString();
  const QString second = path(QStringLiteral("Movie.ac3"));
  ASSERT_TRUE(Media::audio(second, 1, QString(), QString(), &error)) << error.toStdString();

  ASSERT_EQ(Probe_Audio_File(first), 1);
  EXPECT_EQ(engine().g_AudioProbe.Handler_Name, QStringLiteral("Director \\ Notes"));
  EXPECT_EQ(engine().g_AudioProbe.Language, QStringLiteral("ger"));
  EXPECT_EQ(engine().g_AudioProbe.Forced, QStringLiteral("No"));
  EXPECT_EQ(engine().g_AudioProbe.Default, QStringLiteral("Yes"));
  EXPECT_EQ(engine().g_AudioProbe.Probe_Text, engine().g_AudioProbeText);

  ASSERT_EQ(Probe_Audio_File(second), 1);
  EXPECT_EQ(engine().g_AudioProbe.Handler_Name, QString());
  EXPECT_EQ(engine().g_AudioProbe.Language, QStringLiteral("und"));
  EXPECT_EQ(engine().g_AudioProbe.Forced, QStringLiteral("No"));
  EXPECT_EQ(engine().g_AudioProbe.Default, QStringLiteral("No"));

  // A SubRip file: the subtitle probe finds its dispositions; no language.
  const QString srt = path(QStringLiteral("Movie.srt"));
  ASSERT_TRUE(Media::srt(srt, {QStringLiteral("Hi")}));
  ASSERT_EQ(Probe_Subtitle_File(srt), 1);
  EXPECT_EQ(engine().g_SubsProbe.Language, QString());
  EXPECT_EQ(engine().g_SubsProbe.Handler_Name, QString());
  EXPECT_EQ(engine().g_SubsProbe.Forced, QStringLiteral("No"));
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);
}

TEST(CompanionProbe, SubtitleProbeWithoutItsKeysAnswersZero) {
  // Real ffprobe always prints the dispositions; a fake one shows the other case.
  QTemporaryDir dir;
  FakeSeamsScope seams;
  FakeToolSpec spec;
  spec.lines = {QStringLiteral("stream|index=0|codec_name=subrip|codec_type=subtitle")};
  foundation().g_FFProbePath = dir.path() + QStringLiteral("/ffprobe");
  ASSERT_TRUE(FakeTools::write(foundation().g_FFProbePath, spec));
  engine().g_SubsProbe.Language = QStringLiteral("from before");
  EXPECT_EQ(Probe_Subtitle_File(QStringLiteral("/v/Movie.srt")), 0);
  EXPECT_EQ(engine().g_SubsProbe.Language, QString());
  EXPECT_EQ(engine().g_SubsProbeText, spec.lines[0] + QStringLiteral("\r\n"));
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);
  // The audio probe answers 1 for the same text, with "und".
  EXPECT_EQ(Probe_Audio_File(QStringLiteral("/v/Movie.ac3")), 1);
  EXPECT_EQ(engine().g_AudioProbe.Language, QStringLiteral("und"));
}

TEST(VideoProbe, HaltDuringTheProbeShowsNoBox) {
  // A silent ffprobe halted while it runs: the probe fails quietly, as a halt
  // is no fault of ffprobe's; the same empty answer without a halt is message 13.
  QTemporaryDir dir;
  FakeSeamsScope seams;
  FakeToolSpec spec;
  spec.delayMs = 5000;
  foundation().g_FFProbePath = dir.path() + QStringLiteral("/ffprobe");
  ASSERT_TRUE(FakeTools::write(foundation().g_FFProbePath, spec));
  QTimer::singleShot(200, [] { foundation().g_Halt = true; });
  EXPECT_EQ(Probe_Video_File(QStringLiteral("/v/Movie.mkv")), 0);
  EXPECT_TRUE(foundation().g_Halt);
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 0);

  foundation().g_Halt = false;
  FakeToolSpec silent;
  ASSERT_TRUE(FakeTools::write(foundation().g_FFProbePath, silent));
  EXPECT_EQ(Probe_Video_File(QStringLiteral("/v/Movie.mkv")), 0);
  EXPECT_EQ(seams->count(QStringLiteral("messageBox")), 1);
}

// ---- Hand-made texts ----------------------------------------------------------

const QString kFormat = QStringLiteral(
    "format|filename=/v/Movie.mkv|nb_streams=2|format_name=matroska,webm|duration=3725.250000|size=1000|"
    "bit_rate=2147|tag:title=Movie|tag:encoder=libebml\r\n");

TEST(StreamParser, AttachedPictureIsAnAttachment) {
  const auto table = tableOfText(kFormat + QStringLiteral(
      "stream|index=0|codec_name=png|codec_type=video|width=600|height=800|r_frame_rate=90000/1|"
      "disposition:default=0|disposition:forced=0|disposition:attached_pic=1|tag:filename=cover.png\r\n"
      "stream|index=1|codec_name=ttf|codec_type=attachment|disposition:default=0|disposition:forced=0|"
      "disposition:attached_pic=0|tag:filename=font.ttf\r\n"));
  ASSERT_EQ(table.size(), 3);
  EXPECT_EQ(table[1].Kind, QStringLiteral("attachment"));
  EXPECT_EQ(table[1].Width, QStringLiteral("600"));
  EXPECT_EQ(table[1].Height, QStringLiteral("800"));
  EXPECT_EQ(table[1].R_Frame_Rate, QString());  // not read for attachments
  EXPECT_EQ(table[1].Attached_Pic, QStringLiteral("1"));
  EXPECT_EQ(table[2].Kind, QStringLiteral("attachment"));
  EXPECT_EQ(table[2].Codec_Name, QStringLiteral("ttf"));
}

TEST(StreamParser, FFprobesEscapesAreUndone) {
  struct Case {
    const char* written;  // the title as ffprobe writes it
    const char* stored;
  };
  const Case cases[] = {
      {R"(A \| B)", "A | B"},
      {R"(A\|B)", "A|B"},
      {R"(C:\\Films\\x)", R"(C:\Films\x)"},
      {R"(end\\)", R"(end\)"},             // an escaped backslash just before the field's end
      {R"(a\\\|b)", R"(a\|b)"},            // a backslash, then a bar
      {R"(A @@@ B)", "A @@@ B"},           // no stand-in text is turned into a bar
      {R"(x\|tag:language=ger)", "x|tag:language=ger"},
      // Line breaks and the other control characters ffprobe escapes.
      {R"(Line one\nLine two)", "Line one\nLine two"},
      {R"(a\r\nb)", "a\r\nb"},
      {R"(\b\f)", "\b\f"},
      {R"(lit\\n)", R"(lit\n)"},             // an escaped backslash before an n
      {R"(odd\x)", R"(odd\x)"},              // no escape: the backslash stays
  };
  for (const Case& c : cases) {
    const QString text = kFormat + QStringLiteral("stream|index=0|codec_type=audio|tag:title=") +
                         QString::fromUtf8(c.written) + QStringLiteral("|disposition:default=1|tag:language=fre\r\n");
    const auto table = tableOfText(text);
    ASSERT_EQ(table.size(), 2) << c.written;
    EXPECT_EQ(table[1].Title, QString::fromUtf8(c.stored)) << c.written;
    // A key inside a value is not a field.
    EXPECT_EQ(table[1].Language, QStringLiteral("fre")) << c.written;
    EXPECT_EQ(table[1].Default, QStringLiteral("1")) << c.written;
  }
}

TEST(StreamParser, LanguageForms) {
  struct Case {
    const char* field;
    const char* language;
  };
  const Case cases[] = {
      {"tag:language=[fre]|", "fre"},
      {"tag:language=ger|", "ger"},
      {"tag:language=|", "und"},
      {"", "und"},
      {"tag:language= spa |", "spa"},
  };
  for (const Case& c : cases) {
    const auto table = tableOfText(QStringLiteral("stream|index=0|codec_type=subtitle|") + QString::fromUtf8(c.field) +
                                   QStringLiteral("disposition:forced=1\r\n"));
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table[0].Language, QString::fromUtf8(c.language)) << c.field;
    EXPECT_EQ(table[0].Forced, QStringLiteral("1"));
  }
}

TEST(StreamParser, SectionsSplitOnlyAtLineStarts) {
  // A title ending in "stream" or "format" stays a title.
  const auto table = tableOfText(kFormat + QStringLiteral(
      "stream|index=0|codec_type=video|disposition:attached_pic=0|tag:title=Mainstream|tag:language=eng\r\n"
      "stream|index=1|codec_type=audio|tag:title=Dolby format|tag:language=eng\r\n"));
  ASSERT_EQ(table.size(), 3);
  EXPECT_EQ(table[1].Title, QStringLiteral("Mainstream"));
  EXPECT_EQ(table[1].Kind, QStringLiteral("video"));
  EXPECT_EQ(table[2].Title, QStringLiteral("Dolby format"));
  EXPECT_EQ(table[2].Kind, QStringLiteral("audio"));
}

TEST(StreamParser, DataStreamsAttachmentIdAndOtherLines) {
  const auto table = tableOfText(
      kFormat + QStringLiteral("stream|index=0|codec_type=video|disposition:attached_pic=0\r\n"
                               "stream|index=1|codec_type=data|tag:handler_name=Timecode\r\n"
                               "stream|index=2|codec_type=audio|tag:title=Attachment ID 4\r\n"
                               "stream|index=3|codec_type=subtitle|width=N/A\n"
                               "side_data|side_data_type=CPB properties\n"
                               "stream|index=4|codec_type=audio|tag:language=jpn\n\n"));
  // The data stream adds nothing; the entry holding "Attachment ID" is blanked.
  ASSERT_EQ(table.size(), 4);
  EXPECT_EQ(table[1].Index, QStringLiteral("0"));
  EXPECT_EQ(table[2].Index, QStringLiteral("3"));
  EXPECT_EQ(table[2].Kind, QStringLiteral("subtitle"));
  EXPECT_EQ(table[3].Index, QStringLiteral("4"));
  EXPECT_EQ(table[3].Language, QStringLiteral("jpn"));
}

TEST(StreamParser, SplitSectionsJoinsContinuationLines) {
  const QStringList sections = Split_FFProbe_Sections(
      QStringLiteral("format|a=1\r\nstream|b=2\r\nside_data|c=3\r\n\r\nSTREAM|d=4\nstream|e=5"));
  EXPECT_EQ(sections, (QStringList{QStringLiteral("format|a=1"), QStringLiteral("stream|b=2|side_data|c=3"),
                                   QStringLiteral("STREAM|d=4"), QStringLiteral("stream|e=5")}));
  EXPECT_EQ(Split_FFProbe_Sections(QString()), QStringList());
}

TEST(StreamParser, EmptyListGivesOneBlankRecord) {
  QStringList sections{QString(), QString()};
  QVector<Stream_Info_Record> table(3);
  Parse_FFProbe_Streams(sections, table);
  EXPECT_EQ(table.size(), 1);
  EXPECT_EQ(table[0], Stream_Info_Record{});
  EXPECT_TRUE(sections.isEmpty());
}

TEST(ProbeValue, KeySearchRules) {
  QString v = QStringLiteral("kept");
  EXPECT_FALSE(Get_Probe_Value(QStringLiteral("a=1|b=2"), QStringLiteral("c="), v));
  EXPECT_EQ(v, QStringLiteral("kept"));
  // Without regard to case, the first field of that name.
  EXPECT_TRUE(Get_Probe_Value(QStringLiteral("TAG:TITLE=Big|tag:title=small"), QStringLiteral("tag:title="), v));
  EXPECT_EQ(v, QStringLiteral("Big"));
  // Only where a field begins: "width=" is not found inside "coded_width=".
  EXPECT_TRUE(Get_Probe_Value(QStringLiteral("coded_width=8|width=4|"), QStringLiteral("width="), v));
  EXPECT_EQ(v, QStringLiteral("4"));
  // A value followed by "|" is trimmed; the last field keeps its blanks.
  EXPECT_TRUE(Get_Probe_Value(QStringLiteral("t= x |"), QStringLiteral("t="), v));
  EXPECT_EQ(v, QStringLiteral("x"));
  EXPECT_TRUE(Get_Probe_Value(QStringLiteral("a=1|t= x  "), QStringLiteral("t="), v));
  EXPECT_EQ(v, QStringLiteral(" x  "));
  // A value ends at its line's end.
  EXPECT_TRUE(Get_Probe_Value(QStringLiteral("duration=5\r\nstream|x=1"), QStringLiteral("duration="), v));
  EXPECT_EQ(v, QStringLiteral("5"));
  // The bracket rule is for the language key, followed by "|".
  EXPECT_TRUE(Get_Probe_Value(QStringLiteral("tag:language=x[ita]|"), QStringLiteral("tag:language="), v));
  EXPECT_EQ(v, QStringLiteral("ita"));
  EXPECT_TRUE(Get_Probe_Value(QStringLiteral("tag:title=[ita]|"), QStringLiteral("tag:title="), v));
  EXPECT_EQ(v, QStringLiteral("[ita]"));
}

// ---- Duration ------------------------------------------------------------------

TEST(FormatDuration, Table) {
  struct Case {
    const char* text;
    const char* duration;
  };
  const Case cases[] = {
      {"duration=3725.250000|", "01:02:05.25"},
      {"duration=59.000000|", "00:00:59"},
      {"duration=5400.5|", "01:30:00.5"},
      {"duration=0.000001|", "00:00:00.000001"},  // no "1E-06"
      {"duration=1234.567891|", "00:20:34.567891"},  // the digits as written, not single precision
      {"duration=86399.999999|", "23:59:59.999999"},
      {"duration=360001.000000|", "00:00:01"},  // 100 hours keep their last two digits
      {"duration=7|", "00:00:07"},
      {"a=1|duration=N/A|", ""},
      {"a=1|", ""},
      {"duration=|", ""},
      {"duration=-3.5|", ""},
      {"duration=1e3|", ""},
      {"duration=12.3.4|", ""},
      {"tag:DURATION=00:10:00.000|duration=600.000000|", "00:10:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Format_Duration(QString::fromUtf8(c.text)), QString::fromUtf8(c.duration)) << c.text;
}

TEST(FormatDuration, FullStopWhateverTheLocale) {
  const QLocale old;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(Format_Duration(QStringLiteral("duration=3725.250000|")), QStringLiteral("01:02:05.25"));
  QLocale::setDefault(old);
}

// ---- Companion parsers on texts ---------------------------------------------------

TEST(CompanionParsers, DispositionValues) {
  struct Case {
    const char* value;
    const char* flag;
  };
  const Case cases[] = {{"0", "No"}, {"1", "Yes"}, {"2", ""}, {"", ""}, {"yes", ""}};
  for (const Case& c : cases) {
    const QString text = QStringLiteral("stream|index=0|disposition:default=%1|disposition:forced=%1|tag:language=eng\r\n")
                             .arg(QString::fromUtf8(c.value));
    File_Probe_Record r;
    Parse_Audio_Probe(text, r);
    EXPECT_EQ(r.Default, QString::fromUtf8(c.flag)) << c.value;
    EXPECT_EQ(r.Forced, QString::fromUtf8(c.flag)) << c.value;
    EXPECT_EQ(r.Probe_Text, text);
  }
}

TEST(CompanionParsers, OnlyTheFirstStreamIsRead) {
  // The first stream's last value does not run into the second stream, and a
  // key the first stream lacks is not taken from the second.
  const QString text = QStringLiteral(
      "stream|index=0|codec_type=audio|disposition:default=1|tag:handler_name=Main\r\n"
      "stream|index=1|codec_type=audio|disposition:forced=1|tag:language=[ger]|tag:handler_name=Second\r\n");
  File_Probe_Record r;
  r.Handler_Name = QStringLiteral("from an earlier file");
  Parse_Audio_Probe(text, r);
  EXPECT_EQ(r.Handler_Name, QStringLiteral("Main"));
  EXPECT_EQ(r.Language, QStringLiteral("und"));
  EXPECT_EQ(r.Forced, QString());
  EXPECT_EQ(r.Default, QStringLiteral("Yes"));
}

TEST(CompanionParsers, SubtitleLanguageStaysEmptyAndAnswerTellsWhetherAKeyWasFound) {
  File_Probe_Record r;
  EXPECT_TRUE(Parse_Subtitle_Probe(QStringLiteral("stream|index=0|disposition:forced=0\r\n"), r));
  EXPECT_EQ(r.Language, QString());
  EXPECT_TRUE(Parse_Subtitle_Probe(QStringLiteral("stream|tag:handler_name=SubtitleHandler \\| x"), r));
  EXPECT_EQ(r.Handler_Name, QStringLiteral("SubtitleHandler | x"));
  r.Language = QStringLiteral("old");
  EXPECT_FALSE(Parse_Subtitle_Probe(QStringLiteral("stream|index=0|codec_type=subtitle\r\n"), r));
  File_Probe_Record onlyText;
  onlyText.Probe_Text = QStringLiteral("stream|index=0|codec_type=subtitle\r\n");
  EXPECT_EQ(r, onlyText);
}

// ---- Identification ----------------------------------------------------------------

class Identification : public ::testing::Test {
 protected:
  QString tool(const QStringList& lines) {
    const QString p = dir.path() + QStringLiteral("/mkvmerge");
    FakeToolSpec spec;
    spec.lines = lines;
    spec.argsFile = dir.path() + QStringLiteral("/args.txt");
    EXPECT_TRUE(FakeTools::write(p, spec));
    foundation().g_LocalMkvmergePath = p;
    return p;
  }
  QTemporaryDir dir;
  FakeSeamsScope seams;
};

// mkvmerge v19's verbose identification (the version the viewer is made for; a
// fake prints it, since today's mkvmerge no longer has this format).
const QStringList kVerbose = {
    QStringLiteral("File 'a b.mkv': container: Matroska [title:My\\sFilm\\c\\sPart\\s1 duration:2023000000]"),
    QStringLiteral("Track ID 0: video (MPEG-4p2) [number:1 codec_id:V_X codec_private_data:0164 "
                   "codec_private_length:42 default_track:1]"),
    QStringLiteral("Track ID 1: audio (AAC) [codec_private_data:1208]"),
    QString(),
    QString(),
};

TEST_F(Identification, MasksCodecDataAndUndoesEscapes) {
  tool(kVerbose);
  ASSERT_TRUE(Identify_With_Mkvmerge(QStringLiteral("/v/a b.mkv")));
  const QStringList expected = {
      QStringLiteral("File 'a b.mkv': container: Matroska [title:My Film: Part 1 duration:2023000000]"),
      QStringLiteral("Track ID 0: video (MPEG-4p2) [number:1 codec_id:V_X  codec_private_data:XX  "
                     "codec_private_length:XX default_track:1]"),
      // No blank after the value: the rest of the line goes with it.
      QStringLiteral("Track ID 1: audio (AAC) [ codec_private_data:XX "),
  };
  EXPECT_EQ(engine().g_IdentifyLines, expected);
  EXPECT_EQ(engine().g_ProbeOutput, expected.join(QStringLiteral("\r\n")));
  EXPECT_TRUE(engine().g_IdentifyRaw.startsWith(kVerbose[0] + QStringLiteral("\r\n")));
  // One argument each; the path with its blank is one argument.
  QFile args(dir.path() + QStringLiteral("/args.txt"));
  ASSERT_TRUE(args.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(args.readAll()),
            QStringLiteral("--identification-format\nverbose-text\n--identify\n/v/a b.mkv\n"));
}

TEST_F(Identification, ShownCodecDataKeepsTheLinesAsWritten) {
  tool(kVerbose);
  engine().g_ShowCodecPrivateData = 1;
  ASSERT_TRUE(Identify_With_Mkvmerge(QStringLiteral("/v/a.mkv")));
  EXPECT_EQ(engine().g_IdentifyLines, kVerbose.mid(0, 3));
}

TEST_F(Identification, FailuresKeepTheOldLines) {
  engine().g_IdentifyLines = QStringList{QStringLiteral("old")};
  tool({});
  EXPECT_FALSE(Identify_With_Mkvmerge(QStringLiteral("/v/a.mkv")));
  ASSERT_EQ(seams->count(QStringLiteral("messageBox")), 1);
  EXPECT_EQ(seams->callsOf(QStringLiteral("messageBox"))[0].title,
            QStringLiteral("There is a functional error with mkvmerge."));
  foundation().g_LocalMkvmergePath = dir.path() + QStringLiteral("/missing");
  EXPECT_FALSE(Identify_With_Mkvmerge(QStringLiteral("/v/a.mkv")));
  EXPECT_EQ(seams->callsOf(QStringLiteral("messageBox")).last().title,
            QStringLiteral("The 'CreateProcess' function has failed."));
  EXPECT_EQ(engine().g_IdentifyLines, QStringList{QStringLiteral("old")});
}

}  // namespace
