#pragma once
// The drop-down of recent video folders, over the main window's video box.

#include "forms/recent_folders_form.h"

namespace ostrevin::forms {

class frm_SourceMRUModel : public Recent_Folders_Form {
  Q_OBJECT
 public:
  frm_SourceMRUModel() : Recent_Folders_Form(QStringLiteral("frm_SourceMRU")) {}
};

}  // namespace ostrevin::forms
