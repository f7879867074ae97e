// The coloured, captioned frames around the folder boxes.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>

#include "engine/shared_state.h"
#include "forms/forms.h"
#include "mainwindow/captioned_frames.h"
#include "mainwindow/layout_path_boxes.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/startup_layout.h"
#include "tests/support/layout_fakes.h"

using namespace ostrevin;
using namespace ostrevin::mainwindow;

namespace {

constexpr int kCharWidth = 6;  // pixels per character of the fake measurer at size 10

// A caption label and a frame shape as the start-up creates them, before
// their first drawing.
struct Undrawn {
  forms::Label& label;
  forms::Shape& shape;
};
Undrawn undrawnFrame(const QString& caption) {
  forms::StartformModel& f = forms::windows().Startform;
  return {*f.addLabel(QStringLiteral("framlbl_Probe"), f.fram_WholeForm, caption),
          *f.addShape(QStringLiteral("box_Probe"), f.fram_WholeForm)};
}

class CaptionedFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    fakes.measurer.perChar = kCharWidth;
    Create_Path_Labels();
  }
  // Width in twips of a caption sized to its text in Tahoma at size 8 (the
  // fake scales its size-10 widths) and widened by 4 px.
  static int captionWidth(const QString& caption) {
    return static_cast<int>(std::lround(static_cast<double>(caption.size()) * kCharWidth * 8 / 10.0)) * 15 + 60;
  }

  test::FakeLayoutScope fakes;
  forms::StartformModel& f = forms::windows().Startform;
};

TEST_F(CaptionedFrames, TheStartUpCreatesFiveLabelsAndShapesOnce) {
  const MainWindowState& m = mainwin();
  const struct {
    forms::Label* label;
    forms::Shape* shape;
    const char* labelName;
    const char* shapeName;
    const char* caption;
  } expected[] = {
      {m.g_VideosPathLabel, m.g_VideosPathBox, "framlbl_VideosPath2", "box_VideosPath2", "Video Files Path (drag 'n drop)"},
      {m.g_AudioPathLabel, m.g_AudioPathBox, "framlbl_AudioPath2", "box_AudioPath2", "Audio Files Path (drag 'n drop)"},
      {m.g_SubsPathLabel, m.g_SubsPathBox, "framlbl_SubsPath2", "box_SubsPath2", "Subtitle Files Path (drag 'n drop)"},
      {m.g_ChaptersPathLabel, m.g_ChaptersPathBox, "framlbl_ChaptersPath2", "box_ChaptersPath2",
       "Chapter Files Path (drag 'n drop)"},
      {m.g_TargetPathLabel, m.g_TargetPathBox, "framlbl_TargetPath2", "box_TargetPath2", "Target Path (drag 'n drop)"},
  };
  for (const auto& e : expected) {
    ASSERT_NE(e.label, nullptr) << e.labelName;
    ASSERT_NE(e.shape, nullptr) << e.shapeName;
    EXPECT_EQ(f.control(QString::fromLatin1(e.labelName)), e.label);
    EXPECT_EQ(f.control(QString::fromLatin1(e.shapeName)), e.shape);
    // Drawn once: a blank in front of the caption.
    EXPECT_EQ(e.label->caption(), QLatin1Char(' ') + QString::fromUtf8(e.caption));
    EXPECT_EQ(e.label->container(), f.fram_WholeForm);
    EXPECT_EQ(e.shape->container(), f.fram_WholeForm);
    EXPECT_TRUE(e.label->backStyleOpaque());
    EXPECT_EQ(e.label->backColor(), f.fram_WholeForm->backColor());
    EXPECT_FALSE(e.shape->filled());
    EXPECT_TRUE(e.shape->borderVisible());
    EXPECT_EQ(e.shape->borderWidth(), 1);
  }
  const auto count = f.controls().size();
  Create_Path_Labels();
  EXPECT_EQ(f.controls().size(), count);
}

struct GeometryCase {
  int captionHeight;   // pixels of the caption font (Tahoma at size 8)
  int drawShapeOffset; // shape Top after Draw_Box, relative to the box Top (twips)
};

// The frame's top edge: Draw_Box puts it half a caption height above the box,
// Redraw_Box 7 px above it; they agree for a 14-pixel caption.
const GeometryCase kGeometry[] = {
    {13, -98},   // 97.5 twips rounded to the even 98
    {14, -105},
};

TEST_F(CaptionedFrames, DrawAndRedrawGeometry) {
  for (const GeometryCase& g : kGeometry) {
    SCOPED_TRACE("caption " + std::to_string(g.captionHeight) + " px high");
    resetMainWindowState();
    forms::resetWindows();
    fakes.measurer.heightByFont.insert(QStringLiteral("Tahoma/8"), g.captionHeight);
    forms::PictureBox& box = *forms::windows().Startform.pic_VideosPath;
    const Undrawn frame = undrawnFrame(QStringLiteral("Video Files Path (drag 'n drop)"));
    forms::Label& label = frame.label;
    forms::Shape& shape = frame.shape;
    box.move(165, 4500, 6000, 330);
    const int h = g.captionHeight * 15;
    const QString caption = QStringLiteral(" Video Files Path (drag 'n drop)");

    // First drawing: the label had no height yet when its Top was set.
    ASSERT_EQ(label.height(), 0);
    EXPECT_TRUE(Draw_Box(box, label, shape, 0x0000C0));
    EXPECT_EQ(label.caption(), caption);
    EXPECT_EQ(label.left(), 165 + 18 * 15);
    EXPECT_EQ(label.top(), 4500 - 0 - 15);
    EXPECT_EQ(label.width(), captionWidth(caption));
    EXPECT_EQ(label.height(), h);
    EXPECT_EQ(label.fontName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(label.fontSize(), 8);
    EXPECT_FALSE(label.fontBold());
    EXPECT_EQ(label.foreColor(), 0x0000C0u);
    EXPECT_TRUE(label.visible());
    EXPECT_EQ(shape.borderColor(), 0x0000C0u);
    EXPECT_EQ(shape.top() - box.top(), g.drawShapeOffset);
    EXPECT_EQ(shape.left(), 165 - 4 * 15);
    EXPECT_EQ(shape.height(), 330 + 10 * 15);
    EXPECT_EQ(shape.width(), 6000 + 7 * 15);

    // Every later drawing: the caption ends 1 px above the box.
    label.setCaption(QStringLiteral("Video Files Path (drag 'n drop)"));
    Draw_Box(box, label, shape, 0x0000C0);
    EXPECT_EQ(label.top(), 4500 - h - 15);
    EXPECT_EQ(shape.top() - box.top(), g.drawShapeOffset);

    // The box moves; Redraw_Box re-places the frame and leaves its style alone.
    box.move(300, 6000);
    EXPECT_TRUE(Redraw_Box(box, label, shape));
    EXPECT_EQ(shape.top(), 6000 - 7 * 15);
    EXPECT_EQ(shape.left(), 300 - 4 * 15);
    EXPECT_EQ(shape.width(), 6000 + 7 * 15);
    EXPECT_EQ(shape.height(), 330 + 10 * 15);
    EXPECT_EQ(label.left(), 300 + 18 * 15);
    EXPECT_EQ(label.top(), 6000 - h - 15);
    EXPECT_EQ(label.width(), captionWidth(caption));
    EXPECT_EQ(label.caption(), caption);
    EXPECT_EQ(label.foreColor(), 0x0000C0u);
  }
}

TEST_F(CaptionedFrames, EveryDrawingPutsABlankInFront) {
  const Undrawn frame = undrawnFrame(QStringLiteral("Target Path (drag 'n drop)"));
  forms::Label& label = frame.label;
  Draw_Box(*f.pic_TargetPath, label, frame.shape, 0x800080);
  EXPECT_EQ(label.caption(), QStringLiteral(" Target Path (drag 'n drop)"));
  Draw_Box(*f.pic_TargetPath, label, frame.shape, 0x800080);
  EXPECT_EQ(label.caption(), QStringLiteral("  Target Path (drag 'n drop)"));
}

TEST_F(CaptionedFrames, TheLabelComesToTheFront) {
  forms::Label& label = *mainwin().g_VideosPathLabel;
  f.pic_VideosPath->bringToFront();
  Draw_Box(*f.pic_VideosPath, label, *mainwin().g_VideosPathBox, 0x0000C0);
  for (forms::Control* sibling : f.childrenOf(f.fram_WholeForm)) {
    if (sibling == &label) continue;
    EXPECT_LT(sibling->zOrder(), label.zOrder()) << sibling->name().toStdString();
  }
  f.pic_VideosPath->bringToFront();
  Redraw_Box(*f.pic_VideosPath, label, *mainwin().g_VideosPathBox);
  EXPECT_GT(label.zOrder(), f.pic_VideosPath->zOrder());
}

TEST_F(CaptionedFrames, TheStartUpDrawsAllFiveFramesInTheirColours) {
  // Drawn by Create_Path_Labels (in SetUp), re-placed beside their (parked or
  // stacked) boxes by Arrange_Path_Boxes.
  Arrange_Path_Boxes();
  const QVector<PathFrame> frames = Path_Frames();
  const quint32 colours[] = {0x0000C0, 0xFF0000, 0x008000, 0x808000, 0x800080};
  ASSERT_EQ(frames.size(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(frames[i].box->name().toStdString());
    EXPECT_EQ(frames[i].label->foreColor(), colours[i]);
    EXPECT_EQ(frames[i].shape->borderColor(), colours[i]);
    EXPECT_EQ(frames[i].label->caption(), QLatin1Char(' ') + frames[i].caption);
    EXPECT_EQ(frames[i].shape->left(), frames[i].box->left() - 60);
    EXPECT_EQ(frames[i].label->left(), frames[i].box->left() + 270);
  }
}

TEST_F(CaptionedFrames, AParkedBoxTakesItsFrameAlong) {
  f.pic_AudioPath->setLeft(-20000);
  Redraw_Path_Boxes();
  EXPECT_EQ(mainwin().g_AudioPathBox->left(), -20000 - 60);
  EXPECT_EQ(mainwin().g_AudioPathLabel->left(), -20000 + 270);
  // The others stay beside their boxes.
  EXPECT_EQ(mainwin().g_TargetPathBox->left(), f.pic_TargetPath->left() - 60);
}

TEST_F(CaptionedFrames, TheEnginesHookRedrawsTheNamedFrame) {
  Install_Engine_Hooks();
  engine().hooks.Draw_Box(QStringLiteral("pic_TargetPath"), QStringLiteral("Target Path - 3 of 7 files done"));
  engine().hooks.Draw_Box(QStringLiteral("pic_VideosPath"), QStringLiteral("Video Files Path - 7 files"));
  engine().hooks.Set_Title(QStringLiteral("Now: Movie [1080p].mkv"));
  QCoreApplication::processEvents();
  EXPECT_EQ(mainwin().g_TargetPathLabel->caption(), QStringLiteral(" Target Path - 3 of 7 files done"));
  EXPECT_EQ(mainwin().g_TargetPathLabel->foreColor(), 0x800080u);
  EXPECT_EQ(mainwin().g_TargetPathLabel->width(), captionWidth(QStringLiteral(" Target Path - 3 of 7 files done")));
  EXPECT_EQ(mainwin().g_VideosPathLabel->caption(), QStringLiteral(" Video Files Path - 7 files"));
  EXPECT_EQ(mainwin().g_VideosPathBox->borderColor(), 0x0000C0u);
  EXPECT_EQ(f.ulbl_Title1->caption(), QStringLiteral("Now: Movie [1080p].mkv"));

  // An unknown box changes nothing.
  const QString before = mainwin().g_TargetPathLabel->caption();
  engine().hooks.Draw_Box(QStringLiteral("pic_Nowhere"), QStringLiteral("x"));
  QCoreApplication::processEvents();
  EXPECT_EQ(mainwin().g_TargetPathLabel->caption(), before);
}

// A walk gives a caption and a title for every file of the folder; the window
// takes them at the event loop's next pass, once, with the last ones given.
TEST_F(CaptionedFrames, TheHooksAreTakenOncePerPassWithTheirLastValues) {
  Install_Engine_Hooks();
  forms::Label& target = *mainwin().g_TargetPathLabel;
  int changes = 0;
  QObject::connect(&target, &forms::Control::changed, [&changes] { ++changes; });
  const auto pass = [&](int files) {
    changes = 0;
    for (int file = 1; file <= files; ++file) {
      engine().hooks.Set_Title(QStringLiteral("Note %1.txt").arg(file));
      engine().hooks.Draw_Box(QStringLiteral("pic_TargetPath"), QStringLiteral("Target Path   %1 Files Done ").arg(file));
    }
    // Nothing is drawn before the pass.
    EXPECT_EQ(changes, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(target.caption(), QStringLiteral(" Target Path   %1 Files Done ").arg(files));
    EXPECT_EQ(target.width(), captionWidth(QStringLiteral(" Target Path   %1 Files Done ").arg(files)));
    EXPECT_EQ(f.ulbl_Title1->caption(), QStringLiteral("Note %1.txt").arg(files));
    return changes;
  };
  const int two = pass(2);
  EXPECT_GT(two, 0);
  // A thousand files in one pass draw the frame as often as two do: once.
  const int thousand = pass(1000);
  EXPECT_EQ(thousand, two);
  // The next pass draws nothing more.
  changes = 0;
  QCoreApplication::processEvents();
  EXPECT_EQ(changes, 0);
}

}  // namespace
