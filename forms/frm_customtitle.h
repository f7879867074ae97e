#pragma once
// The custom title dialog's model: one line of text, the custom file title or
// the custom video title, which the main window hands over and reads back
// through foundation().g_CustomTitleCaption and g_CustomTitleText. Its
// handlers are in dialogs/custom_title_dialog.h.

#include "forms/form.h"

namespace ostrevin::forms {

class frm_CustomTitleModel : public Form {
  Q_OBJECT
 public:
  frm_CustomTitleModel();

  // The frame around the text box, and the title being edited (plain text,
  // no limit, no checks).
  PictureBox* pic_CustomTitle;
  TextBox* txt_CustomTitle;
  CommandButton* btn_Clear;
  CommandButton* btn_Cancel;
  CommandButton* btn_Done;
  // Measures the buttons' captions for the layout; never shown.
  Label* lbl_Sizing;

  // One opening: set by its first activation, cleared by every way out; the
  // text as it came in (Cancel gives it back).
  bool activated = false;
  QString incomingText;

 Q_SIGNALS:
  // The window itself lost the focus to another window (its own pop-ups and
  // an input method's windows do not count); the view raises it.
  void windowLostFocus();
};

}  // namespace ostrevin::forms
