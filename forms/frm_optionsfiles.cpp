/*
 * Builds the options-files editor's controls at their designed places, in twips. The caption and
 * the file list sit on the form. A borderless frame holds everything else: the stickies frame,
 * five label and value-box rows, Apply, Close and the font strip. The five rows come from one
 * table, so a single loop creates each row's sticky box, marker and label. Names and name labels
 * are set only after the controls they point to exist.
 */
#include "forms/frm_optionsfiles.h"

namespace ostrevin::forms {

frm_OptionsFilesModel::frm_OptionsFilesModel()
    : Font_Sizing_Form(QStringLiteral("frm_OptionsFiles"), QStringLiteral("Audio & Subtitle Options")) {
  // S converts a UTF-8 literal to a QString; every name, caption and font name below goes through
  // it.
  const auto S = [](const char* s) { return QString::fromUtf8(s); };

  lbl_PickFile = addLabel(S("lbl_PickFile"), nullptr, QString());
  lbl_PickFile->setFontName(S("Arial"));
  lbl_PickFile->setAutoSize(true);
  lbl_PickFile->move(288, 96);
  lvw_Files = addListView(S("lvw_Files"), nullptr);
  lvw_Files->setFontName(S("Arial"));
  lvw_Files->setFontSize(9);
  lvw_Files->move(210, 301);

  fram_Controls = addFrame(S("fram_Controls"), nullptr, QString());
  fram_Controls->setBorderStyle(false);
  fram_Controls->setFontName(S("Arial Narrow"));
  fram_Controls->setWidth(8225);

  fram_Stickies = addFrame(S("fram_Stickies"), fram_Controls, QString());
  fram_Stickies->setBorderStyle(false);
  fram_Stickies->move(245, 175, 480, 2244);
  pic_Stickys = addPicture(S("pic_Stickys"), fram_Controls);
  pic_Stickys->move(105, 1554, 140, 392);

  // Each entry holds the address of a member pointer, so the loop stores each new control straight
  // into the member the header declares.
  struct Row {
    CheckBox** sticky;
    Shape** marker;
    Label** label;
    const char* stickyName;
    const char* markerName;
    const char* labelName;
    const char* caption;
  };
  const Row rows[] = {
      {&chk_StickyTitle, &shp_StickyTitle, &lbl_Title, "chk_StickyTitle", "shp_StickyTitle", "lbl_Title", "Title:"},
      {&chk_StickyLanguage, &shp_StickyLanguage, &lbl_Language, "chk_StickyLanguage", "shp_StickyLanguage",
       "lbl_Language", "Language:"},
      {&chk_StickyDefault, &shp_StickyDefault, &lbl_Default, "chk_StickyDefault", "shp_StickyDefault", "lbl_Default",
       "Default:"},
      {&chk_StickyForced, &shp_StickyForced, &lbl_Forced, "chk_StickyForced", "shp_StickyForced", "lbl_Forced",
       "Forced:"},
      {&chk_StickyDelay, &shp_StickyDelay, &lbl_Delay, "chk_StickyDelay", "shp_StickyDelay", "lbl_Delay", "Delay:"},
  };
  // The row index sets the vertical place: each row lies kRowPitch (420) below the last. For row 2
  // (Default), the check box top is 262 + 840 = 1102 and the label top is 413 + 840 = 1253.
  int row = 0;
  for (const Row& r : rows) {
    *r.sticky = addCheckBox(S(r.stickyName), fram_Stickies, QString());
    // The check box stands level with its value box; its marker frames it.
    (*r.sticky)->move(135, 262 + row * kRowPitch, 210, 210);
    *r.marker = addShape(S(r.markerName), fram_Stickies);
    (*r.marker)->setVisible(false);
    *r.label = addLabel(S(r.labelName), fram_Controls, S(r.caption));
    (*r.label)->setFontName(S("Tahoma"));
    (*r.label)->move(868, 413 + row * kRowPitch, row == 0 ? 469 : 938, 240);
    // Only the rows after the first are set right-aligned.
    if (row > 0) (*r.label)->setAlignment(Label::AlignRight);
    ++row;
  }

  // Of the five sticky boxes, only Default gets a tooltip here.
  chk_StickyDefault->setToolTipText(S("Make Default setting sticky"));

  // The value boxes are placed by hand at the same 420 pitch, with tops 392, 812, 1232, 1652 and
  // 2072.
  txt_Title = addTextBox(S("txt_Title"), fram_Controls);
  txt_Title->move(1449, 392, 5388, 300);
  cmbo_Language = addComboBox(S("cmbo_Language"), fram_Controls);
  cmbo_Language->move(1925, 812, 3288, 315);
  cmbo_Default = addComboBox(S("cmbo_Default"), fram_Controls);
  cmbo_Default->move(1925, 1232, 912, 315);
  cmbo_Forced = addComboBox(S("cmbo_Forced"), fram_Controls);
  cmbo_Forced->move(1925, 1652, 912, 315);
  txt_Delay = addTextBox(S("txt_Delay"), fram_Controls);
  txt_Delay->move(1925, 2072, 1032, 300);
  // The five boxes have different types, so they are cast to Control* to share one loop. Each
  // starts in kNoValueColor.
  for (Control* box : {static_cast<Control*>(txt_Title), static_cast<Control*>(cmbo_Language),
                       static_cast<Control*>(cmbo_Default), static_cast<Control*>(cmbo_Forced),
                       static_cast<Control*>(txt_Delay)}) {
    box->setFontName(S("Arial"));
    box->setBackColor(kNoValueColor);
  }
  // The three combo boxes are made editable, so a value can be typed as well as picked.
  for (ListControl* combo : {cmbo_Language, cmbo_Default, cmbo_Forced}) combo->setEditable(true);

  // Apply and Close share the Delay row's top of 2072, to the right of txt_Delay, which ends at
  // 1925 + 1032 = 2957.
  btn_Apply = addButton(S("btn_Apply"), fram_Controls, S("Apply / Create"));
  btn_Apply->setFontName(S("Arial Rounded MT Bold"));
  btn_Apply->move(3990, 2072, 1728, 396);
  btn_Close = addButton(S("btn_Close"), fram_Controls, S("Close"));
  btn_Close->setFontName(S("Tahoma"));
  btn_Close->move(6937, 2072, 948, 396);

  // The strip's pictures are created by addFontSizing, so they can be moved only after this call.
  // The three 182-wide buttons at x 0, 231 and 469 fit inside the 672-wide strip.
  addFontSizing(false, fram_Controls);
  pic_FontSizing->move(3458, 0, 672, 210);
  pic_FontDec->move(0, 0, 182, 182);
  pic_FontReset->move(231, 0, 182, 182);
  pic_FontInc->move(469, 0, 182, 182);

  // The caption above the list lists the folder afresh when clicked: it takes
  // the focus from the keyboard, and Space and Enter click it. It names the
  // list; each value box is named by its label, each sticky box after it.
  lbl_PickFile->setTabStop(true);
  lvw_Files->setNameLabel(lbl_PickFile);
  // The table is walked again now that every sticky box exists. Each caption loses its trailing
  // colon, so "Title:" gives "Sticky Title".
  for (const Row& r : rows) {
    (*r.sticky)->setAccessibleName(S("Sticky ") + QString::fromUtf8(r.caption).chopped(1));
  }
  txt_Title->setNameLabel(lbl_Title);
  cmbo_Language->setNameLabel(lbl_Language);
  cmbo_Default->setNameLabel(lbl_Default);
  cmbo_Forced->setNameLabel(lbl_Forced);
  txt_Delay->setNameLabel(lbl_Delay);

  // The grip is created with a null parent like the list, not inside fram_Controls, and is 224
  // twips square.
  Shangle1 = addSizeGrip(S("Shangle1"), nullptr);
  Shangle1->setWidth(224);
  Shangle1->setHeight(224);

  // As defined (twips): the frame's own height follows from its buttons at load.
  setScaleSize(8640, 5400);
}

}  // namespace ostrevin::forms
