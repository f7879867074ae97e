// The option boxes end to end: the real window, started from a program folder
// of the test's own whose settings switch every option off, over a video
// folder with one generated Matroska video carrying English, French and
// German audio and subtitle tracks with titles, a picture attached, track
// tags, one chapter, and audio that starts half a second in; beside it a
// commentary audio file with an options file ("delay=-200") and a chapter
// text file with three chapters. Each option is clicked in the window, then
// Run puts the video through the real ffprobe and mkvmerge, and the output is
// read back with `mkvmerge -J`. A run with nothing clicked keeps everything.
#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

#include "foundation/shared_state.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/media.h"

using namespace ostrevin;
using ostrevin::test::Media;
using ostrevin::test::StartedProgram;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const QString kVideo = u("Movie One.mkv");
const QString kCompanion = u("Movie One.commentary.mka");


// A track's first timestamp, in milliseconds.
double startMs(const QJsonValue& track) { return Media::properties(track).value(u("minimum_timestamp")).toDouble() / 1e6; }

QStringList languagesOf(const QJsonArray& tracks) {
  QStringList out;
  for (const QJsonValue& t : tracks) out << Media::properties(t).value(u("language")).toString();
  return out;
}

QStringList namesOf(const QJsonArray& tracks) {
  QStringList out;
  for (const QJsonValue& t : tracks) out << Media::properties(t).value(u("track_name")).toString();
  return out;
}

int chapterEntries(const QJsonObject& id) {
  int n = 0;
  for (const QJsonValue& c : id.value(u("chapters")).toArray()) n += c.toObject().value(u("num_entries")).toInt();
  return n;
}

class OptionRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Media::available()) << "ffmpeg makes the test media";
    ASSERT_FALSE(QStandardPaths::findExecutable(u("mkvmerge")).isEmpty());
    ASSERT_FALSE(QStandardPaths::findExecutable(u("mkvpropedit")).isEmpty());
    videos = program.file(u("videos")) + QLatin1Char('/');
    target = program.file(u("target")) + QLatin1Char('/');
    const QString work = program.file(u("work")) + QLatin1Char('/');
    for (const QString& d : {videos, target, work}) ASSERT_TRUE(QDir().mkpath(d));

    test::VideoSpec spec;
    spec.seconds = 2;
    spec.title = u("Movie One");
    spec.audio = {{u("eng"), u("English Stereo"), true, false, 440, 500},
                  {u("fre"), u("French Dub"), false, false, 550, 500},
                  {u("ger"), u("German Dub"), false, false, 660, 500}};
    const struct {
      const char* language;
      const char* title;
    } subs[] = {{"eng", "English Full"}, {"fre", "French Full"}, {"ger", "German Full"}};
    for (const auto& s : subs) {
      const QString srt = work + u(s.language) + u(".srt");
      ASSERT_TRUE(Media::srt(srt, {u("One"), u("Two")}));
      test::SubtitleSpec sub;
      sub.srtPath = srt;
      sub.language = u(s.language);
      sub.title = u(s.title);
      spec.subtitles << sub;
    }
    ASSERT_TRUE(Media::picture(work + u("cover.png")));
    spec.attachments << work + u("cover.png");
    QString error;
    ASSERT_TRUE(Media::video(videos + kVideo, spec, &error)) << error.toStdString();
    // The video's own chapter.
    ASSERT_TRUE(Media::chaptersText(work + u("own.txt"), {{u("00:00:00.000"), u("Only")}}));
    ASSERT_EQ(QProcess::execute(u("mkvpropedit"), {u("-q"), videos + kVideo, u("--chapters"), work + u("own.txt")}), 0);

    // The commentary, also half a second in, and its options file.
    ASSERT_TRUE(Media::ffmpeg({u("-itsoffset"), u("0.5"), u("-f"), u("lavfi"), u("-i"), u("sine=frequency=330:duration=2"),
                               u("-c:a"), u("aac"), videos + kCompanion},
                              &error))
        << error.toStdString();
    ASSERT_TRUE(program.write(u("videos/") + kCompanion + u(".opt"),
                              {u("title=Commentary"), u("language=eng"), u("delay=-200")}));
    ASSERT_TRUE(Media::chaptersText(videos + u("Movie One_Chapters.txt"),
                                    {{u("00:00:00.000"), u("Start")},
                                     {u("00:00:00.500"), u("Middle")},
                                     {u("00:00:01.000"), u("End")}}));

    source = Media::identify(videos + kVideo);
    ASSERT_EQ(Media::tracksOf(source, "audio").size(), 3);
    ASSERT_EQ(Media::tracksOf(source, "subtitles").size(), 3);
    ASSERT_FALSE(source.value(u("track_tags")).toArray().isEmpty());
    ASSERT_EQ(source.value(u("attachments")).toArray().size(), 1);
    ASSERT_EQ(chapterEntries(source), 1);
    sourceAudioStart = startMs(Media::tracksOf(source, "audio").at(0));
    companionStart = startMs(Media::tracksOf(Media::identify(videos + kCompanion), "audio").at(0));
    ASSERT_GT(sourceAudioStart, 300);
    ASSERT_GT(companionStart, 300);

    // Every option off, also those that are on in a fresh settings file.
    ASSERT_TRUE(program.write(
        u("Ostrevin.ini"),
        {u("[Menu]"), u("Log Verbosity =2"), u("Delete Processed File=False"), u("[Subtitles]"),
         u("Set All Subtitle defaults=Off"), u("Set All Subtitle defaults to no/yes=no"),
         u("Set All Subtitle forces=Off"), u("Set All Subtitle forces to no/yes=no"), u("[Other Options]"),
         u("Remove All Original Tags=Off"), u("Remove All Original Attachments=Off"),
         u("[Most Recently Used Sources]"), u("MRU Sources=") + videos, u("[Most Recently Used Destinations]"),
         u("MRU Targets=") + target}));
    program.start();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(foundation().g_FormReady);
    ASSERT_TRUE(f().btn_RunOstrevin->enabled());
  }

  forms::StartformModel& f() { return program.model(); }
  QJsonObject runAndIdentify() {
    program.clickRun();
    EXPECT_EQ(f().lbl_ProgressFinished->caption(), u("FINISHED"));
    return Media::identify(target + kVideo);
  }

  StartedProgram program;
  QString videos, target;
  QJsonObject source;
  double sourceAudioStart = 0, companionStart = 0;
};

TEST_F(OptionRuns, NothingClickedKeepsEverything) {
  const QJsonObject out = runAndIdentify();
  const QJsonArray audio = Media::tracksOf(out, "audio");
  const QJsonArray subs = Media::tracksOf(out, "subtitles");
  EXPECT_EQ(languagesOf(audio), (QStringList{u("eng"), u("fre"), u("ger")}));
  EXPECT_EQ(namesOf(audio), (QStringList{u("English Stereo"), u("French Dub"), u("German Dub")}));
  EXPECT_EQ(languagesOf(subs), (QStringList{u("eng"), u("fre"), u("ger")}));
  EXPECT_EQ(namesOf(subs), (QStringList{u("English Full"), u("French Full"), u("German Full")}));
  for (const QJsonValue& s : subs) EXPECT_FALSE(Media::properties(s).value(u("forced_track")).toBool());
  ASSERT_FALSE(audio.isEmpty());
  EXPECT_NEAR(startMs(audio.at(0)), sourceAudioStart, 1.0);
  EXPECT_FALSE(out.value(u("track_tags")).toArray().isEmpty());
  EXPECT_EQ(out.value(u("attachments")).toArray().size(), 1);
  EXPECT_EQ(chapterEntries(out), 1);
}

TEST_F(OptionRuns, EachOptionClickedShowsInTheOutput) {
  forms::StartformModel& m = f();
  // English only, both frames; the titles of the video's own tracks stripped.
  program.leftClick(m.chk_EngAudioOnly);
  program.leftClick(m.chk_EngSubsOnly);
  program.leftClick(m.chk_StripOrigAudioTitle);
  program.leftClick(m.chk_StripOrigSubsTitle);
  // Every subtitle default and forced: the word chosen with a right click, the option ticked.
  program.rightClick(m.chk_SubDefaults);
  program.leftClick(m.chk_SubDefaults);
  program.rightClick(m.chk_SubForces);
  program.leftClick(m.chk_SubForces);
  // A delay of -200 ms on the video's own audio, typed in and left.
  program.leftClick(m.chk_AudioDelayAdjust);
  auto* delay = qobject_cast<QLineEdit*>(program.widget(m.txt_AudioDelayValue));
  ASSERT_TRUE(delay->isEnabled());
  delay->setFocus();
  delay->selectAll();
  QTest::keyClicks(delay, u("-200"));
  // The companion audio with its options file (its own delay of -200 ms).
  program.leftClick(m.chk_AddAudio);
  program.leftClick(m.chk_UseAudioOpts);
  // Chapters from the chapter text file.
  program.leftClick(m.chk_ReplaceChapters);
  program.leftClick(m.chk_ConvertTXT);
  // No tags, no attachments of the video's own.
  program.leftClick(m.chk_RemoveAllTags);
  program.leftClick(m.chk_RemoveAllAttachments);

  ASSERT_EQ(foundation().g_AudioDelay, u("-200")) << "leaving the field committed the delay";
  ASSERT_EQ(foundation().g_AudioFilterMode, 2);
  ASSERT_EQ(foundation().g_SubsFilterMode, 2);

  const QJsonObject out = runAndIdentify();
  const QJsonArray audio = Media::tracksOf(out, "audio");
  const QJsonArray subs = Media::tracksOf(out, "subtitles");
  EXPECT_EQ(Media::tracksOf(out, "video").size(), 1);
  ASSERT_EQ(audio.size(), 2) << "the English track and the commentary";
  EXPECT_EQ(languagesOf(audio), (QStringList{u("eng"), u("eng")}));
  EXPECT_EQ(namesOf(audio), (QStringList{QString(), u("Commentary")}));
  EXPECT_NEAR(startMs(audio.at(0)), sourceAudioStart - 200, 1.0) << "the window's delay";
  EXPECT_NEAR(startMs(audio.at(1)), companionStart - 200, 1.0) << "the options file's delay";
  ASSERT_EQ(subs.size(), 1);
  EXPECT_EQ(languagesOf(subs), QStringList{u("eng")});
  EXPECT_EQ(namesOf(subs), QStringList{QString()});
  EXPECT_TRUE(Media::properties(subs.at(0)).value(u("default_track")).toBool());
  EXPECT_TRUE(Media::properties(subs.at(0)).value(u("forced_track")).toBool());
  // The video's own tracks lose their tags; the commentary keeps the one its own file brings.
  QList<int> tagged;
  for (const QJsonValue& t : out.value(u("track_tags")).toArray()) tagged << t.toObject().value(u("track_id")).toInt();
  EXPECT_EQ(tagged, QList<int>{audio.at(1).toObject().value(u("id")).toInt()});
  EXPECT_TRUE(out.value(u("attachments")).toArray().isEmpty());
  EXPECT_EQ(chapterEntries(out), 3);

  // What the window shows is also what is saved.
  program.window().binder().actionFor(m.mnu_SaveNow)->trigger();
  const QString saved = QString::fromUtf8(program.read(u("Ostrevin.ini")));
  for (const char* line :
       {"Filter out NON-English Audio=On", "Filter out NON-English Subtitles=On", "Strip Existing Audio Title=On",
        "Strip Existing Subtitles Title=On", "Set All Subtitle defaults=On", "Set All Subtitle defaults to no/yes=yes",
        "Set All Subtitle forces=On", "Set All Subtitle forces to no/yes=yes", "Audio Delay=-200",
        "Add Audio Files=On", "Use Audio .opt files=On", "Replace With New Chapter File=On",
        "Convert TXT to XML Chapters=On", "Remove All Original Tags=On", "Remove All Original Attachments=On"})
    EXPECT_TRUE(saved.contains(u(line) + u("\r\n"))) << line;
}

}  // namespace
