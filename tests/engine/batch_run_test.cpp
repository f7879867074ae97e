// The batch loops end to end with the real ffprobe and mkvmerge, engine only
// (no window): a generated folder of three videos with companions, a text
// file and a file without extension goes through the merge loop at four log
// verbosities, each log entry compared with a golden one; a twelve-minute clip
// goes through the split loop.
//
// The golden entries are tests/data/batch/entry_verbosity<N>.log, with the
// parts that change from machine to machine or run to run masked: the
// temporary folder (<ROOT>), the tool paths and mkvmerge's version, and the
// time mkvmerge took. OSTREVIN_UPDATE_GOLDEN=1 rewrites them from the run.
#include <QRegularExpression>
#include <QJsonArray>

#include "engine/batch_loops.h"
#include "forms/forms.h"
#include "tests/engine/batch_fixture.h"

using namespace ostrevin;
using namespace ostrevin::test;

namespace {

QString goldenPath(int verbosity) {
  return QStringLiteral(OSTREVIN_TEST_DATA_DIR "/batch/entry_verbosity%1.log").arg(verbosity);
}

class BatchRun : public BatchFixture {
 protected:
  // The log entry with what varies masked.
  QString masked(QString text) const {
    const FoundationState& f = foundation();
    text.replace(root, S("<ROOT>"));
    text.replace(f.g_FFProbePath, S("<FFPROBE>"));
    text.replace(f.g_SystemMkvmergePath, S("<MKVMERGE>"));
    text.replace(QRegularExpression(S("(-- mkvmerge location - <MKVMERGE>   )[^\\r\\n]*")), S("\\1<VERSION>"));
    text.replace(QRegularExpression(S("Multiplexing took [^\\r\\n]*")), S("Multiplexing took <TIME>"));
    return text;
  }

  QJsonArray tracks(const QString& file) const { return identify(file)[S("tracks")].toArray(); }
  static QStringList trackTypes(const QJsonArray& list) {
    QStringList out;
    for (const QJsonValue& t : list) out << t[S("type")].toString();
    return out;
  }
  static QStringList codecs(const QJsonArray& list) {
    QStringList out;
    for (const QJsonValue& t : list) out << t[S("codec")].toString();
    return out;
  }
};

TEST_F(BatchRun, ThreeVideosWithCompanionsATextFileAndANameWithoutExtension) {
  // The folder.
  VideoSpec mkvSpec;
  mkvSpec.seconds = 1;
  QString error;
  makeVideo(videos + S("Alpha.mp4"));
  ASSERT_TRUE(Media::srt(videos + S("Alpha.srt"), {S("Hello"), S("World")}));
  ASSERT_TRUE(Media::audio(videos + S("Alpha.ac3"), 1, {}, {}, &error)) << error.toStdString();
  ASSERT_TRUE(Media::video(videos + S("Beta.mkv"), mkvSpec, &error)) << error.toStdString();
  ASSERT_TRUE(Media::srt(videos + S("Beta.srt"), {S("Bonjour")}));
  ASSERT_TRUE(Media::audio(videos + S("Beta.aac"), 1, {}, {}, &error)) << error.toStdString();
  makeVideo(videos + S("Gamma.mp4"));
  ASSERT_TRUE(Media::audio(videos + S("Gamma.mka"), 1, {}, {}, &error)) << error.toStdString();
  ASSERT_TRUE(writeBytes(videos + S("Gamma.mka.opt"),
                         "# written by hand\r\nTitle=Director Commentary\r\nLanguage=French (fre)\r\nDefault=no\r\n"));
  ASSERT_TRUE(writeBytes(videos + S("notes.txt"), "not a video\n"));
  ASSERT_TRUE(writeBytes(videos + S("README"), "no extension\n"));
  const QStringList listing = {S("Alpha.ac3"), S("Alpha.mp4"),  S("Alpha.srt"),     S("Beta.aac"),
                               S("Beta.mkv"),  S("Beta.srt"),   S("Gamma.mka"),     S("Gamma.mka.opt"),
                               S("Gamma.mp4"), S("notes.txt"),  S("README")};
  const QStringList sourcesBefore = filesBelow(videos);
  ASSERT_EQ(sourcesBefore.size(), listing.size());

  // The options: companions on, options files for audio.
  forms::StartformModel& w = forms::windows().Startform;
  w.chk_AddAudio->setValue(1);
  w.chk_UseAudioOpts->setValue(1);
  w.chk_AddSubs->setValue(1);
  QString version;
  {
    QProcess p;
    p.start(mkvmerge, {S("-V")});
    ASSERT_TRUE(p.waitForFinished(30000));
    version = QString::fromUtf8(p.readAll());
  }
  foundation().g_SystemMkvmergeVersion = version;

  // What the captions and the title line must show.
  QStringList expectedCaptions = {S("pic_VideosPath| Video Files Path (drag 'n drop)   3 Files Found "),
                                  S("pic_TargetPath| Target Path (drag 'n drop)   0 Files Done ")};
  const int doneAfter[] = {0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3};
  for (int done : doneAfter)
    expectedCaptions << S("pic_TargetPath| Target Path (drag 'n drop)   %1 %2 ")
                            .arg(done)
                            .arg(done >= 2 ? S("Files Done") : S("File Done"));

  const bool update = qEnvironmentVariableIntValue("OSTREVIN_UPDATE_GOLDEN") == 1;
  for (int verbosity : {0, 2, 5, 6}) {
    SCOPED_TRACE(verbosity);
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    for (const QString& log : QDir(app).entryList(QDir::Files)) QFile::remove(app + log);
    captions.clear();
    titles.clear();
    progressCalls = 0;
    seams->calls.clear();
    foundation().g_LogVerbosity = verbosity;

    QStringList names = {S("Alpha.mp4"), S("Beta.mkv"), S("Gamma.mp4")};
    EXPECT_TRUE(Run_Batch(names));
    EXPECT_TRUE(Write_Process_Log());

    EXPECT_EQ(boxTitles(), QStringList{S("Are you SURE this is a video file!?")});
    EXPECT_EQ(captions, expectedCaptions);
    EXPECT_EQ(titles, listing);
    EXPECT_GT(progressCalls, 0);
    EXPECT_EQ(engine().g_FilesFound, 3);
    EXPECT_EQ(filesBelow(videos), sourcesBefore);  // nothing of the sources moved
    EXPECT_EQ(trashed(), QStringList());

    // The outputs, as mkvmerge sees them.
    EXPECT_EQ(filesBelow(target), (QStringList{S("Alpha.mkv"), S("Beta.mkv"), S("Gamma.mkv")}));
    const QJsonArray alpha = tracks(target + S("Alpha.mkv"));
    EXPECT_EQ(trackTypes(alpha), (QStringList{S("video"), S("audio"), S("audio"), S("subtitles")}));
    EXPECT_TRUE(codecs(alpha).contains(S("AC-3"))) << codecs(alpha).join(S(",")).toStdString();
    EXPECT_TRUE(codecs(alpha).contains(S("SubRip/SRT")));
    const QJsonArray beta = tracks(target + S("Beta.mkv"));
    EXPECT_EQ(trackTypes(beta), (QStringList{S("video"), S("audio"), S("audio"), S("subtitles")}));
    const QJsonArray gamma = tracks(target + S("Gamma.mkv"));
    ASSERT_EQ(trackTypes(gamma), (QStringList{S("video"), S("audio"), S("audio")}));
    const QJsonObject commentary = gamma[2][S("properties")].toObject();
    EXPECT_EQ(commentary[S("track_name")].toString(), S("Director Commentary"));
    EXPECT_EQ(commentary[S("language")].toString(), S("fre"));

    // The log entry against its golden form.
    const QString entry = masked(QString::fromUtf8(readBytes(Process_Log_Path())));
    if (update) {
      QDir().mkpath(QFileInfo(goldenPath(verbosity)).absolutePath());
      ASSERT_TRUE(writeBytes(goldenPath(verbosity), entry.toUtf8()));
    }
    EXPECT_EQ(entry, QString::fromUtf8(readBytes(goldenPath(verbosity))));
  }
}

TEST_F(BatchRun, ATwelveMinuteClipSplitAtTenMinutesGivesTwoParts) {
  QString error;
  ASSERT_TRUE(Media::video(videos + S("Long Clip.mp4"), longClipSpec(), &error)) << error.toStdString();
  ASSERT_TRUE(writeBytes(videos + S("README"), "no extension\n"));
  foundation().g_SplitMinutes = S("10");
  foundation().g_LogVerbosity = 1;

  QStringList names = {S("Long Clip.mp4")};
  EXPECT_TRUE(Run_Batch_Split(names));

  EXPECT_EQ(filesBelow(target), (QStringList{S("Long Clip-001.mkv"), S("Long Clip-002.mkv")}));
  const auto seconds = [this](const QString& file) {
    return identify(file)[S("container")][S("properties")][S("duration")].toDouble() / 1e9;
  };
  EXPECT_NEAR(seconds(target + S("Long Clip-001.mkv")), 600, 11);
  EXPECT_NEAR(seconds(target + S("Long Clip-002.mkv")), 120, 11);
  EXPECT_NEAR(seconds(target + S("Long Clip-001.mkv")) + seconds(target + S("Long Clip-002.mkv")), 720, 2);

  // The split loop's captions have no leading blank and no target caption before the walk.
  EXPECT_EQ(captions, (QStringList{S("pic_VideosPath|Video Files Path (drag 'n drop)   1 File Found "),
                                   S("pic_TargetPath|Target Path (drag 'n drop)   1 File Done "),
                                   S("pic_TargetPath|Target Path (drag 'n drop)   1 File Done ")}));
  EXPECT_EQ(titles, QStringList{S("Long Clip.mp4")});  // only names that passed the video test
  // Message 70 names no file here.
  EXPECT_EQ(boxTitles(), QStringList{S("Are you SURE this is a video file!?")});
  const QString body = foundation().g_RunLog.ToString();
  EXPECT_TRUE(body.contains(S("-- Video file name extension is missing."))) << body.toStdString();
  EXPECT_FALSE(body.contains(S("README"))) << body.toStdString();
  EXPECT_TRUE(body.contains(S("-- Processing video file - \"") + videos + S("Long Clip.mp4\""))) << body.toStdString();
  EXPECT_TRUE(body.contains(S("Multiplexing took"))) << body.toStdString();
  EXPECT_EQ(trashed(), QStringList());
}

}  // namespace
