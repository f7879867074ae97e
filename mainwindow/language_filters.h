#pragma once
// The Settings menu's two custom language filter commands, "Choose &Audio
// Language(s) to Filter" and "Choose &Subtitle Language(s) to Filter", which
// the custom filter boxes' pop-up items run too. Each hands a copy of its
// filter record to the custom filter dialog (dialogs/custom_filter_dialog.h),
// takes the record back however the dialog was left, and brings the frame's
// custom filter box up to date: its caption names the mode ("(keep)" or
// "(cut)"), the filter mode is derived again, and the box is usable only
// with languages to filter. Handlers of windows().Startform's models.

namespace ostrevin::mainwindow {

// The audio filter (g_AudioFilter, Kind 1) and the subtitle filter
// (g_SubsFilter, Kind 2). With languages chosen the custom box becomes usable
// unless a stronger choice of its frame is ticked (the strip box, or the
// English-only box), as the frame's own cascades keep it; with none it is
// unticked and greyed, and the English-only box becomes usable unless the
// strip box is ticked.
void mnu_CustomAudioFilter_Click();
void mnu_CustomSubtitleFilter_Click();

// Connects the two menu items. Running it again replaces the connections.
void Install_Language_Filter_Handlers();

}  // namespace ostrevin::mainwindow
