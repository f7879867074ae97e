/*
 * Handlers for the Subtitles frame of windows().Startform. Most return at once unless
 * Window_Ready() holds, pass the Subtitle_Frame() bundle to the shared option-box helpers, and end
 * with Default_Run() to hand the focus back. The two tagged boxes keep their yes/no word both in
 * the caption and in the tag; a right release toggles it and re-measures the box through
 * lbl_TestLabel and chk_TestCheck. The handlers that open pop-ups, and the pop-up items, run
 * without the ready test and without handing the focus back. Install_Subtitle_Option_Handlers ties
 * every handler to one context object.
 */
#include "mainwindow/subtitle_options.h"

#include "forms/forms.h"
#include "foundation/layout_measure.h"
#include "mainwindow/option_boxes.h"
#include "mainwindow/startup.h"

namespace ostrevin::mainwindow {

using namespace ostrevin::forms;

namespace {

// The tag toggle of one tagged box.
void toggleTag(CheckBox& box, const char* prefix) {
  StartformModel& f = windows().Startform;
  const QString start = QString::fromLatin1(prefix);
  const QChar dq = QLatin1Char('"');
  // Only the exact "no" caption flips to "yes": 'Set All Subtitles forces to "no"' becomes '…
  // "yes"', and any other caption becomes the "no" one.
  const QString word = box.caption() == start + dq + QStringLiteral("no") + dq ? QStringLiteral("yes") : QStringLiteral("no");
  const QString caption = start + dq + word + dq;
  box.setCaption(caption);
  // The new width is the caption's width measured in lbl_TestLabel plus the width of the measuring
  // check box chk_TestCheck.
  box.setWidth(measureWidth(*f.lbl_TestLabel, caption) + f.chk_TestCheck->width());
  // The tag holds the bare word, without the prefix and the quotes.
  box.setTag(word);
}

void taggedBoxReleased(CheckBox& box, const char* prefix, int button) {
  if (!Window_Ready()) return;
  // The button of this release itself: a right release toggles; a left one
  // has already changed the value, which is all it does.
  if (button == 2) toggleTag(box, prefix);
  Default_Run();
}

}  // namespace

void chk_AddSubs_MouseUp(int /*button*/) {
  if (!Window_Ready()) return;
  const Track_Frame t = Subtitle_Frame();
  // Only value 1 counts as ticked here.
  const bool add = t.add->value() == 1;
  t.useOpts->setEnabled(add);
  // Apply Default becomes usable only while both Add Subtitles and the .opt box are ticked.
  t.applyDefault->setEnabled(add && t.useOpts->value() == 1);
  Recolour_Connector_Lines(t);
  Default_Run();
}

void chk_UseSubOpts_MouseUp(int button) {
  if (!Window_Ready()) return;
  Options_Box_Released(Subtitle_Frame(), button);
  Default_Run();
}

void chk_ApplyDefaultSubOpts_Click() {
  if (Window_Ready()) Default_Run();
}

void chk_StripOrigSubsTitle_Click() {
  if (Window_Ready()) Default_Run();
}

void chk_StripOrigSubs_MouseUp(int /*button*/) {
  if (!Window_Ready()) return;
  StartformModel& f = windows().Startform;
  // The two tagged boxes are passed in so that Strip_Changed greys them together with the frame's
  // own boxes.
  Strip_Changed(Subtitle_Frame(), {f.chk_SubDefaults, f.chk_SubForces});
  Default_Run();
}

void chk_EngSubsOnly_MouseUp(int /*button*/) {
  if (!Window_Ready()) return;
  English_Only_Changed(Subtitle_Frame());
  Default_Run();
}

void chk_CustomSubsFilter_Click() {
  if (!Window_Ready()) return;
  Custom_Filter_Changed(Subtitle_Frame());
  Default_Run();
}

void chk_SubDefaults_MouseUp(int button) {
  taggedBoxReleased(*windows().Startform.chk_SubDefaults, kSubDefaultsPrefix, button);
}

void chk_SubForces_MouseUp(int button) {
  taggedBoxReleased(*windows().Startform.chk_SubForces, kSubForcesPrefix, button);
}

void chk_CustomSubsFilter_MouseUp(int button) {
  // No ready test: the pop-up can open at any time.
  if (button == 2) Show_Filter_Popup(Subtitle_Frame());
}

void pic_CustomSubsFilter_MouseUp(int button) { chk_CustomSubsFilter_MouseUp(button); }

void pic_UseSubOpts_MouseUp(int button) {
  if (button == 2) Show_Options_Popup_At_Picture(Subtitle_Frame());
}

// doClick runs the Settings menu item's own handler, so the pop-up item and the menu share one
// action.
void mnu_PopupCSF1_Click() { windows().Startform.mnu_CustomSubtitleFilter->doClick(); }
void mnu_PopupSubsOptions1_Click() { windows().Startform.mnu_SubtitleOptionsFile->doClick(); }

void Install_Subtitle_Option_Handlers() {
  StartformModel& f = windows().Startform;
  QObject* context = Fresh_Handler_Context("subtitleOptionHandlers");

  On_Release(f.chk_AddSubs, context, chk_AddSubs_MouseUp);
  On_Release(f.chk_UseSubOpts, context, chk_UseSubOpts_MouseUp);
  On_Release(f.chk_StripOrigSubs, context, chk_StripOrigSubs_MouseUp);
  On_Release(f.chk_EngSubsOnly, context, chk_EngSubsOnly_MouseUp);
  On_Release(f.chk_SubDefaults, context, chk_SubDefaults_MouseUp);
  On_Release(f.chk_SubForces, context, chk_SubForces_MouseUp);
  On_Release(f.chk_CustomSubsFilter, context, chk_CustomSubsFilter_MouseUp);
  // The pictures' mouseUp passes the button and three more ints, and only the button is used.
  QObject::connect(f.pic_CustomSubsFilter, &Control::mouseUp, context,
                   [](int button, int, int, int) { pic_CustomSubsFilter_MouseUp(button); });
  QObject::connect(f.pic_UseSubOpts, &Control::mouseUp, context,
                   [](int button, int, int, int) { pic_UseSubOpts_MouseUp(button); });

  On_Click(f.chk_ApplyDefaultSubOpts, context, chk_ApplyDefaultSubOpts_Click);
  On_Click(f.chk_StripOrigSubsTitle, context, chk_StripOrigSubsTitle_Click);
  // This box has two handlers: its release opens the pop-up and its click changes the frame's
  // state.
  On_Click(f.chk_CustomSubsFilter, context, chk_CustomSubsFilter_Click);

  QObject::connect(f.mnu_PopupCSF1, &Control::click, context, mnu_PopupCSF1_Click);
  QObject::connect(f.mnu_PopupSubsOptions1, &Control::click, context, mnu_PopupSubsOptions1_Click);
}

}  // namespace ostrevin::mainwindow
