#pragma once
// The attachments dialog's model: the attachments folder (dropped or browsed)
// and the choice of the videos' titled subfolders instead. The window exists
// from start-up on, hidden, because the main window's load step writes its
// notes and the settings file its path labels and subfolder option.

#include "forms/form.h"

namespace ostrevin::forms {

class frm_AttachmentsModel : public Form {
  Q_OBJECT
 public:
  frm_AttachmentsModel();

  // The notes text, written by the main window's load step.
  Label* lbl_AttachmentsNotes;
  // The heading above the drop box.
  Label* lbl_AttachmentsPathBox;
  // The drop box with the path (self-sizing) and the fault text.
  PictureBox* pic_AttachmentsPath;
  Label* lbl_AttachmentsPath;
  Label* lbl_AttachmentsPathFault;
  // Attach the contents of each video's titled subfolder instead (0/1); its
  // label toggles it.
  Frame* fram_UseSubfolders;
  CheckBox* chk_UseSubfolders;
  Label* lbl_UseSubfolders;
  CommandButton* btn_Clear;
  CommandButton* btn_Restore;
  CommandButton* cmd_Done;
  // Measuring label of the layout, parked out of sight.
  Label* lbl_Sizing;

  // The hidden one-item pop-up menu of the drop box.
  MenuItem* mnu_PopupAttachBrowse;
  MenuItem* mnu_PopupAttachBrowse1;

  // Set by the first activation of an opening, cleared by Done and Esc.
  bool activated = false;
  // The folder the last Clear removed, which Restore brings back.
  QString keptPath;
  // The room between the main window's attachments box and its caption
  // (twips), set at every opening.
  int captionMargin = 0;
};

}  // namespace ostrevin::forms
