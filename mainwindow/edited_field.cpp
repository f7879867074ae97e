/*
 * Commits whichever of the audio-delay and split fields has the focus, as leaving it would; with
 * any other control active nothing happens.
 */
#include "mainwindow/edited_field.h"

#include "forms/forms.h"
#include "mainwindow/audio_options.h"
#include "mainwindow/video_options.h"

namespace ostrevin::mainwindow {

void Commit_Field_Being_Edited() {
  const forms::StartformModel& f = forms::windows().Startform;
  if (f.activeControl() == f.txt_AudioDelayValue)
    Commit_Audio_Delay_Field();
  else if (f.activeControl() == f.txt_SplitVideosValue)
    txt_SplitVideosValue_LostFocus();
}

}  // namespace ostrevin::mainwindow
