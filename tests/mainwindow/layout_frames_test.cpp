// The start-up layout of the four option frames with a fake measurer, whose
// sizes make every number easy to follow: a text is 6 px (90 twips) per
// character at size 10, a caption line 13 px high, the glyph allowance G is
// 24 px (360 twips) and the bare square B 12 px (180 twips); 15 twips to a px.
#include "mainwindow/layout_frames.h"

#include <cmath>
#include <gtest/gtest.h>

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/shared_state.h"
#include "tests/support/layout_fakes.h"

using namespace ostrevin;
using namespace ostrevin::forms;
using namespace ostrevin::mainwindow;

namespace {

constexpr int kG = 360;
constexpr int kB = 180;
// W(text) at size 10: 6 px a character.
int w(const char* text) { return 90 * static_cast<int>(QString::fromUtf8(text).size()); }

StartformModel& form() { return windows().Startform; }

struct Rect {
  int left, top, width, height;
  bool operator==(const Rect&) const = default;
};
Rect rectOf(const Control* c) { return {c->left(), c->top(), c->width(), c->height()}; }

// ---------------------------------------------------------------------------
// Font size and row pitch.

struct ClampCase {
  int fontSize;
  int clamped;
  int pitch;
};

TEST(ClampFontSize, KeepsTheSizeInRangeAndTakesThePitchFromTheTable) {
  test::FakeMeasurer fake;
  const ClampCase cases[] = {{0, 9, 15},   {8, 9, 15},   {9, 9, 15},   {10, 10, 16}, {11, 11, 17}, {12, 12, 18},
                             {13, 13, 19}, {14, 14, 20}, {15, 15, 21}, {16, 16, 22}, {17, 17, 23}, {18, 18, 25},
                             {19, 19, 27}, {20, 20, 28}, {21, 20, 28}, {40, 20, 28}};
  for (const ClampCase& c : cases) {
    mainwin().g_FontSize = c.fontSize;
    Clamp_Font_Size();
    EXPECT_EQ(mainwin().g_FontSize, c.clamped) << c.fontSize;
    EXPECT_EQ(mainwin().g_RowPitch, c.pitch) << c.fontSize;
  }
}

TEST(ClampFontSize, RaisesThePitchToACaptionLineThatIsTaller) {
  test::FakeMeasurer fake;
  fake.lineHeight = 16;  // 22 px at size 14, above the table's 20
  mainwin().g_FontSize = 14;
  Clamp_Font_Size();
  EXPECT_EQ(mainwin().g_RowPitch, 22);
  mainwin().g_FontSize = 10;  // 16 px: the table's pitch already
  Clamp_Font_Size();
  EXPECT_EQ(mainwin().g_RowPitch, 16);
}

// ---------------------------------------------------------------------------
// Audio and Subtitles.

void layOutAudioAndSubs(int fontSize) {
  mainwin().g_FontSize = fontSize;
  Clamp_Font_Size();
  Layout_Audio_Frame();
  Layout_Subtitle_Frame();
}

struct SnapRow {
  const char* audio;
  const char* subs;
  int topBeforeSnap;  // after the Audio layout alone
  int topAfterSnap;   // after the Subtitles layout
};

TEST(AudioAndSubtitlesFrames, RowTopsAtFontSize10AndTheSnapOfTheAudioRows) {
  test::FakeMeasurer fake;
  mainwin().g_FontSize = 10;
  Clamp_Font_Size();
  ASSERT_EQ(mainwin().g_RowPitch, 16);  // P = 240 twips
  StartformModel& f = form();
  Layout_Audio_Frame();
  QHash<QString, int> before;
  for (Control* c : f.childrenOf(f.fram_Audio)) before.insert(c->name(), c->top());
  Layout_Subtitle_Frame();

  // The delay row takes two pitches (1200 -> 1680); the apply-default row is
  // followed by 25 px; the delay box moves to half-way down the default-flags row.
  const SnapRow rows[] = {
      {"chk_StripOrigAudio", "chk_StripOrigSubs", 240, 240},
      {"chk_StripOrigAudioTitle", "chk_StripOrigSubsTitle", 480, 480},
      {"chk_CustomAudioFilter", "chk_CustomSubsFilter", 720, 720},
      {"chk_EngAudioOnly", "chk_EngSubsOnly", 960, 960},
      {"chk_AudioDelayAdjust", "chk_SubDefaults", 1200, 1200 + 204 / 2},
      {nullptr, "chk_SubForces", 0, 1440},
      {"chk_AddAudio", "chk_AddSubs", 1680, 1680},
      {"chk_UseAudioOpts", "chk_UseSubOpts", 1920, 1920},
      {"chk_ApplyDefaultAudioOpts", "chk_ApplyDefaultSubOpts", 2160, 2160},
      {"chk_AudioPath", "chk_SubsPath", 2535, 2535},
  };
  for (const SnapRow& r : rows) {
    const Control* subs = f.control(QString::fromUtf8(r.subs));
    if (!r.audio) {
      EXPECT_EQ(subs->top(), r.topAfterSnap) << r.subs;
      continue;
    }
    const Control* audio = f.control(QString::fromUtf8(r.audio));
    EXPECT_EQ(before.value(audio->name()), r.topBeforeSnap) << r.audio;
    EXPECT_EQ(audio->top(), r.topAfterSnap) << r.audio;
    if (audio != f.chk_AudioDelayAdjust) {
      EXPECT_EQ(subs->top(), r.topAfterSnap) << r.subs;
      EXPECT_EQ(audio->top(), subs->top()) << r.audio;
    }
  }
  EXPECT_EQ(f.pic_AudioDelayValue->top(), 1302 - 30);
  // The delay box ends lower than its backing picture by half a default-flags row.
  EXPECT_EQ(f.pic_AudioDelayAdjust->top(), 1200);
  EXPECT_EQ(f.chk_AudioDelayAdjust->top() - f.pic_AudioDelayAdjust->top(), f.chk_SubDefaults->height() / 2);
}

TEST(AudioAndSubtitlesFrames, RowsFollowThePitchOfEachFontSize) {
  struct SizeCase {
    int fontSize;
    int pitch;  // twips
    int lastRowTop;
  };
  // Nine rows of the Subtitles frame one pitch apart, then 25 px to the last.
  const SizeCase cases[] = {{9, 225, 9 * 225 + 375}, {10, 240, 9 * 240 + 375}, {14, 300, 9 * 300 + 375},
                            {20, 420, 9 * 420 + 375}};
  for (const SizeCase& c : cases) {
    forms::resetWindows();
    test::FakeMeasurer fake;
    layOutAudioAndSubs(c.fontSize);
    StartformModel& f = form();
    const CheckBox* subs[] = {f.chk_StripOrigSubs, f.chk_StripOrigSubsTitle, f.chk_CustomSubsFilter,
                              f.chk_EngSubsOnly,   f.chk_SubDefaults,        f.chk_SubForces,
                              f.chk_AddSubs,       f.chk_UseSubOpts,         f.chk_ApplyDefaultSubOpts};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(subs[i]->top(), (i + 1) * c.pitch) << c.fontSize << " row " << i + 1;
    EXPECT_EQ(f.chk_SubsPath->top(), c.lastRowTop) << c.fontSize;
    EXPECT_EQ(f.chk_AudioPath->top(), c.lastRowTop) << c.fontSize;
    EXPECT_EQ(f.chk_ApplyDefaultSubOpts->height(), c.pitch) << c.fontSize;
    EXPECT_EQ(f.chk_AddAudio->height(), c.pitch) << c.fontSize;
    EXPECT_EQ(f.fram_Audio->fontSize(), c.fontSize);
    EXPECT_EQ(f.chk_SubsPath->fontSize(), c.fontSize);
  }
}

TEST(AudioAndSubtitlesFrames, BoxesAreAsWideAsTheirCaptionsAndTheFramesAsTheirWidestCountingRow) {
  test::FakeMeasurer fake;
  layOutAudioAndSubs(10);
  StartformModel& f = form();
  struct WidthCase {
    const CheckBox* box;
    int left;
    int width;
  };
  const WidthCase cases[] = {
      {f.chk_StripOrigAudio, 48, kG + w("Strip Existing Audio")},
      {f.chk_StripOrigAudioTitle, 48, kG + w("Strip Existing Audio Title")},
      {f.chk_CustomAudioFilter, 48, kG + w("Apply custom Audio Filter (keep)")},
      {f.chk_EngAudioOnly, 48, kG + w("Filter out NON-English Audio") + 60},
      {f.chk_AudioDelayAdjust, 48, kG + w("Audio Delay Adjust")},
      {f.chk_AddAudio, 35, kG + w("Add Audio Files")},
      {f.chk_UseAudioOpts, 48, kG + w("Use Audio \".opt\" files")},
      {f.chk_ApplyDefaultAudioOpts, 48 + kB, kG + w("Apply Default Audio Options")},
      {f.chk_AudioPath, 48, kG + w("Alternate Audio File Path")},
      {f.chk_StripOrigSubs, 48, kG + w("Strip Existing Subtitles")},
      {f.chk_StripOrigSubsTitle, 48, kG + w("Strip Existing Subtitles Title")},
      {f.chk_CustomSubsFilter, 48, kG + w("Apply custom Subtitle Filter (keep)")},
      {f.chk_EngSubsOnly, 48, kG + w("Filter out NON-English Subtitles")},
      {f.chk_SubDefaults, 48, kG + w("Set All Subtitles defaults to \"no\"")},
      {f.chk_SubForces, 48, kG + w("Set All Subtitles forces to \"no\"")},
      {f.chk_AddSubs, 48, kG + w("Add Subtitles")},
      {f.chk_UseSubOpts, 48, kG + w("Use Subtitle \".opt\" files")},
      {f.chk_ApplyDefaultSubOpts, 48 + kB, kG + w("Apply Default Sub Options")},
      {f.chk_SubsPath, 48, kG + w("Alternate Subtitle File Path")},
  };
  for (const WidthCase& c : cases) {
    EXPECT_EQ(c.box->left(), c.left) << c.box->name().toStdString();
    EXPECT_EQ(c.box->width(), c.width) << c.box->name().toStdString();
  }
  // Audio: the custom-filter row is the widest (48 + 360 + 2880); 4 px margin; Left 7 px.
  EXPECT_EQ(f.fram_Audio->width(), 48 + kG + w("Apply custom Audio Filter (keep)") + 60);
  EXPECT_EQ(f.fram_Audio->left(), 105);
  // Subtitles: the custom-filter row again.
  EXPECT_EQ(f.fram_Subs->width(), 48 + kG + w("Apply custom Subtitle Filter (keep)") + 60);
  // The custom-filter boxes are measured on their "(keep)" text, whatever they show.
  EXPECT_EQ(f.chk_CustomAudioFilter->caption(), QStringLiteral("Apply custom Audio Filter (keep)"));
  EXPECT_GE(f.fram_Audio->width(), f.pic_EngAudioOnly->width() + 120);
}

TEST(AudioAndSubtitlesFrames, CustomFilterBoxesAreMeasuredOnTheKeepTextWhateverTheirCaption) {
  test::FakeMeasurer fake;
  form().chk_CustomAudioFilter->setCaption(QStringLiteral("Apply custom Audio Filter (cut)"));
  form().chk_CustomSubsFilter->setCaption(QStringLiteral("x"));
  layOutAudioAndSubs(10);
  EXPECT_EQ(form().chk_CustomAudioFilter->width(), kG + w("Apply custom Audio Filter (keep)"));
  EXPECT_EQ(form().chk_CustomSubsFilter->width(), kG + w("Apply custom Subtitle Filter (keep)"));
}

TEST(AudioAndSubtitlesFrames, AnAlternateFolderRowWiderThanTheRestWidensItsFrame) {
  // The width rule leaves the last row out; a caption cut off by the frame
  // edge is not acceptable, so the frame takes the wider value.
  test::FakeMeasurer fake;
  fake.widths.insert(QStringLiteral("Alternate Audio File Path"), 400);
  fake.widths.insert(QStringLiteral("Alternate Subtitle File Path"), 300);
  layOutAudioAndSubs(10);
  StartformModel& f = form();
  EXPECT_EQ(f.chk_AudioPath->width(), kG + 400 * 15);
  EXPECT_EQ(f.fram_Audio->width(), 48 + kG + 400 * 15 + 60);
  EXPECT_EQ(f.fram_Subs->width(), 48 + kG + 300 * 15 + 60);
}

TEST(AudioAndSubtitlesFrames, TheAudioWidthKeepsTheElevenPixelIndentUnlessTheBoxWouldEndOutside) {
  const auto run = [](int bare) {
    forms::resetWindows();
    test::FakeMeasurer fake;
    fake.bare = bare;
    // The apply-default row is the widest of the Audio frame.
    fake.widths.insert(QStringLiteral("Apply Default Audio Options"), 300);
    layOutAudioAndSubs(10);
  };
  // B = 10 px: after the snap the box stands at 48 + 150, left of its 11 px
  // indent; the frame still reflects the 11 px indent (48 + 165).
  run(10);
  EXPECT_EQ(form().chk_ApplyDefaultAudioOpts->left(), 48 + 150);
  EXPECT_EQ(form().chk_ApplyDefaultAudioOpts->left(), form().chk_ApplyDefaultSubOpts->left());
  EXPECT_EQ(form().fram_Audio->width(), 48 + 165 + kG + 300 * 15 + 60);
  EXPECT_EQ(form().pic_AutoSetAudioOpts->left(), 48 + 165);
  // B = 12 px: the snapped box reaches 15 twips further right than the rule
  // saw; the frame grows so that it still ends 4 px inside.
  run(12);
  EXPECT_EQ(form().chk_ApplyDefaultAudioOpts->left(), 48 + 180);
  EXPECT_EQ(form().fram_Audio->width(), 48 + 180 + kG + 300 * 15 + 60);
}

TEST(AudioAndSubtitlesFrames, DelayValueBoxBesideTheDelayRow) {
  test::FakeMeasurer fake;
  layOutAudioAndSubs(10);
  StartformModel& f = form();
  const CheckBox& delay = *f.chk_AudioDelayAdjust;
  const PictureBox& value = *f.pic_AudioDelayValue;
  const TextBox& txt = *f.txt_AudioDelayValue;
  EXPECT_EQ(delay.height(), 240);
  EXPECT_EQ(txt.fontSize(), 10);
  EXPECT_EQ(txt.left(), 30);
  EXPECT_EQ(txt.top(), 15);
  EXPECT_EQ(txt.width(), w("000000"));
  EXPECT_EQ(txt.height(), 240);
  EXPECT_EQ(value.left(), delay.left() + delay.width() + 15);
  EXPECT_EQ(value.width(), txt.width() + 60);
  EXPECT_EQ(value.height(), txt.height() + 60);
  EXPECT_EQ(value.top(), delay.top() - 30);
  EXPECT_TRUE(value.borderStyle());
}

TEST(AudioAndSubtitlesFrames, DelayValueBoxLeavesRoomForATextBoxFrame) {
  test::FakeMeasurer fake;
  fake.padding = 9;
  layOutAudioAndSubs(10);
  EXPECT_EQ(form().txt_AudioDelayValue->width(), w("000000") + 135);
  EXPECT_EQ(form().pic_AudioDelayValue->width(), w("000000") + 135 + 60);
}

TEST(AudioAndSubtitlesFrames, BackingPicturesLieBehindTheirBoxesOnTheirRectangles) {
  test::FakeMeasurer fake;
  Layout_Audio_Frame();
  StartformModel& f = form();
  // Rectangles as the Audio layout leaves them (the snap moves boxes only).
  struct Backing {
    PictureBox* pic;
    CheckBox* box;
  };
  const Backing audio[] = {{f.pic_CustomAudioFilter, f.chk_CustomAudioFilter},
                           {f.pic_EngAudioOnly, f.chk_EngAudioOnly},
                           {f.pic_AudioDelayAdjust, f.chk_AudioDelayAdjust},
                           {f.pic_AudioOptionFiles, f.chk_UseAudioOpts},
                           {f.pic_AutoSetAudioOpts, f.chk_ApplyDefaultAudioOpts}};
  const auto checkBacking = [](const Backing& b) {
    EXPECT_EQ(rectOf(b.pic), rectOf(b.box)) << b.pic->name().toStdString();
    EXPECT_FALSE(b.pic->borderStyle()) << b.pic->name().toStdString();
    EXPECT_EQ(b.pic->backColor(), b.box->backColor()) << b.pic->name().toStdString();
    EXPECT_GT(b.box->zOrder(), b.pic->zOrder()) << b.pic->name().toStdString();
  };
  for (const Backing& b : audio) checkBacking(b);
  const int dz = f.chk_StripOrigAudio->zOrder();
  EXPECT_GT(dz, f.chk_StripOrigAudioTitle->zOrder());
  EXPECT_GT(f.chk_StripOrigAudioTitle->zOrder(), f.chk_UseAudioOpts->zOrder());

  Layout_Subtitle_Frame();
  const Backing subs[] = {{f.pic_CustomSubsFilter, f.chk_CustomSubsFilter},
                          {f.pic_EngSubsOnly, f.chk_EngSubsOnly},
                          {f.pic_UseSubOpts, f.chk_UseSubOpts},
                          {f.pic_AutoSetSubOpts, f.chk_ApplyDefaultSubOpts}};
  for (const Backing& b : subs) checkBacking(b);
  EXPECT_GT(f.chk_StripOrigSubs->zOrder(), f.chk_StripOrigSubsTitle->zOrder());
}

TEST(AudioAndSubtitlesFrames, ConnectorsRunFromTheGlyphCentreToTheIndentedBox) {
  test::FakeMeasurer fake;
  layOutAudioAndSubs(10);
  StartformModel& f = form();
  const int x = 48 + kB / 2;                   // centre of the use-options box's square
  const int foot = 2160 + 240 / 2;             // middle of the apply-default row
  const Line* lines[][2] = {{f.lin_SV, f.lin_SH}, {f.lin_AV, f.lin_AH}};
  for (const auto& pair : lines) {
    const Line& v = *pair[0];
    const Line& h = *pair[1];
    EXPECT_EQ(v.x1(), x) << v.name().toStdString();
    EXPECT_EQ(v.x2(), x) << v.name().toStdString();
    EXPECT_EQ(v.y1(), 1920) << v.name().toStdString();
    EXPECT_EQ(v.y2(), foot) << v.name().toStdString();
    EXPECT_EQ(h.x1(), x) << h.name().toStdString();
    EXPECT_EQ(h.y1(), foot) << h.name().toStdString();
    EXPECT_EQ(h.y2(), foot) << h.name().toStdString();
    EXPECT_EQ(h.x2(), 48 + kB) << h.name().toStdString();
  }
}

TEST(AudioAndSubtitlesFrames, BoxesLowerThanACaptionLineGrowToIt) {
  // At size 14 a caption line is 18 px (270 twips), above the designed 204.
  test::FakeMeasurer fake;
  layOutAudioAndSubs(14);
  StartformModel& f = form();
  EXPECT_EQ(f.chk_StripOrigSubs->height(), 270);
  EXPECT_EQ(f.chk_SubDefaults->height(), 270);
  EXPECT_EQ(f.chk_AudioDelayAdjust->top(), f.chk_SubDefaults->top() + 135);
  // At size 10 the designed heights stay.
  forms::resetWindows();
  layOutAudioAndSubs(10);
  EXPECT_EQ(form().chk_StripOrigSubs->height(), 204);
  EXPECT_EQ(form().chk_StripOrigAudio->height(), 210);
}

// ---------------------------------------------------------------------------
// Chapters.

void layOutThroughChapters(int fontSize) {
  layOutAudioAndSubs(fontSize);
  Layout_Chapters_Frame();
}

TEST(ChaptersFrame, RowTopsWidthsAndTheFormatRowAtFontSize10) {
  test::FakeMeasurer fake;
  layOutThroughChapters(10);
  StartformModel& f = form();
  struct Row {
    const Control* c;
    int left, top, width;
  };
  const Row rows[] = {
      {f.chk_StripChaps, 48, 240, kG + w("Strip Existing Chapters") + 60},
      {f.chk_ReplaceChapters, 48, 480, kG + w("Replace With New Chapter File") + 60},
      {f.chk_ConvertTXT, 48, 720, kG + w("Convert TXT to XML Chapters") + 60},
      {f.pic_ConvertTXT, 48, 720, kG + w("Convert TXT to XML Chapters") + 60},
      {f.pic_ChapsFormat, kB + w("Con"), 1020, kG + w("HH:MM:SS.hh(h)") + 60 + 60},
      {f.chk_ChaptersPath, 48, 2535, kG + w("Alternate Chapters File Path") + 60},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.c->left(), r.left) << r.c->name().toStdString();
    EXPECT_EQ(r.c->top(), r.top) << r.c->name().toStdString();
    EXPECT_EQ(r.c->width(), r.width) << r.c->name().toStdString();
  }
  EXPECT_EQ(f.chk_ChaptersPath->top(), f.chk_SubsPath->top());
  EXPECT_EQ(f.lbl_ChapsFormat->width(), kG + w("HH:MM:SS.hh(h)") + 60);
  EXPECT_EQ(f.lbl_ChapsFormat->height(), 195);
  EXPECT_EQ(f.lbl_ChapsFormat->top(), 0);
  EXPECT_EQ(f.pic_ChapsFormat->height(), 195);
  EXPECT_EQ(rectOf(f.pic_ConvertTXT), rectOf(f.chk_ConvertTXT));
  EXPECT_FALSE(f.pic_ConvertTXT->borderStyle());
  EXPECT_GT(f.chk_ConvertTXT->zOrder(), f.pic_ConvertTXT->zOrder());
  // The L under the conversion box's square to the format picture.
  EXPECT_EQ(f.lin_CV->x1(), 48 + kB / 2);
  EXPECT_EQ(f.lin_CV->x2(), 48 + kB / 2);
  EXPECT_EQ(f.lin_CV->y1(), 720);
  EXPECT_EQ(f.lin_CV->y2(), 1020 + 195 / 2 + 1);  // 1117.5, halves to even
  EXPECT_EQ(f.lin_CH->y1(), f.lin_CV->y2());
  EXPECT_EQ(f.lin_CH->y2(), f.lin_CV->y2());
  EXPECT_EQ(f.lin_CH->x1(), 48 + kB / 2);
  EXPECT_EQ(f.lin_CH->x2(), kB + w("Con"));
  // Only the replace row counts: 10 px margin.
  EXPECT_EQ(f.fram_Chaps->width(), 48 + kG + w("Replace With New Chapter File") + 60 + 150);
  EXPECT_EQ(f.fram_Chaps->fontSize(), 10);
}

TEST(ChaptersFrame, TheFormatPictureStandsAQuarterPitchLowerAtEverySize) {
  const int sizes[] = {9, 10, 14, 20};
  for (int size : sizes) {
    forms::resetWindows();
    test::FakeMeasurer fake;
    layOutThroughChapters(size);
    const int p = mainwin().g_RowPitch * 15;
    EXPECT_EQ(form().chk_ConvertTXT->top(), 3 * p) << size;
    // 1.25 pitches, rounded to the nearest twip (halves to even).
    EXPECT_EQ(form().pic_ChapsFormat->top(), 3 * p + static_cast<int>(std::lrint(1.25 * p))) << size;
    EXPECT_EQ(form().chk_ChaptersPath->top(), form().chk_SubsPath->top()) << size;
  }
}

TEST(ChaptersFrame, AnyRowWiderThanTheReplaceRowWidensTheFrame) {
  test::FakeMeasurer fake;
  fake.widths.insert(QStringLiteral("Alternate Chapters File Path"), 300);
  layOutThroughChapters(10);
  EXPECT_EQ(form().fram_Chaps->width(), 48 + kG + 300 * 15 + 60 + 150);
  forms::resetWindows();
  fake.widths.clear();
  fake.widths.insert(QStringLiteral("HH:MM:SS.hh(h)"), 300);  // the format picture
  layOutThroughChapters(10);
  const PictureBox& pic = *form().pic_ChapsFormat;
  EXPECT_EQ(form().fram_Chaps->width(), pic.left() + pic.width() + 150);
}

// ---------------------------------------------------------------------------
// Other Options.

// What the main window does between the frame layouts: the frames side by side
// below the buttons, the title strip under them.
void placeFramesAndTitle() {
  StartformModel& f = form();
  f.fram_Subs->setLeft(f.fram_Audio->left() + f.fram_Audio->width() + 225);
  f.fram_Chaps->setLeft(f.fram_Subs->left() + f.fram_Subs->width() + 225);
  f.pic_Title1->move(f.fram_Audio->left(), 3000, f.fram_Chaps->left() + f.fram_Chaps->width() - f.fram_Audio->left(),
                     315);
}

// The Other Options boxes as these tests design them: 204 twips high, like the
// boxes of the other frames (the layout keeps a box's height unless one line
// of its caption needs more).
void designOtherOptionsRows() {
  StartformModel& f = form();
  for (CheckBox* box : {f.chk_DeleteVideoAP, f.chk_VideoFrameRate, f.chk_VideoFormatOptions, f.chk_RemoveFileTitle,
                        f.chk_CustomFileTitle, f.chk_SetFileTitle, f.chk_RemoveVideoTitle, f.chk_CustomVideoTitle,
                        f.chk_SetVideoTitle, f.chk_RemoveAllTags, f.chk_RemoveAllAttachments, f.chk_AddAttachments,
                        f.chk_SplitVideos})
    box->setHeight(204);
}

void layOutAll(int fontSize) {
  designOtherOptionsRows();
  layOutThroughChapters(fontSize);
  placeFramesAndTitle();
  Layout_Other_Options_Frame();
}

TEST(OtherOptionsFrame, RowTopsAtFontSize10) {
  test::FakeMeasurer fake;
  layOutAll(10);
  StartformModel& f = form();
  struct Row {
    const Control* c;  // the box, or the picture that holds it
    int top;
  };
  const int videoOptionsBottom = 2310 + f.chk_SetVideoTitle->height();
  const Row rows[] = {
      {f.chk_DeleteVideoAP, 270},        {f.pic_DeleteVideoAP, 270},
      {f.pic_VideoFrameRate, 540},       {f.pic_VideoFormatOptions, 810},
      {f.pic_RemoveFileTitle, 1080},     {f.pic_CustomFileTitle, 1320},
      {f.chk_SetFileTitle, 1560},        {f.pic_SetFileTitleOptions, 1560},
      {f.pic_RemoveVideoTitle, 1830},    {f.pic_CustomVideoTitle, 2070},
      {f.chk_SetVideoTitle, 2310},       {f.pic_SetVideoTitleOptions, 2310},
      {f.chk_RemoveAllTags, videoOptionsBottom + 30},
      {f.chk_RemoveAllAttachments, videoOptionsBottom + 270},
      {f.pic_AddAttachments, videoOptionsBottom + 510},
      {f.pic_SplitVideosValue, videoOptionsBottom + 750},
  };
  for (const Row& r : rows) EXPECT_EQ(r.c->top(), r.top) << r.c->name().toStdString();
  // Boxes in option pictures stay at the pictures' corners.
  for (const CheckBox* box : {f.chk_VideoFrameRate, f.chk_VideoFormatOptions, f.chk_RemoveFileTitle,
                              f.chk_CustomFileTitle, f.chk_RemoveVideoTitle, f.chk_CustomVideoTitle,
                              f.chk_AddAttachments}) {
    EXPECT_EQ(box->left(), 0) << box->name().toStdString();
    EXPECT_EQ(box->top(), 0) << box->name().toStdString();
    EXPECT_EQ(box->container()->left(), 60) << box->name().toStdString();
    EXPECT_EQ(box->container()->height(), box->height()) << box->name().toStdString();
  }
  // The split row is centred on its value box, which is P + 2 px high.
  const PictureBox& value = *f.pic_SplitVideosValue;
  EXPECT_EQ(value.height(), 240 + 30);
  EXPECT_EQ(f.txt_SplitVideosValue->height(), 240);
  EXPECT_EQ(f.txt_SplitVideosValue->top(), 15);
  EXPECT_EQ(f.chk_SplitVideos->top(), value.top() + (270 - 204) / 2);
  // Height: the split row's bottom plus a third of a pitch (16 / 3 px = 80 twips).
  EXPECT_EQ(f.fram_OtherOptions->height(), f.chk_SplitVideos->top() + 204 + 80);
  EXPECT_FALSE(f.txt_TestText->visible());
  EXPECT_FALSE(f.lbl_TestLabel->visible());
}

TEST(OtherOptionsFrame, WidthsOfTheRowsAndTheirPictures) {
  test::FakeMeasurer fake;
  layOutAll(10);
  StartformModel& f = form();
  struct Width {
    const Control* c;
    int left, width;
  };
  const int fileTitle = kG + w("Set File Title   ") + 30;
  const int videoTitle = kG + w("Set Video Title   ");
  const int options = (kG + w("If Empty  ")) + (kG + w("Always  "));
  const Width rows[] = {
      {f.chk_DeleteVideoAP, 60, kG + w("Delete Source Video After Processing")},
      {f.pic_DeleteVideoAP, 60, 2 * kG + w("Delete Source Video After Processing")},
      {f.chk_VideoFrameRate, 0, kG + w("Set Video Frame Rate")},
      {f.pic_VideoFrameRate, 60, 2 * kG + w("Set Video Frame Rate")},
      {f.chk_VideoFormatOptions, 0, kG + w("Use Video Format Options")},
      {f.pic_VideoFormatOptions, 60, 2 * kG + w("Use Video Format Options")},
      {f.chk_RemoveFileTitle, 0, w("Remove File Title") + kG + 60},
      {f.pic_RemoveFileTitle, 60, w("Remove File Title") + kG + 60},
      {f.chk_CustomFileTitle, 0, w("Set Custom File Title (empty)") + kG + 60},
      {f.pic_CustomFileTitle, 60, w("Set Custom File Title (empty)") + 2 * kG + 60},
      {f.pic_SetVideoTitleOptions, 60 + videoTitle, options},
      {f.pic_SetFileTitleOptions, 60 + videoTitle, options},
      {f.chk_SetVideoTitle, 60, videoTitle},
      {f.chk_SetFileTitle, 60, videoTitle},  // reaches its options
      {f.chk_RemoveVideoTitle, 0, w("Remove Video Title") + kG + 60},
      {f.pic_RemoveVideoTitle, 60, w("Remove Video Title") + kG + 60},
      {f.chk_CustomVideoTitle, 0, w("Set Custom Video Title (empty)") + kG + 60},
      {f.pic_CustomVideoTitle, 60, w("Set Custom Video Title (empty)") + kG + 60},
      {f.chk_RemoveAllTags, 60, w("Remove All Original Tags") + kG + 60},
      {f.chk_RemoveAllAttachments, 60, w("Remove All Original Attachments") + kG + 60},
      {f.chk_AddAttachments, 0, w("Add Attachments (path not set)") + kG + 60},
      {f.pic_AddAttachments, 60, w("Add Attachments (path not set)") + 2 * kG + 60},
      {f.chk_SplitVideos, 60, kG + w("Split multiple video files (minutes)")},
      {f.txt_SplitVideosValue, 45, w("0000")},
      {f.pic_SplitVideosValue, 60 + kG + w("Split multiple video files (minutes)") + 30, w("0000") + 90},
  };
  for (const Width& r : rows) {
    EXPECT_EQ(r.c->left(), r.left) << r.c->name().toStdString();
    EXPECT_EQ(r.c->width(), r.width) << r.c->name().toStdString();
  }
  // The file-title box first measured its own caption (+2 px) before it was
  // stretched to the aligned options.
  EXPECT_LT(fileTitle, videoTitle);
  EXPECT_EQ(f.opt_SetFileTitle->item(2)->left(), kG + w("If Empty  "));
  EXPECT_EQ(f.opt_SetVideoTitle->item(2)->left(), kG + w("If Empty  "));
  EXPECT_EQ(f.chk_SetFileTitle->backColor(), 0x0080C0FFu);
  EXPECT_EQ(f.pic_RemoveFileTitle->backColor(), f.chk_RemoveFileTitle->backColor());
  EXPECT_GT(f.pic_SetFileTitleOptions->zOrder(), f.chk_SetFileTitle->zOrder());
  EXPECT_GT(f.chk_DeleteVideoAP->zOrder(), f.pic_DeleteVideoAP->zOrder());
}

TEST(OtherOptionsFrame, GroupBarsSpanTheirTitleGroups) {
  test::FakeMeasurer fake;
  layOutAll(10);
  StartformModel& f = form();
  EXPECT_EQ(rectOf(f.pic_FTBackground), (Rect{30, 1080, 45, 1560 + 204 - 1080}));
  EXPECT_EQ(f.pic_FTBackground->backColor(), 0x0080C0FFu);
  EXPECT_EQ(rectOf(f.pic_VTBackground), (Rect{30, 1830, 45, 2310 + 204 - 1830}));
  EXPECT_EQ(f.pic_VTBackground->backColor(), 0x008080FFu);
}

TEST(OtherOptionsFrame, FrameWidthFromTheWiderOfTheSplitAndVideoTitleRows) {
  struct WidthCase {
    const char* name;
    int split;       // px width of the split caption
    int videoTitle;  // px width of "Set Video Title   "
  };
  // Split row: value box (W("0000") = 24 px, + 6 px) + box + 9 px; video-title
  // row: options (2 x 24 + 60 + 48 px = 156 px) + box + 7 px.
  const WidthCase cases[] = {
      {"split row wider", 400, 100},
      {"video-title row wider", 100, 400},
      {"equal", 200, 200 + 30 + 9 - 156 - 7},
  };
  for (const WidthCase& c : cases) {
    forms::resetWindows();
    test::FakeMeasurer fake;
    fake.widths.insert(QStringLiteral("Split multiple video files (minutes)"), c.split);
    fake.widths.insert(QStringLiteral("Set Video Title   "), c.videoTitle);
    // Short texts for the other rows, so that only these two rows count.
    for (const char* t : {"Delete Source Video After Processing", "Set Video Frame Rate", "Use Video Format Options",
                          "Remove File Title", "Set Custom File Title (empty)", "Set File Title   ",
                          "Remove Video Title", "Set Custom Video Title (empty)", "Remove All Original Tags",
                          "Remove All Original Attachments", "Add Attachments (path not set)"})
      fake.widths.insert(QString::fromUtf8(t), 10);
    layOutAll(10);
    StartformModel& f = form();
    const int splitRow = f.pic_SplitVideosValue->width() + f.chk_SplitVideos->width() + 135;
    const int titleRow = f.pic_SetVideoTitleOptions->width() + f.chk_SetVideoTitle->width() + 105;
    EXPECT_EQ(f.fram_OtherOptions->width(), std::max(splitRow, titleRow)) << c.name;
    EXPECT_EQ(f.fram_OtherOptions->width(), 15 * std::max(30 + 24 + c.split + 9, 156 + 24 + c.videoTitle + 7))
        << c.name;
    // Its right edge on the Chapters frame's right edge, 8 px below the title strip.
    EXPECT_EQ(f.fram_OtherOptions->left() + f.fram_OtherOptions->width(), f.fram_Chaps->left() + f.fram_Chaps->width());
    EXPECT_EQ(f.fram_OtherOptions->top(), 3000 + 315 + 120);
  }
}

TEST(OtherOptionsFrame, ARowWiderThanTheTwoCountingRowsWidensTheFrame) {
  test::FakeMeasurer fake;
  fake.widths.insert(QStringLiteral("Delete Source Video After Processing"), 600);
  layOutAll(10);
  StartformModel& f = form();
  // The backing picture is one glyph wider than the box: 4 px + G + G + 600 px, 3 px margin.
  EXPECT_EQ(f.fram_OtherOptions->width(), 60 + 2 * kG + 600 * 15 + 45);
}

TEST(OtherOptionsFrame, TheSplitValueBoxIsWideEnoughForItsTextBox) {
  // Sized as written the picture would be exactly as wide as the text box
  // that stands 3 px into it, cutting its last digit.
  test::FakeMeasurer fake;
  fake.padding = 9;
  layOutAll(10);
  const TextBox& txt = *form().txt_SplitVideosValue;
  const PictureBox& value = *form().pic_SplitVideosValue;
  EXPECT_EQ(txt.width(), w("0000") + 135);
  EXPECT_EQ(value.width(), txt.left() + txt.width() + 45);
  EXPECT_LE(txt.left() + txt.width(), value.width());
}

TEST(OtherOptionsFrame, CustomTitlesThatAreSetAreMeasuredOnTheirNotEmptyCaptions) {
  struct TitleCase {
    const char* fileTitle;
    const char* videoTitle;
    const char* fileCaption;
    const char* videoCaption;
  };
  const TitleCase cases[] = {
      {"", "", "Set Custom File Title (empty)", "Set Custom Video Title (empty)"},
      {"My film", "", "Set Custom File Title (NOT empty)", "Set Custom Video Title (empty)"},
      {"", "Main", "Set Custom File Title (empty)", "Set Custom Video Title (NOT empty)"},
  };
  for (const TitleCase& c : cases) {
    forms::resetWindows();
    resetFoundationState();
    test::FakeMeasurer fake;
    foundation().g_CustomFileTitle = QString::fromUtf8(c.fileTitle);
    foundation().g_CustomVideoTitle = QString::fromUtf8(c.videoTitle);
    layOutAll(10);
    EXPECT_EQ(form().chk_CustomFileTitle->caption(), QString::fromUtf8(c.fileCaption));
    EXPECT_EQ(form().chk_CustomFileTitle->width(), w(c.fileCaption) + kG + 60);
    EXPECT_EQ(form().chk_CustomVideoTitle->caption(), QString::fromUtf8(c.videoCaption));
    EXPECT_EQ(form().chk_CustomVideoTitle->width(), w(c.videoCaption) + kG + 60);
  }
}

TEST(OtherOptionsFrame, RunningItAgainGivesTheSameGeometry) {
  test::FakeMeasurer fake;
  layOutAll(10);
  StartformModel& f = form();
  QHash<QString, Rect> first;
  const auto snapshot = [&f] {
    QHash<QString, Rect> out;
    for (Control* c : f.controls())
      if (c->container() == f.fram_OtherOptions || (c->container() && c->container()->container() == f.fram_OtherOptions))
        out.insert(c->name() + QString::number(c->index()), rectOf(c));
    out.insert(QStringLiteral("frame"), rectOf(f.fram_OtherOptions));
    return out;
  };
  first = snapshot();
  // The start-up moves the frame to 7 px below the title strip in between.
  f.fram_OtherOptions->setTop(3000 + 315 + 105);
  Layout_Other_Options_Frame();
  EXPECT_EQ(snapshot(), first);
  EXPECT_EQ(f.fram_OtherOptions->top(), 3000 + 315 + 120);
}

}  // namespace
