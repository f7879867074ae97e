/*
 * Builds the process-log viewer's controls: the list box, Load Full Log and Done, the line-count
 * and load labels, the font strip, a hidden measuring label and the size grip. It then sets the
 * form's scale size. Only sizes are fixed here; lbl_Test1 is the one control given a position.
 */
#include "forms/frm_processlog.h"

namespace ostrevin::forms {

frm_ProcessLogModel::frm_ProcessLogModel()
    : Font_Sizing_Form(QStringLiteral("frm_ProcessLog"), QStringLiteral("Ostrevin Process Log")) {
  const auto S = [](const char* s) { return QString::fromUtf8(s); };
  setFontName(S("Arial"));
  setFontSize(9);

  lst_ProcessLog = addListBox(S("lst_ProcessLog"), nullptr);
  lst_ProcessLog->setFontName(S("Arial"));
  lst_ProcessLog->setFontSize(10);
  lst_ProcessLog->setAccessibleName(S("Process Log"));
  btn_LoadFullLog = addButton(S("btn_LoadFullLog"), nullptr, S("Load Full Log"));
  btn_Done = addButton(S("btn_Done"), nullptr, S("Done"));
  btn_Done->setFontName(S("Arial"));
  btn_Done->setFontSize(12);
  // The "000 Lines" caption is right-aligned, so a changing count keeps the label's right edge.
  lbl_LogLines = addLabel(S("lbl_LogLines"), nullptr, S("000 Lines"));
  lbl_LogLines->setAlignment(Label::AlignRight);
  lbl_LogLines->setFontName(S("MS Sans Serif"));
  lbl_LogLines->setFontSize(9);
  lbl_LoadLog = addLabel(S("lbl_LoadLog"), nullptr, QString());
  // The load label starts hidden and sizes itself to its caption; it is shown in red.
  lbl_LoadLog->setForeColor(0x000000FF);  // red
  lbl_LoadLog->setFontName(S("Arial Black"));
  lbl_LoadLog->setFontSize(10);
  lbl_LoadLog->setAutoSize(true);
  lbl_LoadLog->setVisible(false);

  addFontSizing();
  lbl_Test1 = addLabel(S("lbl_Test1"), nullptr, QString());
  lbl_Test1->setFontName(S("Arial Unicode MS"));
  lbl_Test1->setFontBold(true);
  lbl_Test1->setAutoSize(true);
  lbl_Test1->setVisible(false);
  Shangle1 = addSizeGrip(S("Shangle1"), nullptr);
  Shangle1->setWidth(224);
  Shangle1->setHeight(224);

  // As defined (twips).
  setScaleSize(8029, 5439);
  btn_LoadFullLog->setWidth(1302);
  btn_LoadFullLog->setHeight(348);
  btn_Done->setWidth(1032);
  btn_Done->setHeight(348);
  lbl_LogLines->setWidth(1155);
  lbl_LogLines->setHeight(203);
  // 5439 is the scale height set above, so the top is 5439 + 600 = 6039.
  lbl_Test1->setTop(5439 + 600);
}

}  // namespace ostrevin::forms
