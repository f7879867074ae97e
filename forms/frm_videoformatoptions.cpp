/*
 * Builds the video format dialog. A two-item option array chooses between an editable aspect-ratio
 * list and a borderless frame holding width and height boxes, each inside a bordered picture.
 * Done, Cancel and two self-sizing measuring labels follow. Item 1 starts chosen; the list and all
 * width and height controls start disabled. Fonts come last, in one pass over controls() and one
 * over the option items.
 */
#include "forms/frm_videoformatoptions.h"

namespace ostrevin::forms {

frm_VideoFormatOptionsModel::frm_VideoFormatOptionsModel()
    : Form(QStringLiteral("frm_VideoFormatOptions"), QStringLiteral("Video Format Options")) {
  const auto S = [](const char* s) { return QString::fromUtf8(s); };
  const QString arial = S("Arial");
  const QString buttonFont = S("MS Sans Serif");
  opt_AspectRatio = addOptionArray(S("opt_AspectRatio"), nullptr);
  // add returns the new option button; the ratio and size pointers keep items 1 and 2 for naming
  // and placing below.
  OptionButton* ratio = opt_AspectRatio->add(1, S("Aspect Ratio:"));
  cbo_AspectRatio = addComboBox(S("cbo_AspectRatio"), nullptr);
  cbo_AspectRatio->setEditable(true);
  OptionButton* size = opt_AspectRatio->add(2, S("Display width/height:"));
  fram_DisplayDimensions = addFrame(S("fram_DisplayDimensions"), nullptr, QString());
  fram_DisplayDimensions->setBorderStyle(false);
  pic_Width = addPicture(S("pic_Width"), fram_DisplayDimensions);
  pic_Width->setBorderStyle(true);
  // The width and height boxes start at 1920 and 1080.
  txt_Width = addTextBox(S("txt_Width"), pic_Width, S("1920"));
  lbl_x = addLabel(S("lbl_x"), fram_DisplayDimensions, S("x"));
  lbl_x->setAlignment(Label::AlignCenter);
  pic_Height = addPicture(S("pic_Height"), fram_DisplayDimensions);
  pic_Height->setBorderStyle(true);
  txt_Height = addTextBox(S("txt_Height"), pic_Height, S("1080"));
  // The choice list is named by its option, the two size boxes after theirs.
  cbo_AspectRatio->setNameLabel(ratio);
  txt_Width->setAccessibleName(S("Display width"));
  txt_Height->setAccessibleName(S("Display height"));
  btn_Done = addButton(S("btn_Done"), nullptr, S("Done"));
  btn_Done->setFontBold(true);
  btn_Cancel = addButton(S("btn_Cancel"), nullptr, S("Cancel"));
  lbl_AspectRatio1 = addLabel(S("lbl_AspectRatio1"), nullptr, S("Aspect ratio:"));
  lbl_AspectRatio1->setAutoSize(true);
  lbl_AspectRatio2 = addLabel(S("lbl_AspectRatio2"), nullptr, S("Display width/height:"));
  lbl_AspectRatio2->setAutoSize(true);

  // The designed places and states.
  ratio->move(264, 264, 1524, 240);
  ratio->setValue(true);
  size->move(3576, 264, 2124, 240);
  cbo_AspectRatio->move(1728, 228, 1392, 324);
  cbo_AspectRatio->setEnabled(false);
  fram_DisplayDimensions->move(5700, 216, 1740, 432);
  // Each text box sits at (0, 36) inside its 744 by 336 picture, 660 wide. pic_Height starts at
  // 948, so it ends at 1692, inside the 1740-wide frame.
  pic_Width->move(0, 0, 744, 336);
  txt_Width->move(0, 36, 660, 228);
  lbl_x->move(744, 36, 216, 276);
  pic_Height->move(948, 0, 744, 336);
  txt_Height->move(0, 36, 660, 228);
  for (Control* c : {static_cast<Control*>(pic_Width), static_cast<Control*>(txt_Width), static_cast<Control*>(lbl_x),
                     static_cast<Control*>(pic_Height), static_cast<Control*>(txt_Height)})
    c->setEnabled(false);
  btn_Cancel->move(3912, 792, 1032, 348);
  btn_Done->move(6444, 792, 1032, 348);
  // The measuring labels lie at tops 3456 and 3780, far below the buttons at 792.
  lbl_AspectRatio1->move(216, 3456, 1104, 228);
  lbl_AspectRatio2->move(180, 3780, 1800, 228);
  // Done and Cancel are recognised by pointer. They get MS Sans Serif at 9.75; every other control
  // gets Arial at 9.
  for (Control* c : controls()) {
    const bool button = c == btn_Done || c == btn_Cancel;
    c->setFontName(button ? buttonFont : arial);
    c->setFontSize(button ? 9.75 : 9);
  }
  // The option items are set in their own loop over items().
  for (OptionButton* b : opt_AspectRatio->items()) {
    b->setFontName(arial);
    b->setFontSize(9);
  }
}

}  // namespace ostrevin::forms
