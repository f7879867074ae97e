#pragma once
// The main window's model: every control the program addresses by name, with
// its kind and design caption, the four top menus and the one-item pop-ups.

#include "forms/form.h"

namespace ostrevin::forms {

class StartformModel : public Form {
  Q_OBJECT
 public:
  StartformModel();

  // Directly on the window.
  CommandButton* btn_RunOstrevin;
  CommandButton* btn_Halt;
  Frame* fram_HideMenu;
  PictureBox* pic_QuitButton;
  Image* img_Quit;
  CommandButton* btn_NOP;
  PictureBox* pic_Eye;
  // The wait timer (Wait_Timer) and the one-shot timer that opens a dialog
  // after a pop-up menu has closed.
  Timer* Timer1;
  Timer* Timer2;
  Frame* fram_WholeForm;

  // Inside fram_WholeForm, outside the option frames.
  PictureBox* pic_ViewVidInfo;
  CommandButton* btn_ViewVidInfo;
  PictureBox* pic_ProcessFailed;
  Image* img_ProcessFailed;
  PictureBox* pic_Title1;
  Label* ulbl_Title1;
  Label* lbl_TestLabel;
  CheckBox* chk_TestCheck;
  CheckBox* chk_BareTestCheck;
  Label* lbl_ChapsFormatTST;
  TextBox* txt_VideosPath;
  PictureBox* pic_SourceMRU;
  Image* img_SourceMRU;
  PictureBox* pic_TargetMRU;
  Image* img_TargetMRU;

  // Folder boxes.
  PictureBox* pic_VideosPath;
  Label* ulbl_VideosPath;
  Label* lbl_VideoPathFault;
  PictureBox* pic_AudioPath;
  Label* ulbl_AudioPath;
  Label* lbl_AudioPathFault;
  Label* lbl_AudipPathEmpty;
  PictureBox* pic_SubsPath;
  Label* ulbl_SubsPath;
  Label* lbl_SubsPathFault;
  Label* lbl_SubsPathEmpty;
  PictureBox* pic_ChaptersPath;
  Label* ulbl_ChaptersPath;
  Label* lbl_ChapsPathFault;
  Label* lbl_ChapsPathEmpty;
  PictureBox* pic_TargetPath;
  Label* ulbl_TargetPath;
  Label* lbl_TargetPathFault;
  Shape* bar_ProgressFrontB;
  Shape* shp_BorderBlocking;
  Label* lbl_ProgressFinished;

  // Audio frame.
  Frame* fram_Audio;
  CheckBox* chk_AddAudio;
  CheckBox* chk_UseAudioOpts;
  CheckBox* chk_ApplyDefaultAudioOpts;
  CheckBox* chk_AudioPath;
  CheckBox* chk_StripOrigAudio;
  CheckBox* chk_StripOrigAudioTitle;
  CheckBox* chk_EngAudioOnly;
  CheckBox* chk_CustomAudioFilter;
  CheckBox* chk_AudioDelayAdjust;
  PictureBox* pic_AudioDelayValue;
  TextBox* txt_AudioDelayValue;
  PictureBox* pic_AutoSetAudioOpts;
  PictureBox* pic_AudioOptionFiles;
  PictureBox* pic_CustomAudioFilter;
  PictureBox* pic_EngAudioOnly;
  PictureBox* pic_AudioDelayAdjust;
  Line* lin_AH;
  Line* lin_AV;

  // Subtitles frame.
  Frame* fram_Subs;
  CheckBox* chk_AddSubs;
  CheckBox* chk_UseSubOpts;
  CheckBox* chk_ApplyDefaultSubOpts;
  CheckBox* chk_SubsPath;
  CheckBox* chk_StripOrigSubs;
  CheckBox* chk_StripOrigSubsTitle;
  CheckBox* chk_EngSubsOnly;
  CheckBox* chk_CustomSubsFilter;
  CheckBox* chk_SubDefaults;
  CheckBox* chk_SubForces;
  PictureBox* pic_AutoSetSubOpts;
  PictureBox* pic_UseSubOpts;
  PictureBox* pic_CustomSubsFilter;
  PictureBox* pic_EngSubsOnly;
  Line* lin_SH;
  Line* lin_SV;

  // Chapters frame.
  Frame* fram_Chaps;
  CheckBox* chk_ReplaceChapters;
  CheckBox* chk_ConvertTXT;
  PictureBox* pic_ChapsFormat;
  Label* lbl_ChapsFormat;
  CheckBox* chk_ChaptersPath;
  CheckBox* chk_StripChaps;
  PictureBox* pic_ConvertTXT;
  Line* lin_CV;
  Line* lin_CH;

  // Other Options frame.
  Frame* fram_OtherOptions;
  CheckBox* chk_DeleteVideoAP;
  CheckBox* chk_RemoveAllTags;
  CheckBox* chk_RemoveAllAttachments;
  CheckBox* chk_RemoveFileTitle;
  CheckBox* chk_CustomFileTitle;
  CheckBox* chk_SetFileTitle;
  PictureBox* pic_SetFileTitleOptions;
  OptionButtonArray* opt_SetFileTitle;
  CheckBox* chk_RemoveVideoTitle;
  CheckBox* chk_CustomVideoTitle;
  CheckBox* chk_SetVideoTitle;
  PictureBox* pic_SetVideoTitleOptions;
  OptionButtonArray* opt_SetVideoTitle;
  CheckBox* chk_SplitVideos;
  PictureBox* pic_SplitVideosValue;
  TextBox* txt_SplitVideosValue;
  CheckBox* chk_VideoFrameRate;
  PictureBox* pic_VideoFrameRate;
  CheckBox* chk_VideoFormatOptions;
  PictureBox* pic_VideoFormatOptions;
  CheckBox* chk_AddAttachments;
  PictureBox* pic_AddAttachments;
  PictureBox* pic_CustomFileTitle;
  PictureBox* pic_CustomVideoTitle;
  PictureBox* pic_FTBackground;
  PictureBox* pic_VTBackground;
  PictureBox* pic_DeleteVideoAP;
  // The option pictures of the two "Remove ... Title" boxes, the hidden box
  // whose font the Other Options layout measures with, and the measuring text box.
  PictureBox* pic_RemoveFileTitle;
  PictureBox* pic_RemoveVideoTitle;
  CheckBox* chk_RemoveUnicode;
  TextBox* txt_TestText;

  // Test replica of the video box (hidden; no operation uses it).
  PictureBox* pic_VideosPathStuff;
  PictureBox* pic_VideosPathTEST;
  Label* UniLabel1;
  Label* Label3;

  // Menu bar.
  MenuItem* mnu_File;
  MenuItem* mnu_KeepTopmost;
  MenuItem* mnu_none11;
  MenuItem* mnu_SaveNow;
  MenuItem* mnu_SaveOnQuit;
  MenuItem* mnu_none14;
  MenuItem* mnu_Quit;
  MenuItem* mnu_Process_Log;
  MenuItem* mnu_ViewLog;
  MenuItem* mnu_AppendLogs;
  MenuItem* mnu_none1;
  MenuItem* mnu_VerbosityStatus;
  MenuItem* mnu_Verbosity0;
  MenuItem* mnu_Verbosity1;
  MenuItem* mnu_Verbosity2;
  MenuItem* mnu_Verbosity3;
  MenuItem* mnu_Verbosity4;
  MenuItem* mnu_Verbosity5;
  MenuItem* mnu_Verbosity6;
  MenuItem* mnu_Verbosity7;
  MenuItem* mnu_none7;
  MenuItem* mnu_ClearLog;
  MenuItem* mnu_Settings;
  MenuItem* mnu_DeleteAncillaryFiles;
  MenuItem* mnu_none10;
  MenuItem* mnu_AudioOptionsFile;
  MenuItem* mnu_SubtitleOptionsFile;
  MenuItem* mnu_none12;
  MenuItem* mnu_CustomAudioFilter;
  MenuItem* mnu_CustomSubtitleFilter;
  MenuItem* mnu_none13;
  MenuItem* mnu_KeepEnglishTitledAudio;
  MenuItem* mnu_KeepEnglishTitledSubs;
  MenuItem* mnu_none15;
  MenuItem* mnu_CustomFileTitle;
  MenuItem* mnu_CustomVideoTitle;
  MenuItem* mnu_none4;
  MenuItem* mnu_Attachments;
  MenuItem* mnu_none5;
  MenuItem* mnu_VideoFrameRate;
  MenuItem* mnu_VideoFormatOptions;
  MenuItem* mnu_none6;
  MenuItem* mnu_ExecutablePaths;
  MenuItem* mnu_none8;
  MenuItem* mnu_ViewFaults;
  MenuItem* mnu_HiThere1;
  MenuItem* mnu_Help;
  MenuItem* mnu_none9;
  MenuItem* mnu_OSVersion;
  MenuItem* mnu_AboutProgram;

  // One-item pop-up menus (hidden top-level menus) and their items.
  MenuItem* mnu_PopupCAF;
  MenuItem* mnu_PopupCAF1;
  MenuItem* mnu_PopupCSF;
  MenuItem* mnu_PopupCSF1;
  MenuItem* mnu_PopupCFT;
  MenuItem* mnu_PopupCFT1;
  MenuItem* mnu_PopupCVT;
  MenuItem* mnu_PopupCVT1;
  MenuItem* mnu_PopupSFR;
  MenuItem* mnu_PopupSFR1;
  MenuItem* mnu_PopupVFO;
  MenuItem* mnu_PopupVFO1;
  MenuItem* mnu_PopupACA;
  MenuItem* mnu_PopupACA1;
  MenuItem* mnu_PopupVideoBrowse;
  MenuItem* mnu_PopupVideoBrowse1;
  MenuItem* mnu_PopupAudioBrowse;
  MenuItem* mnu_PopupAudioBrowse1;
  MenuItem* mnu_PopupSubsBrowse;
  MenuItem* mnu_PopupSubsBrowse1;
  MenuItem* mnu_PopupChapsBrowse;
  MenuItem* mnu_PopupChapsBrowse1;
  MenuItem* mnu_PopupTargetBrowse;
  MenuItem* mnu_PopupTargetBrowse1;
  MenuItem* mnu_PopupAudioOptions;
  MenuItem* mnu_PopupAudioOptions1;
  MenuItem* mnu_PopupSubsOptions;
  MenuItem* mnu_PopupSubsOptions1;
  MenuItem* mnu_PopupAttachBrowseX;
  MenuItem* mnu_PopupAttachBrowseX1;

  // The four top menus of the menu bar, in display order.
  QVector<MenuItem*> menuBar() const;
  // The fifteen one-item pop-up menus.
  QVector<MenuItem*> popupMenus() const;
  // The eight verbosity items, by level.
  MenuItem* verbosityItem(int level) const;
};

}  // namespace ostrevin::forms
