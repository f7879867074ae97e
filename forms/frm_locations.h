#pragma once
// The tool-paths dialog's model. For now it holds the choice label that the
// tool locator and the settings file write; the rest of the dialog's controls
// join it with the dialog itself.

#include "forms/form.h"

namespace ostrevin::forms {

class frm_LocationsModel : public Form {
  Q_OBJECT
 public:
  frm_LocationsModel();

  // How the mkvmerge path came about: "Set by Operator", "Read from Registry",
  // "Using Local mkvmerge" or empty.
  Label* lbl_MKVMerge_Choose;
};

}  // namespace ostrevin::forms
