#pragma once
// Every window of the program exists once for the whole process. Their models
// live here, reachable the same way from everywhere: windows().Startform.chk_AddAudio.
// Tests replace the whole set with resetWindows().

#include "forms/frm_locations.h"
#include "forms/startform.h"

namespace ostrevin::forms {

struct Forms {
  StartformModel Startform;
  frm_LocationsModel frm_Locations;
};

Forms& windows();
// Drops every window model and creates a fresh set (tests, and nothing else).
void resetWindows();

}  // namespace ostrevin::forms
