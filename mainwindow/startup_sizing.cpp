/*
 * Carries out four start-up steps on windows().Startform's model: it reads the screen's horizontal
 * logical DPI, parks spare and measuring controls out of sight, spreads fram_WholeForm's back
 * colour over the option frames and boxes, and gives the title groups fixed colours.
 * Layout_Buttons_And_Frames sizes the View Video File Info, Run and Halt buttons from captions
 * measured in lbl_TestLabel, so the label takes g_FontSize first. The frames' top follows from the
 * Run button's height, so the Run button is sized before the frames are placed.
 */
#include "mainwindow/startup_sizing.h"

#include "forms/forms.h"
#include "mainwindow/shared_state.h"
#include "foundation/layout_measure.h"
#include "platform/screen_metrics.h"

namespace ostrevin::mainwindow {

// Only the horizontal DPI is read; Set_Screen_Units turns it into g_DpiScale as dpi/96, so 144
// gives 1.5 and a non-positive value falls back to 1.0.
int Get_Screen_Metrics() { return platform::screenMetrics().logicalDpiX(); }

void Hide_Test_Controls() {
  forms::StartformModel& f = forms::windows().Startform;
  forms::Control* const parked[] = {f.btn_Halt,         f.btn_NOP,       f.pic_Eye,       f.pic_AudioPath,
                                    f.pic_SubsPath,     f.pic_ChaptersPath, f.lbl_TestLabel, f.chk_TestCheck};
  // The controls keep their sizes while parked, so lbl_TestLabel and chk_TestCheck can still be
  // used to measure captions.
  for (forms::Control* c : parked) c->setLeft(-5000);
}

void Apply_Back_Colors() {
  forms::StartformModel& f = forms::windows().Startform;
  // The common colour is read from fram_WholeForm, so that frame needs its own colour first;
  // Layout_Main_Window_Controls copies it from btn_ViewVidInfo before calling this.
  const quint32 common = f.fram_WholeForm->backColor();
  forms::Control* const commonGroup[] = {
      f.fram_Audio, f.fram_Subs, f.fram_Chaps, f.fram_OtherOptions,
      // Audio.
      f.chk_StripOrigAudio, f.chk_StripOrigAudioTitle, f.chk_CustomAudioFilter, f.chk_EngAudioOnly,
      f.chk_AudioDelayAdjust, f.chk_AddAudio, f.chk_UseAudioOpts, f.chk_ApplyDefaultAudioOpts, f.chk_AudioPath,
      // Subtitles.
      f.chk_StripOrigSubs, f.chk_StripOrigSubsTitle, f.chk_CustomSubsFilter, f.chk_EngSubsOnly, f.chk_SubDefaults,
      f.chk_SubForces, f.chk_AddSubs, f.chk_UseSubOpts, f.chk_ApplyDefaultSubOpts, f.chk_SubsPath,
      // Chapters.
      f.chk_StripChaps, f.chk_ReplaceChapters, f.chk_ConvertTXT, f.lbl_ChapsFormat, f.chk_ChaptersPath,
      // Other options.
      f.chk_VideoFrameRate, f.chk_VideoFormatOptions, f.chk_RemoveAllTags, f.chk_RemoveAllAttachments,
      f.chk_AddAttachments, f.chk_SplitVideos};
  for (forms::Control* c : commonGroup) c->setBackColor(common);
  // The title groups take the fixed colours from startup_sizing.h, whatever fram_WholeForm's
  // colour is.
  forms::Control* const fileTitle[] = {f.chk_RemoveFileTitle, f.chk_SetFileTitle, f.pic_SetFileTitleOptions};
  for (forms::Control* c : fileTitle) c->setBackColor(kFileTitleColour);
  forms::Control* const videoTitle[] = {f.chk_RemoveVideoTitle, f.chk_SetVideoTitle, f.pic_SetVideoTitleOptions};
  for (forms::Control* c : videoTitle) c->setBackColor(kVideoTitleColour);
}

namespace {

struct Measured {
  double width;
  double height;
};

// Puts the caption into the measuring label, refreshes it and reads its size.
Measured measureCaption(const QString& caption) {
  forms::Label& probe = *forms::windows().Startform.lbl_TestLabel;
  // The height is read after measureWidth, so it follows the label's current font size.
  const int width = measureWidth(probe, caption);
  return {static_cast<double>(width), static_cast<double>(probe.height())};
}

}  // namespace

void Layout_Buttons_And_Frames() {
  forms::StartformModel& f = forms::windows().Startform;
  const int fontSize = mainwin().g_FontSize;
  // The probe takes the buttons' font size first; otherwise every caption below would be measured
  // in another font.
  f.lbl_TestLabel->setFontSize(fontSize);

  f.btn_ViewVidInfo->setFontSize(fontSize);
  const Measured info = measureCaption(f.btn_ViewVidInfo->caption());
  // A caption measured at 1000 × 200 twips gives a button 1400 × 280.
  f.btn_ViewVidInfo->setHeight(roundTwips(1.4 * info.height));
  f.btn_ViewVidInfo->setWidth(roundTwips(1.4 * info.width));
  f.pic_ViewVidInfo->setHeight(f.btn_ViewVidInfo->height());
  f.pic_ViewVidInfo->setWidth(f.btn_ViewVidInfo->width());

  f.btn_RunOstrevin->setFontSize(fontSize);
  const Measured run = measureCaption(f.btn_RunOstrevin->caption());
  f.btn_RunOstrevin->setTop(0);
  f.btn_RunOstrevin->setWidth(roundTwips(1.3 * run.width));
  // A caption 200 twips high gives 2 × 200 + pxY(6).
  f.btn_RunOstrevin->setHeight(roundTwips(2 * run.height + pxY(6)));

  f.btn_Halt->setFontSize(fontSize);
  // Halt copies the Run button's finished size, so the two buttons match.
  f.btn_Halt->setHeight(f.btn_RunOstrevin->height());
  f.btn_Halt->setWidth(f.btn_RunOstrevin->width());

  // The Run button sits at top 0, so the three upper frames start 6 px below its bottom edge.
  const int framesTop = roundTwips(f.btn_RunOstrevin->height() + pxY(6));
  f.fram_Audio->setTop(framesTop);
  f.fram_Subs->setTop(framesTop);
  f.fram_Chaps->setTop(framesTop);
}

}  // namespace ostrevin::mainwindow
