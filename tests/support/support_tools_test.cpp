// The test tools themselves: the media generator makes files the real tools
// read, and the fake tools behave as asked.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/fake_tools.h"
#include "tests/support/media.h"

using namespace ostrevin::test;

namespace {

// Runs ffprobe and returns the stream and format tags in its compact form, one line per section
// with fields separated by '|'. If the tool fails or exceeds 30 s, the result is whatever it
// printed, possibly empty.
QString probe(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                      QStringLiteral("stream_tags:format_tags"), QStringLiteral("-of"),
                                      QStringLiteral("compact"), path});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Returns mkvmerge's JSON identification of the file, or an empty object if its output does not
// parse as JSON.
QJsonObject identify(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("mkvmerge"), {QStringLiteral("-J"), path});
  p.waitForFinished(30000);
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

TEST(MediaGenerator, MakesTaggedMp4AndMkvThatMkvmergeReads) {
  // This is a hard failure, not a skip: the engine tests rely on ffmpeg.
  ASSERT_TRUE(Media::available()) << "ffmpeg is needed for the engine tests";
  QTemporaryDir dir;
  const QString srt = dir.filePath(QStringLiteral("de.srt"));
  ASSERT_TRUE(Media::srt(srt, {QStringLiteral("Hallo"), QStringLiteral("Welt")}));
  const QString cover = dir.filePath(QStringLiteral("cover.jpg"));
  ASSERT_TRUE(Media::picture(cover));

  VideoSpec mp4;
  mp4.title = QStringLiteral("My Film");
  mp4.audio = {AudioSpec{QStringLiteral("eng"), QStringLiteral("Stereo"), true, false, 440}};
  QString error;
  ASSERT_TRUE(Media::video(dir.filePath(QStringLiteral("a.mp4")), mp4, &error)) << error.toStdString();

  VideoSpec mkv;
  mkv.audio = {AudioSpec{QStringLiteral("fre"), QString(), true, true, 500}};
  mkv.subtitles = {SubtitleSpec{srt, QStringLiteral("ger"), QStringLiteral("Deutsch"), false}};
  mkv.attachments = {cover};
  ASSERT_TRUE(Media::video(dir.filePath(QStringLiteral("b.mkv")), mkv, &error)) << error.toStdString();

  // MP4 tags are what ffprobe reports; mkvmerge sees the tracks and the language.
  const QString tags = probe(dir.filePath(QStringLiteral("a.mp4")));
  EXPECT_TRUE(tags.contains(QStringLiteral("tag:title=My Film"))) << tags.toStdString();
  // Because the compact writer separates fields with '|', this checks that the audio stream's
  // language tag is followed directly by its handler name.
  EXPECT_TRUE(tags.contains(QStringLiteral("tag:language=eng|tag:handler_name=Stereo"))) << tags.toStdString();
  const QJsonObject a = identify(dir.filePath(QStringLiteral("a.mp4")));
  const QJsonArray aTracks = a[QStringLiteral("tracks")].toArray();
  // The file has two tracks, and the audio track is the one at index 1.
  ASSERT_EQ(aTracks.size(), 2);
  EXPECT_EQ(aTracks[1][QStringLiteral("properties")][QStringLiteral("language")].toString(), QStringLiteral("eng"));

  const QJsonObject b = identify(dir.filePath(QStringLiteral("b.mkv")));
  const QJsonArray bTracks = b[QStringLiteral("tracks")].toArray();
  // The file has three tracks: the audio at index 1, the subtitle at index 2, and a remaining
  // track at index 0.
  ASSERT_EQ(bTracks.size(), 3);
  EXPECT_EQ(bTracks[1][QStringLiteral("properties")][QStringLiteral("language")].toString(), QStringLiteral("fre"));
  // The forced flag set in the AudioSpec must reach mkvmerge's identification.
  EXPECT_TRUE(bTracks[1][QStringLiteral("properties")][QStringLiteral("forced_track")].toBool());
  EXPECT_EQ(bTracks[2][QStringLiteral("type")].toString(), QStringLiteral("subtitles"));
  EXPECT_EQ(bTracks[2][QStringLiteral("properties")][QStringLiteral("language")].toString(), QStringLiteral("ger"));
  const QJsonArray attachments = b[QStringLiteral("attachments")].toArray();
  ASSERT_EQ(attachments.size(), 1);
  // The cover picture is carried as a single attachment, detected as JPEG.
  EXPECT_EQ(attachments[0][QStringLiteral("content_type")].toString(), QStringLiteral("image/jpeg"));

  ASSERT_TRUE(Media::audio(dir.filePath(QStringLiteral("a.ac3")), 1, QStringLiteral("eng")));
  // Only a non-empty file is required here; its content is not inspected.
  EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("a.ac3"))).size(), 0);

  const QString chapters = dir.filePath(QStringLiteral("c.txt"));
  ASSERT_TRUE(Media::chaptersText(chapters, {{QStringLiteral("00:00:00.000"), QStringLiteral("Start")},
                                             {QStringLiteral("00:00:01.000"), QStringLiteral("End")}}));
  QFile f(chapters);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Chapters are numbered from 01, each with a time line and then a NAME line, all ending in CRLF.
  EXPECT_EQ(f.readAll(), QByteArray("CHAPTER01=00:00:00.000\r\nCHAPTER01NAME=Start\r\n"
                                    "CHAPTER02=00:00:01.000\r\nCHAPTER02NAME=End\r\n"));
}

TEST(FakeTools, PrintRecordExitAndRefuse) {
  QTemporaryDir dir;
  const QString tool = dir.filePath(QStringLiteral("mkvmerge"));
  FakeToolSpec spec;
  // Each line is printed followed by lineEnd, here a bare carriage return, which is how progress
  // output arrives.
  spec.lines = {QStringLiteral("Progress: 50%"), QStringLiteral("it's done")};
  spec.lineEnd = QStringLiteral("\r");
  spec.exitCode = 2;
  spec.argsFile = dir.filePath(QStringLiteral("args.txt"));
  ASSERT_TRUE(FakeTools::write(tool, spec));

  QProcess p;
  // This argument contains blanks and quotes. The record must show it as a single line, unchanged.
  p.start(tool, {QStringLiteral("--title"), QStringLiteral("a b \"c\"")});
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_EQ(p.readAllStandardOutput(), QByteArray("Progress: 50%\rit's done\r"));
  QFile args(spec.argsFile);
  ASSERT_TRUE(args.open(QIODevice::ReadOnly));
  // The args file holds one argument per line, each ending in a newline.
  EXPECT_EQ(args.readAll(), QByteArray("--title\na b \"c\"\n"));

  FakeToolSpec slow;
  slow.delayMs = 300;
  ASSERT_TRUE(FakeTools::write(dir.filePath(QStringLiteral("slow")), slow));
  QElapsedTimer timer;
  timer.start();
  QProcess s;
  s.start(dir.filePath(QStringLiteral("slow")), {});
  ASSERT_TRUE(s.waitForFinished(10000));
  // A margin below the 300 ms delay allows for timer granularity.
  EXPECT_GE(timer.elapsed(), 250);

  FakeToolSpec locked;
  // A tool written without the execute bit must fail to start instead of running.
  locked.executable = false;
  ASSERT_TRUE(FakeTools::write(dir.filePath(QStringLiteral("locked")), locked));
  QProcess l;
  l.start(dir.filePath(QStringLiteral("locked")), {});
  EXPECT_FALSE(l.waitForStarted(5000));
  EXPECT_EQ(l.error(), QProcess::FailedToStart);
}

}  // namespace
