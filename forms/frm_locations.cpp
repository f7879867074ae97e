#include "forms/frm_locations.h"

namespace ostrevin::forms {

frm_LocationsModel::frm_LocationsModel()
    : Form(QStringLiteral("frm_Locations"), QStringLiteral("Drop the executable files here to register their paths.")) {
  lbl_MKVMerge_Choose = addLabel(QStringLiteral("lbl_MKVMerge_Choose"), nullptr, QString());
}

}  // namespace ostrevin::forms
