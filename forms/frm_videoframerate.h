#pragma once
// The frame-rate dialog's model: keep the frame rate the probe finds, or force
// one picked from a list or typed. The main window's load step fills the
// frame-rate list once.

#include "forms/form.h"

namespace ostrevin::forms {

class frm_VideoFrameRateModel : public Form {
  Q_OBJECT
 public:
  frm_VideoFrameRateModel();

  Label* lbl_SetFrameRate;
  // Item 1 "Use ffprobe discovered Frame Rate", item 2 "Select a Frame Rate:".
  OptionButtonArray* opt_FrameRate;
  // The frame-rate list, editable; enabled only while item 2 is chosen.
  ListControl* cbo_FrameRate;
  CommandButton* btn_Cancel;
  CommandButton* btn_Done;
};

}  // namespace ostrevin::forms
