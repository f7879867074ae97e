#include "forms/frm_videoformatoptions.h"

namespace ostrevin::forms {

frm_VideoFormatOptionsModel::frm_VideoFormatOptionsModel()
    : Form(QStringLiteral("frm_VideoFormatOptions"), QStringLiteral("Video Format Options")) {
  const auto S = [](const char* s) { return QString::fromUtf8(s); };
  opt_AspectRatio = addOptionArray(S("opt_AspectRatio"), nullptr);
  opt_AspectRatio->add(1, S("Aspect Ratio:"));
  cbo_AspectRatio = addComboBox(S("cbo_AspectRatio"), nullptr);
  opt_AspectRatio->add(2, S("Display width/height:"));
  fram_DisplayDimensions = addFrame(S("fram_DisplayDimensions"), nullptr, QString());
  fram_DisplayDimensions->setBorderStyle(false);
  pic_Width = addPicture(S("pic_Width"), fram_DisplayDimensions);
  txt_Width = addTextBox(S("txt_Width"), pic_Width, S("1920"));
  lbl_x = addLabel(S("lbl_x"), fram_DisplayDimensions, S("x"));
  pic_Height = addPicture(S("pic_Height"), fram_DisplayDimensions);
  txt_Height = addTextBox(S("txt_Height"), pic_Height, S("1080"));
  btn_Done = addButton(S("btn_Done"), nullptr, S("Done"));
  btn_Done->setFontBold(true);
  btn_Cancel = addButton(S("btn_Cancel"), nullptr, S("Cancel"));
  lbl_AspectRatio1 = addLabel(S("lbl_AspectRatio1"), nullptr, S("Aspect ratio:"));
  lbl_AspectRatio1->setAutoSize(true);
  lbl_AspectRatio2 = addLabel(S("lbl_AspectRatio2"), nullptr, S("Display width/height:"));
  lbl_AspectRatio2->setAutoSize(true);
}

}  // namespace ostrevin::forms
