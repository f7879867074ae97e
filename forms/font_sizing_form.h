#pragma once
// A window with the strip of font buttons that the two resizable viewers (the
// process log and the video information) share: decrease, reset and increase
// the text size, with the size shown beside them.

#include "forms/form.h"

namespace ostrevin::forms {

class Font_Sizing_Form : public Form {
  Q_OBJECT
 public:
  // The strip of font buttons: decrease, reset, increase.
  PictureBox* pic_FontSizing = nullptr;
  PictureBox* pic_FontDec = nullptr;
  PictureBox* pic_FontReset = nullptr;
  PictureBox* pic_FontInc = nullptr;
  Image* img_FontDec = nullptr;
  Image* img_FontReset = nullptr;
  Image* img_FontInc = nullptr;
  Label* lbl_FontSize = nullptr;

 protected:
  using Form::Form;
  // Creates the strip and the size label, the strip at its designed place (twips).
  void addFontSizing();
};

}  // namespace ostrevin::forms
