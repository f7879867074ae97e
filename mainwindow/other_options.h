#pragma once
// Handlers of the "Other Options" frame's boxes that act on the run as a
// whole. "Delete Source Video After Processing" (chk_DeleteVideoAP) is
// mirrored into foundation().g_DeleteProcessedFile whenever its value
// changes, by the user or by the settings loader, so the batch loop and the
// settings writer follow exactly what the box shows.

namespace ostrevin::mainwindow {

// The box's value changed: the mirror follows it at once (no ready test).
void chk_DeleteVideoAP_Click();

// Connects the handlers above to the main window's model.
void Install_Other_Option_Handlers();

}  // namespace ostrevin::mainwindow
