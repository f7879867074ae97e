#include "forms/frm_customfilter.h"

namespace ostrevin::forms {

frm_CustomFilterModel::frm_CustomFilterModel()
    : Form(QStringLiteral("frm_CustomFilter"), QStringLiteral("Choose Audio Language(s) to Filter")) {
  const auto S = [](const char* s) { return QString::fromUtf8(s); };
  const QString tahoma = S("Tahoma");
  setFontName(tahoma);
  setFontSize(9);

  opt_CustomFilter = addOptionArray(S("opt_CustomFilter"), nullptr);
  opt_CustomFilter->add(0, S("Filter Out these Audio languages"));
  opt_CustomFilter->add(1, S("Keep Only these Audio languages"));
  lst_LanguageSelection = addListBox(S("lst_LanguageSelection"), nullptr);
  shp_SelLangBox = addShape(S("shp_SelLangBox"), nullptr);
  // Green all over; the selection list covers its middle, so that a green
  // margin shows around the list.
  shp_SelLangBox->setBorderColor(0x0000C000);
  shp_SelLangBox->setFilled(true);
  shp_SelLangBox->setFillColor(0x0000C000);
  lbl_SelLanguages = addLabel(S("lbl_SelLanguages"), nullptr, S("Selected Languages  =  0"));
  lbl_SelLanguages->setAutoSize(true);
  lbl_MaxLanguages = addLabel(S("lbl_MaxLanguages"), nullptr, S("(10  max)"));
  lst_LanguageList = addListBox(S("lst_LanguageList"), nullptr);
  // The chosen languages are named by the count above them.
  lst_LanguageSelection->setNameLabel(lbl_SelLanguages);
  lst_LanguageList->setAccessibleName(S("Languages"));
  btn_CustomClear = addButton(S("btn_CustomClear"), nullptr, S("Clear"));
  btn_Cancel = addButton(S("btn_Cancel"), nullptr, S("Cancel"));
  btn_Done = addButton(S("btn_Done"), nullptr, S("Done"));
  lbl_TestLabel = addLabel(S("lbl_TestLabel"), nullptr, QString());
  lbl_TestLabel->setAutoSize(true);
  lbl_TestLabel->setVisible(false);

  for (Control* c : controls()) {
    c->setFontName(tahoma);
    c->setFontSize(9);
  }
  for (OptionButton* b : opt_CustomFilter->items()) {
    b->setFontName(tahoma);
    b->setFontSize(9);
  }
  btn_Done->setFontBold(true);
  // Parked out of sight; it measures there.
  lbl_TestLabel->move(-20000, 0);
  // The lists' colours: window background, window text.
  for (ListControl* list : {lst_LanguageSelection, lst_LanguageList}) {
    list->setBackColor(colors::WindowBackground);
    list->setForeColor(colors::WindowText);
  }
}

}  // namespace ostrevin::forms
