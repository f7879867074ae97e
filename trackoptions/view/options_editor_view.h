#pragma once
// The options-files editor's window: a resizable dialog (close box and
// minimize button, no maximize button) bound to frm_OptionsFiles, made once at
// start and registered for its modal show.

class QWidget;

namespace ostrevin::trackoptions {

void Install_Options_Editor_View(QWidget* owner);

}  // namespace ostrevin::trackoptions
