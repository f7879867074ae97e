/*
 * Builds the frame-rate dialog: a bold, underlined, dark-red note, a two-item option array, and
 * the editable frame-rate list named by item 2. Cancel and Done follow, plus a second, one-item
 * option array kept only for measuring. All controls and option items get font size 9 at the end.
 */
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
  lbl_SetFrameRate->setFontUnderline(true);
  opt_FrameRate = addOptionArray(S("opt_FrameRate"), nullptr);
  OptionButton* discovered = opt_FrameRate->add(1, S("Use ffprobe discovered Frame Rate"));
  OptionButton* chosen = opt_FrameRate->add(2, S("Select a Frame Rate:"));
  cbo_FrameRate = addComboBox(S("cbo_FrameRate"), nullptr);
  cbo_FrameRate->setEditable(true);
  cbo_FrameRate->setNameLabel(chosen);
  btn_Cancel = addButton(S("btn_Cancel"), nullptr, S("Cancel"));
  btn_Done = addButton(S("btn_Done"), nullptr, S("Done"));
  btn_Done->setFontBold(true);
  opt_TestSize = addOptionArray(S("opt_TestSize"), nullptr);
  // The measuring item has the same caption as item 2, "Select a Frame Rate:".
  OptionButton* testSize = opt_TestSize->add(1, S("Select a Frame Rate:"));

  // The designed places (twips).
  lbl_SetFrameRate->move(48, 0, 6336, 300);
  // An x of -13500 puts the measuring item far left of the dialog, so it is never seen.
  testSize->move(-13500, 4557, 2436, 329);
  discovered->move(708, 450, 4308, 240);
  chosen->move(708, 900, 2916, 240);
  cbo_FrameRate->move(3684, 852, 2076, 315);
  // Cancel and Done share the top of 1452, at x 2748 and 5196.
  btn_Cancel->move(2748, 1452, 1032, 348);
  btn_Done->move(5196, 1452, 1032, 348);
  for (Control* c : controls()) c->setFontSize(9);
  // The items of both option arrays are covered here, in addition to the controls() pass above.
  for (OptionButtonArray* array : {opt_FrameRate, opt_TestSize})
    for (OptionButton* b : array->items()) b->setFontSize(9);
}

}  // namespace ostrevin::forms
