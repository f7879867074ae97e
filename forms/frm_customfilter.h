#pragma once
// The custom language filter dialog's model: the languages a run keeps or
// drops, for audio or for subtitles. Two option buttons choose the mode, the
// chosen languages stand in the selection list (in a green frame) and the
// languages that can still be chosen in the available list. The dialog edits
// foundation().g_CustomFilterEdit only; its handlers are in
// dialogs/custom_filter_dialog.h.

#include "forms/form.h"

namespace ostrevin::forms {

class frm_CustomFilterModel : public Form {
  Q_OBJECT
 public:
  frm_CustomFilterModel();

  // Item 0 drops the listed languages, item 1 keeps only them; the caption of
  // the mode in force is bold.
  OptionButtonArray* opt_CustomFilter;
  // The chosen languages, and the green frame around them.
  ListControl* lst_LanguageSelection;
  Shape* shp_SelLangBox;
  // "Selected Languages  =  " and the count; "(10  max)".
  Label* lbl_SelLanguages;
  Label* lbl_MaxLanguages;
  // The languages that can still be chosen.
  ListControl* lst_LanguageList;
  CommandButton* btn_CustomClear;
  CommandButton* btn_Cancel;
  CommandButton* btn_Done;
  // Measures the lists' widest entry for the layout; parked out of sight.
  Label* lbl_TestLabel;

  // One opening: set from its first activation to the way out, with the
  // record as it came in (Cancel and the close box give it back).
  bool activated = false;
  int incomingKind = 0;
  QString incomingLanguages;
  int incomingKeepOnly = 0;
  int incomingTop = 0, incomingLeft = 0, incomingWidth = 0, incomingHeight = 0;
  bool incomingPlacementSaved = false;
};

}  // namespace ostrevin::forms
