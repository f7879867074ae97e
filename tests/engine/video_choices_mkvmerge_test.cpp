// The video format and frame-rate choices against the real mkvmerge. Every
// value of the tables below that the dialogs keep is handed to mkvmerge as a
// run hands it (the track ID, ":" and the value, through the runner), on a
// generated 1920 x 1080 MPEG-2 video, and mkvmerge writes the display size or the
// default duration the value means. The values the dialogs refuse are named,
// with what mkvmerge makes of them, in foundation/video_choices_test.cpp.
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

#include "engine/console_runner.h"
#include "engine/shared_state.h"
#include "foundation/video_choices.h"
#include "tests/support/media.h"

using namespace ostrevin;
using ostrevin::test::Media;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class RealMkvmergeChoices : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new QTemporaryDir;
    source = dir->filePath(u("source.mkv"));
    test::VideoSpec spec;
    spec.seconds = 0.2;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.audio.clear();
    // MPEG-2, whose frames mkvmerge times by field, as it does AVC and HEVC:
    // it then reads "i" as fields per second and writes the field's
    // duration (for MPEG-4 part 2 it writes the frame's, twice as long).
    spec.extraArgs = {u("-c:v"), u("mpeg2video")};
    QString error;
    made = Media::available() && Media::video(source, spec, &error);
    if (!made) madeError = error;
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  void SetUp() override {
    mkvmerge = QStandardPaths::findExecutable(u("mkvmerge"));
    ASSERT_FALSE(mkvmerge.isEmpty()) << "mkvmerge is needed for the engine tests";
    // mkvinfo, of the same MKVToolNix as mkvmerge, shows the display size as written.
    mkvinfo = QFileInfo(QFileInfo(mkvmerge).canonicalFilePath()).dir().filePath(u("mkvinfo"));
    ASSERT_TRUE(QFileInfo(mkvinfo).isExecutable()) << "mkvinfo is needed beside mkvmerge";
    ASSERT_TRUE(made) << "ffmpeg could not make the video: " << madeError.toStdString();
  }

  // mkvmerge run on the source with the option and "0:" value; its exit code.
  int merge(const char* option, const QString& value) {
    output = dir->filePath(u("out.mkv"));
    QFile::remove(output);
    Run_Mkvmerge_With_Progress(mkvmerge, {u("-o"), output, u(option), u("0:") + value, source});
    return engine().g_ExitCode;
  }
  // The video track's default duration in the output, in nanoseconds (-1: none).
  qint64 defaultDuration() {
    const QJsonObject id = Media::identify(output);
    const QJsonValue d = Media::properties(Media::tracksOf(id, "video").at(0)).value(u("default_duration"));
    return d.isDouble() ? static_cast<qint64>(d.toDouble()) : -1;
  }
  // The display width and height written in the output (as mkvinfo shows them).
  QPair<qint64, qint64> displaySize() {
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(mkvinfo, {output});
    if (!p.waitForFinished(60000)) return {-1, -1};
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    const auto number = [&text](const char* name) {
      const QRegularExpressionMatch m =
          QRegularExpression(u("\\+ %1: (\\d+)").arg(u(name))).match(text);
      return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    };
    return {number("Display width"), number("Display height")};
  }

  static QTemporaryDir* dir;
  static QString source;
  static bool made;
  static QString madeError;
  QString mkvmerge;
  QString mkvinfo;
  QString output;
};

QTemporaryDir* RealMkvmergeChoices::dir = nullptr;
QString RealMkvmergeChoices::source;
bool RealMkvmergeChoices::made = false;
QString RealMkvmergeChoices::madeError;

// The display size an aspect ratio means for the video: the height kept and
// the width widened, or the width kept and the height made taller, each to
// the nearest whole pixel (either one at a tie).
bool meansDisplaySize(double ratio, qint64 width, qint64 height) {
  if (ratio > static_cast<double>(kWidth) / kHeight)
    return height == kHeight && std::abs(static_cast<double>(width) - kHeight * ratio) <= 0.5 + 1e-6;
  return width == kWidth && std::abs(static_cast<double>(height) - kWidth / ratio) <= 0.5 + 1e-6;
}

double ratioOf(const QString& text) {
  const QStringList parts = text.split(QRegularExpression(u("[/:]")));
  return parts.size() == 2 ? parts[0].toDouble() / parts[1].toDouble() : parts[0].toDouble();
}

TEST_F(RealMkvmergeChoices, EveryAspectRatioKeptGivesTheDisplaySizeItMeans) {
  const char* const kept[] = {
      // The list's own, and typed forms.
      "4/3", "1.66", "16/9", "1.85", "2.00", "2.21", "2.35", "2.40", "16:9", "2", ".5", "5.", "1.5/1", "2.35/1.00",
      "1.7777777", "1.78", "1.77", "0.75", "1.0125",
      // Long numbers: mkvmerge reads them as floating-point numbers.
      "1.77777777777777777777777777777777777777", "99999999999999999999/99999999999999999999",
      // The ends of the range kept: for a video of at most 65535 pixels a
      // side, the display size stays within mkvmerge's 32-bit arithmetic.
      "32768", "1/32768", "0.000030517578125", "32767.9999", "1000", "1/1000"};
  for (const char* text : kept) {
    SCOPED_TRACE(text);
    const QString value = u(text);
    ASSERT_TRUE(Is_Aspect_Ratio_Value(value));
    ASSERT_EQ(merge("--aspect-ratio", value), 0);
    const auto [width, height] = displaySize();
    EXPECT_TRUE(meansDisplaySize(ratioOf(value), width, height)) << width << " x " << height;
  }
}

// Ratios drawn at random over the whole range kept (a fixed seed), as
// decimal numbers and as fractions.
TEST_F(RealMkvmergeChoices, RatiosDrawnFromTheRangeKeptGiveTheirDisplaySize) {
  QRandomGenerator random(31);
  for (int i = 0; i < 40; ++i) {
    const double ratio = std::pow(2.0, random.bounded(30.0) - 15.0);
    const QString value = i % 2 == 0 ? QString::number(ratio, 'f', random.bounded(0, 12))
                                     : QString::number(qRound64(ratio * 1000003)) + u("/1000003");
    if (!Is_Aspect_Ratio_Value(value)) continue;  // a decimal rounded to 0
    SCOPED_TRACE(value.toStdString());
    ASSERT_EQ(merge("--aspect-ratio", value), 0);
    const auto [width, height] = displaySize();
    EXPECT_TRUE(meansDisplaySize(ratioOf(value), width, height)) << width << " x " << height;
  }
}

TEST_F(RealMkvmergeChoices, EveryDisplaySizeKeptIsWrittenAsItIs) {
  const struct {
    const char* value;
    qint64 width, height;
  } kept[] = {{"1920x1080", 1920, 1080}, {"1x1", 1, 1},           {"01920x01080", 1920, 1080},
              {"2147483647x1", 2147483647, 1}, {"1x2147483647", 1, 2147483647},
              {"2147483647x2147483647", 2147483647, 2147483647}};
  for (const auto& c : kept) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(Is_Display_Size_Value(u(c.value)));
    ASSERT_EQ(merge("--display-dimensions", u(c.value)), 0);
    EXPECT_EQ(displaySize(), qMakePair(c.width, c.height));
  }
}

// mkvmerge writes the duration in whole nanoseconds, the fraction cut off.
TEST_F(RealMkvmergeChoices, EveryFrameRateKeptGivesTheDefaultDurationItMeans) {
  const struct {
    const char* value;
    qint64 duration;  // ns
  } kept[] = {
      // The list's own.
      {"23.976fps", 41708375}, {"24p", 41666666}, {"25p", 40000000}, {"29.970fps", 33366700}, {"30p", 33333333},
      {"50i", 20000000}, {"50p", 20000000}, {"60i", 16666666}, {"60p", 16666666}, {"24000/1001p", 41708333},
      {"30000/1001p", 33366666}, {"60000/1001i", 16683333}, {"60000/1001p", 16683333},
      // Every unit in every ASCII letter case mkvmerge reads alike.
      {"25P", 40000000}, {"25FPS", 40000000}, {"25fPs", 40000000}, {"25Fps", 40000000}, {"40ms", 40000000},
      {"40MS", 40000000}, {"40mS", 40000000}, {"40000us", 40000000}, {"40000US", 40000000}, {"40000uS", 40000000},
      {"40000000ns", 40000000}, {"40000000NS", 40000000}, {"40000000Ns", 40000000}, {"0.04s", 40000000},
      {"0.04S", 40000000},
      // Other forms.
      {"1/25s", 40000000}, {"25/1fps", 40000000}, {"25.p", 40000000}, {"025p", 40000000}, {"25.000p", 40000000},
      {"119.88p", 8341675}, {"59.94i", 16683350}, {"3/7s", 428571428}, {"7p", 142857142},
      // mkvmerge takes a rate of 59.94 frames for the NTSC 60000/1001 (the
      // value means that rate; 1e9 / 59.94 would be 16683350).
      {"59.94p", 16683333}, {"59.94fps", 16683333},
      // The most digits kept: 18 before the point and 18 after it, and
      // fractions of 18-digit numbers.
      {"000000000000000025p", 40000000}, {"25.000000000000000001p", 39999999}, {"0.040000000000000001s", 40000000},
      {"23.976023976023976023p", 41708333}, {"999999999999999999/999999999999999999p", 1000000000},
      {"1000000000000/40000000000ns", 25},
      // The ends of the range kept: 1 ns, and one hour.
      {"1000000000p", 1}, {"1ns", 1}, {"0.000000001s", 1}, {"0.000001ms", 1}, {"0.001us", 1}, {"1.9ns", 1},
      {"999999999.9p", 1}, {"3600s", 3600000000000}, {"3600000ms", 3600000000000}, {"1/3600p", 3600000000000},
      {"0.001p", 1000000000000}, {"1/1000p", 1000000000000}};
  for (const auto& c : kept) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(Is_Frame_Rate_Value(u(c.value)));
    ASSERT_EQ(merge("--default-duration", u(c.value)), 0);
    EXPECT_EQ(defaultDuration(), c.duration);
  }
}

// Rates drawn at random from every form the dialog keeps (a fixed seed, so
// that a run can be repeated): mkvmerge writes exactly the whole nanoseconds
// the value means.
TEST_F(RealMkvmergeChoices, RatesDrawnFromEveryFormKeptGiveTheirDuration) {
  __extension__ using Wide = unsigned __int128;
  QRandomGenerator random(31);
  const auto digits = [&random](int count) {
    QString s;
    for (int i = 0; i < count; ++i) s += QChar(u'0' + random.bounded(i == 0 ? 1 : 0, 10));
    return s;
  };
  const auto wide = [](const QString& s) {
    Wide v = 0;
    for (const QChar c : s) v = v * 10 + static_cast<unsigned>(c.unicode() - '0');
    return v;
  };
  const char* const units[] = {"s", "ms", "us", "ns", "p", "fps", "i"};
  int tried = 0;
  int kept = 0;
  while (kept < 60 && tried < 100000) {
    ++tried;
    const QString unit = u(units[random.bounded(7)]);
    QString text;
    Wide numerator = 0;
    Wide denominator = 1;
    if (random.bounded(2) == 0) {
      const QString whole = digits(random.bounded(1, 19));
      const QString fraction = digits(random.bounded(0, 19));
      text = whole + (fraction.isEmpty() ? QString() : u(".") + fraction);
      numerator = wide(whole + fraction);
      for (qsizetype i = 0; i < fraction.size(); ++i) denominator *= 10;
    } else {
      const QString a = digits(random.bounded(1, 19));
      const QString b = digits(random.bounded(1, 19));
      text = a + u("/") + b;
      numerator = wide(a);
      denominator = wide(b);
    }
    text += unit;
    if (!Is_Frame_Rate_Value(text)) continue;
    ++kept;
    // The whole nanoseconds the value means.
    Wide expected = 0;
    if (unit == u("p") || unit == u("fps") || unit == u("i")) {
      expected = Wide(1000000000) * denominator / numerator;
    } else {
      const Wide perUnit = unit == u("s") ? 1000000000 : unit == u("ms") ? 1000000 : unit == u("us") ? 1000 : 1;
      expected = numerator * perUnit / denominator;
    }
    SCOPED_TRACE(text.toStdString());
    ASSERT_EQ(merge("--default-duration", text), 0);
    EXPECT_EQ(defaultDuration(), static_cast<qint64>(expected));
  }
  EXPECT_EQ(kept, 60);
}

}  // namespace
