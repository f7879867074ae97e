// The console runner with the real mkvmerge on generated media: progress
// lines move the progress bar, the ordinary lines are kept for the log, and
// the arguments arrive exactly as given.
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/console_runner.h"
#include "engine/shared_state.h"
#include "foundation/shared_state.h"
#include "tests/support/media.h"

using namespace ostrevin;
using ostrevin::test::Media;

namespace {

// Runs the real mkvmerge found on PATH. SetUp asserts that mkvmerge, ffmpeg and the temporary
// folder are all available; a fatal failure there keeps the test body from running.
class RealMkvmerge : public ::testing::Test {
 protected:
  void SetUp() override {
    mkvmerge = QStandardPaths::findExecutable(QStringLiteral("mkvmerge"));
    ASSERT_FALSE(mkvmerge.isEmpty()) << "mkvmerge is needed for the engine tests";
    ASSERT_TRUE(Media::available()) << "ffmpeg is needed for the engine tests";
    ASSERT_TRUE(dir.isValid());
  }
  // A file name inside this test's temporary folder, joined with '/'.
  QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

  // An MPEG-2 elementary stream long enough that mkvmerge reports progress
  // more than once: a minute of tiny picture, repeated (such streams join up).
  bool longStream(const QString& out, int copies) {
    // ffmpeg encodes one piece: 60 seconds of a 160x120 test pattern at 25 fps as MPEG-2 at
    // quality 20. Its bytes are then written to out copies times in a row, so 120 copies make two
    // hours of stream. The function returns false if ffmpeg fails (also recording a test failure)
    // or if either file cannot be opened.
    const QString piece = path(QStringLiteral("piece.m2v"));
    QString error;
    if (!Media::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("testsrc=size=160x120:rate=25:duration=60"), QStringLiteral("-c:v"),
                        QStringLiteral("mpeg2video"), QStringLiteral("-q:v"), QStringLiteral("20"), piece},
                       &error)) {
      ADD_FAILURE() << error.toStdString();
      return false;
    }
    QFile in(piece);
    QFile outFile(out);
    if (!in.open(QIODevice::ReadOnly) || !outFile.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = in.readAll();
    for (int i = 0; i < copies; ++i) outFile.write(bytes);
    return true;
  }

  QTemporaryDir dir;
  QString mkvmerge;
};

TEST_F(RealMkvmerge, ProgressLinesDriveTheProgressBarAndOrdinaryLinesAreKept) {
  const QString source = path(QStringLiteral("source.m2v"));
  ASSERT_TRUE(longStream(source, 120));
  QVector<int> percentages;
  QVector<int> totals;
  // Records each call's percentage and total, which are later checked for order and value.
  engine().hooks.Progress_Update = [&](int& percentage, int& total) {
    percentages << percentage;
    totals << total;
  };
  const QString target = path(QStringLiteral("out.mkv"));

  Run_Mkvmerge_With_Progress(mkvmerge, {QStringLiteral("-o"), target, source});

  // A started, successful run leaves a created pipe, a process result of -1 and exit code 0.
  EXPECT_EQ(engine().g_PipeCreated, 1);
  EXPECT_EQ(engine().g_ProcessResult, -1);
  EXPECT_EQ(engine().g_ExitCode, 0);
  EXPECT_TRUE(QFileInfo(target).size() > 0);

  // At least two progress reports are required, which is why the stream is made long.
  ASSERT_GE(percentages.size(), 2);
  QStringList seen;
  for (int p : percentages) seen << QString::number(p);
  // Stores the seen percentages in the test report, so the sequence can be read when the checks
  // below fail.
  RecordProperty("percentages", seen.join(QLatin1Char(',')).toStdString());
  // Percentages never go down, start below 100 and end at exactly 100; the total passed to the
  // hook is always 0.
  for (int i = 1; i < percentages.size(); ++i) EXPECT_LE(percentages[i - 1], percentages[i]) << i;
  EXPECT_LT(percentages.first(), 100);
  EXPECT_EQ(percentages.last(), 100);
  for (int t : totals) EXPECT_EQ(t, 0);

  const QString output = foundation().g_MkvmergeOutput.ToString();
  // The kept output is CRLF-separated and starts with mkvmerge's version banner.
  const QStringList lines = output.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.first().startsWith(QLatin1String("mkvmerge v"))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("The file '%1' has been opened for writing.").arg(target)))
      << output.toStdString();
  EXPECT_TRUE(output.contains(QLatin1String("The cue entries (the index) are being written..."))) << output.toStdString();
  EXPECT_TRUE(output.contains(QLatin1String("Multiplexing took"))) << output.toStdString();
  // Progress lines drive the hook only; none of them, in any letter case, is kept in the output.
  EXPECT_FALSE(output.contains(QLatin1String("Progress"), Qt::CaseInsensitive)) << output.toStdString();
}

TEST_F(RealMkvmerge, ValuesThatLookLikeOptionsOrOptionFilesStayValues) {
  ostrevin::test::VideoSpec spec;
  spec.seconds = 1;
  const QString source = path(QStringLiteral("in put.mp4"));
  QString error;
  ASSERT_TRUE(Media::video(source, spec, &error)) << error.toStdString();
  // A target starting with '@' and holding quotes, and a title that looks like an option-file
  // reference plus a --split option, must reach mkvmerge as literal values.
  const QString target = path(QStringLiteral("@out \"quoted\".mkv"));
  const QString title = QStringLiteral("@title --split size:1M");

  Run_Mkvmerge_With_Progress(mkvmerge, {QStringLiteral("-o"), target, QStringLiteral("--title"), title, source});
  ASSERT_EQ(engine().g_ExitCode, 0) << foundation().g_MkvmergeOutput.ToString().toStdString();

  QProcess identify;
  // mkvmerge -J reports the written file as JSON, and its container title must equal the title
  // given. The wait allows up to 30 seconds.
  identify.start(mkvmerge, {QStringLiteral("-J"), target});
  ASSERT_TRUE(identify.waitForFinished(30000));
  const QJsonObject info = QJsonDocument::fromJson(identify.readAllStandardOutput()).object();
  EXPECT_EQ(info[QStringLiteral("container")][QStringLiteral("properties")][QStringLiteral("title")].toString(), title);
}

TEST_F(RealMkvmerge, AFailedMergeKeepsItsErrorLineAndExitCode) {
  // A missing input makes mkvmerge exit with code 2. Its "Error:" line is still kept in the
  // output.
  Run_Mkvmerge_With_Progress(mkvmerge, {QStringLiteral("-o"), path(QStringLiteral("out.mkv")),
                                        path(QStringLiteral("missing.mp4"))});
  EXPECT_EQ(engine().g_ProcessResult, -1);
  EXPECT_EQ(engine().g_ExitCode, 2);
  EXPECT_TRUE(foundation().g_MkvmergeOutput.ToString().contains(QLatin1String("Error:")))
      << foundation().g_MkvmergeOutput.ToString().toStdString();
}

}  // namespace
