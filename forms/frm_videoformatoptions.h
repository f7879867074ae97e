#pragma once
// The video format dialog's model: an aspect ratio (picked from a list or
// typed) or a display width and height. The main window's load step fills
// the aspect-ratio list once. Controls stand at their designed places
// (twips); the dialog's load step lays them out.

#include "forms/form.h"

namespace ostrevin::forms {

class frm_VideoFormatOptionsModel : public Form {
  Q_OBJECT
 public:
  frm_VideoFormatOptionsModel();

  // Item 1 "Aspect Ratio:", item 2 "Display width/height:".
  OptionButtonArray* opt_AspectRatio;
  // The aspect-ratio list, editable.
  ListControl* cbo_AspectRatio;
  // The display width and height, each in its picture box, with "x" between.
  Frame* fram_DisplayDimensions;
  PictureBox* pic_Width;
  TextBox* txt_Width;
  Label* lbl_x;
  PictureBox* pic_Height;
  TextBox* txt_Height;
  CommandButton* btn_Done;
  CommandButton* btn_Cancel;
  // Measuring labels of the layout.
  Label* lbl_AspectRatio1;
  Label* lbl_AspectRatio2;

  // One opening of the dialog: from its first activation to Done or Cancel,
  // with the choice as it stood when the opening began (for Cancel).
  bool opened = false;
  int keptMode = 0;
  QString keptValue;
};

}  // namespace ostrevin::forms
