// The progress bar in the target folder box: reset, updates over a whole run,
// and the two end states.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/shared_state.h"
#include "forms/forms.h"
#include "mainwindow/progress_bar.h"
#include "mainwindow/shared_state.h"
#include "tests/support/layout_fakes.h"

using namespace ostrevin;
using namespace ostrevin::mainwindow;

namespace {

// Target box 6000 twips wide and 330 high, arrow picture 360 wide: the bar is
// W = 5640 twips wide, travels T = 5640 twips, and the blocking strip is
// p = 15 twips (one layout pixel) wide.
constexpr int kBoxWidth = 6000;
constexpr int kArrowWidth = 360;
constexpr int kTravel = kBoxWidth - kArrowWidth;
constexpr int kStrip = 15;
// The caption's font measures 7 px a character.
constexpr int kCharWidth = 7;

class ProgressBar : public ::testing::Test {
 protected:
  void SetUp() override {
    fakes.measurer.perChar = kCharWidth;
    f.pic_TargetPath->move(165, 4000, kBoxWidth, 330);
    f.pic_TargetMRU->setWidth(kArrowWidth);
    mainwin().g_ProgressBarTravel = kTravel;
    Progress_Reset();
  }
  void startRun(int files) {
    engine().g_VideoFileNames.clear();
    for (int i = 0; i < files; ++i) engine().g_VideoFileNames << QStringLiteral("video %1.mkv").arg(i);
  }
  int barRightEdge() const { return f.bar_ProgressFrontB->left() + f.bar_ProgressFrontB->width(); }
  // A shown caption ends 4 px before the arrow (which lies 1 px in from the
  // box's right edge), and the target path ends 4 px before the caption: the
  // caption never covers the path.
  void expectCaptionBesideThePath() {
    const forms::Label& caption = *f.lbl_ProgressFinished;
    EXPECT_EQ(caption.left() + caption.width(), kBoxWidth - kArrowWidth - 5 * kStrip) << caption.caption().toStdString();
    EXPECT_EQ(f.ulbl_TargetPath->left() + f.ulbl_TargetPath->width(), caption.left() - 4 * kStrip);
  }

  test::FakeLayoutScope fakes;
  forms::StartformModel& f = forms::windows().Startform;
};

TEST_F(ProgressBar, ResetPreparesAnEmptyDisplay) {
  forms::Label& caption = *f.lbl_ProgressFinished;
  EXPECT_FALSE(caption.visible());
  // The caption ("FINISHED" as designed) is as wide as its text, centred in the box.
  EXPECT_EQ(caption.width(), 8 * kCharWidth * 15);
  EXPECT_EQ(caption.left(), (kBoxWidth - caption.width()) / 2);
  EXPECT_EQ(caption.foreColor(), forms::colors::Highlight);

  EXPECT_EQ(f.shp_BorderBlocking->left(), 0);
  EXPECT_EQ(f.shp_BorderBlocking->width(), kStrip);
  EXPECT_GT(f.shp_BorderBlocking->zOrder(), f.bar_ProgressFrontB->zOrder());

  const forms::Shape& bar = *f.bar_ProgressFrontB;
  EXPECT_EQ(bar.top(), 15);
  EXPECT_EQ(bar.height(), 330 - 60);
  EXPECT_EQ(bar.width(), kTravel);
  EXPECT_EQ(bar.left(), -kTravel);
  EXPECT_EQ(bar.fillColor(), forms::colors::Highlight);
}

struct UpdateCase {
  int files;
  int fileIndex;
  int percentage;
  const char* caption;
  double fraction;  // of the whole run: where the bar's right edge stands
};

// One run of the table: files, the index of the current file and mkvmerge's
// percentage give the caption and the bar's right edge at p + T × fraction.
const UpdateCase kUpdates[] = {
    {4, 0, 0, "0%", 0.0},          // right edge behind the blocking strip
    {4, 1, 50, "38%", 0.375},      // 37.5 rounds to the even 38
    {4, 0, 50, "12%", 0.125},      // 12.5 rounds to the even 12
    {4, 2, 50, "62%", 0.625},      // 62.5 rounds to the even 62
    {4, 3, 100, "100%", 1.0},      // full travel
    {1, 0, 33, "33%", 0.33},
    {400, 0, 100, "0%", 0.0025},   // 0.25 %
    {400, 199, 50, "50%", 0.49875},
    {400, 327, 50, "82%", 0.81875},
    {400, 399, 100, "100%", 1.0},  // 40000 units: beyond a 16-bit sum
    {1000, 654, 37, "65%", 0.65437},
    {5000, 4999, 100, "100%", 1.0},
};

TEST_F(ProgressBar, UpdateShowsTheWholeRunsProgress) {
  for (const UpdateCase& c : kUpdates) {
    SCOPED_TRACE(QStringLiteral("%1 files, index %2, %3%").arg(c.files).arg(c.fileIndex).arg(c.percentage).toStdString());
    Progress_Reset();
    startRun(c.files);
    engine().g_FileIndex = c.fileIndex;
    int percentage = c.percentage;
    int total = 0;
    Progress_Update(percentage, total);
    EXPECT_EQ(total, c.files * 100);  // the caller's total is rewritten
    EXPECT_EQ(percentage, c.percentage);
    EXPECT_TRUE(f.lbl_ProgressFinished->visible());
    EXPECT_EQ(f.lbl_ProgressFinished->caption(), QString::fromLatin1(c.caption));
    expectCaptionBesideThePath();
    EXPECT_NEAR(barRightEdge(), kStrip + kTravel * c.fraction, 0.5);
    EXPECT_EQ(f.bar_ProgressFrontB->width(), kTravel);
  }
}

TEST_F(ProgressBar, FourHundredFilesReachOneHundredPercentStepByStep) {
  startRun(400);
  int lastEdge = f.bar_ProgressFrontB->left() + kTravel;
  for (int index = 0; index < 400; ++index) {
    engine().g_FileIndex = index;
    for (int percentage : {0, 50, 100}) {
      int p = percentage;
      int total = 0;
      Progress_Update(p, total);
      ASSERT_GE(barRightEdge(), lastEdge) << "the bar never moves back, file " << index;
      lastEdge = barRightEdge();
    }
  }
  EXPECT_EQ(f.lbl_ProgressFinished->caption(), QStringLiteral("100%"));
  EXPECT_EQ(barRightEdge(), kStrip + kTravel);
}

TEST_F(ProgressBar, ANegativePercentageChangesNothing) {
  startRun(4);
  int percentage = -1;
  int total = 0;
  Progress_Update(percentage, total);
  EXPECT_FALSE(f.lbl_ProgressFinished->visible());
  EXPECT_EQ(f.lbl_ProgressFinished->caption(), QStringLiteral("FINISHED"));
  EXPECT_EQ(f.bar_ProgressFrontB->left(), -kTravel);
  EXPECT_EQ(total, 0);
}

TEST_F(ProgressBar, AGivenTotalIsUsedUnchanged) {
  startRun(4);
  engine().g_FileIndex = 0;
  int percentage = 50;
  int total = 200;
  Progress_Update(percentage, total);
  EXPECT_EQ(total, 200);
  EXPECT_EQ(f.lbl_ProgressFinished->caption(), QStringLiteral("25%"));
  EXPECT_EQ(barRightEdge(), kStrip + kTravel / 4);
}

TEST_F(ProgressBar, WithoutFilesThereIsNothingToShow) {
  startRun(0);
  int percentage = 10;
  int total = 0;
  Progress_Update(percentage, total);
  EXPECT_FALSE(f.lbl_ProgressFinished->visible());
  EXPECT_EQ(f.bar_ProgressFrontB->left(), -kTravel);
}

struct EndCase {
  bool interrupted;
  bool updatedDuringRun;
  const char* caption;
  quint32 colour;
};

TEST_F(ProgressBar, EndStates) {
  const EndCase cases[] = {
      {false, true, "FINISHED", kProgressGreen},
      {true, true, "INTERRUPTED", kProgressPurple},
      {false, false, "FINISHED", kProgressGreen},
      {true, false, "INTERRUPTED", kProgressPurple},  // halted before any progress: the end state shows all the same
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.caption + std::string(c.updatedDuringRun ? " after updates" : " without updates"));
    Progress_Reset();
    startRun(3);
    if (c.updatedDuringRun) {
      engine().g_FileIndex = 1;
      int percentage = 40;
      int total = 0;
      Progress_Update(percentage, total);
      ASSERT_GT(barRightEdge(), kStrip);
    }
    c.interrupted ? Progress_Interrupted() : Progress_Finished();
    EXPECT_EQ(f.lbl_ProgressFinished->caption(), QString::fromLatin1(c.caption));
    EXPECT_EQ(f.lbl_ProgressFinished->foreColor(), c.colour);
    EXPECT_TRUE(f.lbl_ProgressFinished->visible()) << "a batch always ends with a visible end state";
    EXPECT_EQ(f.lbl_ProgressFinished->width(), static_cast<int>(std::strlen(c.caption)) * kCharWidth * 15);
    expectCaptionBesideThePath();
    EXPECT_EQ(f.bar_ProgressFrontB->fillColor(), c.colour);
    EXPECT_EQ(f.bar_ProgressFrontB->left(), -f.bar_ProgressFrontB->width());
  }
  // The next run's reset brings the highlight colours back, and the path its
  // whole width (the box's less 4 px, as every folder box's path is laid
  // out), whatever the video box's path shows beside it.
  f.ulbl_VideosPath->setWidth(1000);
  Progress_Reset();
  EXPECT_EQ(f.ulbl_TargetPath->width(), kBoxWidth - 4 * kStrip);
  EXPECT_EQ(f.lbl_ProgressFinished->foreColor(), forms::colors::Highlight);
  EXPECT_EQ(f.bar_ProgressFrontB->fillColor(), forms::colors::Highlight);
  EXPECT_FALSE(f.lbl_ProgressFinished->visible());
}

}  // namespace
