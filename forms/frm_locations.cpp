/*
 * Builds the tool-locations dialog on a window coloured kButtonShadow. ffprobe and mkvmerge each
 * get a heading, a bordered box holding a path label and a centred bold fault label, and version
 * labels. Then come the registry, clear and Done buttons, a measuring label and a hidden one-item
 * pop-up menu. Three local lambdas give the headings, the boxes and the fault labels their shared
 * look. Only the two boxes and their inner labels get designed placements here; every control ends
 * at 8 points.
 */
#include "forms/frm_locations.h"

namespace ostrevin::forms {
namespace {

constexpr quint32 kPathText = 0x00404040;   // dark grey
constexpr quint32 kFaultText = 0x000000C0;  // dark red
constexpr quint32 kButtonShadow = 0x80000010;

}  // namespace

frm_LocationsModel::frm_LocationsModel()
    : Form(QStringLiteral("frm_Locations"), QStringLiteral("Drop the executable files here to register their paths.")) {
  const auto S = [](const char* s) { return QString::fromUtf8(s); };
  // This must come before any heading() call, because heading copies backColor() when it runs;
  // headings styled earlier would keep the old colour.
  setBackColor(kButtonShadow);
  // The headings and the choice and version labels are transparent, white text.
  const auto heading = [this](Label* l) {
    l->setForeColor(colors::HighlightText);
    l->setBackColor(backColor());
  };
  const auto box = [](PictureBox* p) {
    p->setBackColor(colors::HighlightText);
    p->setBorderStyle(true);
  };
  const auto fault = [](Label* l) {
    l->setForeColor(kFaultText);
    l->setFontBold(true);
    l->setAlignment(Label::AlignCenter);
  };

  lbl_ffprobe_Loc = addLabel(S("lbl_ffprobe_Loc"), nullptr, S("ffprobe path (cannot change)"));
  lbl_ffprobe_Loc->setAutoSize(true);
  // The ffprobe heading does not go through heading(): it gets white text and keeps its own
  // background.
  lbl_ffprobe_Loc->setForeColor(colors::White);
  lbl_ffprobe_Version = addLabel(S("lbl_ffprobe_Version"), nullptr, QString());
  heading(lbl_ffprobe_Version);
  pic_ffprobe_Path = addPicture(S("pic_ffprobe_Path"), nullptr);
  box(pic_ffprobe_Path);
  lbl_ffprobe_Path = addLabel(S("lbl_ffprobe_Path"), pic_ffprobe_Path, QString());
  lbl_ffprobe_Path->setForeColor(kPathText);
  lbl_ffprobe_PathFault =
      addLabel(S("lbl_ffprobe_PathFault"), pic_ffprobe_Path, S("FFProbe NOT FOUND at expected path.        "));
  fault(lbl_ffprobe_PathFault);

  lbl_MKVMerge_Loc = addLabel(S("lbl_MKVMerge_Loc"), nullptr,
                              S("mkvmerge  path  (drag'n'drop or read location from Registry)  "));
  heading(lbl_MKVMerge_Loc);
  pic_MKVMerge_Path = addPicture(S("pic_MKVMerge_Path"), nullptr);
  box(pic_MKVMerge_Path);
  // Only the mkvmerge box takes the focus, acts as a menu button and gets a name and description
  // labels; the ffprobe box gets none of these.
  pic_MKVMerge_Path->setTabStop(true);  // the context-menu key browses, as a right click does
  pic_MKVMerge_Path->setAccessibleRole(Control::Accessible_Role::MenuButton);
  pic_MKVMerge_Path->setNameLabel(lbl_MKVMerge_Loc);
  lbl_MKVMerge_Path = addLabel(S("lbl_MKVMerge_Path"), pic_MKVMerge_Path, QString());
  lbl_MKVMerge_Path->setForeColor(kPathText);
  lbl_MKVMerge_PathFault = addLabel(S("lbl_MKVMerge_PathFault"), pic_MKVMerge_Path, S("mkvmerge Path Not Found"));
  fault(lbl_MKVMerge_PathFault);
  pic_MKVMerge_Path->setDescriptionLabels({lbl_MKVMerge_Path, lbl_MKVMerge_PathFault});
  lbl_MKVMerge_Choose = addLabel(S("lbl_MKVMerge_Choose"), nullptr, QString());
  heading(lbl_MKVMerge_Choose);
  lbl_MKVMerge_Version = addLabel(S("lbl_MKVMerge_Version"), nullptr, QString());
  heading(lbl_MKVMerge_Version);

  btn_PathFromRegistry = addButton(S("btn_PathFromRegistry"), nullptr, S("Read path from Registry"));
  btn_PathFromRegistry->setEnabled(false);
  btn_Clear = addButton(S("btn_Clear"), nullptr, S("Clear mkvmerge path"));
  cmd_Done = addButton(S("cmd_Done"), nullptr, S("Done"));
  cmd_Done->setFontBold(true);
  lbl_TestLabel = addLabel(S("lbl_TestLabel"), nullptr, QString());
  lbl_TestLabel->setAutoSize(true);
  lbl_TestLabel->setLeft(-5000);

  mnu_PopupMKVMergeBrowse = addMenu(S("mnu_PopupMKVMergeBrowse"), nullptr, S("mnu_PopupMKVMergeBrowse"));
  mnu_PopupMKVMergeBrowse->setVisible(false);
  mnu_PopupMKVMergeBrowse1 =
      addMenu(S("mnu_PopupMKVMergeBrowse1"), mnu_PopupMKVMergeBrowse, S("Browse for MKVMerge Folder"));

  // As defined, before the layout places the controls (twips).
  pic_ffprobe_Path->move(360, 360, 7290, 372);
  lbl_ffprobe_Path->move(45, 56, 7200, 372);
  lbl_ffprobe_PathFault->move(312, 28, 6600, 252);
  pic_MKVMerge_Path->move(360, 1575, 7290, 378);
  lbl_MKVMerge_Path->move(36, 56, 6684, 378);
  // The fault labels are inset within the 7290-twip boxes: ffprobe's spans 312 to 6912, mkvmerge's
  // 336 to 6480.
  lbl_MKVMerge_PathFault->move(336, 28, 6144, 252);
  // The dialog's texts are drawn at 8 points, as designed.
  setFontSize(8);
  // This runs after the last control is added, so every control, menus and the measuring label
  // included, is set to 8 points.
  for (Control* c : controls()) c->setFontSize(8);
}

}  // namespace ostrevin::forms
