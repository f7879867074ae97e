/*
 * Builds the video-information viewer. It has the file list, a multi-line locked text box that
 * accepts drops, and codec-data and save buttons that start disabled. Done, a pale-yellow picture
 * holding the dropped path label with its title, a blue border shape, the font strip, a hidden
 * measuring label and the size grip follow. Only sizes are fixed here, and the measuring label
 * alone gets a position.
 */
#include "forms/frm_viewvfi.h"

namespace ostrevin::forms {

frm_ViewVFIModel::frm_ViewVFIModel()
    : Font_Sizing_Form(QStringLiteral("frm_ViewVFI"), QStringLiteral("View Video File Information")) {
  const auto S = [](const char* s) { return QString::fromUtf8(s); };
  // Colours here are 0xBBGGRR, as the blue 0xFF0000 below shows. 0xC0FFFF has full red and green
  // with some blue, giving pale yellow.
  constexpr quint32 kPaleYellow = 0xC0FFFF;

  lst_VideoFiles = addListBox(S("lst_VideoFiles"), nullptr);
  lst_VideoFiles->setFontName(S("Arial"));
  lst_VideoFiles->setFontSize(10);
  txt_VideoInfo = addTextBox(S("txt_VideoInfo"), nullptr);
  txt_VideoInfo->setFontName(S("Arial"));
  txt_VideoInfo->setFontSize(10);
  txt_VideoInfo->setMultiLine(true);
  txt_VideoInfo->setLocked(true);
  // This lets a file be dropped on the text box, which the header ties to the dropped-file path
  // and frame.
  txt_VideoInfo->setOLEDropMode(true);
  lst_VideoFiles->setAccessibleName(S("Video Files"));
  txt_VideoInfo->setAccessibleName(S("Video File Information"));
  btn_ShowCodecData = addButton(S("btn_ShowCodecData"), nullptr, S("Show Codec Private Data"));
  btn_ShowCodecData->setEnabled(false);
  btn_SaveToFile = addButton(S("btn_SaveToFile"), nullptr, S("Save to Text File"));
  btn_SaveToFile->setEnabled(false);
  btn_Done = addButton(S("btn_Done"), nullptr, S("Done"));
  btn_Done->setFontName(S("Tahoma"));
  btn_Done->setFontSize(12);
  btn_Done->setFontBold(true);

  pic_FileName = addPicture(S("pic_FileName"), nullptr);
  pic_FileName->setBackColor(kPaleYellow);
  lbl_FileName = addLabel(S("lbl_FileName"), pic_FileName, QString());
  lbl_FileName->setFontName(S("Arial"));
  lbl_FileName->setFontSize(9);
  // The label gets the same back colour as its picture, so it blends into the strip.
  lbl_FileName->setBackColor(kPaleYellow);
  lbl_FileName->setAutoSize(true);
  lbl_DroppedFileName = addLabel(S("lbl_DroppedFileName"), nullptr, S("Dropped File Path/Name"));
  lbl_DroppedFileName->setFontName(S("Arial Narrow"));
  lbl_DroppedFileName->setFontSize(8);
  lbl_DroppedFileName->setFontBold(true);
  lbl_DroppedFileName->setAutoSize(true);
  shp_VideoInfo = addShape(S("shp_VideoInfo"), nullptr);
  shp_VideoInfo->setBorderColor(0xFF0000);  // blue
  shp_VideoInfo->setBorderWidth(7);

  addFontSizing();
  lbl_TestLabel = addLabel(S("lbl_TestLabel"), nullptr, QString());
  lbl_TestLabel->setAutoSize(true);
  lbl_TestLabel->setVisible(false);
  Shangle1 = addSizeGrip(S("Shangle1"), nullptr);
  Shangle1->setWidth(224);
  Shangle1->setHeight(224);

  // As defined (twips).
  setScaleSize(8071, 5768);
  btn_SaveToFile->setHeight(308);
  btn_ShowCodecData->setHeight(308);
  btn_Done->setHeight(360);
  // 5768 is the scale height set above, so the top is 5768 + 600 = 6368.
  lbl_TestLabel->setTop(5768 + 600);
}

}  // namespace ostrevin::forms
