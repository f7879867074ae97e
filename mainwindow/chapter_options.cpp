/*
 * Keeps the chapter options consistent: the replace box gates the conversion box and the format
 * label, the conversion box gates the label alone, and a click on the label flips g_ChaptersFormat
 * with its caption. Releases over the chapter and removal boxes only return the focus, and every
 * handler hangs on one named context.
 */
#include "mainwindow/chapter_options.h"

#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "foundation/layout_measure.h"
#include "mainwindow/option_boxes.h"
#include "mainwindow/startup.h"

namespace ostrevin::mainwindow {

using namespace ostrevin::forms;

namespace {

void handFocusBack(int /*button*/) {
  if (Window_Ready()) Default_Run();
}

}  // namespace

void chk_ReplaceChapters_Click() {
  if (!Window_Ready()) return;
  StartformModel& f = windows().Startform;
  const bool replace = f.chk_ReplaceChapters->value() == 1;
  f.chk_ConvertTXT->setEnabled(replace);
  f.lbl_ChapsFormat->setEnabled(replace && f.chk_ConvertTXT->value() == 1);
}

void chk_ConvertTXT_Click() {
  if (!Window_Ready()) return;
  StartformModel& f = windows().Startform;
  // Any nonzero value counts as ticked here, where the replace handler tests for exactly 1.
  f.lbl_ChapsFormat->setEnabled(f.chk_ConvertTXT->value() != 0);
  Default_Run();
}

void lbl_ChapsFormat_Click() {
  StartformModel& f = windows().Startform;
  Label& label = *f.lbl_ChapsFormat;
  if (!label.enabled()) return;
  // The caption is the state: "HH:MM:SS.ff" gives g_ChaptersFormat 1 and the hundredths caption;
  // any other caption gives 0 and the frames caption.
  const bool frames = label.caption() == QLatin1String(kChaptersFormatFrames);
  foundation().g_ChaptersFormat = frames ? 1 : 0;
  label.setCaption(QString::fromLatin1(frames ? kChaptersFormatHundredths : kChaptersFormatFrames));
  label.setWidth(measureWidth(*f.lbl_TestLabel, label.caption()) + roundTwips(pxY(12)));
}

void Install_Chapter_Option_Handlers() {
  StartformModel& f = windows().Startform;
  QObject* context = Fresh_Handler_Context("chapterOptionHandlers");
  On_Click(f.chk_ReplaceChapters, context, chk_ReplaceChapters_Click);
  On_Click(f.chk_ConvertTXT, context, chk_ConvertTXT_Click);
  // Cast to Control* so the braced list deduces one element type.
  for (Control* box : {static_cast<Control*>(f.chk_ReplaceChapters), static_cast<Control*>(f.chk_ConvertTXT),
                       static_cast<Control*>(f.chk_StripChaps), static_cast<Control*>(f.chk_RemoveAllTags),
                       static_cast<Control*>(f.chk_RemoveAllAttachments)})
    On_Release(box, context, handFocusBack);
  QObject::connect(f.lbl_ChapsFormat, &Control::click, context, lbl_ChapsFormat_Click);
}

}  // namespace ostrevin::mainwindow
