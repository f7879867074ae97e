#pragma once
// The drop-down of recent target folders, over the main window's target box.

#include "forms/recent_folders_form.h"

namespace ostrevin::forms {

class frm_TargetMRUModel : public Recent_Folders_Form {
  Q_OBJECT
 public:
  frm_TargetMRUModel() : Recent_Folders_Form(QStringLiteral("frm_TargetMRU")) {}
};

}  // namespace ostrevin::forms
