/*
 * Checks the model of the main window reached through windows().Startform, and the behaviour of
 * control models. It checks every designed control with its kind, caption and container, the
 * timers and tags, and the menu tree with captions, visibility, check marks and order. Two tables,
 * kControls and kMenus, drive the first two tests, and the shared helper expectControls walks the
 * control table. Tests that take windows().Startform all use one instance, so values, selections,
 * key handlers, z-order and enabled flags set in one test stay set for the rest of the process.
 * The list tests build their own Form named "frm_Test" instead.
 */
#include "forms/forms.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "tests/forms/control_cases.h"

using namespace ostrevin::forms;
using ostrevin::test::ControlCase;

namespace {

// Every control of the main window with its kind, design caption and container.
const ControlCase kControls[] = {
    {"btn_RunOstrevin", ControlKind::CommandButton, "Run Ostrevin", ""},
    {"btn_Halt", ControlKind::CommandButton, "HALT", ""},
    {"fram_HideMenu", ControlKind::Frame, "", ""},
    {"pic_QuitButton", ControlKind::PictureBox, "", ""},
    {"img_Quit", ControlKind::Image, "", "pic_QuitButton"},
    {"btn_NOP", ControlKind::CommandButton, "", ""},
    {"pic_Eye", ControlKind::PictureBox, "", ""},
    {"Timer1", ControlKind::Timer, "", ""},
    {"Timer2", ControlKind::Timer, "", ""},
    {"fram_WholeForm", ControlKind::Frame, "", ""},
    {"pic_ViewVidInfo", ControlKind::PictureBox, "", "fram_WholeForm"},
    {"btn_ViewVidInfo", ControlKind::CommandButton, "View Video File Info", "pic_ViewVidInfo"},
    {"pic_ProcessFailed", ControlKind::PictureBox, "", "fram_WholeForm"},
    {"img_ProcessFailed", ControlKind::Image, "", "pic_ProcessFailed"},
    {"pic_Title1", ControlKind::PictureBox, "", "fram_WholeForm"},
    {"ulbl_Title1", ControlKind::UnicodeLabel, "", "pic_Title1"},
    {"lbl_TestLabel", ControlKind::Label, "", "fram_WholeForm"},
    {"chk_TestCheck", ControlKind::CheckBox, "", "fram_WholeForm"},
    {"chk_BareTestCheck", ControlKind::CheckBox, "", "fram_WholeForm"},
    {"lbl_ChapsFormatTST", ControlKind::Label, "Con", "fram_WholeForm"},
    {"txt_VideosPath", ControlKind::TextBox, "Text1", "fram_WholeForm"},
    {"pic_SourceMRU", ControlKind::PictureBox, "", "fram_WholeForm"},
    {"img_SourceMRU", ControlKind::Image, "", "pic_SourceMRU"},
    {"pic_TargetMRU", ControlKind::PictureBox, "", "fram_WholeForm"},
    {"img_TargetMRU", ControlKind::Image, "", "pic_TargetMRU"},
    {"pic_VideosPath", ControlKind::PictureBox, "", "fram_WholeForm"},
    {"ulbl_VideosPath", ControlKind::UnicodeLabel, "", "pic_VideosPath"},
    {"lbl_VideoPathFault", ControlKind::Label, "NO VIDEO FILES FOUND!", "pic_VideosPath"},
    {"pic_AudioPath", ControlKind::PictureBox, "", "fram_WholeForm"},
    {"ulbl_AudioPath", ControlKind::UnicodeLabel, "", "pic_AudioPath"},
    {"lbl_AudioPathFault", ControlKind::Label, "Audio Path Not Set", "pic_AudioPath"},
    {"lbl_AudipPathEmpty", ControlKind::Label, "Empty", "pic_AudioPath"},
    {"pic_SubsPath", ControlKind::PictureBox, "", "fram_WholeForm"},
    {"ulbl_SubsPath", ControlKind::UnicodeLabel, "", "pic_SubsPath"},
    {"lbl_SubsPathFault", ControlKind::Label, "Subtitle Path Not Set", "pic_SubsPath"},
    {"lbl_SubsPathEmpty", ControlKind::Label, "Empty", "pic_SubsPath"},
    {"pic_ChaptersPath", ControlKind::PictureBox, "", "fram_WholeForm"},
    {"ulbl_ChaptersPath", ControlKind::UnicodeLabel, "", "pic_ChaptersPath"},
    {"lbl_ChapsPathFault", ControlKind::Label, "Chapters Path Not Set", "pic_ChaptersPath"},
    {"lbl_ChapsPathEmpty", ControlKind::Label, "Empty", "pic_ChaptersPath"},
    {"pic_TargetPath", ControlKind::PictureBox, "", "fram_WholeForm"},
    {"ulbl_TargetPath", ControlKind::UnicodeLabel, "", "pic_TargetPath"},
    {"lbl_TargetPathFault", ControlKind::Label, "Target Path Not Set", "pic_TargetPath"},
    {"bar_ProgressFrontB", ControlKind::Shape, "", "pic_TargetPath"},
    {"shp_BorderBlocking", ControlKind::Shape, "", "pic_TargetPath"},
    {"lbl_ProgressFinished", ControlKind::Label, "FINISHED", "pic_TargetPath"},
    {"fram_Audio", ControlKind::Frame, " Audio ", "fram_WholeForm"},
    {"chk_AddAudio", ControlKind::CheckBox, "Add Audio Files", "fram_Audio"},
    {"chk_UseAudioOpts", ControlKind::CheckBox, "Use Audio \".opt\" files", "fram_Audio"},
    {"chk_ApplyDefaultAudioOpts", ControlKind::CheckBox, "Apply Default Audio Options", "fram_Audio"},
    {"chk_AudioPath", ControlKind::CheckBox, "Alternate Audio File Path", "fram_Audio"},
    {"chk_StripOrigAudio", ControlKind::CheckBox, "Strip Existing Audio", "fram_Audio"},
    {"chk_StripOrigAudioTitle", ControlKind::CheckBox, "Strip Existing Audio Title", "fram_Audio"},
    {"chk_EngAudioOnly", ControlKind::CheckBox, "Filter out NON-English Audio", "fram_Audio"},
    {"chk_CustomAudioFilter", ControlKind::CheckBox, "Apply custom Audio Filter (keep)", "fram_Audio"},
    {"chk_AudioDelayAdjust", ControlKind::CheckBox, "Audio Delay Adjust", "fram_Audio"},
    {"pic_AudioDelayValue", ControlKind::PictureBox, "", "fram_Audio"},
    {"txt_AudioDelayValue", ControlKind::TextBox, "", "pic_AudioDelayValue"},
    {"pic_AutoSetAudioOpts", ControlKind::PictureBox, "", "fram_Audio"},
    {"pic_AudioOptionFiles", ControlKind::PictureBox, "", "fram_Audio"},
    {"pic_CustomAudioFilter", ControlKind::PictureBox, "", "fram_Audio"},
    {"pic_EngAudioOnly", ControlKind::PictureBox, "", "fram_Audio"},
    {"pic_AudioDelayAdjust", ControlKind::PictureBox, "", "fram_Audio"},
    {"lin_AH", ControlKind::Line, "", "fram_Audio"},
    {"lin_AV", ControlKind::Line, "", "fram_Audio"},
    {"fram_Subs", ControlKind::Frame, " Subtitles ", "fram_WholeForm"},
    {"chk_AddSubs", ControlKind::CheckBox, "Add Subtitles", "fram_Subs"},
    {"chk_UseSubOpts", ControlKind::CheckBox, "Use Subtitle \".opt\" files", "fram_Subs"},
    {"chk_ApplyDefaultSubOpts", ControlKind::CheckBox, "Apply Default Sub Options", "fram_Subs"},
    {"chk_SubsPath", ControlKind::CheckBox, "Alternate Subtitle File Path", "fram_Subs"},
    {"chk_StripOrigSubs", ControlKind::CheckBox, "Strip Existing Subtitles", "fram_Subs"},
    {"chk_StripOrigSubsTitle", ControlKind::CheckBox, "Strip Existing Subtitles Title", "fram_Subs"},
    {"chk_EngSubsOnly", ControlKind::CheckBox, "Filter out NON-English Subtitles", "fram_Subs"},
    {"chk_CustomSubsFilter", ControlKind::CheckBox, "Apply custom Subtitle Filter (keep)", "fram_Subs"},
    {"chk_SubDefaults", ControlKind::CheckBox, "Set All Subtitles defaults to \"no\"", "fram_Subs"},
    {"chk_SubForces", ControlKind::CheckBox, "Set All Subtitles forces to \"no\"", "fram_Subs"},
    {"pic_AutoSetSubOpts", ControlKind::PictureBox, "", "fram_Subs"},
    {"pic_UseSubOpts", ControlKind::PictureBox, "", "fram_Subs"},
    {"pic_CustomSubsFilter", ControlKind::PictureBox, "", "fram_Subs"},
    {"pic_EngSubsOnly", ControlKind::PictureBox, "", "fram_Subs"},
    {"lin_SH", ControlKind::Line, "", "fram_Subs"},
    {"lin_SV", ControlKind::Line, "", "fram_Subs"},
    {"fram_Chaps", ControlKind::Frame, " Chapters ", "fram_WholeForm"},
    {"chk_ReplaceChapters", ControlKind::CheckBox, "Replace With New Chapter File", "fram_Chaps"},
    {"chk_ConvertTXT", ControlKind::CheckBox, "Convert TXT to XML Chapters", "fram_Chaps"},
    {"pic_ChapsFormat", ControlKind::PictureBox, "", "fram_Chaps"},
    {"lbl_ChapsFormat", ControlKind::Label, "HH:MM:SS.hh(h)", "pic_ChapsFormat"},
    {"chk_ChaptersPath", ControlKind::CheckBox, "Alternate Chapters File Path", "fram_Chaps"},
    {"chk_StripChaps", ControlKind::CheckBox, "Strip Existing Chapters", "fram_Chaps"},
    {"pic_ConvertTXT", ControlKind::PictureBox, "", "fram_Chaps"},
    {"lin_CV", ControlKind::Line, "", "fram_Chaps"},
    {"lin_CH", ControlKind::Line, "", "fram_Chaps"},
    {"fram_OtherOptions", ControlKind::Frame, " Other Options ", "fram_WholeForm"},
    {"chk_DeleteVideoAP", ControlKind::CheckBox, "Delete Source Video After Processing", "fram_OtherOptions"},
    {"chk_RemoveAllTags", ControlKind::CheckBox, "Remove All Original Tags", "fram_OtherOptions"},
    {"chk_RemoveAllAttachments", ControlKind::CheckBox, "Remove All Original Attachments", "fram_OtherOptions"},
    {"chk_RemoveFileTitle", ControlKind::CheckBox, "Remove File Title", "pic_RemoveFileTitle"},
    {"chk_CustomFileTitle", ControlKind::CheckBox, "Set Custom File Title (empty)", "pic_CustomFileTitle"},
    {"chk_SetFileTitle", ControlKind::CheckBox, "Set File Title   ", "fram_OtherOptions"},
    {"pic_SetFileTitleOptions", ControlKind::PictureBox, "", "fram_OtherOptions"},
    {"opt_SetFileTitle", ControlKind::OptionButtonArray, "", "pic_SetFileTitleOptions"},
    {"opt_SetFileTitle(1)", ControlKind::OptionButton, "If Empty  ", "pic_SetFileTitleOptions"},
    {"opt_SetFileTitle(2)", ControlKind::OptionButton, "Always  ", "pic_SetFileTitleOptions"},
    {"chk_RemoveVideoTitle", ControlKind::CheckBox, "Remove Video Title", "pic_RemoveVideoTitle"},
    {"chk_CustomVideoTitle", ControlKind::CheckBox, "Set Custom Video Title (empty)", "pic_CustomVideoTitle"},
    {"chk_SetVideoTitle", ControlKind::CheckBox, "Set Video Title   ", "fram_OtherOptions"},
    {"pic_SetVideoTitleOptions", ControlKind::PictureBox, "", "fram_OtherOptions"},
    {"opt_SetVideoTitle", ControlKind::OptionButtonArray, "", "pic_SetVideoTitleOptions"},
    {"opt_SetVideoTitle(1)", ControlKind::OptionButton, "If Empty  ", "pic_SetVideoTitleOptions"},
    {"opt_SetVideoTitle(2)", ControlKind::OptionButton, "Always  ", "pic_SetVideoTitleOptions"},
    {"chk_SplitVideos", ControlKind::CheckBox, "Split multiple video files (minutes)", "fram_OtherOptions"},
    {"pic_SplitVideosValue", ControlKind::PictureBox, "", "fram_OtherOptions"},
    {"txt_SplitVideosValue", ControlKind::TextBox, "", "pic_SplitVideosValue"},
    {"chk_VideoFrameRate", ControlKind::CheckBox, "Set Video Frame Rate", "pic_VideoFrameRate"},
    {"pic_VideoFrameRate", ControlKind::PictureBox, "", "fram_OtherOptions"},
    {"chk_VideoFormatOptions", ControlKind::CheckBox, "Use Video Format Options", "pic_VideoFormatOptions"},
    {"pic_VideoFormatOptions", ControlKind::PictureBox, "", "fram_OtherOptions"},
    {"chk_AddAttachments", ControlKind::CheckBox, "Add Attachments (path not set)", "pic_AddAttachments"},
    {"pic_AddAttachments", ControlKind::PictureBox, "", "fram_OtherOptions"},
    {"pic_CustomFileTitle", ControlKind::PictureBox, "", "fram_OtherOptions"},
    {"pic_CustomVideoTitle", ControlKind::PictureBox, "", "fram_OtherOptions"},
    {"pic_FTBackground", ControlKind::PictureBox, "", "fram_OtherOptions"},
    {"pic_VTBackground", ControlKind::PictureBox, "", "fram_OtherOptions"},
    {"pic_DeleteVideoAP", ControlKind::PictureBox, "", "fram_OtherOptions"},
    {"pic_RemoveFileTitle", ControlKind::PictureBox, "", "fram_OtherOptions"},
    {"pic_RemoveVideoTitle", ControlKind::PictureBox, "", "fram_OtherOptions"},
    {"chk_RemoveUnicode", ControlKind::CheckBox, "", "fram_OtherOptions"},
    {"txt_TestText", ControlKind::TextBox, "", "fram_WholeForm"},
    {"pic_VideosPathStuff", ControlKind::PictureBox, "", "fram_WholeForm"},
    {"pic_VideosPathTEST", ControlKind::PictureBox, "", "pic_VideosPathStuff"},
    {"UniLabel1", ControlKind::UnicodeLabel, "", "pic_VideosPathTEST"},
    {"Label3", ControlKind::Label, "Label3", "pic_VideosPathTEST"},
};

// The caption and lookups are checked on the shared instance before any later test changes it, so
// they show the window as designed.
TEST(StartformModel, EveryControlExistsWithItsKindCaptionAndContainer) {
  StartformModel& f = windows().Startform;
  EXPECT_EQ(f.caption(), QStringLiteral("Run a batch of files through MKVmerge"));
  // Each row of kControls is checked against the model by the helper. The table also fixes the
  // nesting, for example btn_ViewVidInfo inside pic_ViewVidInfo inside fram_WholeForm.
  ostrevin::test::expectControls(f, kControls);
  // A name that is not in the design gives nullptr rather than failing, so callers can probe for
  // controls.
  EXPECT_EQ(f.control(QStringLiteral("chk_NoSuchThing")), nullptr);
  // The option array has items 1 and 2 in the table, and the indexed name "(3)" resolves to no
  // control.
  EXPECT_EQ(f.control(QStringLiteral("opt_SetFileTitle(3)")), nullptr);
  // Both timers start disabled with their design intervals, 500 and 10. Nothing runs until code
  // enables them.
  EXPECT_EQ(f.Timer1->interval(), 500);
  EXPECT_FALSE(f.Timer1->timerEnabled());
  EXPECT_EQ(f.Timer2->interval(), 10);
  EXPECT_FALSE(f.Timer2->timerEnabled());
  // These two check boxes carry the tag "no", which matches the "no" in their captions.
  EXPECT_EQ(f.chk_SubDefaults->tag(), QStringLiteral("no"));
  EXPECT_EQ(f.chk_SubForces->tag(), QStringLiteral("no"));
}

// One row per menu item. parent is empty for a menu-bar entry and names the parent menu otherwise;
// visible and checked are the design-time states.
struct MenuCase {
  const char* name;
  const char* parent;
  const char* caption;
  bool visible;
  bool checked;
};

// The menu bar in display order, then the pop-ups.
const MenuCase kMenus[] = {
    {"mnu_File", "", "&File", true, false},
    {"mnu_KeepTopmost", "mnu_File", "Keep this program topmost", true, false},
    {"mnu_none11", "mnu_File", "-", true, false},
    {"mnu_SaveNow", "mnu_File", "Save Settings Now", true, false},
    {"mnu_SaveOnQuit", "mnu_File", "Save Settings on Exit", true, true},
    {"mnu_none14", "mnu_File", "-", true, false},
    {"mnu_Quit", "mnu_File", "E&xit this program       Alt + F4", true, false},
    {"mnu_Process_Log", "", "&Process_Log v0", true, false},
    {"mnu_ViewLog", "mnu_Process_Log", " View the Ostrevin log", true, false},
    {"mnu_AppendLogs", "mnu_Process_Log", " Append Ostrevin Log(s)", true, false},
    {"mnu_none1", "mnu_Process_Log", "-", true, false},
    {"mnu_VerbosityStatus", "mnu_Process_Log", "Log Verbosity 0 - Log Process Overview only", true, false},
    {"mnu_Verbosity0", "mnu_VerbosityStatus", "0 - Log Process Overview Only", true, false},
    {"mnu_Verbosity1", "mnu_VerbosityStatus", "1 - Include Faults and Fails", true, false},
    {"mnu_Verbosity2", "mnu_VerbosityStatus", "2 - Include Added Files", true, false},
    {"mnu_Verbosity3", "mnu_VerbosityStatus", "3 - Include Active Checkboxes", true, false},
    {"mnu_Verbosity4", "mnu_VerbosityStatus", "4 - Include Menu Settings", true, false},
    {"mnu_Verbosity5", "mnu_VerbosityStatus", "5 - Include MKVMerge Reports", true, false},
    {"mnu_Verbosity6", "mnu_VerbosityStatus", "6 - Include ALL MKVMerge Results", true, false},
    {"mnu_Verbosity7", "mnu_VerbosityStatus", "7 - Include MKVMerge Command Line", false, false},
    {"mnu_none7", "mnu_Process_Log", "-", true, false},
    {"mnu_ClearLog", "mnu_Process_Log", "Clear the Ostrevin log", true, false},
    {"mnu_Settings", "", "&Settings", true, false},
    {"mnu_DeleteAncillaryFiles", "mnu_Settings", "Delete Source Video Ancillary Files", true, false},
    {"mnu_none10", "mnu_Settings", "-", true, false},
    {"mnu_AudioOptionsFile", "mnu_Settings", "Create/Edit Audio Options Files", true, false},
    {"mnu_SubtitleOptionsFile", "mnu_Settings", "Create/Edit Subtitle Options Files", true, false},
    {"mnu_none12", "mnu_Settings", "-", true, false},
    {"mnu_CustomAudioFilter", "mnu_Settings", "Choose &Audio Language(s) to Filter", true, false},
    {"mnu_CustomSubtitleFilter", "mnu_Settings", "Choose &Subtitle Language(s) to Filter", true, false},
    {"mnu_none13", "mnu_Settings", "-", true, false},
    {"mnu_KeepEnglishTitledAudio", "mnu_Settings", "Keep English Titled Audio", true, false},
    {"mnu_KeepEnglishTitledSubs", "mnu_Settings", "Keep English Titled Subtitles", true, false},
    {"mnu_none15", "mnu_Settings", "-", true, false},
    {"mnu_CustomFileTitle", "mnu_Settings", "Set Custom File Title", true, false},
    {"mnu_CustomVideoTitle", "mnu_Settings", "Set Custom Video Title", true, false},
    {"mnu_none4", "mnu_Settings", "-", true, false},
    {"mnu_Attachments", "mnu_Settings", "Add Attachments", true, false},
    {"mnu_none5", "mnu_Settings", "-", true, false},
    {"mnu_VideoFrameRate", "mnu_Settings", "Set Video Frame Rate", true, false},
    {"mnu_VideoFormatOptions", "mnu_Settings", "&Video Format Options", true, false},
    {"mnu_none6", "mnu_Settings", "-", true, false},
    {"mnu_ExecutablePaths", "mnu_Settings", "Set &Executable Paths", true, false},
    {"mnu_none8", "mnu_Settings", "-", false, false},
    {"mnu_ViewFaults", "mnu_Settings", "View In-Process Faults", false, false},
    {"mnu_HiThere1", "", "&Help", true, false},
    {"mnu_Help", "mnu_HiThere1", "&Help", true, false},
    {"mnu_none9", "mnu_HiThere1", "-", true, false},
    {"mnu_OSVersion", "mnu_HiThere1", "&OS Version", true, false},
    {"mnu_AboutProgram", "mnu_HiThere1", "&About Ostrevin", true, false},
    {"mnu_PopupCAF1", "mnu_PopupCAF", "Choose Audio Languages to Filter", true, false},
    {"mnu_PopupCSF1", "mnu_PopupCSF", "Choose Subtitle Languages to Filter", true, false},
    {"mnu_PopupCFT1", "mnu_PopupCFT", "Custom File Title", true, false},
    {"mnu_PopupCVT1", "mnu_PopupCVT", "Custom Video Title", true, false},
    {"mnu_PopupSFR1", "mnu_PopupSFR", "Set Video Frame Rate", true, false},
    {"mnu_PopupVFO1", "mnu_PopupVFO", "Video Format Options", true, false},
    {"mnu_PopupACA1", "mnu_PopupACA", "Add Attachments", true, false},
    {"mnu_PopupVideoBrowse1", "mnu_PopupVideoBrowse", "Browse for Video Folder", true, false},
    {"mnu_PopupAudioBrowse1", "mnu_PopupAudioBrowse", "Browse for Audio Folder", true, false},
    {"mnu_PopupSubsBrowse1", "mnu_PopupSubsBrowse", "Browse for Subtitle Folder", true, false},
    {"mnu_PopupChapsBrowse1", "mnu_PopupChapsBrowse", "Browse for Chapters Folder", true, false},
    {"mnu_PopupTargetBrowse1", "mnu_PopupTargetBrowse", "Browse for Target Folder", true, false},
    {"mnu_PopupAudioOptions1", "mnu_PopupAudioOptions", "Create/Edit Audio Options Files", true, false},
    {"mnu_PopupSubsOptions1", "mnu_PopupSubsOptions", "Create/Edit Subtitle Options Files", true, false},
    {"mnu_PopupAttachBrowseX1", "mnu_PopupAttachBrowseX", "Browse for Attachments Folder", true, false},
};

// Each item's place in its parent's list is checked against the order of kMenus, so the table must
// list each parent's children in display order, though children of different parents may
// interleave.
TEST(StartformModel, MenuTreeInDisplayOrderWithCaptions) {
  StartformModel& f = windows().Startform;
  QHash<QString, int> position;  // index of each item within its parent
  for (const MenuCase& m : kMenus) {
    // ASSERT rather than EXPECT, because every later line of the loop dereferences item.
    auto* item = f.find<MenuItem>(QString::fromUtf8(m.name));
    ASSERT_NE(item, nullptr) << m.name;
    EXPECT_EQ(item->caption(), QString::fromUtf8(m.caption)) << m.name;
    EXPECT_EQ(item->visible(), m.visible) << m.name;
    EXPECT_EQ(item->checked(), m.checked) << m.name;
    // A menu-bar entry has no parentMenu and maps to an empty QString. Qt's == treats that as
    // equal to the "" of the table row.
    const QString parent = item->parentMenu() ? item->parentMenu()->name() : QString();
    EXPECT_EQ(parent, QString::fromUtf8(m.parent)) << m.name;
    if (item->parentMenu()) {
      // position counts how many children of this parent came earlier in the table. For
      // mnu_Process_Log the expected indexes are ViewLog 0, AppendLogs 1, mnu_none1 2 and
      // VerbosityStatus 3. Then, after the eight Verbosity rows under mnu_VerbosityStatus, come
      // mnu_none7 4 and ClearLog 5.
      const int expected = position.value(parent, 0);
      EXPECT_EQ(item->parentMenu()->items().indexOf(item), expected) << m.name << " out of order";
      position[parent] = expected + 1;
    }
  }
  // Four table rows have an empty parent: mnu_File, mnu_Process_Log, mnu_Settings and
  // mnu_HiThere1. Only the first and last are compared by identity.
  ASSERT_EQ(f.menuBar().size(), 4);
  EXPECT_EQ(f.menuBar()[0], f.mnu_File);
  EXPECT_EQ(f.menuBar()[3], f.mnu_HiThere1);
  // The 15 pop-ups are the mnu_Popup… parents of the table, from mnu_PopupCAF to
  // mnu_PopupAttachBrowseX.
  ASSERT_EQ(f.popupMenus().size(), 15);
  for (MenuItem* popup : f.popupMenus()) {
    // Each pop-up holds one item named after it with "1" appended, so mnu_PopupCAF holds
    // mnu_PopupCAF1. The name goes through toStdString only to stream it into the failure message.
    ASSERT_EQ(popup->items().size(), 1) << popup->name().toStdString();
    EXPECT_EQ(popup->items().front()->name(), popup->name() + QLatin1Char('1'));
  }
  // Every top-level menu is either in the bar or a pop-up.
  EXPECT_EQ(f.topMenus().size(), 4 + 15);
  // verbosityItem maps level n to mnu_Verbosity<n> for 0 to 7, including the invisible level 7.
  // Level 8 is out of range and gives nullptr.
  for (int level = 0; level < 8; ++level)
    EXPECT_EQ(f.verbosityItem(level)->name(), QStringLiteral("mnu_Verbosity%1").arg(level));
  EXPECT_EQ(f.verbosityItem(8), nullptr);
}

// This test runs on the shared instance and leaves chk_AddAudio at 1, item 1 of opt_SetFileTitle
// chosen, a key handler on txt_SplitVideosValue and fram_Audio disabled.
TEST(ControlModels, ValueSetFromCodeRaisesClickOncePerChange) {
  StartformModel& f = windows().Startform;
  QSignalSpy clicks(f.chk_AddAudio, &Control::click);
  QSignalSpy changes(f.chk_AddAudio, &Control::changed);
  // Traced: a set to 1 is a change, a second 1 is none, then 2 and 0 are changes, so there are 3
  // clicks and 3 changes. The first set counts only if the box does not start at 1.
  f.chk_AddAudio->setValue(1);
  f.chk_AddAudio->setValue(1);  // no change: no event
  f.chk_AddAudio->setValue(2);
  f.chk_AddAudio->setValue(0);
  EXPECT_EQ(clicks.count(), 3);
  EXPECT_EQ(changes.count(), 3);
  // From 0 a user toggle gives 1 and raises click like a change from code, bringing clicks to 4.
  f.chk_AddAudio->userToggle();  // what a user's click does
  EXPECT_EQ(f.chk_AddAudio->value(), 1);
  EXPECT_EQ(clicks.count(), 4);

  QSignalSpy itemClicks(f.opt_SetFileTitle, &OptionButtonArray::itemClick);
  // The items are numbered 1 and 2, and itemClick carries that number. Selecting item 2 makes
  // selected() return 2 and raises itemClick(2).
  f.opt_SetFileTitle->item(2)->setValue(true);
  EXPECT_EQ(f.opt_SetFileTitle->selected(), 2);
  f.opt_SetFileTitle->item(1)->setValue(true);
  EXPECT_FALSE(f.opt_SetFileTitle->item(2)->value()) << "choosing one item clears the other";
  // Item 1 is already chosen, so this set is no change and raises nothing. That is why exactly two
  // clicks arrive, carrying 2 then 1.
  f.opt_SetFileTitle->item(1)->setValue(true);
  ASSERT_EQ(itemClicks.count(), 2);
  EXPECT_EQ(itemClicks[0][0].toInt(), 2);
  EXPECT_EQ(itemClicks[1][0].toInt(), 1);

  QSignalSpy textChanges(f.txt_SplitVideosValue, &TextBox::change);
  // The second set with equal text raises no change. The count of 1 requires the text not to start
  // as "15", and its design text is empty.
  f.txt_SplitVideosValue->setText(QStringLiteral("15"));
  f.txt_SplitVideosValue->setText(QStringLiteral("15"));
  EXPECT_EQ(textChanges.count(), 1);

  // A handler may swallow or replace a typed key.
  QObject::connect(f.txt_SplitVideosValue, &TextBox::keyPress, [](int* key) {
    if (*key == 'x') *key = 0;
  });
  // The connection stays on the shared text box after this test, so an 'x' offered to
  // txt_SplitVideosValue later in the process also comes back as 0.
  EXPECT_EQ(f.txt_SplitVideosValue->offerKey('x'), 0);
  EXPECT_EQ(f.txt_SplitVideosValue->offerKey('5'), '5');

  // The enabled flag is the control's own.
  f.fram_Audio->setEnabled(false);
  // Disabling the frame leaves the child's own flag true. Any effect of a disabled container is
  // not part of enabled().
  EXPECT_TRUE(f.chk_AddAudio->enabled());
}

// A standalone form with a null container keeps this list apart from the shared window.
TEST(ControlModels, ListControlsKeepTheirIndex) {
  Form form(QStringLiteral("frm_Test"));
  ListControl* combo = form.addComboBox(QStringLiteral("cmbo_MRU"), nullptr);
  QSignalSpy clicks(combo, &Control::click);
  // addItem without an index appends, and with index 0 it inserts at the front. So "/b/" then
  // "/a/" at 0 gives [/a/, /b/].
  combo->addItem(QStringLiteral("/b/"));
  combo->addItem(QStringLiteral("/a/"), 0);
  EXPECT_EQ(combo->list(), (QStringList{QStringLiteral("/a/"), QStringLiteral("/b/")}));
  // Selecting index 1 puts "/b/" into text and raises the only click this test sees.
  combo->setListIndex(1);
  EXPECT_EQ(combo->text(), QStringLiteral("/b/"));
  // The list becomes [/c/, /a/, /b/], and the selection follows "/b/" from 1 to 2 without a click.
  combo->addItem(QStringLiteral("/c/"), 0);
  EXPECT_EQ(combo->listIndex(), 2) << "an insert before the selection moves it";
  // Removing the selected row clears the selection to -1, again without a click.
  combo->removeItem(2);
  EXPECT_EQ(combo->listIndex(), -1);
  EXPECT_EQ(clicks.count(), 1);
  // Index 7 is past the two remaining rows and is refused, so the selection stays -1.
  combo->setListIndex(7);
  EXPECT_EQ(combo->listIndex(), -1);
}

TEST(ControlModels, ListViewColumns) {
  Form form(QStringLiteral("frm_Test"));
  ListControl* view = form.addListView(QStringLiteral("lvw_Files"), nullptr);
  view->addItem(QStringLiteral("font.ttf"));
  // The spy starts after addItem, so only the two setSubItem calls below are counted.
  QSignalSpy changes(view, &Control::changed);
  // Setting column 2 on a row that has only column 0 leaves column 1 empty. Column 0 is the row's
  // item text itself.
  view->setSubItem(0, 2, QStringLiteral("/a/font.ttf"));
  EXPECT_EQ(view->subItem(0, 0), QStringLiteral("font.ttf"));
  EXPECT_EQ(view->subItem(0, 1), QString());
  EXPECT_EQ(view->subItem(0, 2), QStringLiteral("/a/font.ttf"));
  // Writing column 0 renames the row, so item(0) follows.
  view->setSubItem(0, 0, QStringLiteral("font2.ttf"));
  EXPECT_EQ(view->item(0), QStringLiteral("font2.ttf"));
  EXPECT_EQ(changes.count(), 2);
  // Rows and columns that do not exist give nothing and take nothing.
  view->setSubItem(0, -1, QStringLiteral("x"));
  view->setSubItem(1, 1, QStringLiteral("x"));
  EXPECT_EQ(changes.count(), 2);
  // Reading outside the rows or columns gives an empty QString rather than failing, for any
  // negative column, here -1 and -3.
  EXPECT_EQ(view->subItem(0, -1), QString());
  EXPECT_EQ(view->subItem(0, -3), QString());
  EXPECT_EQ(view->subItem(1, 0), QString());
}

TEST(ControlModels, RunTimeControlsCanBeAddedAndRemoved) {
  StartformModel& f = windows().Startform;
  QSignalSpy added(&f, &Form::controlAdded);
  // The label goes into fram_WholeForm on the shared window, and controlAdded fires once for it.
  Label* label = f.addLabel(QStringLiteral("lbl_Caption_Video"), f.fram_WholeForm, QStringLiteral(" Video "));
  EXPECT_EQ(added.count(), 1);
  EXPECT_EQ(f.control(QStringLiteral("lbl_Caption_Video")), label);
  // After removal, a lookup by the same name gives nullptr, so later tests see the shared window
  // without the label.
  f.removeControl(label);
  EXPECT_EQ(f.control(QStringLiteral("lbl_Caption_Video")), nullptr);
}

TEST(ControlModels, StackingOrder) {
  StartformModel& f = windows().Startform;
  // All three controls sit in pic_TargetPath. Only relative order is checked, a higher zOrder
  // meaning nearer the front, since the absolute values are not fixed.
  f.bar_ProgressFrontB->bringToFront();
  EXPECT_GT(f.bar_ProgressFrontB->zOrder(), f.lbl_ProgressFinished->zOrder());
  f.lbl_ProgressFinished->bringToFront();
  EXPECT_GT(f.lbl_ProgressFinished->zOrder(), f.bar_ProgressFrontB->zOrder());
  // sendToBack puts the label behind shp_BorderBlocking, which no call in this test moved.
  f.lbl_ProgressFinished->sendToBack();
  EXPECT_LT(f.lbl_ProgressFinished->zOrder(), f.shp_BorderBlocking->zOrder());
}

}  // namespace
