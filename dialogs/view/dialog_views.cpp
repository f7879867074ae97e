#include "dialogs/view/dialog_views.h"

#include "dialogs/view/about_view.h"
#include "dialogs/view/language_title_views.h"
#include "dialogs/view/recent_folders_view.h"
#include "forms/forms.h"
#include "platform/gui/dialog_view.h"
#include "trackoptions/view/options_editor_view.h"

namespace ostrevin::dialogs {

void Install_Dialog_Views(QWidget* owner) {
  Install_Recent_Folders_Views(owner);
  forms::Forms& w = forms::windows();
  // The frame-rate dialog has no close button of its own; the window
  // manager's close still runs its Cancel.
  new platform::DialogView(w.frm_VideoFrameRate, owner, platform::DialogView::Style{false, false});
  new platform::DialogView(w.frm_VideoFormatOptions, owner);
  // The tool-paths and attachments dialogs have no close button of their own
  // either; the window manager's close runs their Done and Esc roads.
  new platform::DialogView(w.frm_Locations, owner, platform::DialogView::Style{false, false});
  new platform::DialogView(w.frm_Attachments, owner, platform::DialogView::Style{false, false});
  // The About window is not modal: it shows as its model says.
  new AboutView(w.frm_Splash, owner);
  trackoptions::Install_Options_Editor_View(owner);
  Install_Custom_Filter_View(owner);
  Install_Custom_Title_View(owner);
  // The two viewers are resizable, without a maximize button.
  platform::DialogView::Style viewer;
  viewer.resizable = true;
  viewer.maximizeButton = false;
  new platform::DialogView(w.frm_ProcessLog, owner, viewer);
  new platform::DialogView(w.frm_ViewVFI, owner, viewer);
}

}  // namespace ostrevin::dialogs
