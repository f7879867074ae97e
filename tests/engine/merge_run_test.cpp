// The argument builders end to end: generated videos with companion files,
// options files, attachments and chapter files are probed by the real
// ffprobe, merged or split by the real mkvmerge with the built arguments, and
// the output is checked with mkvmerge's identification.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/console_runner.h"
#include "engine/merge_args.h"
#include "engine/probes.h"
#include "engine/shared_state.h"
#include "engine/video_files.h"
#include "forms/forms.h"
#include "foundation/languages.h"
#include "foundation/shared_state.h"
#include "tests/support/fake_seams.h"
#include "tests/support/media.h"

using namespace ostrevin;
using ostrevin::test::Media;

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

struct Track {
  QString type;
  QString codec;
  QString language;
  QString name;
  bool isDefault = false;
  bool forced = false;
  qint64 minimumTimestamp = 0;
  QString displayDimensions;
  qint64 defaultDuration = 0;
};

// Each test gets its own temporary directory holding an "In Folder" and an "Out Folder", and the
// global video and target paths are pointed at them. Every test therefore starts with empty
// folders, and the outputs land at out plus the video's base name.
class MergeRun : public ::testing::Test {
 protected:
  // A fatal assertion here stops the test body from running. A machine without the media tools or
  // the language table fails every test in this fixture instead of running it half-prepared.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(Media::available());
    mkvmerge = QStandardPaths::findExecutable(QStringLiteral("mkvmerge"));
    mkvextract = QStandardPaths::findExecutable(QStringLiteral("mkvextract"));
    ASSERT_FALSE(mkvmerge.isEmpty());
    ASSERT_FALSE(mkvextract.isEmpty());
    ASSERT_TRUE(Load_Language_Table());
    // Only mkvmerge and mkvextract are checked for an empty path here; the ffprobe path is stored
    // as it was found.
    foundation().g_FFProbePath = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    foundation().g_SystemMkvmergePath = mkvmerge;
    in = folder("In Folder");
    out = folder("Out Folder");
    foundation().g_VideosPath = in;
    foundation().g_TargetPath = out;
  }
  // Returns the path with a trailing slash, so callers append file names directly, as in in + "My
  // Film.mkv". It uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in
  // functions that return void.
  QString folder(const QString& name) {
    const QString path = dir.path() + QLatin1Char('/') + name + QLatin1Char('/');
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
  }
  // Writes the bytes as given, with no text conversion. The Windows-1252 test relies on this to
  // put raw high bytes on disk. A short write fails the assertion.
  void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  // A fatal assertion inside a helper returns only from the helper, not from the test. The error
  // text that Media fills in is streamed into the failure message.
  void makeVideo(const QString& path, const test::VideoSpec& spec) {
    QString error;
    ASSERT_TRUE(Media::video(path, spec, &error)) << error.toStdString();
  }
  void makeAudio(const QString& path) {
    QString error;
    ASSERT_TRUE(Media::audio(path, 1, {}, {}, &error)) << error.toStdString();
  }
  // Ticks the boxes that add companion audio and subtitle files with their
  // options files and convert chapter text files.
  static void useCompanionsAndChapterFiles() {
    auto& f = forms::windows().Startform;
    f.chk_AddAudio->setValue(1);
    f.chk_UseAudioOpts->setValue(1);
    f.chk_AddSubs->setValue(1);
    f.chk_UseSubOpts->setValue(1);
    f.chk_ReplaceChapters->setValue(1);
    f.chk_ConvertTXT->setValue(1);
  }
  // Probes, builds the merge arguments and runs mkvmerge with them.
  void merge(const QString& video) {
    ASSERT_EQ(Probe_Video_File(video), 1);
    ASSERT_EQ(Build_Mkvmerge_CommandLine(out, in, video), 1);
    runMkvmerge();
  }
  // Runs mkvmerge with engine().g_MkvmergeArgs. Any nonzero engine().g_ExitCode fails the test,
  // and the failure prints mkvmerge's collected output together with the argument text.
  void runMkvmerge() {
    Run_Mkvmerge_With_Progress(mkvmerge, engine().g_MkvmergeArgs);
    ASSERT_EQ(engine().g_ExitCode, 0) << foundation().g_MkvmergeOutput.ToString().toStdString() << "\n"
                                      << engine().g_MkvmergeArgsText.toStdString();
  }
  // Runs mkvmerge -J and waits up to 60 s. If the output does not parse as JSON, object() is
  // empty, so later lookups give empty strings, false and 0 rather than crashing.
  QJsonObject identify(const QString& file) {
    QProcess p;
    p.start(mkvmerge, {u("-J"), file});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  }
  // Tracks are read in the order mkvmerge lists them. That order is the output's track order, so
  // the tests can check positions such as t[1] directly.
  static QVector<Track> tracksOf(const QJsonObject& info) {
    QVector<Track> tracks;
    for (const QJsonValue& v : info.value(u("tracks")).toArray()) {
      const QJsonObject t = v.toObject();
      const QJsonObject p = t.value(u("properties")).toObject();
      Track track;
      track.type = t.value(u("type")).toString();
      track.codec = t.value(u("codec")).toString();
      track.language = p.value(u("language")).toString();
      track.name = p.value(u("track_name")).toString();
      track.isDefault = p.value(u("default_track")).toBool();
      track.forced = p.value(u("forced_track")).toBool();
      // QJsonValue holds numbers as doubles, so they are converted and then cast. A missing key
      // gives 0.
      track.minimumTimestamp = static_cast<qint64>(p.value(u("minimum_timestamp")).toDouble());
      track.displayDimensions = p.value(u("display_dimensions")).toString();
      track.defaultDuration = static_cast<qint64>(p.value(u("default_duration")).toDouble());
      tracks << track;
    }
    return tracks;
  }
  // Asks mkvextract for the simple chapter format on stdout. The '\r' characters are removed so
  // the expected strings can use plain "\n". A file with no chapters gives an empty string.
  QString simpleChapters(const QString& file) {
    QProcess p;
    p.start(mkvextract, {file, u("chapters"), u("--simple"), u("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QLatin1Char('\r'));
  }

  QTemporaryDir dir;
  QString mkvmerge;
  QString mkvextract;
  QString in;
  QString out;
  test::FakeSeamsScope seams;
};

// Merges one video together with companion audio and subtitle files named after it, their options
// files, a folder of attachments and a chapter text file. It then checks the titles, flags,
// delays, track order, attachments and chapters in the output.
TEST_F(MergeRun, CompanionsOptionsAttachmentsTitlesChaptersAndTrackOrder) {
  const QString srt = in + u("source.srt.txt");
  ASSERT_TRUE(Media::srt(srt, {u("one"), u("two")}));
  test::VideoSpec spec;
  spec.title = u("Old Title");
  spec.videoTitle = u("Old video");
  spec.audio = {test::AudioSpec{u("eng"), u("Main"), true, false, 440},
                test::AudioSpec{u("fre"), u("Commentaire"), false, false, 550}};
  test::SubtitleSpec subtitle;
  subtitle.srtPath = srt;
  subtitle.language = u("eng");
  subtitle.title = u("English subs");
  spec.subtitles = {subtitle};
  const QString video = in + u("My Film.mkv");
  makeVideo(video, spec);

  // The options file uses CRLF lines. "language=German" gives the track language "ger", and
  // "delay=250" shows up as a minimum timestamp of 250 ms, which is 250000000 ns.
  makeAudio(in + u("My Film.commentary.ac3"));
  write(in + u("My Film.commentary.ac3.opt"),
        "title=Director's commentary\r\nlanguage=German\r\ndefault=yes\r\nforced=yes\r\ndelay=250\r\n");
  // This companion has no options file, so it stays "und" and non-default. Its zero minimum
  // timestamp shows that the 150 ms delay set below is not applied to companion files.
  makeAudio(in + u("My Film.extra.mp3"));
  ASSERT_TRUE(Media::srt(in + u("My Film.fr.srt"), {u("un"), u("deux")}));
  // This options file uses LF lines and UTF-8 text, and its title contains double quotes. Those
  // quotes must reach the track name unchanged.
  write(in + u("My Film.fr.srt.opt"),
        u("title=Fran\u00e7ais \"forc\u00e9\"\nlanguage=fre\ndefault=no\nforced=yes\n").toUtf8());

  const QString fonts = folder(u("Fonts & Art"));
  // The explicit length 24 keeps the embedded zero bytes. Without it, the const char* constructor
  // would stop at the first zero.
  write(fonts + u("Font One.ttf"), QByteArray("\x00\x01\x00\x00 not really a font", 24));
  ASSERT_TRUE(Media::picture(fonts + u("cover art.png")));
  // Gathers the folder's files into engine().g_Attachments. They are only added to the merge
  // because g_AddAttachments is also set.
  Get_Attachments(fonts, engine().g_Attachments);
  foundation().g_AddAttachments = true;

  // The file's name is the video's base name plus "_Chapters.txt", and the ConvertTXT box ticked
  // below has it converted.
  ASSERT_TRUE(Media::chaptersText(in + u("My Film_Chapters.txt"),
                                  {{u("00:00:00.000"), u("Opening")}, {u("00:00:01.000"), u("Middle")}}));

  useCompanionsAndChapterFiles();
  auto& f = forms::windows().Startform;
  f.chk_SetFileTitle->setValue(1);
  // With option 2 chosen, the expected container title is the video's base name wrapped in double
  // quotes: "\"My Film\"".
  f.opt_SetFileTitle->item(2)->setValue(true);
  f.chk_CustomVideoTitle->setValue(1);
  // The custom title already contains quotes, and the expected video track name wraps it in one
  // more pair: "\"Feature \"cut\"\"".
  foundation().g_CustomVideoTitle = u("Feature \"cut\"");
  f.chk_AudioDelayAdjust->setValue(1);
  foundation().g_AudioDelay = u("150");

  merge(video);

  const QString output = out + u("My Film.mkv");
  const QJsonObject info = identify(output);
  EXPECT_EQ(info.value(u("container")).toObject().value(u("properties")).toObject().value(u("title")).toString(),
            u("\"My Film\""));
  const QVector<Track> t = tracksOf(info);
  // Seven tracks: one video, two of the video's own audio tracks, two companion audio files, one
  // subtitle track of its own and one companion subtitle file.
  ASSERT_EQ(t.size(), 7) << engine().g_MkvmergeArgsText.toStdString();
  // Video, the default companion, the video's audio, the other companion,
  // the video's subtitles, the companion subtitles.
  EXPECT_EQ(t[0].type, u("video"));
  EXPECT_EQ(t[0].name, u("\"Feature \"cut\"\""));
  EXPECT_TRUE(t[0].isDefault);

  EXPECT_EQ(t[1].codec, u("AC-3"));
  EXPECT_EQ(t[1].language, u("ger"));
  EXPECT_EQ(t[1].name, u("Director's commentary"));
  EXPECT_TRUE(t[1].isDefault);
  EXPECT_TRUE(t[1].forced);
  EXPECT_EQ(t[1].minimumTimestamp, 250000000);

  // The video's own audio keeps its flags (a companion is the default one) and takes the delay.
  EXPECT_EQ(t[2].language, u("eng"));
  EXPECT_EQ(t[2].name, u("Main"));
  EXPECT_TRUE(t[2].isDefault);
  // The 150 ms global delay is checked to within 25 ms, that is 150000000 ± 25000000 ns.
  EXPECT_NEAR(t[2].minimumTimestamp, 150000000, 25000000);
  EXPECT_EQ(t[3].language, u("fre"));
  EXPECT_EQ(t[3].name, u("Commentaire"));
  EXPECT_FALSE(t[3].isDefault);
  EXPECT_NEAR(t[3].minimumTimestamp, 150000000, 25000000);

  EXPECT_EQ(t[4].codec, u("MP3"));
  EXPECT_EQ(t[4].language, u("und"));
  EXPECT_FALSE(t[4].isDefault);
  EXPECT_EQ(t[4].minimumTimestamp, 0);

  EXPECT_EQ(t[5].type, u("subtitles"));
  EXPECT_EQ(t[5].language, u("eng"));
  EXPECT_EQ(t[5].name, u("English subs"));
  EXPECT_FALSE(t[5].isDefault);
  EXPECT_FALSE(t[5].forced);
  EXPECT_EQ(t[6].type, u("subtitles"));
  EXPECT_EQ(t[6].language, u("fre"));
  EXPECT_EQ(t[6].name, u("Fran\u00e7ais \"forc\u00e9\""));
  EXPECT_FALSE(t[6].isDefault);
  EXPECT_TRUE(t[6].forced);

  QStringList attachments;
  for (const QJsonValue& a : info.value(u("attachments")).toArray())
    attachments << a.toObject().value(u("file_name")).toString() + u(" ") +
                       a.toObject().value(u("content_type")).toString();
  // mkvmerge reports each attachment's name and content type. Here the font is reported as
  // font/ttf even though its contents are not a real font.
  EXPECT_EQ(attachments, (QStringList{u("cover art.png image/png"), u("Font One.ttf font/ttf")}));

  EXPECT_EQ(simpleChapters(output), u("CHAPTER01=00:00:00.000\nCHAPTER01NAME=Opening\n"
                                      "CHAPTER02=00:00:01.000\nCHAPTER02NAME=Middle\n"));
}

// Removes the file title, the video title, the audio titles and all attachments. It filters audio
// with a keep list of English and French, keeps only English subtitles, and takes the chapters
// from an XML file in a separate chapter folder.
TEST_F(MergeRun, FiltersRemovedTitlesAndAnXmlChapterFileFromTheChapterFolder) {
  const QString srtEng = in + u("eng.srt.txt");
  const QString srtGer = in + u("ger.srt.txt");
  ASSERT_TRUE(Media::srt(srtEng, {u("one")}));
  ASSERT_TRUE(Media::srt(srtGer, {u("eins")}));
  const QString picture = in + u("inside.png");
  ASSERT_TRUE(Media::picture(picture));
  test::VideoSpec spec;
  spec.title = u("Old Title");
  spec.videoTitle = u("Old video");
  spec.audio = {test::AudioSpec{u("eng"), u("Main"), true, false, 440},
                test::AudioSpec{u("spa"), u("Spanish"), false, false, 550},
                test::AudioSpec{u("fre"), u("French"), false, false, 660}};
  test::SubtitleSpec eng;
  eng.srtPath = srtEng;
  eng.language = u("eng");
  test::SubtitleSpec ger;
  ger.srtPath = srtGer;
  ger.language = u("ger");
  spec.subtitles = {eng, ger};
  spec.attachments = {picture};
  const QString video = in + u("Movie.mkv");
  makeVideo(video, spec);
  // Confirms that the source really carries one attachment, so an empty attachment list in the
  // output shows that the removal took effect.
  ASSERT_EQ(identify(video).value(u("attachments")).toArray().size(), 1);

  const QString chapters = folder(u("Chapter Files"));
  // Chapter i starts at 00:00:0i.000, so the single-digit field only works for up to ten names.
  // Names are inserted without XML escaping, so they must not contain '<' or '&'.
  auto chapterXml = [](const QStringList& names) {
    QByteArray xml = "<?xml version=\"1.0\"?>\n<Chapters><EditionEntry>";
    for (int i = 0; i < names.size(); ++i)
      xml += QStringLiteral("<ChapterAtom><ChapterTimeStart>00:00:0%1.000</ChapterTimeStart><ChapterDisplay>"
                            "<ChapterString>%2</ChapterString></ChapterDisplay></ChapterAtom>")
                 .arg(i)
                 .arg(names[i])
                 .toUtf8();
    return xml + "</EditionEntry></Chapters>\n";
  };
  // "Another Movie_Chapters.xml" ends with the same text as the right file. The expected "Right
  // one" chapters show that only the file named exactly after the video's base name is used.
  write(chapters + u("Another Movie_Chapters.xml"), chapterXml({u("Wrong")}));
  write(chapters + u("Movie_Chapters.xml"), chapterXml({u("Right one"), u("Second")}));

  auto& f = forms::windows().Startform;
  f.chk_ReplaceChapters->setValue(1);
  f.chk_ConvertTXT->setValue(1);
  f.chk_ChaptersPath->setValue(1);
  foundation().g_ChaptersPath = chapters;
  f.chk_RemoveFileTitle->setValue(1);
  f.chk_RemoveVideoTitle->setValue(1);
  f.chk_RemoveAllAttachments->setValue(1);
  foundation().g_StripOrigAudioTitle = true;
  // Mode 4 keeps the listed languages. Spanish is dropped and English and French stay, with
  // English still the default track.
  foundation().g_AudioFilterMode = 4;
  foundation().g_AudioFilter.Languages = u("English (eng):French (fre)");
  // Mode 2 keeps English subtitles only, so the German track is dropped.
  foundation().g_SubsFilterMode = 2;

  merge(video);

  const QString output = out + u("Movie.mkv");
  const QJsonObject info = identify(output);
  EXPECT_TRUE(info.value(u("container")).toObject().value(u("properties")).toObject().value(u("title")).toString().isEmpty());
  const QVector<Track> t = tracksOf(info);
  ASSERT_EQ(t.size(), 4) << engine().g_MkvmergeArgsText.toStdString();
  EXPECT_EQ(t[0].type, u("video"));
  EXPECT_TRUE(t[0].name.isEmpty());
  EXPECT_EQ(t[1].language, u("eng"));
  EXPECT_TRUE(t[1].name.isEmpty());
  EXPECT_TRUE(t[1].isDefault);
  EXPECT_EQ(t[2].language, u("fre"));
  EXPECT_TRUE(t[2].name.isEmpty());
  EXPECT_FALSE(t[2].isDefault);
  EXPECT_EQ(t[3].type, u("subtitles"));
  EXPECT_EQ(t[3].language, u("eng"));
  EXPECT_TRUE(info.value(u("attachments")).toArray().isEmpty());
  EXPECT_EQ(simpleChapters(output), u("CHAPTER01=00:00:00.000\nCHAPTER01NAME=Right one\n"
                                      "CHAPTER02=00:00:01.000\nCHAPTER02NAME=Second\n"));
}

// Sets the subtitle default and forced boxes, a frame rate and a display size. Mode 2 with "50p"
// gives a default duration of 1e9 / 50 = 20000000 ns per frame, and mode 2 with "320x240" sets the
// display dimensions directly.
TEST_F(MergeRun, SubtitleFlagBoxesFrameRateAndDisplaySize) {
  const QString srt = in + u("s.srt.txt");
  ASSERT_TRUE(Media::srt(srt, {u("one")}));
  test::VideoSpec spec;
  test::SubtitleSpec subtitle;
  subtitle.srtPath = srt;
  spec.subtitles = {subtitle};
  const QString video = in + u("Clip.mkv");
  makeVideo(video, spec);

  auto& f = forms::windows().Startform;
  f.chk_SubDefaults->setTag(u("yes"));
  f.chk_SubDefaults->setValue(1);
  f.chk_SubForces->setTag(u("yes"));
  f.chk_SubForces->setValue(1);
  f.chk_VideoFrameRate->setValue(1);
  foundation().g_FrameRateMode = 2;
  foundation().g_FrameRateValue = u("50p");
  f.chk_VideoFormatOptions->setValue(1);
  foundation().g_VideoFormatMode = 2;
  foundation().g_VideoFormatValue = u("320x240");

  merge(video);

  const QVector<Track> t = tracksOf(identify(out + u("Clip.mkv")));
  // Three tracks, with the subtitle track last at t[2].
  ASSERT_EQ(t.size(), 3);
  EXPECT_EQ(t[0].displayDimensions, u("320x240"));
  EXPECT_EQ(t[0].defaultDuration, 20000000);
  EXPECT_TRUE(t[2].isDefault);
  EXPECT_TRUE(t[2].forced);
}

// A keep list for the audio and "English only" for the subtitles, over tracks
// of a readable, an unreadable and an empty language tag: the tracks whose
// language cannot be read stay in the output, and the file's messages say so.
TEST_F(MergeRun, LanguageFiltersKeepTheTracksWhoseLanguageTheyCannotRead) {
  const QString srtFre = in + u("fre.srt.txt");
  const QString srtCaps = in + u("caps.srt.txt");
  ASSERT_TRUE(Media::srt(srtFre, {u("un")}));
  ASSERT_TRUE(Media::srt(srtCaps, {u("one")}));
  test::VideoSpec spec;
  // The empty language tag on "Untagged" is not treated like the unreadable tags. The expected
  // names show that this track is removed by the filter.
  spec.audio = {test::AudioSpec{u("ger"), u("Readable"), true, false, 440},
                test::AudioSpec{u("en-US"), u("Unreadable"), false, false, 550},
                test::AudioSpec{u(""), u("Untagged"), false, false, 660}};
  test::SubtitleSpec fre;
  fre.srtPath = srtFre;
  fre.language = u("fre");
  fre.title = u("French");
  test::SubtitleSpec caps;
  caps.srtPath = srtCaps;
  caps.language = u("ENG");
  caps.title = u("Capitals");
  spec.subtitles = {fre, caps};
  const QString video = in + u("Tags.mkv");
  makeVideo(video, spec);
  foundation().g_AudioFilterMode = 4;
  foundation().g_AudioFilter.Languages = u("German (ger)");
  foundation().g_SubsFilterMode = 2;

  merge(video);

  const QVector<Track> t = tracksOf(identify(out + u("Tags.mkv")));
  QStringList names;
  for (const Track& track : t) names << track.type + u(" ") + track.name;
  // French subtitles and the untagged audio are dropped. "en-US" and "ENG" stay, because the
  // filter cannot read them.
  EXPECT_EQ(names, (QStringList{u("video "), u("audio Readable"), u("audio Unreadable"), u("subtitles Capitals")}))
      << engine().g_MkvmergeArgsText.toStdString();
  const QString messages = foundation().g_FileMessages.ToString();
  // Track numbers count every stream of the file. Video is 0, the audio tracks are 1 to 3 with
  // "en-US" at 2, and the subtitles are 4 and 5 with "ENG" at 5.
  EXPECT_TRUE(messages.contains(u("-- Keeping audio track 2 - its language \"en-US\" cannot be read, so the "
                                  "language filter leaves it in.")))
      << messages.toStdString();
  EXPECT_TRUE(messages.contains(u("-- Keeping subtitle track 5 - its language \"ENG\" cannot be read, so the "
                                  "language filter leaves it in.")))
      << messages.toStdString();
}

// A subtitle options file's delay moves the companion subtitles: the first
// subtitle packet of the output comes 0.5 s earlier with "Delay=-500".
TEST_F(MergeRun, TheSubtitleOptionsFileDelayMovesTheCompanionSubtitles) {
  test::VideoSpec spec;
  spec.seconds = 3;
  const QString video = in + u("Clip.mkv");
  makeVideo(video, spec);
  // The cue starts at 1 s, so without an options file the first packet sits at 1.0 s.
  write(in + u("Clip.srt"), "1\r\n00:00:01,000 --> 00:00:01,900\r\nHello\r\n\r\n");
  auto& f = forms::windows().Startform;
  f.chk_AddSubs->setValue(1);
  f.chk_UseSubOpts->setValue(1);

  const auto firstSubtitlePacket = [](const QString& file) {
    QProcess p;
    p.start(foundation().g_FFProbePath, {u("-v"), u("error"), u("-select_streams"), u("s"), u("-show_entries"),
                                         u("packet=pts_time"), u("-of"), u("csv=p=0"), file});
    EXPECT_TRUE(p.waitForFinished(60000));
    bool ok = false;
    const double seconds = QString::fromUtf8(p.readAllStandardOutput()).section(u("\n"), 0, 0).trimmed().toDouble(&ok);
    EXPECT_TRUE(ok) << file.toStdString();
    return seconds;
  };

  merge(video);
  const double without = firstSubtitlePacket(out + u("Clip.mkv"));
  // With no options file, no --sync argument is built.
  ASSERT_FALSE(engine().g_MkvmergeArgs.contains(u("--sync")));

  write(in + u("Clip.srt.opt"), "Delay=-500\r\n");
  // A fresh output folder keeps the second merge from writing where the first output already sits.
  out = folder(u("Out Delayed"));
  merge(video);
  const double with = firstSubtitlePacket(out + u("Clip.mkv"));

  EXPECT_NEAR(without, 1.0, 0.001);
  EXPECT_NEAR(with, 0.5, 0.001);
  EXPECT_NEAR(without - with, 0.5, 0.001);
}

TEST_F(MergeRun, TrackIdsOfAMovWithATimecodeTrackBeforeTheAudio) {
  const QString made = in + u("made.mov");
  QString error;
  ASSERT_TRUE(Media::ffmpeg({u("-f"), u("lavfi"), u("-i"), u("testsrc=size=160x120:rate=25:duration=1"), u("-f"),
                             u("lavfi"), u("-i"), u("sine=duration=1"), u("-f"), u("lavfi"), u("-i"),
                             u("sine=frequency=300:duration=1"), u("-map"), u("0"), u("-map"), u("1"), u("-map"),
                             u("2"), u("-c:v"), u("mpeg4"), u("-c:a"), u("aac"), u("-timecode"), u("00:00:00:00"),
                             made},
                            &error))
      << error.toStdString();
  const QString video = in + u("Timecode.mov");
  // Reorders the streams so that the source's stream 3 comes right after the video. That leaves
  // English audio at ffprobe index 2 and French at 3. The -write_tmcd 0 option stops the mov muxer
  // from adding a timecode track of its own.
  ASSERT_TRUE(Media::ffmpeg({u("-i"), made, u("-map"), u("0:0"), u("-map"), u("0:3"), u("-map"), u("0:1"), u("-map"),
                             u("0:2"), u("-c"), u("copy"), u("-write_tmcd"), u("0"), u("-metadata:s:2"),
                             u("language=eng"), u("-metadata:s:3"), u("language=fra"), video},
                            &error))
      << error.toStdString();
  QFile::remove(made);
  // Mode 3 with French drops the track tagged "fra", so the "fre" entry matches it. Only the
  // English audio is left.
  foundation().g_AudioFilterMode = 3;
  foundation().g_AudioFilter.Languages = u("French (fre)");

  merge(video);

  // ffprobe numbers the English audio 2; mkvmerge, which takes no timecode track, 1.
  EXPECT_TRUE(engine().g_MkvmergeArgs.join(u(" ")).contains(u("--audio-tracks 1 ")));
  const QVector<Track> t = tracksOf(identify(out + u("Timecode.mkv")));
  ASSERT_EQ(t.size(), 2);
  EXPECT_EQ(t[1].type, u("audio"));
  EXPECT_EQ(t[1].language, u("eng"));
}

// The program stream puts the audio before the video. The output still has the video as its first
// track, titled with the quoted base name.
TEST_F(MergeRun, TrackIdsOfAProgramStreamWithTheAudioFirst) {
  const QString video = in + u("Program.mpg");
  QString error;
  ASSERT_TRUE(Media::ffmpeg({u("-f"), u("lavfi"), u("-i"), u("sine=frequency=200:duration=2"), u("-f"), u("lavfi"),
                             u("-i"), u("testsrc=size=160x120:rate=25:duration=2"), u("-map"), u("0"), u("-map"),
                             u("1"), u("-c:v"), u("mpeg2video"), u("-c:a"), u("mp2"), video},
                            &error))
      << error.toStdString();
  auto& f = forms::windows().Startform;
  f.chk_SetVideoTitle->setValue(1);
  f.opt_SetVideoTitle->item(2)->setValue(true);
  f.chk_VideoFormatOptions->setValue(1);
  foundation().g_VideoFormatMode = 1;
  // Mode 1 sets an aspect ratio. 16/9 over a height of 120 gives 120 × 16 / 9 = 213.33, which
  // mkvmerge reports as 213x120.
  foundation().g_VideoFormatValue = u("16/9");

  merge(video);

  const QVector<Track> t = tracksOf(identify(out + u("Program.mkv")));
  ASSERT_EQ(t.size(), 2);
  EXPECT_EQ(t[0].type, u("video"));
  EXPECT_EQ(t[0].name, u("\"Program\""));
  EXPECT_EQ(t[0].displayDimensions, u("213x120"));
  EXPECT_EQ(t[1].type, u("audio"));
  EXPECT_TRUE(t[1].name.isEmpty());
}

TEST_F(MergeRun, OddNamesAndTitlesReachMkvmergeAsThemselves) {
  // The name holds a leading '@', which mkvmerge reads as an options-file reference, an
  // option-like "--split", quotes, a backslash, 'é' and a newline. The output must keep the name
  // exactly.
  const QString odd = u("@--split size:1M \"q\" \\b 'x' \u00e9\n2");
  in = folder(u("In @ \"dir\" \\ --x"));
  out = folder(u("Out --title 'o'"));
  test::VideoSpec spec;
  spec.seconds = 1;
  const QString video = in + odd + u(".mkv");
  makeVideo(video, spec);
  makeAudio(in + odd + u(" extra.ac3"));
  // An empty "delay=" value must not break the merge, and the title's leading "--" must come
  // through as text.
  write(in + odd + u(" extra.ac3.opt"), u("title=--title x\"y\" @z\r\ndelay=\r\n").toUtf8());

  auto& f = forms::windows().Startform;
  f.chk_AddAudio->setValue(1);
  f.chk_UseAudioOpts->setValue(1);
  f.chk_CustomFileTitle->setValue(1);
  foundation().g_CustomFileTitle = u("line\nbreak \"q\" @x --y");
  f.chk_SetVideoTitle->setValue(1);
  f.opt_SetVideoTitle->item(2)->setValue(true);

  merge(video);

  const QString output = out + odd + u(".mkv");
  ASSERT_TRUE(QFile::exists(output));
  const QJsonObject info = identify(output);
  EXPECT_EQ(info.value(u("container")).toObject().value(u("properties")).toObject().value(u("title")).toString(),
            u("line\nbreak \"q\" @x --y"));
  const QVector<Track> t = tracksOf(info);
  // Three tracks: the video, the one audio track the default spec gives, and the companion audio
  // at t[2].
  ASSERT_EQ(t.size(), 3);
  EXPECT_EQ(t[0].name, u("\"") + odd + u("\""));
  EXPECT_EQ(t[2].name, u("--title x\"y\" @z"));
}

// Options files, a chapter text file and a VobSub index file written on
// Windows in Windows-1252: the bytes 0x80 to 0x9F reach mkvmerge as the
// characters they stand for.
TEST_F(MergeRun, Windows1252FilesGiveTheirCharacters) {
  // The 27 characters of bytes 0x80 to 0x9F (the five unassigned ones left out).
  QByteArray high;
  // Loops over 0x80 to 0x9F and skips five bytes, leaving 32 − 5 = 27 bytes. The assertion that
  // follows checks this against the character count of highText.
  for (int b = 0x80; b <= 0x9F; ++b)
    if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) high += static_cast<char>(b);
  const QString highText = u("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
  ASSERT_EQ(highText.size(), high.size());

  test::VideoSpec spec;
  spec.seconds = 3;
  const QString video = in + u("Film.mkv");
  makeVideo(video, spec);
  makeAudio(in + u("Film.extra.ac3"));
  write(in + u("Film.extra.ac3.opt"), "title=" + high + " caf\xE9\r\nlanguage=ger\r\n");
  ASSERT_TRUE(Media::srt(in + u("Film.fr.srt"), {u("un")}));
  // The string literals are split because a \x escape takes in every hex digit that follows it.
  // "\x84Fran" would run the escape into 'F', and "\xE9ciale" into 'c'. Lines starting with '#'
  // are comments and must not become the title.
  write(in + u("Film.fr.srt.opt"), "# \x93sous-titres\x94\r\ntitle=\x84" "Fran\xE7" "ais\x93 \x96 \x99\r\nlanguage=fre\r\n");
  // A VobSub pair: the index file and its options file hold Windows-1252 bytes too.
  ASSERT_TRUE(Media::vobSubData(in + u("Film.sub")));
  // Builds the index file from its header line, a Windows-1252 comment, the size, "forced subs:
  // ON", the "de" track line and the timestamp line supplied by Media.
  write(in + u("Film.idx"), QByteArray("# VobSub index file, v7 (do not modify this line!)\n"
                                       "# \x93\xC9" "dition sp\xE9" "ciale\x94 \x96 \x80\n"
                                       "size: 720x480\n"
                                       "forced subs: ON\n"
                                       "id: de, index: 0\n") +
                                Media::kVobSubTimestampLine + "\n");
  write(in + u("Film.idx.opt"), "# \x93Index\x94\r\nlanguage=ita\r\n");
  write(in + u("Film_Chapters.txt"), "00:00:00.000 \x93Ouverture\x94 \x96 " + high + "\r\n00:00:01.000 Fin\x85\r\n");

  useCompanionsAndChapterFiles();

  merge(video);

  const QString output = out + u("Film.mkv");
  const QVector<Track> t = tracksOf(identify(output));
  // Five tracks: the video, its default audio, the companion AC-3, the companion SRT and the
  // VobSub track from the index file.
  ASSERT_EQ(t.size(), 5) << engine().g_MkvmergeArgsText.toStdString();
  EXPECT_EQ(t[2].codec, u("AC-3"));
  EXPECT_EQ(t[2].name, highText + u(" café"));
  EXPECT_EQ(t[2].language, u("ger"));
  EXPECT_EQ(t[3].codec, u("SubRip/SRT"));
  EXPECT_EQ(t[3].name, u("„Français“ – ™"));
  EXPECT_EQ(t[3].language, u("fre"));
  // The index file's track: the language of its options file and its own forced flag.
  EXPECT_EQ(t[4].codec, u("VobSub"));
  EXPECT_EQ(t[4].language, u("ita"));
  // The language comes from the options file, "ita" rather than the index's "de". The forced flag
  // comes from the index's "forced subs: ON".
  EXPECT_TRUE(t[4].forced);
  // A chapter text file's names keep the blank that follows the time.
  EXPECT_EQ(simpleChapters(output), u("CHAPTER01=00:00:00.000\nCHAPTER01NAME= “Ouverture” – ") + highText +
                                        u("\nCHAPTER02=00:00:01.000\nCHAPTER02NAME= Fin…\n"));
}

TEST_F(MergeRun, SplitIntoPartsOfTheGivenMinutes) {
  test::VideoSpec spec;
  // 150 s at 5 fps with -g 5 gives a keyframe every second. Cuts can therefore land within about 1
  // s of each minute mark, which is the tolerance used below.
  spec.seconds = 150;
  spec.rate = 5;
  spec.extraArgs = {u("-g"), u("5")};
  test::AudioSpec undetermined;
  undetermined.language = u("???");
  spec.audio = {undetermined};
  const QString video = in + u("Long Film.mkv");
  makeVideo(video, spec);
  // One-minute parts of 150 s give three files of 60, 60 and 30 s, numbered -001 to -003 after the
  // base name.
  foundation().g_SplitMinutes = u("1");

  ASSERT_EQ(Probe_Video_File(video), 1);
  ASSERT_EQ(Build_Split_CommandLine(out, in, video), 1);
  runMkvmerge();

  const QStringList parts = QDir(out).entryList(QDir::Files, QDir::Name);
  ASSERT_EQ(parts, (QStringList{u("Long Film-001.mkv"), u("Long Film-002.mkv"), u("Long Film-003.mkv")}));
  const double expected[] = {60, 60, 30};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(parts[i].toStdString());
    const QJsonObject info = identify(out + parts[i]);
    // The container duration is reported in nanoseconds and divided by 1e9 to get seconds.
    const double seconds =
        info.value(u("container")).toObject().value(u("properties")).toObject().value(u("duration")).toDouble() / 1e9;
    EXPECT_NEAR(seconds, expected[i], 1.0);
    const QVector<Track> t = tracksOf(info);
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[1].language, u("und"));
  }
}

}  // namespace
