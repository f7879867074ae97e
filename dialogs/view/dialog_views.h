#pragma once
// The views of the dialogs, made once at start and owned by the main window's
// view: each registers its modal show with the Qt seams under its model's
// name, so that the handlers' Show_Dialog brings up the real window.

class QWidget;

namespace ostrevin::dialogs {

void Install_Dialog_Views(QWidget* owner);

}  // namespace ostrevin::dialogs
