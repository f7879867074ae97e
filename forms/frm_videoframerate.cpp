#include "forms/frm_videoframerate.h"

namespace ostrevin::forms {

frm_VideoFrameRateModel::frm_VideoFrameRateModel()
    : Form(QStringLiteral("frm_VideoFrameRate"), QStringLiteral("Set Video Frame Rate")) {
  const auto S = [](const char* s) { return QString::fromUtf8(s); };
  lbl_SetFrameRate =
      addLabel(S("lbl_SetFrameRate"), nullptr, S("IMPORTANT: See the Help file for instructions on this control."));
  lbl_SetFrameRate->setAlignment(Label::AlignCenter);
  lbl_SetFrameRate->setForeColor(0x000000C0);  // dark red
  lbl_SetFrameRate->setFontBold(true);
  opt_FrameRate = addOptionArray(S("opt_FrameRate"), nullptr);
  opt_FrameRate->add(1, S("Use ffprobe discovered Frame Rate"));
  opt_FrameRate->add(2, S("Select a Frame Rate:"));
  cbo_FrameRate = addComboBox(S("cbo_FrameRate"), nullptr);
  btn_Cancel = addButton(S("btn_Cancel"), nullptr, S("Cancel"));
  btn_Done = addButton(S("btn_Done"), nullptr, S("Done"));
  btn_Done->setFontBold(true);
}

}  // namespace ostrevin::forms
