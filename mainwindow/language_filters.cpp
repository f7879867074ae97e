#include "mainwindow/language_filters.h"

#include "dialogs/custom_filter_dialog.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/option_boxes.h"

namespace ostrevin::mainwindow {

using namespace ostrevin::forms;

namespace {

// Opens the dialog on a copy of the frame's record and brings the frame's
// boxes up to date with what comes back.
void chooseLanguages(const Track_Frame& t, int kind, const char* keepCaption, const char* cutCaption) {
  FoundationState& s = foundation();
  Custom_Filter_Record& filter = *t.filter;
  filter.Kind = kind;
  s.g_CustomFilterEdit = filter;
  dialogs::Show_Custom_Filter_Dialog();
  filter = s.g_CustomFilterEdit;

  t.custom->setCaption(QString::fromLatin1(filter.Keep_Only == 1 ? keepCaption : cutCaption));
  const bool strip = t.strip->value() == 1;
  if (!filter.Languages.isEmpty()) {
    // A ticked strip or English-only box outranks the custom filter in a
    // run: the custom box stays greyed beside it, as the frame's cascades have it.
    t.custom->setEnabled(!strip && t.englishOnly->value() != 1);
  } else {
    t.custom->setValue(0);
    t.custom->setEnabled(false);
    t.englishOnly->setEnabled(!strip);
  }
  // The mode follows the list, the keep flag and the boxes as they now stand.
  t.setFilterMode();
}

}  // namespace

void mnu_CustomAudioFilter_Click() {
  chooseLanguages(Audio_Frame(), 1, "Apply custom Audio Filter (keep)", "Apply custom Audio Filter (cut)");
}

void mnu_CustomSubtitleFilter_Click() {
  chooseLanguages(Subtitle_Frame(), 2, "Apply custom Subtitle Filter (keep)", "Apply custom Subtitle Filter (cut)");
}

void Install_Language_Filter_Handlers() {
  StartformModel& f = windows().Startform;
  QObject* context = Fresh_Handler_Context("languageFilterHandlers");
  QObject::connect(f.mnu_CustomAudioFilter, &Control::click, context, &mnu_CustomAudioFilter_Click);
  QObject::connect(f.mnu_CustomSubtitleFilter, &Control::click, context, &mnu_CustomSubtitleFilter_Click);
}

}  // namespace ostrevin::mainwindow
