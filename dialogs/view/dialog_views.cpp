#include "dialogs/view/dialog_views.h"

#include "dialogs/view/recent_folders_view.h"

namespace ostrevin::dialogs {

void Install_Dialog_Views(QWidget* owner) { Install_Recent_Folders_Views(owner); }

}  // namespace ostrevin::dialogs
