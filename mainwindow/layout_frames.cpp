#include "mainwindow/layout_frames.h"

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "foundation/layout_measure.h"
#include "mainwindow/shared_state.h"

namespace ostrevin::mainwindow {

using namespace ostrevin::forms;

namespace {

// The running values of one frame's layout: the row top and the widest right
// edge of the rows that count for the frame width, both in whole twips.
struct Rows {
  Label& measuring;
  double pitch;  // the row pitch, in twips
  int glyph;     // the glyph allowance G, in twips
  int rowTop;
  int widest = 0;
};

struct RowSpec {
  QString text;            // the text measured; a null text measures the caption
  double extra = 0;        // twips added to the glyph allowance and the caption width
  const int* left = nullptr;
  bool pitchHigh = false;  // the row is one pitch high
  double step = 0;         // twips to the next row top
  bool toFront = false;    // brought to the front within the row
};

// Lays out one row of the Audio or Subtitles frame.
void layRow(Rows& rows, CheckBox& box, const RowSpec& spec) {
  box.setFontSize(mainwin().g_FontSize);
  const int w = measureWidth(rows.measuring, spec.text.isNull() ? box.caption() : spec.text);
  if (spec.left) box.setLeft(*spec.left);
  box.setWidth(roundTwips(rows.glyph + w + spec.extra));
  if (spec.pitchHigh) box.setHeight(roundTwips(rows.pitch));
  fitHeightToCaption(box);
  box.setTop(rows.rowTop);
  rows.rowTop = roundTwips(spec.step + rows.rowTop);
  if (spec.toFront) box.bringToFront();
}

void countWidth(Rows& rows, const CheckBox& box) {
  if (box.left() + box.width() > rows.widest) rows.widest = roundTwips(box.left() + box.width());
}

// The last two rows of the Audio and Subtitles frames: the apply-default box,
// indented under the use-options box, one pitch high and followed by 25 px;
// then the alternate-folder box, which does not count for the frame width.
void layClosingRows(Rows& rows, CheckBox& applyDefault, int indent, CheckBox& folder) {
  RowSpec spec;
  spec.left = &indent;
  spec.pitchHigh = true;
  spec.step = pxY(25);
  layRow(rows, applyDefault, spec);
  countWidth(rows, applyDefault);
  layRow(rows, folder, RowSpec{});
}

// A backing picture takes its check box's rectangle and back colour and loses
// its border; the box then lies in front of it.
void placeBacking(PictureBox& pic, const CheckBox& box) {
  pic.setLeft(box.left());
  pic.setTop(box.top());
  pic.setHeight(box.height());
  pic.setWidth(box.width());
  pic.setBackColor(box.backColor());
  pic.setBorderStyle(false);
}

// A value text box, 3 px into its picture, as wide as the digits given plus
// its own padding.
void sizeValueBox(TextBox& txt, Label& measuring, int fontSize, const QString& digits) {
  txt.setFontSize(fontSize);
  const int w = measureWidth(measuring, digits);
  const int padding = roundTwips(pxX(platform::measurer().textBoxPadding(fontOf(txt))));
  txt.setLeft(roundTwips(pxX(3)));
  txt.setWidth(w + padding);
}

// ---- The steps of the Other Options frame ---------------------------------

// The running values of the Other Options frame's layout: the rows stand one
// under the other at the frame's left edge (4 px), each box as wide as its
// caption.
struct OptionRows {
  StartformModel& f;
  Label& measuring;
  int fontSize;
  double pitch;  // the row pitch, in twips
  int glyph;     // the glyph allowance G, in twips
  int left4;     // 4 px in twips
  int rowTop;

  // The box in the window's font size, as high as its caption needs; answers
  // the caption's width.
  int measure(Control& box) const {
    box.setFontSize(fontSize);
    fitHeightToCaption(box);
    return measureWidth(measuring, box.caption());
  }
  void advance(double step) { rowTop = roundTwips(rowTop + step); }
  // A box in its option picture: the picture stands in the frame at Left 4 px
  // with the box's height; the box stays at the picture's corner.
  void inPicture(CheckBox& box, PictureBox& pic, double boxWidth, double picWidthOverBox, int top) const {
    box.setWidth(roundTwips(boxWidth));
    pic.setLeft(left4);
    pic.setHeight(box.height());
    pic.setWidth(roundTwips(picWidthOverBox + box.width()));
    pic.setTop(top);
  }
};

// The measuring label takes the frame's font; the measuring controls stay
// hidden. The first row stands one pitch and 2 px down.
OptionRows startOptionRows() {
  StartformModel& f = windows().Startform;
  const int fontSize = mainwin().g_FontSize;
  const double pitch = mainwin().g_RowPitch * pxY(1);
  Label& measuring = *f.lbl_TestLabel;
  measuring.setFontName(f.chk_RemoveUnicode->fontName());
  measuring.setFontSize(fontSize);
  const int rowTop = roundTwips(pitch + pxY(2));
  f.txt_TestText->setVisible(false);
  measuring.setVisible(false);
  f.fram_OtherOptions->setFontSize(fontSize);
  return OptionRows{f, measuring, fontSize, pitch, glyphAllowance(), roundTwips(pxX(4)), rowTop};
}

// Delete the source, with its backing picture one glyph wider.
void layDeleteSourceRow(OptionRows& rows) {
  CheckBox& box = *rows.f.chk_DeleteVideoAP;
  const double w = rows.measure(box);
  box.setLeft(rows.left4);
  box.setWidth(roundTwips(rows.glyph + w));
  box.setTop(rows.rowTop);
  PictureBox& pic = *rows.f.pic_DeleteVideoAP;
  pic.setLeft(rows.left4);
  pic.setWidth(rows.glyph + box.width());
  pic.setHeight(box.height());
  pic.setTop(rows.rowTop);
  box.bringToFront();
  rows.advance(rows.pitch + pxY(2));
}

// The frame rate and video format options.
void layVideoOptionRows(OptionRows& rows) {
  StartformModel& f = rows.f;
  {
    CheckBox& box = *f.chk_VideoFrameRate;
    const double w = rows.measure(box);
    box.setTop(0);
    rows.inPicture(box, *f.pic_VideoFrameRate, rows.glyph + w, rows.glyph, rows.rowTop);
    rows.advance(rows.pitch + pxY(2));
  }
  CheckBox& box = *f.chk_VideoFormatOptions;
  const double w = rows.measure(box);
  rows.inPicture(box, *f.pic_VideoFormatOptions, rows.glyph + w, rows.glyph, rows.rowTop);
  rows.advance(rows.pitch + pxY(2));
}

// The file-title group: remove, custom, and set from the file name with its
// two options beside it.
void layFileTitleRows(OptionRows& rows) {
  StartformModel& f = rows.f;
  const double g = rows.glyph;
  {
    CheckBox& box = *f.chk_RemoveFileTitle;
    const double w = rows.measure(box);
    rows.inPicture(box, *f.pic_RemoveFileTitle, w + g + pxX(4), 0, rows.rowTop);
    f.pic_RemoveFileTitle->setBackColor(box.backColor());
    rows.advance(rows.pitch);
  }
  {
    CheckBox& box = *f.chk_CustomFileTitle;
    if (!foundation().g_CustomFileTitle.isEmpty()) box.setCaption(QStringLiteral("Set Custom File Title (NOT empty)"));
    const double w = rows.measure(box);
    rows.inPicture(box, *f.pic_CustomFileTitle, w + g + pxX(4), g, rows.rowTop);
    rows.advance(rows.pitch);
  }
  CheckBox& box = *f.chk_SetFileTitle;
  const double w = rows.measure(box);
  box.setLeft(rows.left4);
  box.setWidth(roundTwips(g + w + pxX(2)));
  box.setBackColor(0x0080C0FF);
  box.setTop(rows.rowTop);
  OptionButton& ifEmpty = *f.opt_SetFileTitle->item(1);
  OptionButton& always = *f.opt_SetFileTitle->item(2);
  ifEmpty.setWidth(roundTwips(g + rows.measure(ifEmpty)));
  always.setLeft(ifEmpty.width());
  always.setWidth(roundTwips(g + rows.measure(always)));
  PictureBox& options = *f.pic_SetFileTitleOptions;
  options.setLeft(box.left() + box.width());
  options.setTop(box.top());
  options.setHeight(box.height());
  options.setWidth(ifEmpty.width() + always.width());
  rows.advance(rows.pitch);
}

// The video-title group, 2 px below the file-title group: remove, custom, and
// set from the file name with its two options; both option groups then start
// at one left edge.
void layVideoTitleRows(OptionRows& rows) {
  StartformModel& f = rows.f;
  const double g = rows.glyph;
  {
    CheckBox& box = *f.chk_RemoveVideoTitle;
    const double w = rows.measure(box);
    rows.inPicture(box, *f.pic_RemoveVideoTitle, w + g + pxX(4), 0, roundTwips(rows.rowTop + pxY(2)));
    rows.advance(rows.pitch + pxY(2));
  }
  {
    CheckBox& box = *f.chk_CustomVideoTitle;
    if (!foundation().g_CustomVideoTitle.isEmpty())
      box.setCaption(QStringLiteral("Set Custom Video Title (NOT empty)"));
    const double w = rows.measure(box);
    rows.inPicture(box, *f.pic_CustomVideoTitle, w + g + pxX(4), 0, rows.rowTop);
    rows.advance(rows.pitch);
  }
  CheckBox& box = *f.chk_SetVideoTitle;
  const double w = rows.measure(box);
  box.setLeft(rows.left4);
  box.setWidth(roundTwips(g + w));
  box.setTop(rows.rowTop);
  OptionButton& ifEmpty = *f.opt_SetVideoTitle->item(1);
  OptionButton& always = *f.opt_SetVideoTitle->item(2);
  ifEmpty.setTop(0);
  ifEmpty.setLeft(0);
  ifEmpty.setWidth(roundTwips(g + rows.measure(ifEmpty)));
  always.setTop(ifEmpty.top());
  always.setLeft(ifEmpty.left() + ifEmpty.width());
  always.setWidth(roundTwips(g + rows.measure(always)));
  PictureBox& options = *f.pic_SetVideoTitleOptions;
  options.setLeft(box.left() + box.width());
  options.setHeight(box.height());
  options.setTop(box.top());
  options.setWidth(f.pic_SetFileTitleOptions->width());
  // The file-title box reaches exactly to its options.
  PictureBox& fileOptions = *f.pic_SetFileTitleOptions;
  fileOptions.setLeft(options.left());
  f.chk_SetFileTitle->setWidth(fileOptions.left() - f.chk_SetFileTitle->left());
  fileOptions.bringToFront();
  rows.rowTop = roundTwips(options.top() + options.height());
}

// Remove all tags, remove all attachments, add attachments.
void layTagAndAttachmentRows(OptionRows& rows) {
  StartformModel& f = rows.f;
  const double g = rows.glyph;
  {
    CheckBox& box = *f.chk_RemoveAllTags;
    const double w = rows.measure(box);
    box.setWidth(roundTwips(w + g + pxX(4)));
    box.setLeft(rows.left4);
    box.setTop(roundTwips(rows.rowTop + pxY(2)));
    rows.advance(rows.pitch + pxY(2));
  }
  {
    CheckBox& box = *f.chk_RemoveAllAttachments;
    const double w = rows.measure(box);
    box.setWidth(roundTwips(w + g + pxX(4)));
    box.setLeft(rows.left4);
    box.setTop(rows.rowTop);
    rows.advance(rows.pitch);
  }
  CheckBox& box = *f.chk_AddAttachments;
  const double w = rows.measure(box);
  rows.inPicture(box, *f.pic_AddAttachments, w + g + pxX(4), g, rows.rowTop);
  rows.advance(rows.pitch);
}

// Split into parts of some minutes, centred on its value box.
void laySplitRow(const OptionRows& rows) {
  StartformModel& f = rows.f;
  CheckBox& box = *f.chk_SplitVideos;
  const double w = rows.measure(box);
  box.setWidth(roundTwips(rows.glyph + w));
  box.setLeft(rows.left4);
  box.setTop(rows.rowTop);
  TextBox& txt = *f.txt_SplitVideosValue;
  PictureBox& value = *f.pic_SplitVideosValue;
  sizeValueBox(txt, rows.measuring, rows.fontSize, QStringLiteral("0000"));
  txt.setHeight(roundTwips(rows.pitch));
  value.setHeight(roundTwips(txt.height() + pxY(2)));
  value.setLeft(roundTwips(box.left() + box.width() + pxX(2)));
  // As wide as the text box with the same margin on both sides, so that no
  // digit is cut off.
  value.setWidth(txt.width() + 2 * txt.left());
  value.setTop(rows.rowTop);
  txt.setTop(roundTwips((value.height() - txt.height()) / 2.0));
  box.setTop(roundTwips(value.top() + (value.height() - box.height()) / 2.0));
}

// A coloured bar at the left of a title group, from the top of its first
// picture to the bottom of its last box.
void placeGroupBar(PictureBox& bar, quint32 color, const PictureBox& first, const CheckBox& last) {
  bar.setBackColor(color);
  bar.setLeft(roundTwips(first.left() - pxX(2)));
  bar.setWidth(roundTwips(pxX(3)));
  bar.setTop(first.top());
  bar.setHeight(last.top() + last.height() - first.top());
}

// The frame's height ends a third of a pitch below the split row; its width
// counts the split row and the video-title row, and its right edge stands on
// the Chapters frame's, 8 px below the title strip.
void sizeOtherOptionsFrame(StartformModel& f) {
  const int rowPitch = mainwin().g_RowPitch;
  Frame& frame = *f.fram_OtherOptions;
  frame.setHeight(roundTwips(f.chk_SplitVideos->top() + f.chk_SplitVideos->height() + rowPitch / 3.0 * pxY(1)));
  int width = roundTwips(f.pic_SplitVideosValue->width() + f.chk_SplitVideos->width() + pxX(9));
  const double titleRow = f.pic_SetVideoTitleOptions->width() + f.chk_SetVideoTitle->width() + pxX(7);
  if (titleRow > width) width = roundTwips(titleRow);
  frame.setWidth(width);
  // The width rule counts two rows; no other row may end outside the frame.
  widenToFit(frame, roundTwips(pxX(3)));
  frame.setLeft(f.fram_Chaps->left() + f.fram_Chaps->width() - frame.width());
  frame.setTop(roundTwips(f.pic_Title1->top() + f.pic_Title1->height() + pxY(8)));
}

}  // namespace

void Clamp_Font_Size() {
  MainWindowState& m = mainwin();
  if (m.g_FontSize < 9) m.g_FontSize = 9;
  if (m.g_FontSize > 20) m.g_FontSize = 20;
  m.g_RowPitch = m.g_RowPitchTable[static_cast<size_t>(m.g_FontSize)];
  // A pitch lower than one caption line would cut the captions of the rows.
  platform::FontSpec font = fontOf(*forms::windows().Startform.fram_Audio);
  font.pointSize = m.g_FontSize;
  const int line = platform::measurer().textHeight(font);
  if (line > m.g_RowPitch) m.g_RowPitch = line;
}

void Layout_Audio_Frame() {
  StartformModel& f = windows().Startform;
  const int fontSize = mainwin().g_FontSize;
  const double pitch = mainwin().g_RowPitch * pxY(1);

  f.lbl_TestLabel->setFontSize(fontSize);
  f.lbl_TestLabel->setFontName(f.fram_Audio->fontName());
  Rows rows{*f.lbl_TestLabel, pitch, glyphAllowance(), roundTwips(pitch)};
  f.fram_Audio->setFontSize(fontSize);

  RowSpec plain;
  plain.step = pitch;
  RowSpec spec = plain;
  layRow(rows, *f.chk_StripOrigAudio, spec);
  countWidth(rows, *f.chk_StripOrigAudio);
  layRow(rows, *f.chk_StripOrigAudioTitle, spec);
  countWidth(rows, *f.chk_StripOrigAudioTitle);
  spec.text = QStringLiteral("Apply custom Audio Filter (keep)");
  layRow(rows, *f.chk_CustomAudioFilter, spec);
  countWidth(rows, *f.chk_CustomAudioFilter);
  spec = plain;
  spec.extra = pxX(4);
  layRow(rows, *f.chk_EngAudioOnly, spec);
  countWidth(rows, *f.chk_EngAudioOnly);

  // The delay box, two pitches high a step, with its value box beside it.
  spec = plain;
  spec.pitchHigh = true;
  spec.step = 2 * mainwin().g_RowPitch * pxY(1);
  spec.toFront = true;
  layRow(rows, *f.chk_AudioDelayAdjust, spec);
  {
    TextBox& txt = *f.txt_AudioDelayValue;
    sizeValueBox(txt, *f.lbl_TestLabel, fontSize, QStringLiteral("000000"));
    f.pic_AudioDelayValue->setWidth(roundTwips(txt.width() + pxX(4)));
    f.pic_AudioDelayValue->setHeight(roundTwips(txt.height() + pxY(2)));
  }
  countWidth(rows, *f.chk_AudioDelayAdjust);

  spec = plain;
  spec.pitchHigh = true;
  spec.toFront = true;
  layRow(rows, *f.chk_AddAudio, spec);
  countWidth(rows, *f.chk_AddAudio);
  spec.toFront = false;
  layRow(rows, *f.chk_UseAudioOpts, spec);
  countWidth(rows, *f.chk_UseAudioOpts);
  layClosingRows(rows, *f.chk_ApplyDefaultAudioOpts, roundTwips(f.chk_UseAudioOpts->left() + pxX(11)),
                 *f.chk_AudioPath);

  // The backing pictures, each followed by its box in front.
  placeBacking(*f.pic_CustomAudioFilter, *f.chk_CustomAudioFilter);
  f.chk_CustomAudioFilter->bringToFront();
  placeBacking(*f.pic_EngAudioOnly, *f.chk_EngAudioOnly);
  f.chk_EngAudioOnly->bringToFront();
  placeBacking(*f.pic_AudioDelayAdjust, *f.chk_AudioDelayAdjust);
  {
    TextBox& txt = *f.txt_AudioDelayValue;
    PictureBox& value = *f.pic_AudioDelayValue;
    value.setLeft(roundTwips(f.chk_AudioDelayAdjust->left() + f.chk_AudioDelayAdjust->width() +
                             pxX(1)));
    txt.setLeft(roundTwips(pxX(2)));
    txt.setHeight(roundTwips(pitch));
    value.setHeight(roundTwips(txt.height() + pxY(4)));
    txt.setTop(roundTwips((f.pic_AudioDelayAdjust->height() - txt.height()) / 2.0 + pxY(1)));
  }
  f.chk_AudioDelayAdjust->bringToFront();
  placeBacking(*f.pic_AudioOptionFiles, *f.chk_UseAudioOpts);
  placeBacking(*f.pic_AutoSetAudioOpts, *f.chk_ApplyDefaultAudioOpts);
  f.chk_ApplyDefaultAudioOpts->bringToFront();

  const double engEdge = f.pic_EngAudioOnly->width() + pxX(4);
  if (engEdge > rows.widest) rows.widest = roundTwips(engEdge);

  f.fram_Audio->setWidth(roundTwips(rows.widest + pxX(4)));
  f.fram_Audio->setLeft(roundTwips(pxX(7)));
  // Rows the width rule leaves out (the alternate-folder row, the delay value
  // box) must not end outside the frame either.
  widenToFit(*f.fram_Audio, roundTwips(pxX(4)));

  f.chk_UseAudioOpts->bringToFront();
  f.chk_StripOrigAudioTitle->bringToFront();
  f.chk_StripOrigAudio->bringToFront();
}

void Layout_Subtitle_Frame() {
  StartformModel& f = windows().Startform;
  const int fontSize = mainwin().g_FontSize;
  const double pitch = mainwin().g_RowPitch * pxY(1);

  Rows rows{*f.lbl_TestLabel, pitch, glyphAllowance(), roundTwips(pitch)};
  f.fram_Subs->setFontSize(fontSize);
  f.lbl_TestLabel->setFontName(f.chk_StripOrigSubs->fontName());
  f.lbl_TestLabel->setFontSize(fontSize);

  RowSpec plain;
  plain.step = pitch;
  for (CheckBox* box : {f.chk_StripOrigSubs, f.chk_StripOrigSubsTitle}) {
    layRow(rows, *box, plain);
    countWidth(rows, *box);
  }
  RowSpec spec = plain;
  spec.text = QStringLiteral("Apply custom Subtitle Filter (keep)");
  layRow(rows, *f.chk_CustomSubsFilter, spec);
  countWidth(rows, *f.chk_CustomSubsFilter);
  for (CheckBox* box : {f.chk_EngSubsOnly, f.chk_SubDefaults, f.chk_SubForces, f.chk_AddSubs, f.chk_UseSubOpts}) {
    layRow(rows, *box, plain);
    countWidth(rows, *box);
  }
  layClosingRows(rows, *f.chk_ApplyDefaultSubOpts, f.chk_UseSubOpts->left() + bareGlyph(), *f.chk_SubsPath);

  placeBacking(*f.pic_CustomSubsFilter, *f.chk_CustomSubsFilter);
  f.chk_CustomSubsFilter->bringToFront();
  placeBacking(*f.pic_EngSubsOnly, *f.chk_EngSubsOnly);
  f.chk_EngSubsOnly->bringToFront();
  placeBacking(*f.pic_UseSubOpts, *f.chk_UseSubOpts);
  f.chk_UseSubOpts->bringToFront();
  placeBacking(*f.pic_AutoSetSubOpts, *f.chk_ApplyDefaultSubOpts);

  // The connector from the use-options box down to the indented apply-default box.
  const int bare = f.chk_BareTestCheck->width();
  Line& sv = *f.lin_SV;
  Line& sh = *f.lin_SH;
  const int svY1 = f.chk_UseSubOpts->top();
  const int svY2 = roundTwips(f.chk_ApplyDefaultSubOpts->top() + f.chk_ApplyDefaultSubOpts->height() / 2.0);
  const int svX = roundTwips(f.chk_UseSubOpts->left() + bare / 2.0);
  sv.setPoints(svX, svY1, svX, svY2);
  sh.setPoints(sv.x1(), sv.y2(), f.chk_ApplyDefaultSubOpts->left(), sv.y2());

  f.chk_ApplyDefaultSubOpts->bringToFront();
  f.fram_Subs->setWidth(roundTwips(rows.widest + pxX(4)));
  widenToFit(*f.fram_Subs, roundTwips(pxX(4)));

  // The Audio rows take the tops of their Subtitles counterparts, so that the
  // two frames read as one table.
  f.chk_StripOrigAudio->setTop(f.chk_StripOrigSubs->top());
  f.chk_StripOrigAudioTitle->setTop(f.chk_StripOrigSubsTitle->top());
  f.chk_CustomAudioFilter->setTop(f.chk_CustomSubsFilter->top());
  f.chk_EngAudioOnly->setTop(f.chk_EngSubsOnly->top());
  f.chk_AddAudio->setTop(f.chk_AddSubs->top());
  f.chk_UseAudioOpts->setTop(f.chk_UseSubOpts->top());
  f.chk_ApplyDefaultAudioOpts->setTop(f.chk_ApplyDefaultSubOpts->top());
  f.chk_ApplyDefaultAudioOpts->setLeft(f.chk_ApplyDefaultSubOpts->left());
  f.chk_AudioPath->setTop(f.chk_SubsPath->top());
  f.chk_AudioDelayAdjust->setTop(roundTwips(f.chk_SubDefaults->top() + f.chk_SubDefaults->height() / 2.0));
  f.pic_AudioDelayValue->setTop(roundTwips(f.chk_AudioDelayAdjust->top() - pxY(2)));
  // The apply-default box may now stand further right than the Audio width rule saw.
  widenToFit(*f.fram_Audio, roundTwips(pxX(4)));

  // The Audio connector repeats the Subtitles one; both ends of its vertical
  // line take the x where the horizontal line starts.
  const int avY2 = roundTwips(f.chk_ApplyDefaultAudioOpts->top() + f.chk_ApplyDefaultAudioOpts->height() / 2.0);
  f.lin_AV->setPoints(sv.x1(), f.chk_UseAudioOpts->top(), sv.x1(), avY2);
  f.lin_AH->setPoints(sv.x1(), sv.y2(), f.chk_ApplyDefaultSubOpts->left(), sv.y2());

  f.chk_StripOrigSubsTitle->bringToFront();
  f.chk_StripOrigSubs->bringToFront();
}

void Layout_Chapters_Frame() {
  StartformModel& f = windows().Startform;
  const int fontSize = mainwin().g_FontSize;
  const double pitch = mainwin().g_RowPitch * pxY(1);
  Label& measuring = *f.lbl_TestLabel;

  measuring.setFontName(f.chk_StripChaps->fontName());
  measuring.setFontSize(fontSize);
  int rowTop = roundTwips(pitch);
  f.fram_Chaps->bringToFront();
  f.fram_Chaps->setFontSize(fontSize);
  const int glyph = glyphAllowance();
  const int bare = bareGlyph();

  const auto row = [&](CheckBox& box, int top) {
    box.setFontSize(fontSize);
    const int w = measureWidth(measuring, box.caption());
    box.setWidth(roundTwips(glyph + w + pxX(4)));
    fitHeightToCaption(box);
    box.setTop(top);
  };
  row(*f.chk_StripChaps, rowTop);
  rowTop = roundTwips(rowTop + pitch);
  row(*f.chk_ReplaceChapters, rowTop);
  rowTop = roundTwips(rowTop + pitch);
  row(*f.chk_ConvertTXT, rowTop);
  rowTop = roundTwips(rowTop + mainwin().g_RowPitch * 1.25 * pxY(1));

  // The backing picture of the conversion box, on the box's rectangle.
  PictureBox& convert = *f.pic_ConvertTXT;
  placeBacking(convert, *f.chk_ConvertTXT);

  // The chapter-format label in its picture, indented under the conversion box's caption.
  Label& format = *f.lbl_ChapsFormat;
  PictureBox& formatPic = *f.pic_ChapsFormat;
  format.setFontSize(fontSize);
  const int w = measureWidth(measuring, format.caption());
  format.setWidth(roundTwips(glyph + w + pxX(4)));
  format.setHeight(measuring.height());
  format.setTop(0);
  formatPic.setWidth(roundTwips(format.width() + pxX(4)));
  formatPic.setHeight(format.height());
  f.lbl_ChapsFormatTST->setFontSize(fontSize);
  formatPic.setLeft(bare + measureWidth(measuring, f.lbl_ChapsFormatTST->caption()));
  formatPic.setTop(rowTop);

  // The L from the conversion box's glyph down to the middle of the format row.
  const int cvX = roundTwips(convert.left() + bare / 2.0);
  const int cvY2 =
      roundTwips(formatPic.top() + formatPic.height() / 2.0);
  f.lin_CV->setPoints(cvX, convert.top(), cvX, cvY2);
  f.lin_CH->setPoints(cvX, cvY2, formatPic.left(), cvY2);

  // The last row stands on the top of the last Subtitles row.
  row(*f.chk_ChaptersPath, f.chk_SubsPath->top());

  const int widest = roundTwips(f.chk_ReplaceChapters->left() + f.chk_ReplaceChapters->width());
  f.chk_ConvertTXT->bringToFront();
  f.fram_Chaps->setWidth(roundTwips(widest + pxX(10)));
  // The width rule counts one row only; no other row may end outside the frame.
  widenToFit(*f.fram_Chaps, roundTwips(pxX(10)));
}

void Layout_Other_Options_Frame() {
  OptionRows rows = startOptionRows();
  layDeleteSourceRow(rows);
  layVideoOptionRows(rows);
  layFileTitleRows(rows);
  layVideoTitleRows(rows);
  layTagAndAttachmentRows(rows);
  laySplitRow(rows);

  StartformModel& f = rows.f;
  placeGroupBar(*f.pic_FTBackground, f.chk_SetFileTitle->backColor(), *f.pic_RemoveFileTitle, *f.chk_SetFileTitle);
  placeGroupBar(*f.pic_VTBackground, f.pic_RemoveVideoTitle->backColor(), *f.pic_RemoveVideoTitle,
                *f.chk_SetVideoTitle);

  f.pic_CustomFileTitle->bringToFront();
  f.pic_AddAttachments->bringToFront();
  f.chk_RemoveAllAttachments->bringToFront();
  f.chk_RemoveAllTags->bringToFront();
  f.pic_SetFileTitleOptions->bringToFront();
  f.pic_CustomFileTitle->bringToFront();

  sizeOtherOptionsFrame(f);
}

}  // namespace ostrevin::mainwindow
