#pragma once
// A window with the strip of font buttons that the three resizable windows
// (the process log, the video information and the options-files editor)
// share: decrease, reset and increase the text size; the viewers show the
// size beside them.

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

  // A resizable viewer's own flags, kept while it is hidden: an opening is
  // in progress (its set-up has run), and the size hook is installed.
  bool activated = false;
  bool hooked = false;

 protected:
  using Form::Form;
  // Creates the strip in container (nullptr: on the window) at its designed
  // place (twips) and, when asked, the size label beside it.
  void addFontSizing(bool withSizeLabel = true, Control* container = nullptr);
};

}  // namespace ostrevin::forms
