// Screen metrics, parked controls, back colours, button sizes, the first
// placement of the option frames, the images' boxes and the start-up sizing.
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "platform/window_system.h"
#include "foundation/shared_state.h"
#include "mainwindow/icon_images.h"
#include "mainwindow/shared_state.h"
#include "mainwindow/startup.h"
#include "mainwindow/startup_layout.h"
#include "mainwindow/startup_sizing.h"
#include "tests/support/layout_fakes.h"
#include "tests/mainwindow/load_step_layout.h"

using namespace ostrevin;
using namespace ostrevin::mainwindow;

namespace {

class StartupSizing : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both button captions measure 100 × 16 px: 1500 × 240 twips.
    fakes.measurer.lineHeight = 16;
    fakes.measurer.widths.insert(QStringLiteral("View Video File Info"), 100);
    fakes.measurer.widths.insert(QStringLiteral("Run Ostrevin"), 100);
  }
  static int right(const forms::Control* c) { return c->left() + c->width(); }
  static int bottom(const forms::Control* c) { return c->top() + c->height(); }

  test::FakeLayoutScope fakes;
  forms::StartformModel& f = forms::windows().Startform;
};

TEST_F(StartupSizing, ScreenMetricsGiveTheScaleButOneLayoutPixelStaysFifteenTwips) {
  for (const int dpi : {96, 120, 144}) {
    SCOPED_TRACE(dpi);
    resetFoundationState();
    fakes.metrics.dpi = dpi;
    EXPECT_EQ(Get_Screen_Metrics(), dpi);
    test::layOutAsAtLoad();
    EXPECT_DOUBLE_EQ(foundation().g_DpiScale, dpi / 96.0);
    EXPECT_DOUBLE_EQ(foundation().g_TwipsPerPixelX, 15.0);
    EXPECT_DOUBLE_EQ(foundation().g_TwipsPerPixelY, 15.0);
  }
}

TEST_F(StartupSizing, HideTestControlsParksThemAtMinus5000) {
  Hide_Test_Controls();
  for (const forms::Control* c : {static_cast<forms::Control*>(f.btn_Halt), static_cast<forms::Control*>(f.btn_NOP),
                                  static_cast<forms::Control*>(f.pic_Eye), static_cast<forms::Control*>(f.pic_AudioPath),
                                  static_cast<forms::Control*>(f.pic_SubsPath),
                                  static_cast<forms::Control*>(f.pic_ChaptersPath),
                                  static_cast<forms::Control*>(f.lbl_TestLabel),
                                  static_cast<forms::Control*>(f.chk_TestCheck)})
    EXPECT_EQ(c->left(), -5000) << c->name().toStdString();
  EXPECT_GE(f.pic_VideosPath->left(), 0);
  EXPECT_GE(f.pic_TargetPath->left(), 0);
}

TEST_F(StartupSizing, BackColours) {
  constexpr quint32 common = 0x00E0E8F0;
  f.fram_WholeForm->setBackColor(common);
  f.chk_CustomFileTitle->setBackColor(0x00123456);
  f.chk_CustomVideoTitle->setBackColor(0x00654321);
  f.chk_DeleteVideoAP->setBackColor(0x00111111);
  Apply_Back_Colors();
  for (const forms::Control* c :
       {static_cast<forms::Control*>(f.fram_Audio), static_cast<forms::Control*>(f.fram_OtherOptions),
        static_cast<forms::Control*>(f.chk_AudioPath), static_cast<forms::Control*>(f.chk_SubForces),
        static_cast<forms::Control*>(f.lbl_ChapsFormat), static_cast<forms::Control*>(f.chk_SplitVideos)})
    EXPECT_EQ(c->backColor(), common) << c->name().toStdString();
  EXPECT_EQ(f.chk_RemoveFileTitle->backColor(), kFileTitleColour);
  EXPECT_EQ(f.chk_SetFileTitle->backColor(), kFileTitleColour);
  EXPECT_EQ(f.pic_SetFileTitleOptions->backColor(), kFileTitleColour);
  EXPECT_EQ(f.chk_RemoveVideoTitle->backColor(), kVideoTitleColour);
  EXPECT_EQ(f.chk_SetVideoTitle->backColor(), kVideoTitleColour);
  EXPECT_EQ(f.pic_SetVideoTitleOptions->backColor(), kVideoTitleColour);
  // These keep what they had.
  EXPECT_EQ(f.chk_CustomFileTitle->backColor(), 0x00123456u);
  EXPECT_EQ(f.chk_CustomVideoTitle->backColor(), 0x00654321u);
  EXPECT_EQ(f.chk_DeleteVideoAP->backColor(), 0x00111111u);
}

TEST_F(StartupSizing, ButtonsFromTheirMeasuredCaptions) {
  f.btn_Halt->setCaption(QStringLiteral("A MUCH LONGER HALT CAPTION"));
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first" : "again");
    Layout_Buttons_And_Frames();
    EXPECT_EQ(f.btn_ViewVidInfo->width(), 2100);
    EXPECT_EQ(f.btn_ViewVidInfo->height(), 336);
    EXPECT_EQ(f.pic_ViewVidInfo->width(), 2100);
    EXPECT_EQ(f.pic_ViewVidInfo->height(), 336);
    EXPECT_EQ(f.btn_RunOstrevin->width(), 1950);
    EXPECT_EQ(f.btn_RunOstrevin->height(), 570);
    EXPECT_EQ(f.btn_RunOstrevin->top(), 0);
    EXPECT_EQ(f.btn_Halt->width(), 1950);
    EXPECT_EQ(f.btn_Halt->height(), 570);
    for (const forms::Frame* frame : {f.fram_Audio, f.fram_Subs, f.fram_Chaps}) EXPECT_EQ(frame->top(), 570 + 90);
    EXPECT_EQ(f.btn_ViewVidInfo->fontSize(), 10);
  }
}

TEST_F(StartupSizing, InitializePicPositionsPlacesFramesTitleAndVideoBox) {
  // The video box is sized on the Left the Other Options frame has before its
  // own layout moves it (its right edge then stands on the Chapters frame's).
  constexpr int otherOptionsLeft = 6780;
  f.fram_OtherOptions->setLeft(otherOptionsLeft);
  Initialize_PicPositions();
  EXPECT_EQ(f.fram_Subs->left(), right(f.fram_Audio) + 225);
  EXPECT_EQ(f.fram_Chaps->left(), right(f.fram_Subs) + 225);
  EXPECT_EQ(f.pic_Title1->left(), f.fram_Audio->left());
  EXPECT_EQ(right(f.pic_Title1), right(f.fram_Chaps));
  EXPECT_EQ(f.fram_Subs->height(), bottom(f.chk_SubsPath) + 75);
  EXPECT_EQ(f.fram_Audio->height(), f.fram_Subs->height());
  EXPECT_EQ(f.fram_Chaps->height(), f.fram_Subs->height());
  EXPECT_EQ(f.pic_Title1->top(), bottom(f.fram_Subs) + 75);
  EXPECT_EQ(f.pic_VideosPath->left(), f.pic_Title1->left() + 60);
  EXPECT_EQ(right(f.pic_VideosPath), otherOptionsLeft - 150);
  EXPECT_EQ(right(f.fram_OtherOptions), right(f.fram_Chaps));
  EXPECT_EQ(f.fram_OtherOptions->top(), bottom(f.pic_Title1) + 105);
  EXPECT_EQ(f.pic_VideosPath->top(), f.fram_OtherOptions->top());
}

TEST_F(StartupSizing, ImageBoxes) {
  Layout_Buttons_And_Frames();
  f.pic_VideosPath->move(165, 5000, 6000, 330);
  f.pic_TargetPath->move(165, 5624, 6000, 330);
  Load_Icon_Images();

  // The quit box: as high as the Run button, twice as wide, half a box short of
  // the Chapters frame's right edge, at the top of the client area.
  EXPECT_EQ(f.pic_QuitButton->height(), 570);
  EXPECT_EQ(f.pic_QuitButton->width(), 1140);
  EXPECT_EQ(f.pic_QuitButton->left(), right(f.fram_Chaps) - 1710);
  EXPECT_EQ(f.pic_QuitButton->top(), 0);
  EXPECT_EQ(f.pic_QuitButton->backColor(), f.fram_WholeForm->backColor());
  // The failure indicator: 60 px wide, as high as the video-information picture.
  EXPECT_EQ(f.pic_ProcessFailed->width(), 900);
  EXPECT_EQ(f.pic_ProcessFailed->height(), f.pic_ViewVidInfo->height());
  // The arrows: 1 px inside the top, bottom and right edges, 2 px wider than the box is high.
  for (const auto& [arrow, box] : {std::pair{f.pic_SourceMRU, f.pic_VideosPath}, std::pair{f.pic_TargetMRU, f.pic_TargetPath}}) {
    SCOPED_TRACE(arrow->name().toStdString());
    EXPECT_EQ(arrow->top(), box->top() + 15);
    EXPECT_EQ(bottom(arrow), bottom(box) - 15);
    EXPECT_EQ(right(arrow), right(box) - 15);
    EXPECT_EQ(arrow->width(), box->height() + 30);
  }
  // Each image rests on its left half: twice its box's width, at (0, 0), stretched.
  const std::pair<forms::Image*, forms::PictureBox*> images[] = {{f.img_Quit, f.pic_QuitButton},
                                                                {f.img_ProcessFailed, f.pic_ProcessFailed},
                                                                {f.img_SourceMRU, f.pic_SourceMRU},
                                                                {f.img_TargetMRU, f.pic_TargetMRU}};
  for (const auto& [image, box] : images) {
    SCOPED_TRACE(image->name().toStdString());
    EXPECT_EQ(image->left(), 0);
    EXPECT_EQ(image->top(), 0);
    EXPECT_EQ(image->width(), 2 * box->width());
    EXPECT_EQ(image->height(), box->height());
    EXPECT_TRUE(image->stretch());
    EXPECT_FALSE(image->picture().isEmpty());
  }
  EXPECT_EQ(f.img_Quit->picture(), kQuitImage);
  EXPECT_EQ(f.img_ProcessFailed->picture(), kProcessFailedImage);
  EXPECT_EQ(f.img_SourceMRU->picture(), kRecentFoldersImage);
  EXPECT_EQ(f.img_TargetMRU->picture(), kRecentFoldersImage);
}

TEST_F(StartupSizing, LoadStepLayoutAndFirstActivationSizing) {
  fakes.metrics.menuBar = 23;
  test::layOutAsAtLoad();
  const MainWindowState& m = mainwin();
  EXPECT_EQ(foundation().g_MenuBarShift, 23 * 15);

  // The cover over the menu bar, behind everything.
  EXPECT_FALSE(f.fram_HideMenu->enabled());
  EXPECT_EQ(f.fram_HideMenu->height(), foundation().g_MenuBarShift);
  EXPECT_EQ(f.fram_HideMenu->left(), 0);
  EXPECT_LT(f.fram_HideMenu->zOrder(), f.fram_WholeForm->zOrder());

  // The Run button in the middle of the gap between the video-information
  // picture and the quit picture (before the first activation moves it); the
  // Halt button 25 px below it, hidden.
  const int gapLeft = f.btn_RunOstrevin->left() - right(f.pic_ViewVidInfo);
  const int gapRight = f.pic_QuitButton->left() - right(f.btn_RunOstrevin);
  EXPECT_LE(std::abs(gapLeft - gapRight), 1);
  EXPECT_EQ(f.btn_Halt->left(), f.btn_RunOstrevin->left());
  EXPECT_EQ(f.btn_Halt->top(), f.btn_RunOstrevin->top() + 375);
  EXPECT_FALSE(f.btn_Halt->visible());

  EXPECT_EQ(m.g_ProgressBarTravel, f.pic_TargetPath->width() - f.pic_TargetMRU->width());
  EXPECT_EQ(f.bar_ProgressFrontB->left(), -f.bar_ProgressFrontB->width());
  EXPECT_FALSE(f.pic_ProcessFailed->visible());
  EXPECT_NE(m.g_VideosPathLabel, nullptr);
  EXPECT_EQ(m.g_TargetPathBox->borderColor(), 0x800080u);
  // The buttons keep the sizes of the last pass, from their own captions.
  EXPECT_EQ(f.btn_ViewVidInfo->width(), 2100);
  EXPECT_EQ(f.btn_RunOstrevin->height(), 570);

  Size_Main_Window_At_First_Activation();
  EXPECT_EQ(m.g_FormWidth, right(f.fram_Chaps) + f.fram_Audio->left() + 75);
  EXPECT_EQ(m.g_FormHeight, bottom(f.fram_OtherOptions) + 75 + foundation().g_MenuBarShift + foundation().g_CaptionShift + f.fram_Audio->left());
  EXPECT_EQ(f.width(), m.g_FormWidth);
  EXPECT_EQ(f.height(), m.g_FormHeight);
  EXPECT_EQ(f.fram_WholeForm->width(), right(f.fram_Chaps) + 60);
  // The frame that holds the controls fills the client area below the menu bar.
  EXPECT_EQ(f.fram_WholeForm->height(), m.g_FormHeight - foundation().g_MenuBarShift - foundation().g_CaptionShift);
  EXPECT_GE(bottom(f.fram_WholeForm), bottom(f.fram_OtherOptions));
  EXPECT_EQ(right(f.btn_RunOstrevin), right(f.fram_Subs));
  EXPECT_EQ(f.pic_ViewVidInfo->top(), (570 - 336) / 2);
}

// F12 and the first run centre the main window on the primary screen where it
// lies on the desktop: beside or below another screen it does not start at (0,0).
TEST_F(StartupSizing, CentringTakesThePrimaryScreenWhereItLies) {
  test::layOutAsAtLoad();
  struct Case {
    const char* name;
    platform::PixelRect primary;
    int left, top;  // twips
  };
  // The window is 9000 × 6000 twips (600 × 400 px) on a 1920 × 1080 screen.
  const Case cases[] = {
      {"at the desktop's origin", {0, 0, 1920, 1080}, (1920 * 15 - 9000) / 2, (1080 * 15 - 6000) / 2},
      {"a screen to its left", {1920, 0, 3840, 1080}, 1920 * 15 + (1920 * 15 - 9000) / 2, (1080 * 15 - 6000) / 2},
      {"a screen above it", {0, 1080, 1920, 2160}, (1920 * 15 - 9000) / 2, 1080 * 15 + (1080 * 15 - 6000) / 2},
      {"left of the desktop's origin", {-1920, 0, 0, 1080}, -1920 * 15 + (1920 * 15 - 9000) / 2,
       (1080 * 15 - 6000) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::PixelRect primary = c.primary;
    platform::setDesktopScreenSource([primary] { return primary; });
    f.move(0, 0, 9000, 6000);
    Centre_Main_Window();
    EXPECT_EQ(f.left(), c.left);
    EXPECT_EQ(f.top(), c.top);
  }
  platform::setDesktopScreenSource({});
}

}  // namespace
