/*
 * Gives the shared option-frame code its wiring and its cascades. Audio_Frame and Subtitle_Frame
 * bundle one frame's controls, its filter record and its mode setter into a Track_Frame, so each
 * cascade below is written once and applied to either frame. The change handlers adjust enabled
 * states and values on the model. Those that touch a filter choice end by calling setFilterMode,
 * so the derived mode follows. Connections go through On_Release, On_Click and a context from
 * Fresh_Handler_Context, whose deletion removes an earlier group.
 */
#include "mainwindow/option_boxes.h"

#include "foundation/dialog_windows.h"
#include "foundation/languages.h"
#include "foundation/shared_state.h"
#include "foundation/twips.h"
#include "platform/seams.h"

namespace ostrevin::mainwindow {

using namespace ostrevin::forms;

bool Window_Ready() { return foundation().g_FormReady; }

void On_Release(Control* box, QObject* context, std::function<void(int)> handler) {
  // The three trailing mouse arguments are dropped; only the button number reaches the handler.
  QObject::connect(box, &Control::mouseUp, context, [handler](int button, int, int, int) { handler(button); });
}

void On_Click(Control* box, QObject* context, void (*handler)()) { QObject::connect(box, &Control::click, context, handler); }

QObject* Fresh_Handler_Context(const char* name) {
  StartformModel& f = windows().Startform;
  // Deleting the old context, found by name among the model's direct children, disconnects every
  // connection made with it; when none exists, findChild gives null and the delete does nothing.
  delete f.findChild<QObject*>(QString::fromUtf8(name), Qt::FindDirectChildrenOnly);
  auto* context = new QObject(&f);
  context->setObjectName(QString::fromUtf8(name));
  return context;
}

void Show_Popup_Menu(MenuItem* menu, MenuItem* item, double x, double y) {
  Popup_Menu_At(windows().Startform, menu, item, x, y);
}

Track_Frame Audio_Frame() {
  StartformModel& f = windows().Startform;
  return {f.fram_Audio,         f.chk_AddAudio,          f.chk_UseAudioOpts,     f.chk_ApplyDefaultAudioOpts,
          f.lin_AV,             f.lin_AH,                f.chk_StripOrigAudio,   f.chk_StripOrigAudioTitle,
          f.chk_EngAudioOnly,   f.chk_CustomAudioFilter, f.pic_CustomAudioFilter, f.pic_AudioOptionFiles,
          f.mnu_PopupCAF,       f.mnu_PopupCAF1,         f.mnu_PopupAudioOptions, f.mnu_PopupAudioOptions1,
          &foundation().g_AudioFilter, &Set_Audio_Filter_Mode};
}

Track_Frame Subtitle_Frame() {
  StartformModel& f = windows().Startform;
  return {f.fram_Subs,          f.chk_AddSubs,           f.chk_UseSubOpts,       f.chk_ApplyDefaultSubOpts,
          f.lin_SV,             f.lin_SH,                f.chk_StripOrigSubs,    f.chk_StripOrigSubsTitle,
          f.chk_EngSubsOnly,    f.chk_CustomSubsFilter,  f.pic_CustomSubsFilter, f.pic_UseSubOpts,
          f.mnu_PopupCSF,       f.mnu_PopupCSF1,         f.mnu_PopupSubsOptions, f.mnu_PopupSubsOptions1,
          &foundation().g_SubsFilter, &Set_Subtitle_Filter_Mode};
}

void Recolour_Connector_Lines(const Track_Frame& t) {
  const quint32 colour = t.applyDefault->enabled() ? kConnectorOn : kConnectorOff;
  t.lineV->setBorderColor(colour);
  t.lineH->setBorderColor(colour);
}

void Options_Box_Released(const Track_Frame& t, int button) {
  // Button 2 is the right one; the pop-up opens at the ".opt" box's left, six layout pixels above
  // its top, with the frame's offset added to the box's own.
  if (button == 2) {
    Show_Popup_Menu(t.optionsPopup, t.optionsPopupItem, t.frame->left() + t.useOpts->left(),
                    t.frame->top() + t.useOpts->top() - pxY(6));
  } else {
    t.applyDefault->setEnabled(t.useOpts->value() == 1);
  }
  Recolour_Connector_Lines(t);
}

void Strip_Changed(const Track_Frame& t, std::initializer_list<Control*> frameBoxes) {
  const bool strip = t.strip->value() == 1;
  for (Control* c : frameBoxes) c->setEnabled(!strip);
  t.stripTitle->setEnabled(!strip);
  t.englishOnly->setEnabled(!strip);
  // Unticking re-enables the custom filter only when the record counts at least one entry;
  // otherwise its enabled state is left as it was.
  if (strip)
    t.custom->setEnabled(false);
  else if (t.filter->Count > 0)
    t.custom->setEnabled(true);
  // This runs after the re-enabling, so a ticked filter still greys the other one even when the
  // strip box was just unticked.
  Exclude_Language_Filters(t);
  t.setFilterMode();
}

void Exclude_Language_Filters(const Track_Frame& t) {
  if (t.custom->value() == 1) t.englishOnly->setEnabled(false);
  if (t.englishOnly->value() == 1) t.custom->setEnabled(false);
}

void English_Only_Changed(const Track_Frame& t) {
  if (t.englishOnly->value() == 1) {
    t.custom->setEnabled(false);
  } else if (!t.filter->Languages.isEmpty()) {
    t.custom->setEnabled(true);
  } else {
    t.custom->setEnabled(false);
    t.custom->setValue(0);
  }
  t.setFilterMode();
}

void Custom_Filter_Changed(const Track_Frame& t) {
  t.englishOnly->setEnabled(t.custom->value() != 1);
  if (!t.filter->Languages.isEmpty()) {
    t.custom->setEnabled(true);
  } else {
    t.custom->setValue(0);
    t.custom->setEnabled(false);
  }
  t.setFilterMode();
}

void Show_Filter_Popup(const Track_Frame& t) {
  Show_Popup_Menu(t.filterPopup, t.filterPopupItem, t.frame->left() + t.customPicture->left(),
                  t.frame->top() + t.customPicture->top() - pxY(3));
}

void Show_Options_Popup_At_Picture(const Track_Frame& t) {
  Show_Popup_Menu(t.optionsPopup, t.optionsPopupItem, t.frame->left() - pxX(12),
                  t.frame->top() + t.optionsPicture->top() - pxY(3));
}

}  // namespace ostrevin::mainwindow
