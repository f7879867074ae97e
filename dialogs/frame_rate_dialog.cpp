/*
 * Lays out and runs the frame-rate dialog on its form model, reading and writing g_FrameRateMode,
 * g_FrameRateValue and g_SetFrameRate in the foundation state. Activate, once per opening, fills
 * the list's edit line from the stored rate and chooses the option from the stored mode. It routes
 * through Frame_Rate_Option so that dialogMode and the list's enabled state agree. Done stores
 * according to dialogMode and hides only when it stored something; Cancel hides without storing.
 * Both clear activated, so the next opening sets itself up afresh.
 */
#include "dialogs/frame_rate_dialog.h"

#include <algorithm>

#include "forms/forms.h"
#include "foundation/dialog_windows.h"
#include "foundation/layout_measure.h"
#include "foundation/placement.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "foundation/video_choices.h"
#include "platform/seams.h"

namespace ostrevin::dialogs {

using namespace ostrevin::forms;

namespace {

const char* const kHandlersName = "frameRateHandlers";

frm_VideoFrameRateModel& form() { return windows().frm_VideoFrameRate; }

}  // namespace

// The refused rate in double quotes and the reason, then a CR LF and examples of forms that are
// accepted.
QString Frame_Rate_Refused_Text(const QString& rate) {
  return QLatin1Char('"') + rate + QStringLiteral("\" is not a frame rate that mkvmerge can read.") +
         QStringLiteral("\r\n") +
         QStringLiteral("Give a number or a fraction followed by a unit, for example 25p, 23.976fps, 24000/1001p, "
                        "50i or 40ms.");
}

void Frame_Rate_Load() {
  frm_VideoFrameRateModel& f = form();
  // Items 1 and 2 are the two choices; opt_TestSize's item 1 serves only as the width reference
  // for option 2.
  OptionButton& discovered = *f.opt_FrameRate->item(1);
  OptionButton& chosen = *f.opt_FrameRate->item(2);
  const OptionButton& testSize = *f.opt_TestSize->item(1);
  // The notice above the choices shows whole: where its font needs more room
  // than designed, the window grows by that much and its buttons keep their
  // place from its right edge.
  Label& notice = *f.lbl_SetFrameRate;
  // 6336 twips is the designed width; growth is how much more the caption needs (0 when it fits).
  // For example, a need of 6600 gives growth 264, moving both buttons and, through Done's right
  // edge, the window's width by 264.
  notice.move(48, 0, 6336, 300);
  const int growth = std::max(0, neededCaptionWidth(notice) - notice.width());
  notice.setWidth(notice.width() + growth);
  // Option 1 sits 10 px below the notice, whatever the notice's height.
  discovered.move(708, roundTwips(f.lbl_SetFrameRate->height() + pxY(10)), 4308, 240);
  // Option 2 sits 14 px below option 1, as wide as the test-size option plus 32 px.
  chosen.move(708, roundTwips(discovered.top() + discovered.height() + pxY(14)), roundTwips(testSize.width() + pxX(32)),
              240);
  // The list stands 4 px right of option 2 at 852 twips, and is at least one line of its font
  // high.
  f.cbo_FrameRate->setLeft(roundTwips(chosen.left() + chosen.width() + pxX(4)));
  f.cbo_FrameRate->setTop(852);
  f.cbo_FrameRate->setWidth(2076);
  f.cbo_FrameRate->setHeight(std::max(f.cbo_FrameRate->height(), lineHeight(*f.cbo_FrameRate)));
  f.btn_Cancel->move(2748 + growth, 1452, 1032, 348);
  f.btn_Done->move(5196 + growth, 1452, 1032, 348);
  // The width is taken from Done's right edge plus 22 px, so any growth of the notice reaches the
  // window.
  const int width = roundTwips(f.btn_Done->left() + f.btn_Done->width() + pxX(22));
  const int height = roundTwips(f.btn_Done->top() + f.btn_Done->height() + pxY(44 - kClassicFrameHeightPx));
  f.move(f.left(), f.top(), width, height);
  f.setScaleSize(width, height);
}

void Frame_Rate_Activate() {
  frm_VideoFrameRateModel& f = form();
  const FoundationState& s = foundation();
  // Once per opening; a window that has hidden is not opening.
  if (f.activated || !f.visible()) return;
  f.cbo_FrameRate->setEnabled(true);
  f.cbo_FrameRate->setText(s.g_FrameRateValue);
  // A stored 0 (the option off) opens as mode 2 so a rate can be typed. Any stored value other
  // than 1 selects option 2, and Frame_Rate_Option then leaves dialogMode as 1 or 2.
  f.dialogMode = s.g_FrameRateMode == 0 ? 2 : s.g_FrameRateMode;
  const int option = f.dialogMode == 1 ? 1 : 2;
  f.opt_FrameRate->item(option)->setValue(true);
  // Called directly, so the mode and the list's enabled state follow whether or not setValue
  // raises a click.
  Frame_Rate_Option(option);
  f.activated = true;
}

void Frame_Rate_Option(int index) {
  frm_VideoFrameRateModel& f = form();
  // Any other index leaves both the mode and the list as they are.
  if (index != 1 && index != 2) return;
  f.dialogMode = index;
  f.cbo_FrameRate->setEnabled(index == 2);
}

bool Frame_Rate_Done() {
  frm_VideoFrameRateModel& f = form();
  FoundationState& s = foundation();
  // g_FrameRateValue is left as it is, so the chosen rate shows again at the next opening.
  if (f.dialogMode == 1) {
    s.g_SetFrameRate = true;
    s.g_FrameRateMode = 1;
  } else {
    // Trimmed, so blanks alone count as nothing and surrounding blanks never reach the stored
    // value.
    const QString rate = f.cbo_FrameRate->text().trimmed();
    if (rate.isEmpty() || Is_None_Choice(rate)) {
      windows().Startform.chk_VideoFrameRate->setEnabled(false);
      s.g_FrameRateValue.clear();
      s.g_SetFrameRate = false;
      s.g_FrameRateMode = 0;
    } else if (!Is_Frame_Rate_Value(rate)) {
      // mkvmerge would refuse it for every video of a batch: the dialog stays
      // open with the text ready to be corrected.
      platform::seams().messageBox(Frame_Rate_Refused_Text(rate), platform::msg::OKOnly | platform::msg::Exclamation,
                                   QString::fromLatin1(kFrameRateRefusedTitle));
      f.cbo_FrameRate->setFocus();
      return false;
    } else {
      s.g_FrameRateValue = rate;
      s.g_SetFrameRate = true;
      s.g_FrameRateMode = 2;
    }
  }
  // Reached only by the two paths that stored a result; the refused path has already returned.
  f.activated = false;
  f.setVisible(false);
  return true;
}

void Frame_Rate_Cancel() {
  frm_VideoFrameRateModel& f = form();
  f.activated = false;
  f.setVisible(false);
}

void Frame_Rate_KeyDown(int& keyCode, int shift) {
  // Done's answer is dropped: with a refused rate the dialog stays open however Done was reached.
  Dialog_KeyDown(Placement_Member::VideoFrameRate, form(), keyCode, shift, Frame_Rate_Cancel,
                 [] { Frame_Rate_Done(); });
}

void Show_Frame_Rate_Dialog() { Show_Dialog(form(), Placement_Member::VideoFrameRate); }

void Install_Frame_Rate_Handlers() {
  frm_VideoFrameRateModel& f = form();
  QObject* context = Handler_Context(f, kHandlersName);

  QObject::connect(&f, &Form::load, context, &Frame_Rate_Load);
  QObject::connect(&f, &Form::activate, context, &Frame_Rate_Activate);
  // The clicked item's index goes straight to Frame_Rate_Option.
  QObject::connect(f.opt_FrameRate, &OptionButtonArray::itemClick, context, &Frame_Rate_Option);
  QObject::connect(f.btn_Done, &Control::click, context, [] { Frame_Rate_Done(); });
  QObject::connect(f.btn_Cancel, &Control::click, context, &Frame_Rate_Cancel);
  QObject::connect(&f, &Form::keyDown, context, [](int* keyCode, int shift) {
    if (keyCode) Frame_Rate_KeyDown(*keyCode, shift);
  });
  Close_Request_Runs(f, context, &Frame_Rate_Cancel);
}

}  // namespace ostrevin::dialogs
