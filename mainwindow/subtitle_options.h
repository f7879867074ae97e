#pragma once
// The main window's " Subtitles " frame: the twin of the audio frame
// (mainwindow/audio_options.h) without the delay field, with two tagged boxes
// that set the default and the forced flag of the video's own subtitle tracks.
// A tagged box's value switches its option on; its tag ("yes" or "no", named
// in its caption) is the flag value it sets, chosen with a right click.
// Handlers of windows().Startform's models; nothing here touches a widget.
// The conventions of the audio frame hold (buttons, keyboard, ready test,
// focus hand-back).

#include <QString>

namespace ostrevin::mainwindow {

// The caption starts of the two tagged boxes (each ends with a blank).
inline constexpr const char* kSubDefaultsPrefix = "Set All Subtitles defaults to ";
inline constexpr const char* kSubForcesPrefix = "Set All Subtitles forces to ";

// "Add Subtitles" released (ready): ticked, the ".opt" box becomes usable and
// "Apply Default Sub Options" usable exactly while the ".opt" box is ticked;
// unticked, both are greyed. The connector lines follow.
void chk_AddSubs_MouseUp(int button);
// The ".opt" box released (ready): see Options_Box_Released.
void chk_UseSubOpts_MouseUp(int button);
// "Apply Default Sub Options" and "Strip Existing Subtitles Title" changed
// (ready): nothing but the focus.
void chk_ApplyDefaultSubOpts_Click();
void chk_StripOrigSubsTitle_Click();
// "Strip Existing Subtitles" released (ready): ticked, it greys the title,
// filter and tagged boxes; unticked, they become usable again (the custom
// filter only with languages). Then the two filters exclude each other and
// the filter mode.
void chk_StripOrigSubs_MouseUp(int button);
// "Filter out NON-English Subtitles" released (ready), with any button:
// English_Only_Changed.
void chk_EngSubsOnly_MouseUp(int button);
// The custom filter box changed (ready): Custom_Filter_Changed.
void chk_CustomSubsFilter_Click();
// A tagged box released (ready): a right release switches its word, in its
// caption and its tag: the exact caption ending "no" (in double quotes)
// becomes the "yes" one, any other caption the "no" one; the box's width is
// fitted to the new caption and its value does not change. Other buttons only
// hand the focus back.
void chk_SubDefaults_MouseUp(int button);
void chk_SubForces_MouseUp(int button);
// Right releases over the custom filter box or its picture, and over the
// options picture: their pop-ups. Any time.
void chk_CustomSubsFilter_MouseUp(int button);
void pic_CustomSubsFilter_MouseUp(int button);
void pic_UseSubOpts_MouseUp(int button);
// The pop-ups' items run the Settings menu's commands.
void mnu_PopupCSF1_Click();
void mnu_PopupSubsOptions1_Click();

// Connects every handler above to the main window's controls. Running it
// again replaces the connections it made before.
void Install_Subtitle_Option_Handlers();

}  // namespace ostrevin::mainwindow
