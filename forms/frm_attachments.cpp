/*
 * Builds the attachments dialog in the Tahoma font. It creates the notes and heading labels, a
 * bordered drop box, a framed subfolder check box with its label, three buttons, a measuring label
 * and a hidden one-item pop-up menu. It then applies the designed scale size and placements in
 * twips. The drop box takes the keyboard focus as a menu button: it is named by the heading and
 * described by the path label and the fault label, both of which it contains. Every control then
 * gets 8 points.
 */
#include "forms/frm_attachments.h"

namespace ostrevin::forms {

frm_AttachmentsModel::frm_AttachmentsModel()
    : Form(QStringLiteral("frm_Attachments"), QStringLiteral("Add Attachments - Fonts and Images only")) {
  const auto S = [](const char* s) { return QString::fromUtf8(s); };
  setFontName(S("Tahoma"));

  lbl_AttachmentsNotes = addLabel(S("lbl_AttachmentsNotes"), nullptr, QString());
  lbl_AttachmentsNotes->setWordWrap(true);
  lbl_AttachmentsPathBox = addLabel(S("lbl_AttachmentsPathBox"), nullptr, S("Drop Attachment  folder here:"));
  lbl_AttachmentsPathBox->setForeColor(0x00800000);  // navy

  pic_AttachmentsPath = addPicture(S("pic_AttachmentsPath"), nullptr);
  pic_AttachmentsPath->setBackColor(colors::HighlightText);
  pic_AttachmentsPath->setBorderStyle(true);
  pic_AttachmentsPath->setTabStop(true);  // the context-menu key browses, as a right click does
  pic_AttachmentsPath->setAccessibleRole(Control::Accessible_Role::MenuButton);
  pic_AttachmentsPath->setNameLabel(lbl_AttachmentsPathBox);
  lbl_AttachmentsPath = addLabel(S("lbl_AttachmentsPath"), pic_AttachmentsPath, QString());
  lbl_AttachmentsPath->setAutoSize(true);
  lbl_AttachmentsPath->setForeColor(colors::Black);
  lbl_AttachmentsPathFault =
      addLabel(S("lbl_AttachmentsPathFault"), pic_AttachmentsPath, S("Attachment path not set!"));
  lbl_AttachmentsPathFault->setForeColor(0x000000C0);  // dark red
  lbl_AttachmentsPathFault->setFontBold(true);
  lbl_AttachmentsPathFault->setAlignment(Label::AlignCenter);
  // The path text or the fault text describes the box, and the heading names it.
  pic_AttachmentsPath->setDescriptionLabels({lbl_AttachmentsPath, lbl_AttachmentsPathFault});

  fram_UseSubfolders = addFrame(S("fram_UseSubfolders"), nullptr, QString());
  chk_UseSubfolders = addCheckBox(S("chk_UseSubfolders"), fram_UseSubfolders, QString());
  lbl_UseSubfolders =
      addLabel(S("lbl_UseSubfolders"), fram_UseSubfolders, S("Attach Contents of Titled Subfolders Instead"));
  chk_UseSubfolders->setNameLabel(lbl_UseSubfolders);

  btn_Clear = addButton(S("btn_Clear"), nullptr, S("Clear"));
  btn_Restore = addButton(S("btn_Restore"), nullptr, S("Restore"));
  // keptPath starts empty, so at construction there is nothing for Restore to bring back.
  btn_Restore->setEnabled(false);
  cmd_Done = addButton(S("cmd_Done"), nullptr, S("Done"));
  cmd_Done->setFontName(S("Segoe UI"));
  cmd_Done->setFontBold(true);
  lbl_Sizing = addLabel(S("lbl_Sizing"), nullptr, QString());
  lbl_Sizing->setAutoSize(true);

  // A top-level menu kept hidden so it never shows in a menu bar; its caption is just its name.
  mnu_PopupAttachBrowse = addMenu(S("mnu_PopupAttachBrowse"), nullptr, S("mnu_PopupAttachBrowse"));
  mnu_PopupAttachBrowse->setVisible(false);
  mnu_PopupAttachBrowse1 = addMenu(S("mnu_PopupAttachBrowse1"), mnu_PopupAttachBrowse, S("Browse for Attachment Folder"));

  // As defined (twips); the dialog's layout sets the rest when it is created.
  setScaleSize(7749, 2856);
  lbl_AttachmentsNotes->move(315, 133, 7112, 1372);
  lbl_AttachmentsPathBox->move(266, 1568, 3000, 210);
  pic_AttachmentsPath->move(225, 1778, 7299, 324);
  // The fault label spans the box's full 7299 width, 30 twips down; 30 + 252 = 282 fits inside the
  // 324-twip box.
  lbl_AttachmentsPathFault->move(0, 30, 7299, 252);
  fram_UseSubfolders->move(3000, 2126, 4000, 555);
  lbl_UseSubfolders->setLeft(406);
  btn_Clear->move(435, 2226, 900, 348);
  btn_Restore->move(1545, 2226, 900, 348);
  cmd_Done->move(6468, 2212, 1032, 348);
  lbl_Sizing->setLeft(-5000);
  // The dialog's texts are drawn at 8 points, as designed.
  setFontSize(8);
  // This runs after the last control is added, so every one of them, menus and lbl_Sizing
  // included, gets 8 points. A control added later would keep its own size.
  for (Control* c : controls()) c->setFontSize(8);
}

}  // namespace ostrevin::forms
