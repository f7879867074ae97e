// What the window shows and the log holds after a walk of a video folder
// that holds, besides its videos, files that are no videos: the captions of
// the video and target boxes with their counts, the title line, the progress
// display's end state and the run's log entry. The walks give a caption and a
// title for every file of the folder and the window takes them once per pass
// of the event loop; what shows at the end, on the models and on the screen,
// is what every file drawn in turn left. The program runs in the test's own
// process on the offscreen platform with the real ffprobe and mkvmerge, both
// walks (merge and split).
#include <QLabel>
#include <QStandardPaths>

#include "foundation/layout_measure.h"
#include "platform/gui/form_binder.h"
#include "tests/mainwindow/started_program.h"
#include "tests/support/media.h"
#include "tests/support/scoped_env.h"

using namespace ostrevin;
using ostrevin::test::StartedProgram;

namespace {

// The folder in the walk's order (by name, without regard to case): two
// videos with a subtitle beside the first, and files that are no videos,
// among them one without an extension (message 70) and one after the last
// video, so that the walk ends on a file that is no video.
const QStringList kVideos = {QStringLiteral("Alpha Movie.mp4"), QStringLiteral("Beta Movie.mp4")};
const QStringList kOthers = {QStringLiteral("Alpha Movie.eng.srt"), QStringLiteral("artwork.jpg"),
                             QStringLiteral("README"), QStringLiteral("Zeta notes.txt")};

struct WalkCase {
  const char* name;
  bool split;
  const char* videoCaption;   // the video box's caption label as drawn
  const char* targetCaption;  // the target box's caption label as drawn
  const char* title;          // the title line: the last file the walk named
  QStringList body;           // the log entry's lines after its header ("#" for digits of a duration)
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

// The lines of a video's own messages and of its mkvmerge run.
QStringList videoLines(const char* video, const QStringList& more = {}) {
  return QStringList{QStringLiteral("~~~~"), QStringLiteral("        [Ostrevin Results]"),
                     QStringLiteral("            -- Processing video file - \"<videos>%1\"").arg(QString::fromUtf8(video))} +
         more +
         QStringList{QStringLiteral("        [mkvmerge Results]"), QStringLiteral("               Multiplexing took #")};
}

class WalkCaptions : public ::testing::TestWithParam<WalkCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::Media::available()) << "ffmpeg makes the test videos";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("mkvmerge")).isEmpty());
    ownTrash = std::make_unique<test::ScopedEnv>("XDG_DATA_HOME", program.file(QStringLiteral("data")).toUtf8());
    videos = program.file(QStringLiteral("videos")) + QLatin1Char('/');
    target = program.file(QStringLiteral("target")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(videos));
    ASSERT_TRUE(QDir().mkpath(target));
    for (const QString& video : kVideos) {
      QString error;
      ASSERT_TRUE(test::Media::video(videos + video, test::VideoSpec{}, &error)) << error.toStdString();
    }
    ASSERT_TRUE(test::Media::srt(videos + kOthers[0], {QStringLiteral("Hello")}));
    for (const QString& other : kOthers.mid(1)) ASSERT_TRUE(program.write(QStringLiteral("videos/") + other, {}));
    ASSERT_TRUE(program.write(
        QStringLiteral("Ostrevin.ini"),
        {QStringLiteral("[Menu]"), QStringLiteral("Append Logs=False"), QStringLiteral("Log Verbosity =2"),
         QStringLiteral("Delete Processed File=False"), QStringLiteral("[Subtitles]"),
         QStringLiteral("Add Subtitles=on"), QStringLiteral("[Most Recently Used Sources]"),
         QStringLiteral("MRU Sources=") + videos, QStringLiteral("[Most Recently Used Destinations]"),
         QStringLiteral("MRU Targets=") + target}));
    program.start();
    ASSERT_FALSE(HasFailure());
  }

  forms::StartformModel& f() { return program.model(); }

  // The run's log entry after its header line, with the duration of
  // mkvmerge's "Multiplexing took" line written as "#".
  QStringList entryBody() const {
    const QString log = QString::fromUtf8(program.read(QStringLiteral("Ostrevin_Process.log")));
    QStringList lines = log.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.value(0).startsWith(QStringLiteral("This entry generated on - "))) << log.toStdString();
    lines.removeFirst();
    const QString took = QStringLiteral("Multiplexing took");
    for (QString& line : lines)
      if (line.contains(took)) line = line.left(line.indexOf(took) + took.size()) + QStringLiteral(" #");
    return lines;
  }

  // A label as the window shows it: its model's caption and place.
  void expectShown(const forms::Control* label) {
    SCOPED_TRACE(label->name().toStdString());
    auto* widget = qobject_cast<QLabel*>(program.widget(label));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->text(), label->caption());
    EXPECT_EQ(widget->geometry(), platform::pixelRect(label));
    EXPECT_EQ(widget->isVisible(), label->visible());
  }

  StartedProgram program;
  std::unique_ptr<test::ScopedEnv> ownTrash;
  QString videos, target;
};

TEST_P(WalkCaptions, TheEndShowsWhatEveryFileLeft) {
  const WalkCase& c = GetParam();
  f().chk_SplitVideos->setValue(c.split ? 1 : 0);
  program.clickRun();

  // The README's message 70, answered.
  EXPECT_EQ(program.boxTitles().size(), 1) << program.boxTitles().join(u'|').toStdString();
  const MainWindowState& m = mainwin();
  EXPECT_EQ(m.g_VideosPathLabel->caption(), QString::fromUtf8(c.videoCaption));
  EXPECT_EQ(m.g_TargetPathLabel->caption(), QString::fromUtf8(c.targetCaption));
  EXPECT_EQ(f().ulbl_Title1->caption(), QString::fromUtf8(c.title));
  EXPECT_EQ(f().lbl_ProgressFinished->caption(), QStringLiteral("FINISHED"));
  EXPECT_TRUE(f().lbl_ProgressFinished->visible());
  EXPECT_EQ(f().bar_ProgressFrontB->left(), -f().bar_ProgressFrontB->width());
  EXPECT_EQ(f().bar_ProgressFrontB->fillColor(), 0x00C000u);
  // The captions are sized to their texts, and the screen shows the models.
  for (forms::Label* label : {m.g_VideosPathLabel, m.g_TargetPathLabel}) {
    forms::Label probe(nullptr, forms::ControlKind::Label, QStringLiteral("probe"), nullptr, label->caption());
    probe.setFontName(label->fontName());
    probe.setFontSize(label->fontSize());
    Size_Label_To_Caption(probe);
    EXPECT_EQ(label->width(), probe.width() + 60) << label->name().toStdString();
  }
  for (const forms::Control* label :
       {static_cast<forms::Control*>(m.g_VideosPathLabel), static_cast<forms::Control*>(m.g_TargetPathLabel),
        static_cast<forms::Control*>(f().ulbl_Title1), static_cast<forms::Control*>(f().lbl_ProgressFinished)})
    expectShown(label);

  QStringList body = c.body;
  body.replaceInStrings(QStringLiteral("<videos>"), videos);
  EXPECT_EQ(entryBody(), body);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, WalkCaptions,
    ::testing::Values(
        WalkCase{"Merge", false, "  Video Files Path (drag 'n drop)   2 Files Found ",
                 "  Target Path (drag 'n drop)   2 Files Done ", "Zeta notes.txt",
                 videoLines("Alpha Movie.mp4",
                            {QStringLiteral("            -- Adding subtitle track - \"Alpha Movie.eng.srt\" "
                                            ";Undetermined (und)")}) +
                     videoLines("Beta Movie.mp4",
                                {QStringLiteral("            -- Adding subtitle track(s), but none were found.")}) +
                     QStringList{QStringLiteral("~~~~"), QStringLiteral("        [Ostrevin Results]"),
                                 QStringLiteral("            README"),
                                 QStringLiteral("            -- Video file name extension is missing. I don't know "
                                                "what to do!"),
                                 QStringLiteral("        -- Video files processed: 2"),
                                 QStringLiteral("        -- Video files NOT processed: 0"), QString(), QString(),
                                 QString()}},
        // The split walk names only the videos in the title line, and its
        // message 70 names no file.
        WalkCase{"Split", true, " Video Files Path (drag 'n drop)   2 Files Found ",
                 " Target Path (drag 'n drop)   2 Files Done ", "Beta Movie.mp4",
                 videoLines("Alpha Movie.mp4") + videoLines("Beta Movie.mp4") +
                     QStringList{QStringLiteral("~~~~"), QStringLiteral("        [Ostrevin Results]"),
                                 QStringLiteral("            -- Video file name extension is missing. I don't know "
                                                "what to do!"),
                                 QStringLiteral("        -- Video files processed: 2"),
                                 QStringLiteral("        -- Video files NOT processed: 0"), QString(), QString(),
                                 QString()}}),
    [](const ::testing::TestParamInfo<WalkCase>& p) { return std::string(p.param.name); });

}  // namespace
