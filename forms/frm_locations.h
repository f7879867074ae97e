#pragma once
// The tool-paths dialog's model: where ffprobe was found (read-only) and the
// mkvmerge that the runs use. The window exists from start-up on, hidden,
// because the tool locator and the settings file write its choice label.
// The dialog's handlers work on these controls.

#include "forms/form.h"

namespace ostrevin::forms {

class frm_LocationsModel : public Form {
  Q_OBJECT
 public:
  frm_LocationsModel();

  // The ffprobe box (the path cannot be changed here).
  Label* lbl_ffprobe_Loc;
  Label* lbl_ffprobe_Version;
  PictureBox* pic_ffprobe_Path;
  Label* lbl_ffprobe_Path;
  Label* lbl_ffprobe_PathFault;

  // The mkvmerge box: a drop target for the file or its folder.
  Label* lbl_MKVMerge_Loc;
  PictureBox* pic_MKVMerge_Path;
  Label* lbl_MKVMerge_Path;
  Label* lbl_MKVMerge_PathFault;
  // How the mkvmerge path came about: "Set by Operator", "Read from Registry",
  // "Using Local mkvmerge" or empty. Stored in the settings file.
  Label* lbl_MKVMerge_Choose;
  Label* lbl_MKVMerge_Version;

  CommandButton* btn_PathFromRegistry;
  CommandButton* btn_Clear;
  CommandButton* cmd_Done;
  // Measuring label of the layout, outside the visible area.
  Label* lbl_TestLabel;

  // The hidden one-item pop-up menu of the mkvmerge box.
  MenuItem* mnu_PopupMKVMergeBrowse;
  MenuItem* mnu_PopupMKVMergeBrowse1;

  // Set by the first activation of an opening, cleared by Done: the
  // opening's set-up (probing both tools) runs once per opening.
  bool activated = false;
};

}  // namespace ostrevin::forms
