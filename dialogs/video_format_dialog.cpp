/*
 * Runs the video-format options dialog, where the choice is either an aspect ratio (option 1, the
 * combo box) or a display size (option 2, width and height boxes) kept in g_VideoFormatMode and
 * g_VideoFormatValue. Activate saves both values for Cancel, loads them into the controls and
 * selects the option, and Video_Format_Option then clears the stored value, so only the controls
 * hold it while the dialog is open. Done rebuilds the value from the controls, refuses values
 * mkvmerge cannot use, and stores the settled choice. The opened flag limits the activation set-up
 * to once per opening; Done and Cancel clear it.
 */
#include "dialogs/video_format_dialog.h"

#include "forms/forms.h"
#include "foundation/dialog_windows.h"
#include "foundation/layout_measure.h"
#include "foundation/placement.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/text_helpers.h"
#include "foundation/video_choices.h"
#include "platform/seams.h"

namespace ostrevin::dialogs {

using namespace ostrevin::forms;

namespace {

// The name under which Handler_Context keeps this dialog's connections.
const char* const kHandlersName = "videoFormatHandlers";

frm_VideoFormatOptionsModel& form() { return windows().frm_VideoFormatOptions; }

// ASCII digits only.
bool isDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

void Video_Format_Load() {
  frm_VideoFormatOptionsModel& f = form();
  OptionButton& ratio = *f.opt_AspectRatio->item(1);
  OptionButton& size = *f.opt_AspectRatio->item(2);
  // Both labels are moved out of view and sized to their captions; only their widths are used
  // below.
  for (Label* measuring : {f.lbl_AspectRatio1, f.lbl_AspectRatio2}) {
    measuring->setLeft(roundTwips(pxX(-900)));
    Size_Label_To_Caption(*measuring);
  }
  // The row is laid out left to right: the ratio option, the combo box 2 px after it, the size
  // option 38 px after the combo box, and the dimensions frame 2 px after that.
  ratio.setWidth(roundTwips(f.lbl_AspectRatio1->width() + pxX(32)));
  f.cbo_AspectRatio->setLeft(roundTwips(ratio.left() + ratio.width() + pxX(2)));
  size.setLeft(roundTwips(f.cbo_AspectRatio->left() + f.cbo_AspectRatio->width() + pxX(38)));
  size.setWidth(roundTwips(f.lbl_AspectRatio2->width() + pxX(32)));
  f.fram_DisplayDimensions->setLeft(roundTwips(size.left() + size.width() + pxX(2)));
  // The window width is the frame's right edge plus a right margin equal to the ratio option's
  // left margin.
  const int width = f.fram_DisplayDimensions->left() + f.fram_DisplayDimensions->width() + ratio.left();
  f.btn_Done->setLeft(roundTwips(width - pxX(118)));
  f.btn_Cancel->setLeft(roundTwips(f.btn_Done->left() - pxX(211)));
  // The height reaches 44 px below Done, less the classic frame that is drawn outside the client
  // area.
  const int height = roundTwips(f.btn_Done->top() + f.btn_Done->height() + pxY(44 - kClassicFrameHeightPx));
  f.move(f.left(), f.top(), width, height);
  f.setScaleSize(width, height);
}

void Video_Format_Activate() {
  frm_VideoFormatOptionsModel& f = form();
  FoundationState& s = foundation();
  // Once per opening; a window that has hidden is not opening.
  if (f.opened || !f.visible()) return;
  // Saved before anything changes, so Cancel can restore them.
  f.keptMode = s.g_VideoFormatMode;
  f.keptValue = s.g_VideoFormatValue;
  // Any 'x' forces the size mode, so "1920x1080" opens as a size even when the mode said ratio.
  if (s.g_VideoFormatValue.contains(QLatin1Char('x'))) s.g_VideoFormatMode = 2;
  // Mode 0, or any other mode, opens with the ratio option.
  int option = 1;
  if (s.g_VideoFormatMode == 1) {
    f.cbo_AspectRatio->setText(s.g_VideoFormatValue);
  } else if (s.g_VideoFormatMode == 2) {
    const QStringList pieces = s.g_VideoFormatValue.split(QLatin1Char('x'));
    // "1920x1080" gives "1920" and "1080"; a value such as "x" alone gives empty boxes, and with
    // extra x's only the first two pieces are used.
    if (pieces.size() >= 2) {
      f.txt_Width->setText(pieces[0]);
      f.txt_Height->setText(pieces[1]);
    }
    f.cbo_AspectRatio->setEnabled(false);
    option = 2;
  }
  // Selecting the option applies its rules, also when it was selected already.
  f.opt_AspectRatio->item(option)->setValue(true);
  // This also clears g_VideoFormatValue.
  Video_Format_Option(option);
  f.opened = true;
}

void Video_Format_Option(int index) {
  frm_VideoFormatOptionsModel& f = form();
  FoundationState& s = foundation();
  // Cleared even for an index that the next line rejects.
  s.g_VideoFormatValue.clear();
  const bool ratio = index == 1;
  // Other indexes change neither the mode nor which controls are enabled.
  if (index != 1 && index != 2) return;
  s.g_VideoFormatMode = index;
  f.cbo_AspectRatio->setEnabled(ratio);
  for (Control* c : {static_cast<Control*>(f.pic_Width), static_cast<Control*>(f.txt_Width),
                     static_cast<Control*>(f.pic_Height), static_cast<Control*>(f.txt_Height),
                     static_cast<Control*>(f.lbl_x)})
    c->setEnabled(!ratio);
}

int Video_Format_Ratio_KeyPress(int keyAscii) {
  // An allowed key (a digit, Backspace 8, '.' or '/') is answered unchanged; any other key is
  // answered as 0, which discards it.
  return isDigit(keyAscii) || keyAscii == 8 || keyAscii == '.' || keyAscii == '/' ? keyAscii : 0;
}

int Video_Format_Size_KeyPress(int keyAscii) {
  // The same as for the ratio, without '/'.
  return isDigit(keyAscii) || keyAscii == 8 || keyAscii == '.' ? keyAscii : 0;
}

QString Aspect_Ratio_Refused_Text(const QString& ratio) {
  return QLatin1Char('"') + ratio + QStringLiteral("\" is not an aspect ratio that mkvmerge can use.") +
         QStringLiteral("\r\n") +
         QStringLiteral("Give a number or a fraction from 1/32768 to 32768, for example 16/9, 4/3, 1.85 or 2.35.");
}

QString Display_Size_Refused_Text(const QString& size) {
  return QLatin1Char('"') + size + QStringLiteral("\" is not a display size that mkvmerge can use.") +
         QStringLiteral("\r\n") +
         QStringLiteral("Give a width and a height from 1 to 2147483647 each, for example 1920 and 1080.");
}

void Video_Format_Done() {
  frm_VideoFormatOptionsModel& f = form();
  FoundationState& s = foundation();
  QString value;
  // A mode other than 1 or 2 leaves the value empty.
  if (s.g_VideoFormatMode == 1)
    value = f.cbo_AspectRatio->text();
  else if (s.g_VideoFormatMode == 2)
    value = f.txt_Width->text() + QLatin1Char('x') + f.txt_Height->text();
  // A ratio, or a size of two whole numbers, that mkvmerge would not turn
  // into the display size it means is refused for every video of a batch:
  // the dialog says so and stays open with the text ready to be corrected.
  const bool refusedRatio =
      s.g_VideoFormatMode == 1 && !value.isEmpty() && value != QLatin1String("NONE") && !Is_Aspect_Ratio_Value(value);
  // Only a size whose two boxes both pass Is_Digits is checked here; any other size is left to
  // Settle_Video_Format.
  const bool refusedSize = s.g_VideoFormatMode == 2 && Is_Digits(f.txt_Width->text()) &&
                           Is_Digits(f.txt_Height->text()) && !Is_Display_Size_Value(value);
  if (refusedRatio || refusedSize) {
    platform::seams().messageBox(refusedRatio ? Aspect_Ratio_Refused_Text(value) : Display_Size_Refused_Text(value),
                                 platform::msg::OKOnly | platform::msg::Exclamation,
                                 QString::fromLatin1(kVideoFormatRefusedTitle));
    if (refusedRatio)
      f.cbo_AspectRatio->setFocus();
    else
      f.txt_Width->setFocus();
    // The dialog stays open, and opened stays true.
    return;
  }
  // "NONE", nothing, and a size that is no pair of whole numbers, are no choice.
  int mode = s.g_VideoFormatMode;
  // Settle_Video_Format may change both the mode and the value, through the references it is
  // given.
  Settle_Video_Format(mode, value);
  s.g_VideoFormatMode = mode;
  s.g_VideoFormatValue = value;
  // True only when a mode other than 0 is left after settling.
  s.g_FormatOptionChosen = mode != 0;
  f.opened = false;
  f.setVisible(false);
}

void Video_Format_Cancel() {
  frm_VideoFormatOptionsModel& f = form();
  FoundationState& s = foundation();
  f.opened = false;
  // Puts back the values saved by the activation of this opening.
  s.g_VideoFormatMode = f.keptMode;
  s.g_VideoFormatValue = f.keptValue;
  f.setVisible(false);
}

void Video_Format_KeyDown(int& keyCode, int shift) {
  // Cancel and Done are the two actions handed to Dialog_KeyDown.
  Dialog_KeyDown(Placement_Member::VideoFormatOptions, form(), keyCode, shift, Video_Format_Cancel,
                 Video_Format_Done);
}

void Show_Video_Format_Dialog() { Show_Dialog(form(), Placement_Member::VideoFormatOptions); }

void Install_Video_Format_Handlers() {
  frm_VideoFormatOptionsModel& f = form();
  QObject* context = Handler_Context(f, kHandlersName);

  QObject::connect(&f, &Form::load, context, &Video_Format_Load);
  QObject::connect(&f, &Form::activate, context, &Video_Format_Activate);
  QObject::connect(f.opt_AspectRatio, &OptionButtonArray::itemClick, context, &Video_Format_Option);
  // The filtered key is written back through the pointer; writing 0 discards it.
  QObject::connect(f.cbo_AspectRatio, &Control::keyPress, context,
                   [](int* key) { *key = Video_Format_Ratio_KeyPress(*key); });
  for (TextBox* box : {f.txt_Width, f.txt_Height})
    QObject::connect(box, &Control::keyPress, context, [](int* key) { *key = Video_Format_Size_KeyPress(*key); });
  QObject::connect(f.btn_Done, &Control::click, context, &Video_Format_Done);
  QObject::connect(f.btn_Cancel, &Control::click, context, &Video_Format_Cancel);
  QObject::connect(&f, &Form::keyDown, context, [](int* keyCode, int shift) {
    if (keyCode) Video_Format_KeyDown(*keyCode, shift);
  });
  // A close request runs Cancel, so closing the window discards the changes.
  Close_Request_Runs(f, context, &Video_Format_Cancel);
}

}  // namespace ostrevin::dialogs
