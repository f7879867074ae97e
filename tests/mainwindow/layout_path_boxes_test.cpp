// Folder-box labels and the arrangement of the folder boxes, with a fake
// measurer (caption lines 13 px = 195 twips high at size 10).
#include "mainwindow/layout_path_boxes.h"

#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/captioned_frames.h"
#include "mainwindow/layout_frames.h"
#include "mainwindow/shared_state.h"
#include "tests/support/layout_fakes.h"

using namespace ostrevin;
using namespace ostrevin::forms;
using namespace ostrevin::mainwindow;

namespace {

StartformModel& form() { return windows().Startform; }

// The option frames laid out and placed as the start-up does before the
// folder boxes: side by side, the title strip and the Other Options frame
// below them.
void layOutFrames() {
  StartformModel& f = form();
  Clamp_Font_Size();
  Layout_Audio_Frame();
  Layout_Subtitle_Frame();
  Layout_Chapters_Frame();
  f.fram_Subs->setLeft(f.fram_Audio->left() + f.fram_Audio->width() + 225);
  f.fram_Chaps->setLeft(f.fram_Subs->left() + f.fram_Subs->width() + 225);
  f.pic_Title1->move(f.fram_Audio->left(), 3000, f.fram_Chaps->left() + f.fram_Chaps->width() - f.fram_Audio->left(),
                     300);
  Layout_Other_Options_Frame();
  f.fram_OtherOptions->setTop(3000 + 300 + 105);
}

TEST(CreatePathLabels, SizesTheTitleStripAndTheFiveBoxesFromTheLineHeight) {
  test::FakeMeasurer fake;
  layOutFrames();
  StartformModel& f = form();
  // The video box's fault label as this test designs it: 16 px high.
  f.lbl_VideoPathFault->setHeight(240);
  Create_Path_Labels();
  const int L = 195;

  // Title strip: L + 8 px high, its label centred.
  EXPECT_EQ(f.pic_Title1->left(), f.fram_Audio->left());
  EXPECT_EQ(f.pic_Title1->height(), L + 120);
  EXPECT_EQ(f.ulbl_Title1->height(), L);
  EXPECT_EQ(f.ulbl_Title1->left(), 60);
  EXPECT_EQ(f.ulbl_Title1->top(), 60);
  EXPECT_EQ(f.ulbl_Title1->fontSize(), 10);

  // Video box: 4 px right of the strip, ending 10 px before the Other Options frame.
  const PictureBox& video = *f.pic_VideosPath;
  EXPECT_EQ(video.left(), f.pic_Title1->left() + 60);
  EXPECT_EQ(video.left() + video.width(), f.fram_OtherOptions->left() - 150);
  EXPECT_EQ(video.height(), L + 90);
  EXPECT_EQ(f.ulbl_VideosPath->left(), 60);
  EXPECT_EQ(f.ulbl_VideosPath->top(), 45);
  EXPECT_EQ(f.ulbl_VideosPath->width(), video.width() - 60);
  EXPECT_EQ(f.ulbl_VideosPath->height(), L);
  // The fault label's top is a quarter of what its designed height (16 px) leaves.
  EXPECT_EQ(f.lbl_VideoPathFault->top(), (285 - 240) / 4);
  EXPECT_EQ(f.lbl_VideoPathFault->height(), 285 - 60);

  struct Box {
    const PictureBox* box;
    const Label* path;
    const Label* fault;
    int faultWidth;
  };
  const Box boxes[] = {
      {f.pic_VideosPath, f.ulbl_VideosPath, f.lbl_VideoPathFault, video.width() - 150},
      {f.pic_AudioPath, f.ulbl_AudioPath, f.lbl_AudioPathFault, video.width() - 120},
      {f.pic_SubsPath, f.ulbl_SubsPath, f.lbl_SubsPathFault, video.width() - 120},
      {f.pic_ChaptersPath, f.ulbl_ChaptersPath, f.lbl_ChapsPathFault, video.width()},
      {f.pic_TargetPath, f.ulbl_TargetPath, f.lbl_TargetPathFault, video.width() - 150},
  };
  for (const Box& b : boxes) {
    const std::string name = b.box->name().toStdString();
    if (b.box != f.pic_AudioPath && b.box != f.pic_SubsPath && b.box != f.pic_ChaptersPath) {
      EXPECT_EQ(b.box->left(), video.left()) << name;
    }
    EXPECT_EQ(b.box->width(), video.width()) << name;
    EXPECT_EQ(b.box->height(), video.height()) << name;
    EXPECT_EQ(b.path->left(), 60) << name;
    EXPECT_EQ(b.path->top(), 45) << name;
    EXPECT_EQ(b.path->width(), video.width() - 60) << name;
    EXPECT_EQ(b.path->height(), L) << name;
    EXPECT_EQ(b.path->fontSize(), 10) << name;
    EXPECT_EQ(b.fault->left(), 0) << name;
    EXPECT_EQ(b.fault->top(), f.lbl_VideoPathFault->top()) << name;
    EXPECT_EQ(b.fault->height(), f.lbl_VideoPathFault->height()) << name;
    EXPECT_EQ(b.fault->width(), b.faultWidth) << name;
  }
}

TEST(CreatePathLabels, CreatesTheFrameLabelsAndShapesAndDrawsTheFiveFrames) {
  test::FakeMeasurer fake;
  layOutFrames();
  StartformModel& f = form();
  f.fram_WholeForm->setBackColor(0x00C8D0D4);
  Create_Path_Labels();

  struct Created {
    Label* MainWindowState::*label;
    Shape* MainWindowState::*shape;
    const char* labelName;
    const char* caption;
    const char* shapeName;
    const Control* container;
    const PictureBox* box;  // the box its frame is drawn around (none for the test replica)
    quint32 colour;
  };
  const Created created[] = {
      {&MainWindowState::g_VideosPathLabel, &MainWindowState::g_VideosPathBox, "framlbl_VideosPath2",
       "Video Files Path (drag 'n drop)", "box_VideosPath2", f.fram_WholeForm, f.pic_VideosPath, 0x0000C0},
      {&MainWindowState::g_AudioPathLabel, &MainWindowState::g_AudioPathBox, "framlbl_AudioPath2",
       "Audio Files Path (drag 'n drop)", "box_AudioPath2", f.fram_WholeForm, f.pic_AudioPath, 0xFF0000},
      {&MainWindowState::g_SubsPathLabel, &MainWindowState::g_SubsPathBox, "framlbl_SubsPath2",
       "Subtitle Files Path (drag 'n drop)", "box_SubsPath2", f.fram_WholeForm, f.pic_SubsPath, 0x008000},
      {&MainWindowState::g_ChaptersPathLabel, &MainWindowState::g_ChaptersPathBox, "framlbl_ChaptersPath2",
       "Chapter Files Path (drag 'n drop)", "box_ChaptersPath2", f.fram_WholeForm, f.pic_ChaptersPath, 0x808000},
      {&MainWindowState::g_TargetPathLabel, &MainWindowState::g_TargetPathBox, "framlbl_TargetPath2",
       "Target Path (drag 'n drop)", "box_TargetPath2", f.fram_WholeForm, f.pic_TargetPath, 0x800080},
      {&MainWindowState::g_VideosTstPathLabel, &MainWindowState::g_VideosTstPathBox, "framlbl_VideosPathTst2",
       "Video Files Path TEST (drag 'n drop)", "box_VideosPathTst2", f.pic_VideosPathStuff, nullptr, 0},
  };
  int previousLabelZ = -1;
  for (const Created& c : created) {
    Label* label = mainwin().*c.label;
    Shape* shape = mainwin().*c.shape;
    ASSERT_NE(label, nullptr) << c.labelName;
    ASSERT_NE(shape, nullptr) << c.shapeName;
    EXPECT_EQ(label, f.control(QString::fromUtf8(c.labelName))) << c.labelName;
    EXPECT_EQ(shape, f.control(QString::fromUtf8(c.shapeName))) << c.shapeName;
    EXPECT_EQ(label->container(), c.container) << c.labelName;
    EXPECT_EQ(shape->container(), c.container) << c.shapeName;
    EXPECT_EQ(label->backColor(), 0x00C8D0D4u) << c.labelName;
    EXPECT_TRUE(label->backStyleOpaque()) << c.labelName;
    EXPECT_FALSE(shape->filled()) << c.shapeName;
    EXPECT_TRUE(shape->borderVisible()) << c.shapeName;
    EXPECT_EQ(shape->borderWidth(), 1) << c.shapeName;
    EXPECT_TRUE(shape->visible()) << c.shapeName;
    if (!c.box) {
      // The test replica is not drawn.
      EXPECT_EQ(label->caption(), QString::fromUtf8(c.caption)) << c.labelName;
      continue;
    }
    // The five frames are drawn once each, in their colours, around their
    // boxes, in box order (each drawing brings its label to the front). All
    // boxes stand where the video box does when they are drawn; the optional
    // ones are parked afterwards.
    EXPECT_EQ(label->caption(), QLatin1Char(' ') + QString::fromUtf8(c.caption)) << c.labelName;
    EXPECT_EQ(label->foreColor(), c.colour) << c.labelName;
    EXPECT_EQ(label->fontName(), QStringLiteral("Tahoma")) << c.labelName;
    EXPECT_EQ(label->left(), f.pic_VideosPath->left() + 18 * 15) << c.labelName;
    EXPECT_EQ(shape->borderColor(), c.colour) << c.shapeName;
    EXPECT_EQ(shape->left(), f.pic_VideosPath->left() - 4 * 15) << c.shapeName;
    EXPECT_EQ(shape->width(), c.box->width() + 7 * 15) << c.shapeName;
    EXPECT_EQ(shape->height(), c.box->height() + 10 * 15) << c.shapeName;
    EXPECT_GT(label->zOrder(), previousLabelZ) << c.labelName;
    previousLabelZ = label->zOrder();
  }
  // The labels come first, then the shapes, each in box order.
  EXPECT_LT(f.controls().indexOf(mainwin().g_VideosTstPathLabel), f.controls().indexOf(mainwin().g_VideosPathBox));
  // The test replica's label and shape keep what they get here.
  EXPECT_EQ(mainwin().g_VideosTstPathLabel->fontSize(), 8);
  EXPECT_EQ(mainwin().g_VideosTstPathLabel->left(), 105);
  EXPECT_EQ(mainwin().g_VideosTstPathLabel->height(), 195);
  EXPECT_EQ(mainwin().g_VideosTstPathBox->width(), 60);
  EXPECT_EQ(mainwin().g_VideosTstPathBox->height(), 60);
}

TEST(CreatePathLabels, ParksTheSpareControlsAndStacksTheTargetBox) {
  test::FakeMeasurer fake;
  layOutFrames();
  StartformModel& f = form();
  Create_Path_Labels();
  for (const Control* c : {static_cast<Control*>(f.pic_AudioPath), static_cast<Control*>(f.pic_SubsPath),
                           static_cast<Control*>(f.pic_ChaptersPath), static_cast<Control*>(f.lbl_TestLabel),
                           static_cast<Control*>(f.chk_TestCheck), static_cast<Control*>(f.pic_SourceMRU),
                           static_cast<Control*>(f.pic_TargetMRU), static_cast<Control*>(f.pic_Eye),
                           static_cast<Control*>(f.btn_NOP), static_cast<Control*>(f.btn_Halt)})
    EXPECT_EQ(c->left(), -20000) << c->name().toStdString();
  EXPECT_GT(f.bar_ProgressFrontB->zOrder(), f.lbl_ProgressFinished->zOrder());
  EXPECT_GT(f.lbl_ProgressFinished->zOrder(), f.lbl_TargetPathFault->zOrder());
  EXPECT_GT(f.lbl_TargetPathFault->zOrder(), f.ulbl_TargetPath->zOrder());
  EXPECT_GT(f.lbl_VideoPathFault->zOrder(), f.ulbl_VideosPath->zOrder());
  // The Other Options frame was laid out again: 8 px below the title strip.
  EXPECT_EQ(f.fram_OtherOptions->top(), f.pic_Title1->top() + f.pic_Title1->height() + 120);
}

// ---------------------------------------------------------------------------
// Arrangement.

struct ArrangeCase {
  int audio, subs, chapters;  // check box values
  int audioSlot, subsSlot, chaptersSlot, targetSlot;  // -1: parked
};

TEST(ArrangePathBoxes, SlotsForEveryCombinationOfTheOptionalBoxes) {
  const ArrangeCase cases[] = {
      {0, 0, 0, -1, -1, -1, 1}, {1, 0, 0, 1, -1, -1, 2}, {0, 1, 0, -1, 1, -1, 2}, {0, 0, 1, -1, -1, 1, 2},
      {1, 1, 0, 1, 2, -1, 3},   {1, 0, 1, 1, -1, 2, 3},  {0, 1, 1, -1, 1, 2, 3},  {1, 1, 1, 1, 2, 3, 4},
      {2, 0, 2, 1, -1, 2, 3},  // a grey box counts as on
  };
  for (const ArrangeCase& c : cases) {
    forms::resetWindows();
    resetMainWindowState();
    test::FakeMeasurer fake;
    layOutFrames();
    StartformModel& f = form();
    Create_Path_Labels();
    f.chk_AudioPath->setValue(c.audio);
    f.chk_SubsPath->setValue(c.subs);
    f.chk_ChaptersPath->setValue(c.chapters);
    Arrange_Path_Boxes();

    const std::string name = std::to_string(c.audio) + std::to_string(c.subs) + std::to_string(c.chapters);
    // Row pitch 16: the video box 13 px below the Other Options frame's top,
    // the slots 41.6 px (624 twips) apart.
    const int slot0 = f.fram_OtherOptions->top() + 195;
    EXPECT_EQ(f.pic_VideosPath->top(), slot0) << name;
    const auto expectSlot = [&](const PictureBox* box, int slot) {
      if (slot < 0) {
        EXPECT_EQ(box->left(), -20000) << name << " " << box->name().toStdString();
      } else {
        EXPECT_EQ(box->left(), f.pic_VideosPath->left()) << name << " " << box->name().toStdString();
        EXPECT_EQ(box->top(), slot0 + 624 * slot) << name << " " << box->name().toStdString();
      }
    };
    expectSlot(f.pic_AudioPath, c.audioSlot);
    expectSlot(f.pic_SubsPath, c.subsSlot);
    expectSlot(f.pic_ChaptersPath, c.chaptersSlot);
    expectSlot(f.pic_TargetPath, c.targetSlot);
    EXPECT_EQ(f.pic_TargetPath->width(), f.pic_VideosPath->width()) << name;
    EXPECT_EQ(f.pic_TargetMRU->top(), f.pic_TargetPath->top() + 15) << name;
    EXPECT_EQ(f.pic_VideosPathStuff->top(), f.pic_TargetPath->top() + f.pic_TargetPath->height() + 150) << name;
    EXPECT_EQ(f.pic_VideosPathStuff->left(), f.pic_TargetPath->left()) << name;
    // The frames follow their boxes, shown or parked.
    for (const PathFrame& frame : Path_Frames()) {
      EXPECT_EQ(frame.shape->left(), frame.box->left() - 60) << name << " " << frame.box->name().toStdString();
      EXPECT_EQ(frame.shape->top(), frame.box->top() - 105) << name << " " << frame.box->name().toStdString();
      EXPECT_EQ(frame.label->left(), frame.box->left() + 270) << name << " " << frame.box->name().toStdString();
    }

    // A second call with unchanged boxes leaves everything where it is.
    QVector<int> first;
    for (const Control* b : {f.pic_VideosPath, f.pic_AudioPath, f.pic_SubsPath, f.pic_ChaptersPath, f.pic_TargetPath,
                             f.pic_TargetMRU, f.pic_VideosPathStuff})
      first << b->left() << b->top() << b->width() << b->height();
    Arrange_Path_Boxes();
    QVector<int> second;
    for (const Control* b : {f.pic_VideosPath, f.pic_AudioPath, f.pic_SubsPath, f.pic_ChaptersPath, f.pic_TargetPath,
                             f.pic_TargetMRU, f.pic_VideosPathStuff})
      second << b->left() << b->top() << b->width() << b->height();
    EXPECT_EQ(second, first) << name;
  }
}

TEST(ArrangePathBoxes, TurningABoxOffClosesTheColumnAndOnOpensIt) {
  test::FakeMeasurer fake;
  layOutFrames();
  StartformModel& f = form();
  Create_Path_Labels();
  f.chk_AudioPath->setValue(1);
  f.chk_SubsPath->setValue(1);
  Arrange_Path_Boxes();
  const int slot0 = f.pic_VideosPath->top();
  EXPECT_EQ(f.pic_TargetPath->top(), slot0 + 3 * 624);
  f.chk_AudioPath->setValue(0);
  Arrange_Path_Boxes();
  EXPECT_EQ(f.pic_AudioPath->left(), -20000);
  EXPECT_EQ(f.pic_SubsPath->top(), slot0 + 624);
  EXPECT_EQ(f.pic_TargetPath->top(), slot0 + 2 * 624);
  // A moved Other Options frame moves the whole column.
  f.fram_OtherOptions->setTop(f.fram_OtherOptions->top() + 300);
  Arrange_Path_Boxes();
  EXPECT_EQ(f.pic_VideosPath->top(), slot0 + 300);
  EXPECT_EQ(f.pic_TargetPath->top(), slot0 + 300 + 2 * 624);
}

TEST(ArrangePathBoxes, SlotsAreRoundedOneByOne) {
  // 12 twips to a pixel (125 % on a 15-twip screen): 41.6 px is 499.2 twips,
  // so every slot lies 499 twips below the one before.
  struct PitchCase {
    int rowPitch;
    double twipsPerPixel;
    int videoOffset;  // (pitch - 3) px
    int steps[4];
  };
  const PitchCase cases[] = {
      {16, 15, 195, {624, 624, 624, 624}},
      {16, 12, 156, {499, 499, 499, 499}},
      {15, 15, 180, {576, 576, 576, 576}},
      {20, 15, 255, {816, 816, 816, 816}},
      {20, 12, 204, {653, 653, 653, 653}},  // 54.4 px = 652.8 twips
  };
  for (const PitchCase& c : cases) {
    forms::resetWindows();
    resetMainWindowState();
    resetFoundationState();
    foundation().g_TwipsPerPixelX = c.twipsPerPixel;
    foundation().g_TwipsPerPixelY = c.twipsPerPixel;
    StartformModel& f = form();
    mainwin().g_RowPitch = c.rowPitch;
    f.fram_OtherOptions->setTop(6000);
    for (CheckBox* box : {f.chk_AudioPath, f.chk_SubsPath, f.chk_ChaptersPath}) box->setValue(1);
    Arrange_Path_Boxes();
    const int tops[] = {f.pic_VideosPath->top(), f.pic_AudioPath->top(), f.pic_SubsPath->top(),
                        f.pic_ChaptersPath->top(), f.pic_TargetPath->top()};
    EXPECT_EQ(tops[0], 6000 + c.videoOffset) << c.rowPitch << "/" << c.twipsPerPixel;
    for (int k = 1; k < 5; ++k)
      EXPECT_EQ(tops[k] - tops[k - 1], c.steps[k - 1]) << c.rowPitch << "/" << c.twipsPerPixel << " slot " << k;
  }
}

}  // namespace
