#pragma once
// The video-information viewer's model: a resizable window with the video
// folder's video files in a list and mkvmerge's identification of one of them
// in a text box, the codec-data switch, saving to a text file, the font
// buttons and a size grip. The settings file keeps the text box's font size
// (txt_VideoInfo) and the window's placement (g_VFIWindow).

#include <optional>

#include "forms/font_sizing_form.h"

namespace ostrevin::forms {

class frm_ViewVFIModel : public Font_Sizing_Form {
  Q_OBJECT
 public:
  frm_ViewVFIModel();

  ListControl* lst_VideoFiles;
  // The identification text; its font size is the viewer's text size.
  TextBox* txt_VideoInfo;
  CommandButton* btn_ShowCodecData;
  CommandButton* btn_SaveToFile;
  CommandButton* btn_Done;
  // The path of a dropped file, with its title, and the frame around the text
  // while it belongs to a dropped file.
  PictureBox* pic_FileName;
  Label* lbl_FileName;
  Label* lbl_DroppedFileName;
  Shape* shp_VideoInfo;
  // Measures captions, outside the client area.
  Label* lbl_TestLabel;
  Control* Shangle1;

  // The viewer's own state, kept while it is hidden: the full path of the
  // file whose identification is shown ("" at the start of every opening),
  // and the guard that keeps the resize layout from running inside itself.
  QString currentFile;
  bool resizeGuard = false;

  // One identification at a time. What a click on the list, a drop or the
  // codec-data switch asks for while another identification runs waits for
  // it: the latest such request replaces an earlier one that has not run yet,
  // and an answer that a later request has replaced, or that comes after the
  // opening it was asked in has ended, is not shown.
  enum class Identify_Road { List, Drop };
  struct Identify_Request {
    Identify_Road road = Identify_Road::List;
    QString path;  // the file (a list row's empty name: no file)
  };
  bool identifying = false;
  std::optional<Identify_Request> waitingRequest;
  int openingNumber = 0;       // counts the openings, so an answer knows its own
  int shownCodecPrivateData = 0;  // the codec-data switch the shown text was made with
};

}  // namespace ostrevin::forms
