#pragma once
// Program-wide variables of the foundation: working folders, tool paths and
// facts, run flags and options, layout state. One instance for the whole
// process, reachable as foundation().g_VideosPath; empty, zero or false at
// start and filled by the settings loader, the load step and the dialogs.
// Tests replace it wholesale with resetFoundationState().

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "foundation/records.h"
#include "foundation/string_builder.h"

namespace ostrevin {

// The desktop work area in twips (Right and Bottom just past the last pixel).
struct Work_Area_Twips {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const Work_Area_Twips&) const = default;
};

struct FoundationState {
  // Working folders, each ending with "/" once validated, or empty.
  QString g_VideosPath;
  QString g_AudioPath;
  QString g_SubsPath;
  QString g_ChaptersPath;
  QString g_AttachmentsPath;
  QString g_TargetPath;
  // The last check of the target folder refused it because it is the video
  // folder (Validate_Paths): the run's log line says so. The refused folder
  // is kept apart (g_TargetPath is cleared), so that every later check finds
  // it refused for the same reason as long as it is the video folder.
  bool g_TargetIsVideoFolder = false;
  QString g_RefusedTarget;
  // Set once at start.
  QString g_AppFolder;     // the program folder, ending with "/"
  QString g_IniPath;       // the settings file
  QString g_SystemFolder;  // kept for the log; this platform has no system folder to search

  // Tool paths and facts.
  QString g_FFProbePath;
  QString g_LocalMkvmergePath;
  QString g_SystemMkvmergePath;
  QString g_IniSystemMkvmergePath;
  QString g_SystemMkvmergeVersion;
  QString g_LocalMkvmergeVersion;
  int g_OSBitness = 0;

  // The local identification copy of mkvmerge, as the tool checks found it.
  bool g_LocalMkvmergeFound = false;  // it exists (and, at start-up, answered the required version)
  bool g_LocalMkvmergeOK = false;     // its last version probe fits the system's bitness

  // Run flags.
  bool g_Busy = false;
  bool g_Halt = false;
  int g_LogVerbosity = 0;
  bool g_FormReady = false;
  bool g_Unloading = false;
  bool g_IniMissing = false;
  bool g_TimerFired = false;
  bool g_KeepTopmost = false;
  bool g_LanguagesLoaded = false;

  // Run options mirrored from the menus and text fields.
  bool g_SaveOnExit = false;
  bool g_DeleteSundryFiles = false;
  bool g_KeepEnglishTitledAudio = false;
  bool g_KeepEnglishTitledSubs = false;
  bool g_StripOrigAudioTitle = false;
  bool g_StripOrigSubsTitle = false;
  bool g_AddAttachments = false;
  bool g_AttachTitledSubfolders = false;

  // The custom file and video titles (loaded from the settings before the
  // main window's layout measures the custom-title boxes).
  QString g_CustomFileTitle;
  QString g_CustomVideoTitle;
  // The custom title dialog's window title, and the text it edits: handed
  // over by the main window, read back when the dialog hides.
  QString g_CustomTitleCaption;
  QString g_CustomTitleText;

  // Language table and filter modes.
  QVector<Text_Triple_Record> g_LanguageTable;
  int g_AudioFilterMode = 0;  // 0 none, 1 drop all, 2 English or undetermined, 3 drop listed, 4 keep listed
  int g_SubsFilterMode = 0;
  Custom_Filter_Record g_AudioFilter;
  Custom_Filter_Record g_SubsFilter;
  Custom_Filter_Record g_CustomFilterEdit;
  // Filter modes: the subtitle filter's keep flag (1 keep, 0 drop) as last set
  // from the custom filter; the process log prints it.
  int g_SubsFilterKeepCopy = 0;

  // Options-editor settings and viewer placements kept in the settings file.
  OptEdit_Settings_Record g_AudioOptEditSettings;
  OptEdit_Settings_Record g_SubsOptEditSettings;
  OptEdit_Settings_Record g_OptEditSettings;
  Window_Placement_Record g_ProcessLogWindow;
  Window_Placement_Record g_VFIWindow;

  // The three log buffers of a run. Each line they take stays one line of
  // the log: a name holding a line break is written with "\x0D" and "\x0A".
  clsStringBuilder g_RunLog{clsStringBuilder::Line_Breaks::Shown};
  clsStringBuilder g_FileMessages{clsStringBuilder::Line_Breaks::Shown};
  clsStringBuilder g_MkvmergeOutput{clsStringBuilder::Line_Breaks::Shown};

  // Settings file store: the reason of the last write that could not be saved ("" after a good one).
  QString g_IniLastError;
  // Writes the run log's body (g_RunLog) into the process log at once, as an
  // entry of its own; the main window installs the engine's log writer. The
  // settings writer's notes go through it, since no run may follow a save
  // (the last one comes at closing). Unset, the notes stay in g_RunLog.
  std::function<void()> Write_Run_Log_Now;

  // Layout units: twips per layout pixel. One layout pixel is 15 twips at every DPI here.
  double g_TwipsPerPixelX = 15;
  double g_TwipsPerPixelY = 15;
  double g_DpiScale = 1;
  // The main window's frame, set once by its load step and read by every window
  // placed over it (twips): menu-bar height, caption height and the width of
  // its side border (A for the left offset, B for the top).
  int g_MenuBarShift = 0;
  int g_CaptionShift = 0;
  int g_HideMenuOffsetA = 0;
  int g_HideMenuOffsetB = 0;

  // Window helpers, file pickers and the working folders' validation.
  bool g_FailIndicatorShown = false;  // the failure picture has flashed for the current video
  Work_Area_Twips g_WorkAreaTwips;    // read once at start
  int g_MinTrackWidth = 0;            // size limits of the resizable windows, pixels
  int g_MinTrackHeight = 0;
  int g_MaxTrackWidth = 0;
  int g_MaxTrackHeight = 0;
  QString g_BrowseStartPath;          // where the folder browser opens
  QString g_OFNFileList;              // the open-file dialog's chosen name, as last read
  QString g_OFNFolder;                // the open-file dialog's folder, as last read
  int g_OFNHookFlag = 0;              // non-zero: the open-file dialog refuses names of missing files

  // Path and folder helpers (foundation/paths.h).
  Folder_Count_Record g_FolderCounts;  // written and read only by Folder_Has_Content
  QString g_ExeBaseName;               // the program file's name without its extension, set by Get_Exe_Base_Name

  // Settings loader and writer: run options kept in the settings file and
  // mirrored from the main window's boxes and the dialogs.
  bool g_DeleteProcessedFile = false;  // delete the source video after processing
  bool g_AudioDelayAdjust = false;     // starts off at every start
  QString g_AudioDelay;                // milliseconds, -99999 .. 99999, as text
  int g_VideoFormatMode = 0;           // 0 none, 1 aspect ratio, 2 display width and height
  QString g_VideoFormatValue;          // "16/9", "1920x1080", or empty
  bool g_FormatOptionChosen = false;   // set by the video format dialog's Done; not stored
  int g_FrameRateMode = 0;             // 0 none, 1 the probe's frame rate, 2 g_FrameRateValue
  QString g_FrameRateValue;            // "25p", "24000/1001p", ... or empty
  bool g_SetFrameRate = false;         // the frame-rate option is usable
  int g_ChaptersFormat = 0;            // 0 "HH:MM:SS.ff", 1 "HH:MM:SS.hh(h)"
  QString g_SplitMinutes;              // the split length in minutes, as text

  // Main window start-up: texts set once by the load step and read by the
  // process log (the header of an entry) and the menus.
  QString g_ProgramVersionText;       // "Ostrevin ver 2.5.5"
  QString g_OSVersionText;            // the system's version line
  // The local identification copy's version probe has run (it then sets
  // g_LocalMkvmergeOK when the copy fits the system).
  bool g_LocalMkvmergeProbed = false;
};

FoundationState& foundation();
void resetFoundationState();

}  // namespace ostrevin
