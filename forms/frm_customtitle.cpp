/*
 * Builds the custom title dialog: a bordered, window-coloured picture box holding the Arial 9 text
 * box, and three buttons in MS Sans Serif 9.75 with Done bold. It adds a hidden, auto-sized
 * measuring label parked at left -20000 twips. No other placement is set here, and the window's
 * own font is left as it is.
 */
#include "forms/frm_customtitle.h"

namespace ostrevin::forms {

frm_CustomTitleModel::frm_CustomTitleModel()
    : Form(QStringLiteral("frm_CustomTitle"), QStringLiteral("Set Custom File Title")) {
  const auto S = [](const char* s) { return QString::fromUtf8(s); };
  const QString buttonFont = S("MS Sans Serif");
  pic_CustomTitle = addPicture(S("pic_CustomTitle"), nullptr);
  pic_CustomTitle->setBorderStyle(true);
  pic_CustomTitle->setBackColor(colors::WindowBackground);
  // The text box sits inside the picture box, so the box's border frames it.
  txt_CustomTitle = addTextBox(S("txt_CustomTitle"), pic_CustomTitle);
  txt_CustomTitle->setFontName(S("Arial"));
  txt_CustomTitle->setFontSize(9);
  txt_CustomTitle->setAccessibleName(S("Custom Title"));
  txt_CustomTitle->setBackColor(colors::WindowBackground);
  txt_CustomTitle->setForeColor(colors::WindowText);
  btn_Clear = addButton(S("btn_Clear"), nullptr, S("Clear"));
  btn_Cancel = addButton(S("btn_Cancel"), nullptr, S("Cancel"));
  btn_Done = addButton(S("btn_Done"), nullptr, S("Done"));
  for (CommandButton* b : {btn_Clear, btn_Cancel, btn_Done}) {
    b->setFontName(buttonFont);
    b->setFontSize(9.75);
  }
  btn_Done->setFontBold(true);
  lbl_Sizing = addLabel(S("lbl_Sizing"), nullptr, QString());
  lbl_Sizing->setAutoSize(true);
  lbl_Sizing->setVisible(false);
  lbl_Sizing->move(-20000, 0);
}

}  // namespace ostrevin::forms
