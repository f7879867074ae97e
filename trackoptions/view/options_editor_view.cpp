/*
 * Builds the editor's dialog once, binding frm_OptionsFiles under owner in a resizable frame
 * without a maximize button.
 */
#include "trackoptions/view/options_editor_view.h"

#include "forms/forms.h"
#include "platform/gui/dialog_view.h"

namespace ostrevin::trackoptions {

void Install_Options_Editor_View(QWidget* owner) {
  platform::DialogView::Style style;
  style.resizable = true;
  style.maximizeButton = false;
  new platform::DialogView(forms::windows().frm_OptionsFiles, owner, style);
}

}  // namespace ostrevin::trackoptions
