#pragma once
// The process-log viewer's model: a resizable window with the log's lines in a
// list box, the full-log switch, the font buttons and a size grip. The
// settings file keeps the list's font size (lst_ProcessLog) and the window's
// placement (g_ProcessLogWindow).

#include "forms/font_sizing_form.h"

namespace ostrevin::forms {

class frm_ProcessLogModel : public Font_Sizing_Form {
  Q_OBJECT
 public:
  frm_ProcessLogModel();

  // The log's lines; its font size is the viewer's text size.
  ListControl* lst_ProcessLog;
  CommandButton* btn_LoadFullLog;
  CommandButton* btn_Done;
  Label* lbl_LogLines;
  Label* lbl_LoadLog;
  // Measures line widths; hidden below the client area.
  Label* lbl_Test1;
  Control* Shangle1;

  // The viewer's own state, kept while it is hidden: the whole log is shown
  // (else its first 500 lines), the line limit handed to the loading, and
  // the distances the load step takes for the resize layout (twips): of
  // btn_Done and of lbl_LogLines from the client area's right and bottom
  // edges, and of the list's bottom edge from the bottom edge.
  bool fullLog = false;
  int lineLimit = 499;
  int doneFromRight = 0, doneFromBottom = 0;
  int linesFromRight = 0, linesFromBottom = 0;
  int listFromBottom = 0;
};

}  // namespace ostrevin::forms
