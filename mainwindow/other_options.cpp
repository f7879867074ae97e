/*
 * The click handler reads the box's value, treating any nonzero value as on, and the connection
 * uses the box itself as its context object.
 */
#include "mainwindow/other_options.h"

#include "forms/forms.h"
#include "foundation/shared_state.h"

namespace ostrevin::mainwindow {

void chk_DeleteVideoAP_Click() {
  foundation().g_DeleteProcessedFile = forms::windows().Startform.chk_DeleteVideoAP->value() != 0;
}

void Install_Other_Option_Handlers() {
  forms::StartformModel& f = forms::windows().Startform;
  QObject::connect(f.chk_DeleteVideoAP, &forms::Control::click, f.chk_DeleteVideoAP, &chk_DeleteVideoAP_Click);
}

}  // namespace ostrevin::mainwindow
