#pragma once
// Every window of the program exists once for the whole process. Their models
// live here, reachable the same way from everywhere: windows().Startform.chk_AddAudio.
// Tests replace the whole set with resetWindows().

#include "forms/frm_attachments.h"
#include "forms/frm_customfilter.h"
#include "forms/frm_customtitle.h"
#include "forms/frm_locations.h"
#include "forms/frm_optionsfiles.h"
#include "forms/frm_processlog.h"
#include "forms/frm_splash.h"
#include "forms/frm_sourcemru.h"
#include "forms/frm_targetmru.h"
#include "forms/frm_videoformatoptions.h"
#include "forms/frm_videoframerate.h"
#include "forms/frm_viewvfi.h"
#include "forms/startform.h"

namespace ostrevin::forms {

struct Forms {
  StartformModel Startform;
  frm_LocationsModel frm_Locations;
  frm_AttachmentsModel frm_Attachments;
  frm_SourceMRUModel frm_SourceMRU;
  frm_TargetMRUModel frm_TargetMRU;
  frm_ProcessLogModel frm_ProcessLog;
  frm_ViewVFIModel frm_ViewVFI;
  frm_VideoFormatOptionsModel frm_VideoFormatOptions;
  frm_VideoFrameRateModel frm_VideoFrameRate;
  frm_OptionsFilesModel frm_OptionsFiles;
  frm_SplashModel frm_Splash;
  frm_CustomFilterModel frm_CustomFilter;
  frm_CustomTitleModel frm_CustomTitle;
};

Forms& windows();
// Drops every window model and creates a fresh set (tests, and nothing else).
void resetWindows();

}  // namespace ostrevin::forms
