#pragma once
// The frame-rate dialog's model: keep the frame rate the probe finds, or force
// one picked from a list or typed. The main window's load step fills the
// frame-rate list once. Controls stand at their designed places (twips); the
// dialog's load step lays them out.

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
  // The width reference of the layout (item 1, parked outside the dialog).
  OptionButtonArray* opt_TestSize;

  // The mode chosen in the dialog (1 or 2), stored only by Done, and the flag
  // that makes the opening's set-up run once per opening.
  int dialogMode = 2;
  bool activated = false;
};

}  // namespace ostrevin::forms
