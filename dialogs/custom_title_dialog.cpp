/*
 * Lays out, opens and closes the one-line title dialog, working through the form model from form()
 * and the shared foundation state. Load sizes the text frame and the buttons. Activate runs once
 * per opening: it keeps the incoming g_CustomTitleText in incomingText, shows it and refits the
 * height. Done writes the text box back, and Cancel restores incomingText only once an opening has
 * begun. Every way out goes through leave(), whose cleared activated flag lets the next showing
 * set itself up again. Install wires these handlers to the model's load, activate, click,
 * focus-loss, key and close-request signals under one named context object.
 */
#include "dialogs/custom_title_dialog.h"

#include <QtCore/qnamespace.h>
#include <algorithm>

#include "forms/forms.h"
#include "foundation/dialog_windows.h"
#include "foundation/layout_measure.h"
#include "foundation/placement.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"

namespace ostrevin::dialogs {

using namespace ostrevin::forms;

namespace {

// The name given to Handler_Context for the object that owns this dialog's connections.
const char* const kHandlersName = "customTitleHandlers";

frm_CustomTitleModel& form() { return windows().frm_CustomTitle; }

// The measuring label takes the button's font and caption: its size is the
// caption's.
void measureCaption(Label& sizing, const CommandButton& button) {
  // Font name, size and boldness are copied before the caption, so Size_Label_To_Caption measures
  // the text as the button would draw it.
  sizing.setFontName(button.fontName());
  sizing.setFontSize(button.fontSize());
  sizing.setFontBold(button.fontBold());
  sizing.setCaption(button.caption());
  Size_Label_To_Caption(sizing);
}

// The dialog's height at an opening: its buttons and the margin below them.
int openingHeight() {
  const CommandButton& done = *form().btn_Done;
  // Done's bottom edge plus 38 px less the classic frame height, converted to twips and rounded.
  return roundTwips(done.top() + done.height() + pxY(38 - kClassicFrameHeightPx));
}

// Every way out: the opening ends and the window hides.
void leave() {
  frm_CustomTitleModel& f = form();
  // Clearing activated is what lets the next opening's Activate run its set-up; without it a
  // reshown dialog would skip taking in the new text and caption.
  f.activated = false;
  f.setVisible(false);
}

}  // namespace

void Custom_Title_Load() {
  frm_CustomTitleModel& f = form();
  // 543 px wide; the frame below keeps an 8 px margin on each side of that width.
  const int width = roundTwips(pxX(543));
  f.move(f.left(), f.top(), width, roundTwips(pxY(105 - kClassicFrameHeightPx)));

  PictureBox& frame = *f.pic_CustomTitle;
  TextBox& text = *f.txt_CustomTitle;
  frame.move(roundTwips(pxX(8)), roundTwips(pxY(10)), roundTwips(width - 2 * pxX(8)), roundTwips(pxY(22)));
  // The text box as high as a line of its text and its frame need.
  const int textHeight = std::max(roundTwips(pxY(18)),
                                  lineHeight(text) + roundTwips(pxY(platform::measurer().textBoxPadding(fontOf(text)))));
  text.move(roundTwips(pxX(2)), roundTwips(pxY(3)), roundTwips(frame.width() - pxX(2)), textHeight);
  // The frame grows to hold the text box and 1 px below it, and never shrinks under its designed
  // 22 px.
  frame.setHeight(std::max(frame.height(), roundTwips(text.top() + text.height() + pxY(1))));

  Label& sizing = *f.lbl_Sizing;
  measureCaption(sizing, *f.btn_Clear);
  // Clear stands 14 px right of the text box's left edge at 574 twips, padded 14 px wide and 6 px
  // high round its caption; the check below may push it down.
  f.btn_Clear->move(roundTwips(text.left() + pxX(14)), 574, roundTwips(sizing.width() + pxX(14)),
                    roundTwips(sizing.height() + pxY(6)));
  measureCaption(sizing, *f.btn_Cancel);
  // Cancel and Done share one size, measured from Cancel's caption only.
  const int buttonWidth = roundTwips(sizing.width() + pxX(20));
  const int buttonHeight = roundTwips(sizing.height() + pxY(10));
  // The buttons stand below the text, wherever its height puts it.
  const int below = frame.top() + frame.height() + roundTwips(pxY(4));
  if (f.btn_Clear->top() < below) f.btn_Clear->setTop(below);
  // 616 twips is the designed row of Cancel and Done; a taller text frame pushes both down to
  // below.
  const int buttonsTop = std::max(616, below);
  f.btn_Cancel->move(roundTwips(pxX(234)), buttonsTop, buttonWidth, buttonHeight);
  f.btn_Done->move(roundTwips(pxX(411)), buttonsTop, buttonWidth, buttonHeight);
  f.setScaleSize(f.width(), f.height());
  Position_Form(Placement_Member::CustomTitle, f, kPlaceFirst);
}

void Custom_Title_Activate() {
  frm_CustomTitleModel& f = form();
  const FoundationState& s = foundation();
  // Once per opening; a window that has hidden is not opening.
  if (f.activated || !f.visible()) return;
  f.activated = true;
  // Captured before anything can change the text box, so Cancel can write back exactly what was
  // handed in.
  f.incomingText = s.g_CustomTitleText;
  f.setCaption(s.g_CustomTitleCaption);
  const PictureBox& frame = *f.pic_CustomTitle;
  // Equal margins on both sides: the frame's left offset is counted again to the right of its
  // width.
  const int width = 2 * frame.left() + frame.width();
  const int height = openingHeight();
  f.move(f.left(), f.top(), width, height);
  f.setScaleSize(width, height);
  f.txt_CustomTitle->setText(f.incomingText);
  // The caret goes to the end of the text, so typing appends to it.
  f.txt_CustomTitle->setSelStart(static_cast<int>(f.incomingText.size()));
  f.txt_CustomTitle->setFocus();
}

void Custom_Title_Done() {
  foundation().g_CustomTitleText = form().txt_CustomTitle->text();
  leave();
}

void Custom_Title_Cancel() {
  frm_CustomTitleModel& f = form();
  // A Cancel before this opening's Activate ran leaves g_CustomTitleText untouched rather than
  // writing back an incomingText left from an earlier opening.
  if (f.activated) foundation().g_CustomTitleText = f.incomingText;
  leave();
}

void Custom_Title_Clear() {
  frm_CustomTitleModel& f = form();
  f.txt_CustomTitle->setText(QString());
  f.btn_Done->setFocus();
}

void Custom_Title_LostFocus() {
  // Only a shown window leaves; g_CustomTitleText is not written, so the opener reads back what it
  // handed in.
  if (form().visible()) leave();
}

void Custom_Title_KeyDown(int& keyCode, int shift) {
  // F12 is noted before the shared handler runs because that handler may zero keyCode; F12
  // followed by keyCode 0 means it was acted on, and the focus then returns to the text box.
  const bool place = keyCode == Qt::Key_F12;
  Dialog_KeyDown(Placement_Member::CustomTitle, form(), keyCode, shift, Custom_Title_Cancel, Custom_Title_Done);
  if (place && keyCode == 0) form().txt_CustomTitle->setFocus();
}

void Show_Custom_Title_Dialog() { Show_Dialog(form()); }

void Install_Custom_Title_Handlers() {
  frm_CustomTitleModel& f = form();
  QObject* context = Handler_Context(f, kHandlersName);

  QObject::connect(&f, &Form::load, context, &Custom_Title_Load);
  QObject::connect(&f, &Form::activate, context, &Custom_Title_Activate);
  QObject::connect(f.btn_Done, &Control::click, context, &Custom_Title_Done);
  QObject::connect(f.btn_Cancel, &Control::click, context, &Custom_Title_Cancel);
  QObject::connect(f.btn_Clear, &Control::click, context, &Custom_Title_Clear);
  QObject::connect(&f, &frm_CustomTitleModel::windowLostFocus, context, &Custom_Title_LostFocus);
  // The key signal carries a pointer; a null one is ignored, otherwise the handler may use the key
  // up through the reference.
  QObject::connect(&f, &Form::keyDown, context, [](int* keyCode, int shift) {
    if (keyCode) Custom_Title_KeyDown(*keyCode, shift);
  });
  // A close request from the window manager runs Cancel.
  Close_Request_Runs(f, context, &Custom_Title_Cancel);
}

}  // namespace ostrevin::dialogs
