#pragma once
// The options-files editor's model: a resizable window in which the user
// creates and edits the options files of the audio or the subtitle files of
// one folder. The file list above, and below it, in one frame, the five
// value boxes with their sticky check boxes, Apply and Close, and the strip
// of font buttons of the list; a size grip in the bottom-right corner. The
// window exists from start-up on, hidden: the load step fills its language,
// default and forced boxes. Its handlers live in trackoptions/.

#include "forms/font_sizing_form.h"

namespace ostrevin::forms {

class frm_OptionsFilesModel : public Font_Sizing_Form {
  Q_OBJECT
 public:
  frm_OptionsFilesModel();

  // The caption above the list; a click on it lists the folder afresh.
  Label* lbl_PickFile;
  // The file list: the media file's name and its options file's name, with
  // several rows selectable.
  ListControl* lvw_Files;

  // Everything below the list except the size grip.
  Frame* fram_Controls;
  // The five sticky check boxes and their marker shapes.
  Frame* fram_Stickies;
  CheckBox* chk_StickyTitle;
  CheckBox* chk_StickyLanguage;
  CheckBox* chk_StickyDefault;
  CheckBox* chk_StickyForced;
  CheckBox* chk_StickyDelay;
  Shape* shp_StickyTitle;
  Shape* shp_StickyLanguage;
  Shape* shp_StickyDefault;
  Shape* shp_StickyForced;
  Shape* shp_StickyDelay;
  PictureBox* pic_Stickys;

  Label* lbl_Title;
  Label* lbl_Language;
  Label* lbl_Default;
  Label* lbl_Forced;
  Label* lbl_Delay;
  // The value boxes: the window colour means "apply this value", grey
  // (kNoValueColor) "no value".
  TextBox* txt_Title;
  ListControl* cmbo_Language;
  ListControl* cmbo_Default;
  ListControl* cmbo_Forced;
  TextBox* txt_Delay;

  CommandButton* btn_Apply;
  CommandButton* btn_Close;
  Control* Shangle1;

  // The back colour of a value box that holds no value.
  static constexpr quint32 kNoValueColor = 0xC0C0C0;
  // The rows of value boxes lie this far apart (twips).
  static constexpr int kRowPitch = 420;
};

}  // namespace ostrevin::forms
