/*
 * Builds the main window's control tree and menus in the StartformModel constructor, then hands
 * out fixed groups of its menu items. The constructor works in three passes. First it creates
 * every control through the Form add* calls, each child after the parent it names. Next it sets
 * keyboard focus stops and assistive roles, names and descriptions, some of them copied from
 * controls set just before. Last it moves everything to a design placement given in layout pixels
 * of 15 twips. The menus are MenuItem trees whose top items menuBar, popupMenus and verbosityItem
 * return by pointer.
 */
#include "forms/startform.h"

#include "resources/images.h"

namespace ostrevin::forms {
namespace {

// Design geometry is given in layout pixels (15 twips each); the run-time
// layout code replaces most of it.
constexpr int kTw = 15;
// Scales all four values by kTw, so place(pic_ViewVidInfo, 8, 6, 180, 26) becomes move(120, 90,
// 2700, 390). A negative left keeps its sign, as with the progress bar's -406 below.
void place(Control* c, int l, int t, int w, int h) { c->move(l * kTw, t * kTw, w * kTw, h * kTw); }

}  // namespace

// The creation block has to come first: the accessibility and placement passes that follow
// dereference the member pointers it fills.
StartformModel::StartformModel() : Form(QStringLiteral("Startform"), QStringLiteral("Run a batch of files through MKVmerge")) {
  // Turns each UTF-8 literal into a QString. Names are passed as the same text as the member they
  // are stored in.
  const auto S = [](const char* s) { return QString::fromUtf8(s); };

  // Directly on the window.
  fram_WholeForm = addFrame(S("fram_WholeForm"), nullptr, QString());
  // Created before everything placed inside it, because those controls pass this pointer as their
  // parent.
  fram_WholeForm->setBorderStyle(false);
  btn_RunOstrevin = addButton(S("btn_RunOstrevin"), nullptr, S("Run Ostrevin"));
  btn_Halt = addButton(S("btn_Halt"), nullptr, S("HALT"));
  fram_HideMenu = addFrame(S("fram_HideMenu"), nullptr, QString());
  fram_HideMenu->setBorderStyle(false);
  // The frame starts hidden.
  fram_HideMenu->setVisible(false);
  pic_QuitButton = addPicture(S("pic_QuitButton"), nullptr);
  // The image is created inside pic_QuitButton, so the picture must already exist. The same order
  // holds for every add* call that names a parent.
  img_Quit = addImage(S("img_Quit"), pic_QuitButton);
  btn_NOP = addButton(S("btn_NOP"), nullptr, QString());
  pic_Eye = addPicture(S("pic_Eye"), nullptr);
  pic_Eye->setPicture(kEyeImage);  // (hidden: it keeps the eye the View Log menu item shows)
  // The second argument is the interval, in the same unit as Timer2's 10 ms.
  Timer1 = addTimer(S("Timer1"), 500);
  // Opens a dialog 10 ms after a pop-up menu has closed; off until armed.
  Timer2 = addTimer(S("Timer2"), 10);

  // Inside fram_WholeForm.
  pic_ViewVidInfo = addPicture(S("pic_ViewVidInfo"), fram_WholeForm);
  // Placed below at the same 180 x 26 size as its picture, so the button and the picture cover the
  // same area.
  btn_ViewVidInfo = addButton(S("btn_ViewVidInfo"), pic_ViewVidInfo, S("View Video File Info"));
  pic_ProcessFailed = addPicture(S("pic_ProcessFailed"), fram_WholeForm);
  // The failure image sits inside its picture, like the quit image.
  img_ProcessFailed = addImage(S("img_ProcessFailed"), pic_ProcessFailed);
  pic_Title1 = addPicture(S("pic_Title1"), fram_WholeForm);
  ulbl_Title1 = addUnicodeLabel(S("ulbl_Title1"), pic_Title1);
  lbl_TestLabel = addLabel(S("lbl_TestLabel"), fram_WholeForm, QString());
  lbl_TestLabel->setAutoSize(true);
  // The two measuring check boxes have empty captions. Their widths are set directly in the
  // placement pass.
  chk_TestCheck = addCheckBox(S("chk_TestCheck"), fram_WholeForm, QString());
  chk_BareTestCheck = addCheckBox(S("chk_BareTestCheck"), fram_WholeForm, QString());
  lbl_ChapsFormatTST = addLabel(S("lbl_ChapsFormatTST"), fram_WholeForm, S("Con"));
  lbl_ChapsFormatTST->setAutoSize(true);
  txt_VideosPath = addTextBox(S("txt_VideosPath"), fram_WholeForm, S("Text1"));

  // Folder boxes.
  pic_VideosPath = addPicture(S("pic_VideosPath"), fram_WholeForm);
  ulbl_VideosPath = addUnicodeLabel(S("ulbl_VideosPath"), pic_VideosPath);
  // Every folder box holds a path label and a fault label. The audio, subtitle and chapter boxes
  // also get an Empty label; the video and target boxes get none, and their description lists are
  // one item shorter.
  lbl_VideoPathFault = addLabel(S("lbl_VideoPathFault"), pic_VideosPath, S("NO VIDEO FILES FOUND!"));
  pic_AudioPath = addPicture(S("pic_AudioPath"), fram_WholeForm);
  ulbl_AudioPath = addUnicodeLabel(S("ulbl_AudioPath"), pic_AudioPath);
  lbl_AudioPathFault = addLabel(S("lbl_AudioPathFault"), pic_AudioPath, S("Audio Path Not Set"));
  lbl_AudipPathEmpty = addLabel(S("lbl_AudipPathEmpty"), pic_AudioPath, S("Empty"));
  pic_SubsPath = addPicture(S("pic_SubsPath"), fram_WholeForm);
  ulbl_SubsPath = addUnicodeLabel(S("ulbl_SubsPath"), pic_SubsPath);
  lbl_SubsPathFault = addLabel(S("lbl_SubsPathFault"), pic_SubsPath, S("Subtitle Path Not Set"));
  lbl_SubsPathEmpty = addLabel(S("lbl_SubsPathEmpty"), pic_SubsPath, S("Empty"));
  pic_ChaptersPath = addPicture(S("pic_ChaptersPath"), fram_WholeForm);
  ulbl_ChaptersPath = addUnicodeLabel(S("ulbl_ChaptersPath"), pic_ChaptersPath);
  lbl_ChapsPathFault = addLabel(S("lbl_ChapsPathFault"), pic_ChaptersPath, S("Chapters Path Not Set"));
  lbl_ChapsPathEmpty = addLabel(S("lbl_ChapsPathEmpty"), pic_ChaptersPath, S("Empty"));
  pic_TargetPath = addPicture(S("pic_TargetPath"), fram_WholeForm);
  ulbl_TargetPath = addUnicodeLabel(S("ulbl_TargetPath"), pic_TargetPath);
  lbl_TargetPathFault = addLabel(S("lbl_TargetPathFault"), pic_TargetPath, S("Target Path Not Set"));
  // The progress shape lives inside the target box and is filled with the highlight colour, with
  // no border.
  bar_ProgressFrontB = addShape(S("bar_ProgressFrontB"), pic_TargetPath);
  bar_ProgressFrontB->setFilled(true);
  bar_ProgressFrontB->setFillColor(colors::Highlight);
  bar_ProgressFrontB->setBorderVisible(false);
  // Filled and borderless; its fill colour is set to ButtonFace in the placement pass.
  shp_BorderBlocking = addShape(S("shp_BorderBlocking"), pic_TargetPath);
  shp_BorderBlocking->setFilled(true);
  shp_BorderBlocking->setBorderVisible(false);
  // Bold and auto-sized, so its width follows the caption rather than the 70 px set below.
  lbl_ProgressFinished = addLabel(S("lbl_ProgressFinished"), pic_TargetPath, S("FINISHED"));
  lbl_ProgressFinished->setFontBold(true);
  lbl_ProgressFinished->setAutoSize(true);
  pic_SourceMRU = addPicture(S("pic_SourceMRU"), fram_WholeForm);
  img_SourceMRU = addImage(S("img_SourceMRU"), pic_SourceMRU);
  pic_TargetMRU = addPicture(S("pic_TargetMRU"), fram_WholeForm);
  img_TargetMRU = addImage(S("img_TargetMRU"), pic_TargetMRU);

  // Audio frame.
  fram_Audio = addFrame(S("fram_Audio"), fram_WholeForm, S(" Audio "));
  chk_AddAudio = addCheckBox(S("chk_AddAudio"), fram_Audio, S("Add Audio Files"));
  chk_UseAudioOpts = addCheckBox(S("chk_UseAudioOpts"), fram_Audio, S("Use Audio \".opt\" files"));
  chk_ApplyDefaultAudioOpts = addCheckBox(S("chk_ApplyDefaultAudioOpts"), fram_Audio, S("Apply Default Audio Options"));
  chk_AudioPath = addCheckBox(S("chk_AudioPath"), fram_Audio, S("Alternate Audio File Path"));
  chk_StripOrigAudio = addCheckBox(S("chk_StripOrigAudio"), fram_Audio, S("Strip Existing Audio"));
  chk_StripOrigAudioTitle = addCheckBox(S("chk_StripOrigAudioTitle"), fram_Audio, S("Strip Existing Audio Title"));
  chk_EngAudioOnly = addCheckBox(S("chk_EngAudioOnly"), fram_Audio, S("Filter out NON-English Audio"));
  chk_CustomAudioFilter = addCheckBox(S("chk_CustomAudioFilter"), fram_Audio, S("Apply custom Audio Filter (keep)"));
  chk_AudioDelayAdjust = addCheckBox(S("chk_AudioDelayAdjust"), fram_Audio, S("Audio Delay Adjust"));
  // The bordered picture holds the delay text box, which is placed at (2, 1) inside it.
  pic_AudioDelayValue = addPicture(S("pic_AudioDelayValue"), fram_Audio);
  pic_AudioDelayValue->setBorderStyle(true);
  txt_AudioDelayValue = addTextBox(S("txt_AudioDelayValue"), pic_AudioDelayValue);
  pic_AutoSetAudioOpts = addPicture(S("pic_AutoSetAudioOpts"), fram_Audio);
  pic_AudioOptionFiles = addPicture(S("pic_AudioOptionFiles"), fram_Audio);
  pic_CustomAudioFilter = addPicture(S("pic_CustomAudioFilter"), fram_Audio);
  pic_EngAudioOnly = addPicture(S("pic_EngAudioOnly"), fram_Audio);
  pic_AudioDelayAdjust = addPicture(S("pic_AudioDelayAdjust"), fram_Audio);
  // The horizontal and vertical connector lines of the audio frame; their end points are set in
  // the placement pass.
  lin_AH = addLine(S("lin_AH"), fram_Audio);
  lin_AV = addLine(S("lin_AV"), fram_Audio);

  // Subtitles frame.
  fram_Subs = addFrame(S("fram_Subs"), fram_WholeForm, S(" Subtitles "));
  chk_AddSubs = addCheckBox(S("chk_AddSubs"), fram_Subs, S("Add Subtitles"));
  chk_UseSubOpts = addCheckBox(S("chk_UseSubOpts"), fram_Subs, S("Use Subtitle \".opt\" files"));
  chk_ApplyDefaultSubOpts = addCheckBox(S("chk_ApplyDefaultSubOpts"), fram_Subs, S("Apply Default Sub Options"));
  chk_SubsPath = addCheckBox(S("chk_SubsPath"), fram_Subs, S("Alternate Subtitle File Path"));
  chk_StripOrigSubs = addCheckBox(S("chk_StripOrigSubs"), fram_Subs, S("Strip Existing Subtitles"));
  chk_StripOrigSubsTitle = addCheckBox(S("chk_StripOrigSubsTitle"), fram_Subs, S("Strip Existing Subtitles Title"));
  chk_EngSubsOnly = addCheckBox(S("chk_EngSubsOnly"), fram_Subs, S("Filter out NON-English Subtitles"));
  chk_CustomSubsFilter = addCheckBox(S("chk_CustomSubsFilter"), fram_Subs, S("Apply custom Subtitle Filter (keep)"));
  chk_SubDefaults = addCheckBox(S("chk_SubDefaults"), fram_Subs, S("Set All Subtitles defaults to \"no\""));
  // The tag holds the same word that the caption quotes.
  chk_SubDefaults->setTag(S("no"));
  // Tagged the same way as chk_SubDefaults.
  chk_SubForces = addCheckBox(S("chk_SubForces"), fram_Subs, S("Set All Subtitles forces to \"no\""));
  chk_SubForces->setTag(S("no"));
  pic_AutoSetSubOpts = addPicture(S("pic_AutoSetSubOpts"), fram_Subs);
  pic_UseSubOpts = addPicture(S("pic_UseSubOpts"), fram_Subs);
  pic_CustomSubsFilter = addPicture(S("pic_CustomSubsFilter"), fram_Subs);
  pic_EngSubsOnly = addPicture(S("pic_EngSubsOnly"), fram_Subs);
  lin_SH = addLine(S("lin_SH"), fram_Subs);
  lin_SV = addLine(S("lin_SV"), fram_Subs);

  // Chapters frame.
  fram_Chaps = addFrame(S("fram_Chaps"), fram_WholeForm, S(" Chapters "));
  chk_ReplaceChapters = addCheckBox(S("chk_ReplaceChapters"), fram_Chaps, S("Replace With New Chapter File"));
  chk_ConvertTXT = addCheckBox(S("chk_ConvertTXT"), fram_Chaps, S("Convert TXT to XML Chapters"));
  // The format label is created inside this picture, which the placement pass puts at the end of
  // the chapter connector line.
  pic_ChapsFormat = addPicture(S("pic_ChapsFormat"), fram_Chaps);
  lbl_ChapsFormat = addLabel(S("lbl_ChapsFormat"), pic_ChapsFormat, S("HH:MM:SS.hh(h)"));
  chk_ChaptersPath = addCheckBox(S("chk_ChaptersPath"), fram_Chaps, S("Alternate Chapters File Path"));
  chk_StripChaps = addCheckBox(S("chk_StripChaps"), fram_Chaps, S("Strip Existing Chapters"));
  pic_ConvertTXT = addPicture(S("pic_ConvertTXT"), fram_Chaps);
  lin_CV = addLine(S("lin_CV"), fram_Chaps);
  lin_CH = addLine(S("lin_CH"), fram_Chaps);

  // Other Options frame. A picture that holds a check box (at its top-left
  // corner) or lies behind one is created before the box.
  fram_OtherOptions = addFrame(S("fram_OtherOptions"), fram_WholeForm, S(" Other Options "));
  pic_DeleteVideoAP = addPicture(S("pic_DeleteVideoAP"), fram_OtherOptions);
  // Unlike the boxes further down, this box's parent is the frame, not its picture. It is
  // therefore placed in frame coordinates next to the picture.
  chk_DeleteVideoAP = addCheckBox(S("chk_DeleteVideoAP"), fram_OtherOptions, S("Delete Source Video After Processing"));
  chk_RemoveAllTags = addCheckBox(S("chk_RemoveAllTags"), fram_OtherOptions, S("Remove All Original Tags"));
  chk_RemoveAllAttachments =
      addCheckBox(S("chk_RemoveAllAttachments"), fram_OtherOptions, S("Remove All Original Attachments"));
  pic_FTBackground = addPicture(S("pic_FTBackground"), fram_OtherOptions);
  pic_RemoveFileTitle = addPicture(S("pic_RemoveFileTitle"), fram_OtherOptions);
  // This box's parent is its picture, so its placement below is (0, 0) relative to that picture.
  chk_RemoveFileTitle = addCheckBox(S("chk_RemoveFileTitle"), pic_RemoveFileTitle, S("Remove File Title"));
  pic_CustomFileTitle = addPicture(S("pic_CustomFileTitle"), fram_OtherOptions);
  chk_CustomFileTitle = addCheckBox(S("chk_CustomFileTitle"), pic_CustomFileTitle, S("Set Custom File Title (empty)"));
  chk_SetFileTitle = addCheckBox(S("chk_SetFileTitle"), fram_OtherOptions, S("Set File Title   "));
  // The file-title group's colour. pic_FTBackground gets the same value in the placement pass.
  chk_SetFileTitle->setBackColor(0x0080C0FF);
  pic_SetFileTitleOptions = addPicture(S("pic_SetFileTitleOptions"), fram_OtherOptions);
  // The options are added as indexes 1 and 2. setTitleRow fetches item(1) and item(2), so these
  // indexes must stay in step with it.
  opt_SetFileTitle = addOptionArray(S("opt_SetFileTitle"), pic_SetFileTitleOptions);
  opt_SetFileTitle->add(1, S("If Empty  "));
  opt_SetFileTitle->add(2, S("Always  "));
  pic_VTBackground = addPicture(S("pic_VTBackground"), fram_OtherOptions);
  pic_RemoveVideoTitle = addPicture(S("pic_RemoveVideoTitle"), fram_OtherOptions);
  // The video-title group's colour, shared with chk_SetVideoTitle and pic_VTBackground.
  pic_RemoveVideoTitle->setBackColor(0x008080FF);
  chk_RemoveVideoTitle = addCheckBox(S("chk_RemoveVideoTitle"), pic_RemoveVideoTitle, S("Remove Video Title"));
  pic_CustomVideoTitle = addPicture(S("pic_CustomVideoTitle"), fram_OtherOptions);
  chk_CustomVideoTitle =
      addCheckBox(S("chk_CustomVideoTitle"), pic_CustomVideoTitle, S("Set Custom Video Title (empty)"));
  chk_SetVideoTitle = addCheckBox(S("chk_SetVideoTitle"), fram_OtherOptions, S("Set Video Title   "));
  chk_SetVideoTitle->setBackColor(0x008080FF);
  pic_SetVideoTitleOptions = addPicture(S("pic_SetVideoTitleOptions"), fram_OtherOptions);
  opt_SetVideoTitle = addOptionArray(S("opt_SetVideoTitle"), pic_SetVideoTitleOptions);
  opt_SetVideoTitle->add(1, S("If Empty  "));
  opt_SetVideoTitle->add(2, S("Always  "));
  chk_SplitVideos = addCheckBox(S("chk_SplitVideos"), fram_OtherOptions, S("Split multiple video files (minutes)"));
  pic_SplitVideosValue = addPicture(S("pic_SplitVideosValue"), fram_OtherOptions);
  pic_SplitVideosValue->setBorderStyle(true);
  // Like the delay value, the split value box sits inside a bordered picture.
  txt_SplitVideosValue = addTextBox(S("txt_SplitVideosValue"), pic_SplitVideosValue);
  pic_VideoFrameRate = addPicture(S("pic_VideoFrameRate"), fram_OtherOptions);
  chk_VideoFrameRate = addCheckBox(S("chk_VideoFrameRate"), pic_VideoFrameRate, S("Set Video Frame Rate"));
  pic_VideoFormatOptions = addPicture(S("pic_VideoFormatOptions"), fram_OtherOptions);
  chk_VideoFormatOptions =
      addCheckBox(S("chk_VideoFormatOptions"), pic_VideoFormatOptions, S("Use Video Format Options"));
  pic_AddAttachments = addPicture(S("pic_AddAttachments"), fram_OtherOptions);
  chk_AddAttachments = addCheckBox(S("chk_AddAttachments"), pic_AddAttachments, S("Add Attachments (path not set)"));
  chk_RemoveUnicode = addCheckBox(S("chk_RemoveUnicode"), fram_OtherOptions, QString());
  // Hidden from the start.
  chk_RemoveUnicode->setVisible(false);

  // Measuring text box and the hidden test replica of the video box.
  txt_TestText = addTextBox(S("txt_TestText"), fram_WholeForm);
  pic_VideosPathStuff = addPicture(S("pic_VideosPathStuff"), fram_WholeForm);
  // The holder is hidden; the replica picture and its two labels are created inside it.
  pic_VideosPathStuff->setVisible(false);
  pic_VideosPathTEST = addPicture(S("pic_VideosPathTEST"), pic_VideosPathStuff);
  UniLabel1 = addUnicodeLabel(S("UniLabel1"), pic_VideosPathTEST);
  Label3 = addLabel(S("Label3"), pic_VideosPathTEST, S("Label3"));

  // Pictures that answer the mouse take the focus from the keyboard too: the
  // five folder boxes (the context-menu key browses), the two arrows of the
  // recent-folder lists, and the options' pictures that answer a right click
  // (the stop while their check box cannot take the focus).
  for (Control* c : std::initializer_list<Control*>{
           pic_VideosPath, pic_SourceMRU, pic_AudioPath, pic_SubsPath, pic_ChaptersPath, pic_TargetPath,
           pic_TargetMRU, pic_CustomAudioFilter, pic_AudioOptionFiles, pic_CustomSubsFilter, pic_UseSubOpts,
           pic_VideoFrameRate, pic_VideoFormatOptions, pic_AddAttachments, pic_CustomFileTitle, pic_CustomVideoTitle})
    c->setTabStop(true);
  // What they are to assistive technology: a folder box or an option's
  // picture opens a pop-up menu, an arrow its recent-folder list; the folder
  // boxes and arrows are named by the boxes' captions (made with the layout),
  // the pictures and value boxes by the check boxes they belong to.
  for (Control* c : std::initializer_list<Control*>{pic_VideosPath, pic_AudioPath, pic_SubsPath, pic_ChaptersPath,
                                                    pic_TargetPath})
    c->setAccessibleRole(Control::Accessible_Role::MenuButton);
  // Both recent-folder arrows are drop-down buttons, not menu buttons like the folder boxes.
  pic_SourceMRU->setAccessibleRole(Control::Accessible_Role::DropDownButton);
  pic_TargetMRU->setAccessibleRole(Control::Accessible_Role::DropDownButton);
  // A folder box tells the folder it holds and what is wrong with it (the
  // captions of its path, fault and empty labels); an arrow says that it opens
  // the recent folders, and tells its box's folder (the one a pick takes).
  pic_VideosPath->setDescriptionLabels({ulbl_VideosPath, lbl_VideoPathFault});
  // The video and target boxes list only two labels, because they have no Empty label.
  pic_AudioPath->setDescriptionLabels({ulbl_AudioPath, lbl_AudioPathFault, lbl_AudipPathEmpty});
  pic_SubsPath->setDescriptionLabels({ulbl_SubsPath, lbl_SubsPathFault, lbl_SubsPathEmpty});
  pic_ChaptersPath->setDescriptionLabels({ulbl_ChaptersPath, lbl_ChapsPathFault, lbl_ChapsPathEmpty});
  pic_TargetPath->setDescriptionLabels({ulbl_TargetPath, lbl_TargetPathFault});
  pic_SourceMRU->setAccessibleName(S("Recent Video Folders"));
  // Copies the list the video box was just given, so this call has to follow that one. The same
  // order applies to the target arrow.
  pic_SourceMRU->setDescriptionLabels(pic_VideosPath->descriptionLabels());
  pic_TargetMRU->setAccessibleName(S("Recent Target Folders"));
  pic_TargetMRU->setDescriptionLabels(pic_TargetPath->descriptionLabels());
  // Nine option pictures, each paired with the check box that names it.
  const std::pair<Control*, Control*> namedBy[] = {
      {pic_CustomAudioFilter, chk_CustomAudioFilter}, {pic_AudioOptionFiles, chk_UseAudioOpts},
      {pic_CustomSubsFilter, chk_CustomSubsFilter},   {pic_UseSubOpts, chk_UseSubOpts},
      {pic_VideoFrameRate, chk_VideoFrameRate},       {pic_VideoFormatOptions, chk_VideoFormatOptions},
      {pic_AddAttachments, chk_AddAttachments},       {pic_CustomFileTitle, chk_CustomFileTitle},
      {pic_CustomVideoTitle, chk_CustomVideoTitle}};
  // Each picture takes its name from the paired box and is announced as a menu button.
  for (const auto& [picture, box] : namedBy) {
    picture->setNameLabel(box);
    picture->setAccessibleRole(Control::Accessible_Role::MenuButton);
  }
  // The picture under the View Video File Info button is the stop while the
  // button is disabled: Space or Enter on it says why, as its click does. It
  // is named by the button.
  pic_ViewVidInfo->setTabStop(true);
  // The disabled button's picture is named by the button, so it reads the same when it takes the
  // focus.
  pic_ViewVidInfo->setNameLabel(btn_ViewVidInfo);
  // The chapter-format caption toggles the format: a button from the keyboard.
  lbl_ChapsFormat->setTabStop(true);
  // The two value boxes are named by the check boxes that switch them on.
  txt_AudioDelayValue->setNameLabel(chk_AudioDelayAdjust);
  txt_SplitVideosValue->setNameLabel(chk_SplitVideos);
  // The progress caption in the target box is the run's progress bar.
  lbl_ProgressFinished->setAccessibleRole(Control::Accessible_Role::ProgressBar);
  // The FINISHED caption is announced under the name Progress, not under its caption.
  lbl_ProgressFinished->setAccessibleName(S("Progress"));
  // The failure picture says what it means; it is announced as it shows.
  pic_ProcessFailed->setAccessibleName(S("Process failed: videos were left unprocessed"));
  // The picture and its image get the same name, so either one is announced alike.
  img_ProcessFailed->setAccessibleName(S("Process failed: videos were left unprocessed"));

  // Menu bar.
  mnu_File = addMenu(S("mnu_File"), nullptr, S("&File"));
  mnu_KeepTopmost = addMenu(S("mnu_KeepTopmost"), mnu_File, S("Keep this program topmost"));
  mnu_none11 = addMenu(S("mnu_none11"), mnu_File, S("-"));
  mnu_SaveNow = addMenu(S("mnu_SaveNow"), mnu_File, S("Save Settings Now"));
  mnu_SaveOnQuit = addMenu(S("mnu_SaveOnQuit"), mnu_File, S("Save Settings on Exit"));
  // Save on exit starts checked.
  mnu_SaveOnQuit->setChecked(true);
  mnu_none14 = addMenu(S("mnu_none14"), mnu_File, S("-"));
  mnu_Quit = addMenu(S("mnu_Quit"), mnu_File, S("E&xit this program       Alt + F4"));

  // The caption carries "v0", the same level that mnu_VerbosityStatus's caption shows.
  mnu_Process_Log = addMenu(S("mnu_Process_Log"), nullptr, S("&Process_Log v0"));
  mnu_ViewLog = addMenu(S("mnu_ViewLog"), mnu_Process_Log, S(" View the Ostrevin log"));
  mnu_AppendLogs = addMenu(S("mnu_AppendLogs"), mnu_Process_Log, S(" Append Ostrevin Log(s)"));
  mnu_none1 = addMenu(S("mnu_none1"), mnu_Process_Log, S("-"));
  mnu_VerbosityStatus = addMenu(S("mnu_VerbosityStatus"), mnu_Process_Log, S("Log Verbosity 0 - Log Process Overview only"));
  // Eight level items, 0 to 7, all children of mnu_VerbosityStatus. verbosityItem indexes them in
  // this order.
  mnu_Verbosity0 = addMenu(S("mnu_Verbosity0"), mnu_VerbosityStatus, S("0 - Log Process Overview Only"));
  mnu_Verbosity1 = addMenu(S("mnu_Verbosity1"), mnu_VerbosityStatus, S("1 - Include Faults and Fails"));
  mnu_Verbosity2 = addMenu(S("mnu_Verbosity2"), mnu_VerbosityStatus, S("2 - Include Added Files"));
  mnu_Verbosity3 = addMenu(S("mnu_Verbosity3"), mnu_VerbosityStatus, S("3 - Include Active Checkboxes"));
  mnu_Verbosity4 = addMenu(S("mnu_Verbosity4"), mnu_VerbosityStatus, S("4 - Include Menu Settings"));
  mnu_Verbosity5 = addMenu(S("mnu_Verbosity5"), mnu_VerbosityStatus, S("5 - Include MKVMerge Reports"));
  mnu_Verbosity6 = addMenu(S("mnu_Verbosity6"), mnu_VerbosityStatus, S("6 - Include ALL MKVMerge Results"));
  mnu_Verbosity7 = addMenu(S("mnu_Verbosity7"), mnu_VerbosityStatus, S("7 - Include MKVMerge Command Line"));
  // Level 7 is hidden, although verbosityItem(7) still returns it.
  mnu_Verbosity7->setVisible(false);
  mnu_none7 = addMenu(S("mnu_none7"), mnu_Process_Log, S("-"));
  mnu_ClearLog = addMenu(S("mnu_ClearLog"), mnu_Process_Log, S("Clear the Ostrevin log"));

  mnu_Settings = addMenu(S("mnu_Settings"), nullptr, S("&Settings"));
  mnu_DeleteAncillaryFiles = addMenu(S("mnu_DeleteAncillaryFiles"), mnu_Settings, S("Delete Source Video Ancillary Files"));
  mnu_none10 = addMenu(S("mnu_none10"), mnu_Settings, S("-"));
  mnu_AudioOptionsFile = addMenu(S("mnu_AudioOptionsFile"), mnu_Settings, S("Create/Edit Audio Options Files"));
  mnu_SubtitleOptionsFile = addMenu(S("mnu_SubtitleOptionsFile"), mnu_Settings, S("Create/Edit Subtitle Options Files"));
  mnu_none12 = addMenu(S("mnu_none12"), mnu_Settings, S("-"));
  mnu_CustomAudioFilter = addMenu(S("mnu_CustomAudioFilter"), mnu_Settings, S("Choose &Audio Language(s) to Filter"));
  mnu_CustomSubtitleFilter =
      addMenu(S("mnu_CustomSubtitleFilter"), mnu_Settings, S("Choose &Subtitle Language(s) to Filter"));
  mnu_none13 = addMenu(S("mnu_none13"), mnu_Settings, S("-"));
  mnu_KeepEnglishTitledAudio = addMenu(S("mnu_KeepEnglishTitledAudio"), mnu_Settings, S("Keep English Titled Audio"));
  mnu_KeepEnglishTitledSubs = addMenu(S("mnu_KeepEnglishTitledSubs"), mnu_Settings, S("Keep English Titled Subtitles"));
  mnu_none15 = addMenu(S("mnu_none15"), mnu_Settings, S("-"));
  mnu_CustomFileTitle = addMenu(S("mnu_CustomFileTitle"), mnu_Settings, S("Set Custom File Title"));
  mnu_CustomVideoTitle = addMenu(S("mnu_CustomVideoTitle"), mnu_Settings, S("Set Custom Video Title"));
  mnu_none4 = addMenu(S("mnu_none4"), mnu_Settings, S("-"));
  mnu_Attachments = addMenu(S("mnu_Attachments"), mnu_Settings, S("Add Attachments"));
  mnu_none5 = addMenu(S("mnu_none5"), mnu_Settings, S("-"));
  mnu_VideoFrameRate = addMenu(S("mnu_VideoFrameRate"), mnu_Settings, S("Set Video Frame Rate"));
  mnu_VideoFormatOptions = addMenu(S("mnu_VideoFormatOptions"), mnu_Settings, S("&Video Format Options"));
  mnu_none6 = addMenu(S("mnu_none6"), mnu_Settings, S("-"));
  mnu_ExecutablePaths = addMenu(S("mnu_ExecutablePaths"), mnu_Settings, S("Set &Executable Paths"));
  mnu_none8 = addMenu(S("mnu_none8"), mnu_Settings, S("-"));
  // This item and mnu_ViewFaults below start hidden.
  mnu_none8->setVisible(false);
  mnu_ViewFaults = addMenu(S("mnu_ViewFaults"), mnu_Settings, S("View In-Process Faults"));
  mnu_ViewFaults->setVisible(false);

  // The Help top menu is mnu_HiThere1. It is the fourth entry menuBar returns.
  mnu_HiThere1 = addMenu(S("mnu_HiThere1"), nullptr, S("&Help"));
  mnu_Help = addMenu(S("mnu_Help"), mnu_HiThere1, S("&Help"));
  mnu_none9 = addMenu(S("mnu_none9"), mnu_HiThere1, S("-"));
  mnu_OSVersion = addMenu(S("mnu_OSVersion"), mnu_HiThere1, S("&OS Version"));
  mnu_AboutProgram = addMenu(S("mnu_AboutProgram"), mnu_HiThere1, S("&About Ostrevin"));

  // One-item pop-up menus.
  const auto popup = [this](const char* name, const char* caption, MenuItem*& item) {
    MenuItem* menu = addMenu(QString::fromUtf8(name), nullptr, QString::fromUtf8(name));
    item = addMenu(QString::fromUtf8(name) + QLatin1Char('1'), menu, QString::fromUtf8(caption));
    return menu;
  };
  // Fifteen calls; popupMenus returns the same fifteen menus in this order.
  mnu_PopupCAF = popup("mnu_PopupCAF", "Choose Audio Languages to Filter", mnu_PopupCAF1);
  mnu_PopupCSF = popup("mnu_PopupCSF", "Choose Subtitle Languages to Filter", mnu_PopupCSF1);
  mnu_PopupCFT = popup("mnu_PopupCFT", "Custom File Title", mnu_PopupCFT1);
  mnu_PopupCVT = popup("mnu_PopupCVT", "Custom Video Title", mnu_PopupCVT1);
  mnu_PopupSFR = popup("mnu_PopupSFR", "Set Video Frame Rate", mnu_PopupSFR1);
  mnu_PopupVFO = popup("mnu_PopupVFO", "Video Format Options", mnu_PopupVFO1);
  mnu_PopupACA = popup("mnu_PopupACA", "Add Attachments", mnu_PopupACA1);
  mnu_PopupVideoBrowse = popup("mnu_PopupVideoBrowse", "Browse for Video Folder", mnu_PopupVideoBrowse1);
  mnu_PopupAudioBrowse = popup("mnu_PopupAudioBrowse", "Browse for Audio Folder", mnu_PopupAudioBrowse1);
  mnu_PopupSubsBrowse = popup("mnu_PopupSubsBrowse", "Browse for Subtitle Folder", mnu_PopupSubsBrowse1);
  mnu_PopupChapsBrowse = popup("mnu_PopupChapsBrowse", "Browse for Chapters Folder", mnu_PopupChapsBrowse1);
  mnu_PopupTargetBrowse = popup("mnu_PopupTargetBrowse", "Browse for Target Folder", mnu_PopupTargetBrowse1);
  mnu_PopupAudioOptions = popup("mnu_PopupAudioOptions", "Create/Edit Audio Options Files", mnu_PopupAudioOptions1);
  mnu_PopupSubsOptions = popup("mnu_PopupSubsOptions", "Create/Edit Subtitle Options Files", mnu_PopupSubsOptions1);
  mnu_PopupAttachBrowseX = popup("mnu_PopupAttachBrowseX", "Browse for Attachments Folder", mnu_PopupAttachBrowseX1);

  // The design placement: roughly where the run-time layout puts everything, so
  // the window reads sensibly before (and wherever) the layout code runs. The
  // option rows stand top to bottom in the order the layout lays them out, at
  // the designed left edge (48 twips; chk_AddAudio 35) and height (204 twips;
  // chk_StripOrigAudio 210). Geometry in layout pixels unless noted.
  move(0, 0, 800 * kTw, 545 * kTw);
  // The scale height is 523 px, 22 px less than the 545 px outer height; the width is the same 800
  // px.
  setScaleSize(800 * kTw, 523 * kTw);
  // At 620 px, the frame reaches below the 523 px scale height.
  place(fram_WholeForm, 0, 0, 800, 620);
  // The measuring check boxes: the glyph with and without its caption gap.
  chk_TestCheck->setWidth(364);
  chk_BareTestCheck->setWidth(175);

  // Buttons and pictures along the top edge.
  place(pic_ViewVidInfo, 8, 6, 180, 26);
  // The button fills its picture at (0, 0).
  place(btn_ViewVidInfo, 0, 0, 180, 26);
  place(pic_ProcessFailed, 196, 0, 60, 26);
  // The image is 120 px wide, twice its 60 px picture, so only its left half lies inside the
  // picture. The quit image (152 in 76) and the two arrow images (48 in 24) follow the same ratio.
  place(img_ProcessFailed, 0, 0, 120, 26);
  place(btn_RunOstrevin, 380, 0, 110, 38);
  // Halt has the same left edge and width as Run. At top 25 it spans 25 to 63 and overlaps Run's 0
  // to 38.
  place(btn_Halt, 380, 25, 110, 38);
  place(pic_QuitButton, 652, 0, 76, 38);
  place(img_Quit, 0, 0, 152, 38);

  // Option rows: a designed left edge and height, tops on a 16-pixel pitch.
  const auto row = [](Control* c, int topPx, int widthPx, int leftTwips = 48, int heightTwips = 204) {
    c->move(leftTwips, topPx * kTw, widthPx * kTw, heightTwips);
  };
  // The three option frames are 250 px wide at lefts 7, 272 and 537, a 265 px pitch. The last one
  // ends at 787, the right edge the title strip and Other Options frame also reach.
  place(fram_Audio, 7, 44, 250, 188);
  row(chk_StripOrigAudio, 16, 180, 48, 210);
  row(chk_StripOrigAudioTitle, 32, 200);
  row(chk_CustomAudioFilter, 48, 230);
  row(chk_EngAudioOnly, 64, 220);
  row(chk_AudioDelayAdjust, 88, 150);
  place(pic_AudioDelayValue, 156, 86, 56, 18);
  place(txt_AudioDelayValue, 2, 1, 52, 16);
  // Add Audio sits 13 twips further left than the other rows (35 against 48).
  row(chk_AddAudio, 112, 140, 35);
  row(chk_UseAudioOpts, 128, 180);
  // Indented 11 px: 48 + 165 = 213 twips. The connector lines below end at this left edge.
  row(chk_ApplyDefaultAudioOpts, 144, 210, 48 + 11 * kTw);
  row(chk_AudioPath, 169, 200);
  // The vertical line runs at 48 + 105 = 153 twips from 128 px (chk_UseAudioOpts' top) down to 151
  // px. The horizontal line then runs from 153 to 213 twips, the indented box's left. 151 px is
  // close to the indented row's middle, 144 px plus 102 twips.
  lin_AV->setPoints(48 + 7 * kTw, 128 * kTw, 48 + 7 * kTw, 151 * kTw);
  lin_AH->setPoints(48 + 7 * kTw, 151 * kTw, 48 + 11 * kTw, 151 * kTw);

  place(fram_Subs, 272, 44, 250, 188);
  row(chk_StripOrigSubs, 16, 190);
  row(chk_StripOrigSubsTitle, 32, 210);
  row(chk_CustomSubsFilter, 48, 240);
  row(chk_EngSubsOnly, 64, 230);
  // The subtitle frame has two rows the audio frame lacks, at 80 and 96 px.
  row(chk_SubDefaults, 80, 240);
  row(chk_SubForces, 96, 230);
  row(chk_AddSubs, 112, 120);
  row(chk_UseSubOpts, 128, 190);
  row(chk_ApplyDefaultSubOpts, 144, 200, 48 + 11 * kTw);
  row(chk_SubsPath, 169, 210);
  lin_SV->setPoints(48 + 7 * kTw, 128 * kTw, 48 + 7 * kTw, 151 * kTw);
  lin_SH->setPoints(48 + 7 * kTw, 151 * kTw, 48 + 11 * kTw, 151 * kTw);

  place(fram_Chaps, 537, 44, 250, 188);
  row(chk_StripChaps, 16, 180);
  row(chk_ReplaceChapters, 32, 220);
  row(chk_ConvertTXT, 48, 210);
  // The picture shares chk_ConvertTXT's 48 px top and lies across its row. Sending it back keeps
  // the check box in front.
  place(pic_ConvertTXT, 3, 48, 210, 14);
  pic_ConvertTXT->sendToBack();
  place(pic_ChapsFormat, 34, 68, 120, 16);
  place(lbl_ChapsFormat, 0, 0, 120, 16);
  row(chk_ChaptersPath, 169, 210);
  lin_CV->setPoints(48 + 7 * kTw, 48 * kTw, 48 + 7 * kTw, 76 * kTw);
  // The horizontal line runs right from 153 twips to 34 px (510 twips), the format picture's left
  // edge. It sits at 76 px, the middle of that 68 px-high-top, 16 px-tall picture.
  lin_CH->setPoints(48 + 7 * kTw, 76 * kTw, 34 * kTw, 76 * kTw);
  // Both chapter connector lines get the same border colour.
  lin_CV->setBorderColor(0x808080);
  lin_CH->setBorderColor(0x808080);

  // The title strip below the option frames.
  place(pic_Title1, 7, 237, 780, 24);
  place(ulbl_Title1, 4, 4, 770, 16);

  // The Other Options frame on the right, the folder boxes on its left.
  place(fram_OtherOptions, 452, 266, 335, 243);
  // Every Other Options row is 14 px tall at left 4 px, in its parent's coordinates.
  const auto optionRow = [](Control* c, int topPx, int widthPx) { place(c, 4, topPx, widthPx, 14); };
  // A box at the top-left corner of its option picture, which fills the row.
  const auto inPicture = [&optionRow](PictureBox* pic, CheckBox* box, int topPx, int widthPx) {
    optionRow(pic, topPx, widthPx);
    place(box, 0, 0, widthPx, 14);
  };
  // The set-title box of a title group, with the two option buttons beside it.
  const auto setTitleRow = [&optionRow](CheckBox* box, PictureBox* options, OptionButtonArray* group, int topPx) {
    optionRow(box, topPx, 130);
    place(options, 134, topPx, 170, 14);
    place(group->item(1), 0, 0, 90, 14);
    place(group->item(2), 90, 0, 80, 14);
  };
  // This box is in the frame, not in its picture. The picture behind it has the same origin and is
  // 20 px wider (270 against 250).
  optionRow(chk_DeleteVideoAP, 18, 250);
  place(pic_DeleteVideoAP, 4, 18, 270, 14);
  inPicture(pic_VideoFrameRate, chk_VideoFrameRate, 36, 160);
  inPicture(pic_VideoFormatOptions, chk_VideoFormatOptions, 54, 190);
  inPicture(pic_RemoveFileTitle, chk_RemoveFileTitle, 72, 140);
  inPicture(pic_CustomFileTitle, chk_CustomFileTitle, 88, 220);
  setTitleRow(chk_SetFileTitle, pic_SetFileTitleOptions, opt_SetFileTitle, 104);
  inPicture(pic_RemoveVideoTitle, chk_RemoveVideoTitle, 122, 150);
  inPicture(pic_CustomVideoTitle, chk_CustomVideoTitle, 138, 230);
  setTitleRow(chk_SetVideoTitle, pic_SetVideoTitleOptions, opt_SetVideoTitle, 154);
  // Each 3 px strip runs beside one three-row title group. The file strip covers 72 to 118 (rows
  // 72, 88, 104 plus 14), and the video strip covers 122 to 168 (rows 122, 138, 154 plus 14).
  place(pic_FTBackground, 2, 72, 3, 46);
  place(pic_VTBackground, 2, 122, 3, 46);
  optionRow(chk_RemoveAllTags, 172, 190);
  optionRow(chk_RemoveAllAttachments, 190, 230);
  inPicture(pic_AddAttachments, chk_AddAttachments, 206, 230);
  optionRow(chk_SplitVideos, 224, 250);
  place(pic_SplitVideosValue, 256, 222, 40, 18);
  place(txt_SplitVideosValue, 3, 1, 36, 16);
  // A check box that sits in an option picture fills it; the picture is its hot spot.
  pic_DeleteVideoAP->sendToBack();
  // Each strip gets the same colour value as its group's set-title check box.
  pic_FTBackground->setBackColor(0x80C0FF);
  pic_VTBackground->setBackColor(0x8080FF);

  // Folder boxes: one pitch (41.6 px) apart below the video box.
  const QVector<PictureBox*> boxes{pic_VideosPath, pic_AudioPath, pic_SubsPath, pic_ChaptersPath, pic_TargetPath};
  for (int i = 0; i < boxes.size(); ++i) {
    // The pitch is 624 twips, 41.6 px. For i = 4 (target), top = 4185 + 2496 = 6681 twips, about
    // 445.4 px. Each box spans 11 to 442 px.
    boxes[i]->move(11 * kTw, 279 * kTw + i * 624, 431 * kTw, 22 * kTw);
    boxes[i]->setBorderStyle(true);
  }
  // Path labels run from 4 to 404 px, clear of the arrow that starts at 418.
  for (Label* l : {ulbl_VideosPath, ulbl_AudioPath, ulbl_SubsPath, ulbl_ChaptersPath, ulbl_TargetPath})
    place(l, 4, 3, 400, 16);
  // The fault labels are centred across 421 px of the 431 px box.
  for (Label* l : {lbl_VideoPathFault, lbl_AudioPathFault, lbl_SubsPathFault, lbl_ChapsPathFault, lbl_TargetPathFault}) {
    place(l, 0, 4, 421, 18);
    l->setAlignment(Label::AlignCenter);
  }
  // The Empty labels sit at 360 to 400 px, inside the path label's span.
  place(lbl_AudipPathEmpty, 360, 3, 40, 16);
  place(lbl_SubsPathEmpty, 360, 3, 40, 16);
  place(lbl_ChapsPathEmpty, 360, 3, 40, 16);
  // Left -406 with width 406 puts the bar's right edge at 0, so at design it lies wholly outside
  // the box's left edge.
  place(bar_ProgressFrontB, -406, 1, 406, 18);
  // A 1 x 22 px sliver at the box's left edge, the full box height, filled with ButtonFace.
  place(shp_BorderBlocking, 0, 0, 1, 22);
  shp_BorderBlocking->setFillColor(colors::ButtonFace);
  place(lbl_ProgressFinished, 180, 3, 70, 16);
  place(pic_SourceMRU, 418, 280, 24, 20);
  place(img_SourceMRU, 0, 0, 48, 20);
  // Integer division: 624 / 15 = 41, times 4 = 164, so the arrow's top is 444 px. The target box's
  // top is 6681 twips, about 445.4 px, so the arrow starts about 1.4 px above it. The video arrow
  // at 280 starts 1 px below its box at 279.
  place(pic_TargetMRU, 418, 280 + 624 / kTw * 4, 24, 20);
  place(img_TargetMRU, 0, 0, 48, 20);
  fram_Audio->setForeColor(0xFF0000);
  fram_Subs->setForeColor(0x008000);
}

// In the order they were created; mnu_HiThere1 is the Help menu.
QVector<MenuItem*> StartformModel::menuBar() const { return {mnu_File, mnu_Process_Log, mnu_Settings, mnu_HiThere1}; }

// All fifteen parentless menus built by the popup lambda, in creation order.
QVector<MenuItem*> StartformModel::popupMenus() const {
  return {mnu_PopupCAF,          mnu_PopupCSF,         mnu_PopupCFT,          mnu_PopupCVT,
          mnu_PopupSFR,          mnu_PopupVFO,         mnu_PopupACA,          mnu_PopupVideoBrowse,
          mnu_PopupAudioBrowse,  mnu_PopupSubsBrowse,  mnu_PopupChapsBrowse,  mnu_PopupTargetBrowse,
          mnu_PopupAudioOptions, mnu_PopupSubsOptions, mnu_PopupAttachBrowseX};
}

MenuItem* StartformModel::verbosityItem(int level) const {
  MenuItem* const items[] = {mnu_Verbosity0, mnu_Verbosity1, mnu_Verbosity2, mnu_Verbosity3,
                             mnu_Verbosity4, mnu_Verbosity5, mnu_Verbosity6, mnu_Verbosity7};
  // Returns nullptr for any level outside 0 to 7. For example, verbosityItem(8) and
  // verbosityItem(-1) give nullptr, and verbosityItem(7) gives the hidden mnu_Verbosity7.
  return level >= 0 && level < 8 ? items[level] : nullptr;
}

}  // namespace ostrevin::forms
