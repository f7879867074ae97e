/*
 * Saves the settings to the settings file. getters() builds, for each key of the key table, a
 * function that reads the key's present value from the shared state, the main window's controls
 * and menu items, and the dialogs. The hash is keyed by the trimmed, lower-cased section and key.
 * Save_Settings then walks the key table in order, turns each value into its stored form and
 * writes it while one batch is open, and commits that batch once. Names holding a line break are
 * noted and go to the run log after the commit; a failed commit shows a box and returns false.
 */
#include "foundation/settings_writer.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QtDebug>
#include <cmath>
#include <functional>

#include "forms/forms.h"
#include "foundation/recent_folders.h"
#include "foundation/settings_file.h"
#include "foundation/settings_keys.h"
#include "foundation/settings_values.h"
#include "foundation/shared_state.h"
#include "foundation/text_helpers.h"
#include "platform/seams.h"

namespace ostrevin {
namespace {

using Getter = std::function<QString()>;

QString keyId(const QString& section, const QString& key) {
  // Trimming and lower-casing make lookups ignore case and outer blanks, so the "Log Verbosity "
  // key below gives the same id as "log verbosity".
  return section.trimmed().toLower() + QLatin1Char('\n') + key.trimmed().toLower();
}

QString number(qint64 n) { return QString::number(n); }

// A whole number of twips or points, halves to even.
qint64 rounded(double v) { return std::llrint(v); }

QString enabledText(const forms::Control* c) { return Bool_Text_To_Enabled(Bool_To_Truth_Text(c->enabled())); }

QString checkText(const forms::CheckBox* box) { return Check_Value_To_Text(box->value()); }

QString placementOf(const Window_Placement_Record& r) {
  return Placement_Text(r.Top, r.Left, r.Width, r.Height, r.Window_State);
}

QString placementOf(const OptEdit_Settings_Record& r) {
  return Placement_Text(r.Top, r.Left, r.Width, r.Height, r.Window_State);
}

QString placementOf(const Custom_Filter_Record& r) { return Placement_Text(r.Top, r.Left, r.Width, r.Height, 0); }

// The main window's position: a window pushed past the left or top edge is stored at 0.
QString position(int v) { return v <= 0 ? QStringLiteral("0") : number(v); }

// The text size of a viewer, set to 10 first when the sizes are reset.
QString fontSizeOf(forms::Control* textControl, bool reset) {
  if (reset) textControl->setFontSize(10);
  // A viewer's size may be fractional; it is rounded, so 10.5 gives 10 and 11.5 gives 12.
  return number(rounded(textControl->fontSize()));
}

QStringList listItems(const forms::ListControl* list) { return list->list(); }

// The "yes" or "no" a "Set All Subtitle ..." box holds in its tag.
QString yesNoTag(const forms::CheckBox* box) {
  // Any other tag, in any case, is written "no"; this includes the empty tag.
  return box->tag().toLower() == QLatin1String("yes") ? QStringLiteral("yes") : QStringLiteral("no");
}

// The run log's line for a folder or file that a save leaves out because its
// name holds a line break; each line break is shown as "\x0D" or "\x0A".
QString leftOutLine(const QString& name) {
  return QStringLiteral("        -- NOT SAVED in the settings file, its name holds a line break - \"") +
         Show_Line_Breaks(name) + QLatin1Char('"');
}

// Notes the names among these that a save leaves out, each once.
void noteLeftOut(QStringList& leftOut, const QStringList& names) {
  for (const QString& name : names)
    if (Name_Holds_Line_Break(name) && !leftOut.contains(name)) leftOut.append(name);
}

// What every key of the table is written from, by section and key. The
// names a save leaves out go into leftOut.
QHash<QString, Getter> getters(bool resetFontSizes, QStringList& leftOut) {
  // Each getter reads its value when it is called, not when the table is built, and holds
  // references to the state, the records and the controls. The table is used only within one
  // Save_Settings call. The font-size getters reset a viewer's size only when they run, so a save
  // that skips them leaves the sizes as they are.
  FoundationState& s = foundation();
  forms::Forms& w = forms::windows();
  forms::StartformModel& f = w.Startform;
  QHash<QString, Getter> g;
  // A second add for the same section and key would replace the first getter, since QHash::insert
  // overwrites.
  const auto add = [&g](const char* section, const char* key, Getter getter) {
    g.insert(keyId(QString::fromUtf8(section), QString::fromUtf8(key)), std::move(getter));
  };
  const auto addCheck = [&add](const char* section, const char* key, forms::CheckBox* box) {
    add(section, key, [box] { return checkText(box); });
  };
  // Both option-file sections get the same eleven keys, each read through a reference to that
  // section's record in the shared state.
  const auto addEditor = [&add](const char* section, OptEdit_Settings_Record& r) {
    add(section, "Sticky Titles", [&r] { return Check_Value_To_Text(r.Sticky_Title); });
    add(section, "Title", [&r] { return r.Title_Value; });
    add(section, "Sticky Languages", [&r] { return Check_Value_To_Text(r.Sticky_Language); });
    add(section, "Language", [&r] { return r.Language_Value; });
    add(section, "Sticky Default", [&r] { return Check_Value_To_Text(r.Sticky_Default); });
    add(section, "Default", [&r] { return r.Default_Value; });
    add(section, "Sticky Forced", [&r] { return Check_Value_To_Text(r.Sticky_Forced); });
    add(section, "Forced", [&r] { return r.Forced_Value; });
    add(section, "Sticky Delay", [&r] { return Check_Value_To_Text(r.Sticky_Delay); });
    add(section, "Delay", [&r] { return r.Delay_Value; });
    add(section, "Window Size and Position (T,L,W,H,MM)", [&r] { return placementOf(r); });
  };
  const auto titleOption = [](forms::OptionButtonArray* option) {
    // Only the third button, item(2), decides: when it is set the option is "Force", and any other
    // state, no button set included, is "If Empty".
    return option->item(2)->value() ? QStringLiteral("Force") : QStringLiteral("If Empty");
  };

  // The switch is read from the shared flag, not from a menu item, and is written at every save.
  add("MainWindow", "Save Settings on Exit", [&s] { return Bool_To_Truth_Text(s.g_SaveOnExit); });
  add("MainWindow", "Left", [&f] { return position(f.left()); });
  add("MainWindow", "Top", [&f] { return position(f.top()); });
  add("MainWindow", "Width", [&f] { return number(f.width()); });
  add("MainWindow", "Height", [&f] { return number(f.height()); });

  add("ProcessLog", "Window Size and Position (T,L,W,H,MM)", [&s] { return placementOf(s.g_ProcessLogWindow); });
  add("ProcessLog", "Set Font Size",
      [&w, resetFontSizes] { return fontSizeOf(w.frm_ProcessLog.lst_ProcessLog, resetFontSizes); });
  add("ProcessLog", "Not First Run", [&s] { return Bool_To_Truth_Text(s.g_ProcessLogWindow.Not_First_Run); });
  add("View Video File Info", "Window Size and Position (T,L,W,H,MM)", [&s] { return placementOf(s.g_VFIWindow); });
  add("View Video File Info", "Set Font Size",
      [&w, resetFontSizes] { return fontSizeOf(w.frm_ViewVFI.txt_VideoInfo, resetFontSizes); });
  add("View Video File Info", "Not First Run", [&s] { return Bool_To_Truth_Text(s.g_VFIWindow.Not_First_Run); });

  add("Menu", "Append Logs", [&f] { return Bool_To_Truth_Text(f.mnu_AppendLogs->checked()); });
  add("Menu", "Log Verbosity ", [&s] { return number(s.g_LogVerbosity); });
  add("Menu", "Delete Processed File", [&s] { return Bool_To_Truth_Text(s.g_DeleteProcessedFile); });
  add("Menu", "Delete Source Video Sundry Files", [&s] { return Bool_To_Truth_Text(s.g_DeleteSundryFiles); });

  add("Paths", "Last Videos Path", [&s] { return s.g_VideosPath; });
  add("Paths", "Last Audios Path", [&s] { return s.g_AudioPath; });
  add("Paths", "Last Subtitles Path", [&s] { return s.g_SubsPath; });
  add("Paths", "Last Chapters Path", [&s] { return s.g_ChaptersPath; });
  add("Paths", "Last Target Path", [&s] { return s.g_TargetPath; });
  add("Paths", "System mkvmerge.exe Path", [&s] { return s.g_SystemMkvmergePath; });
  add("Paths", "Set or read", [&w] { return w.frm_Locations.lbl_MKVMerge_Choose->caption(); });
  add("Paths", "Attachments Path", [&s] { return s.g_AttachmentsPath; });

  addEditor("Audio Option Files", s.g_AudioOptEditSettings);

  addCheck("Audio", "Strip Existing Audio", f.chk_StripOrigAudio);
  addCheck("Audio", "Strip Existing Audio Title", f.chk_StripOrigAudioTitle);
  add("Audio", "Custom Audio Filter Language(s)",
      [&s] { return s.g_AudioFilter.Languages.isEmpty() ? QStringLiteral("NONE") : s.g_AudioFilter.Languages; });
  add("Audio", "Cut or Keep Audio Languages", [&s] { return Value_To_Cut_Keep(s.g_AudioFilter.Keep_Only); });
  addCheck("Audio", "Apply custom Audio Filter", f.chk_CustomAudioFilter);
  // The ".Enabled" keys store whether the box can be used, not its value, as "Enabled" or
  // "Disabled" by way of the truth text.
  add("Audio", "Apply custom Audio Filter.Enabled", [&f] { return enabledText(f.chk_CustomAudioFilter); });
  add("Audio", "Custom Audio Filter Window Size and Position (T,L,W,H,MM)",
      [&s] { return placementOf(s.g_AudioFilter); });
  addCheck("Audio", "Filter out NON-English Audio", f.chk_EngAudioOnly);
  add("Audio", "Filter out NON-English Audio.Enabled", [&f] { return enabledText(f.chk_EngAudioOnly); });
  add("Audio", "Keep English Titled Audio",
      [&f] { return Bool_To_Truth_Text(f.mnu_KeepEnglishTitledAudio->checked()); });
  addCheck("Audio", "Audio Delay Adjust", f.chk_AudioDelayAdjust);
  add("Audio", "Audio Delay", [&s] { return s.g_AudioDelay; });
  addCheck("Audio", "Add Audio Files", f.chk_AddAudio);
  addCheck("Audio", "Use Audio .opt files", f.chk_UseAudioOpts);
  addCheck("Audio", "Auto Create Audio Options", f.chk_ApplyDefaultAudioOpts);
  addCheck("Audio", "Alternate Audio File Path", f.chk_AudioPath);

  const auto recentList = [&leftOut](const QString& current, const QStringList& entries) {
    // The current folder is checked along with the listed ones, so it is noted even when the list
    // lacks it. noteLeftOut keeps each name once, so a name also noted by a path key is logged
    // once.
    noteLeftOut(leftOut, QStringList{current} + entries);
    return Recent_Folders_Value(current, entries);
  };
  add("Most Recently Used Sources", "MRU Sources",
      [&s, &w, recentList] { return recentList(s.g_VideosPath, listItems(w.frm_SourceMRU.cmbo_MRU)); });
  add("Most Recently Used Destinations", "MRU Targets",
      [&s, &w, recentList] { return recentList(s.g_TargetPath, listItems(w.frm_TargetMRU.cmbo_MRU)); });

  add("Video Format Options", "Aspect Ratio or Video Dimensions", [&s] {
    // Modes other than 1 and 2, 0 among them, are stored as "emptyvalue", and an empty settings
    // text is stored the same way.
    return s.g_VideoFormatMode == 1   ? QStringLiteral("Aspect Ratio")
           : s.g_VideoFormatMode == 2 ? QStringLiteral("Video Dimensions")
                                      : QStringLiteral("emptyvalue");
  });
  add("Video Format Options", "Settings",
      [&s] { return s.g_VideoFormatValue.isEmpty() ? QStringLiteral("emptyvalue") : s.g_VideoFormatValue; });
  addCheck("Video Format Options", "Use Video Format Options", f.chk_VideoFormatOptions);

  addEditor("Subtitle Option Files", s.g_SubsOptEditSettings);

  addCheck("Subtitles", "Strip Existing Subtitles", f.chk_StripOrigSubs);
  addCheck("Subtitles", "Strip Existing Subtitles Title", f.chk_StripOrigSubsTitle);
  add("Subtitles", "Custom Subtitle Filter Language(s)",
      [&s] { return s.g_SubsFilter.Languages.isEmpty() ? QStringLiteral("None") : s.g_SubsFilter.Languages; });
  add("Subtitles", "Cut or Keep Subtitle Languages", [&s] { return Value_To_Cut_Keep(s.g_SubsFilter.Keep_Only); });
  add("Subtitles", "Custom Subtitle Filter Window Size and Position (T,L,W,H,MM)",
      [&s] { return placementOf(s.g_SubsFilter); });
  addCheck("Subtitles", "Apply custom Subtitle Filter", f.chk_CustomSubsFilter);
  add("Subtitles", "Apply custom Subtitle Filter.Enabled", [&f] { return enabledText(f.chk_CustomSubsFilter); });
  addCheck("Subtitles", "Filter out NON-English Subtitles", f.chk_EngSubsOnly);
  add("Subtitles", "Filter out NON-English Subtitles.Enabled", [&f] { return enabledText(f.chk_EngSubsOnly); });
  add("Subtitles", "Keep English Titled Subtitles",
      [&f] { return Bool_To_Truth_Text(f.mnu_KeepEnglishTitledSubs->checked()); });
  addCheck("Subtitles", "Add Subtitles", f.chk_AddSubs);
  addCheck("Subtitles", "Set All Subtitle defaults", f.chk_SubDefaults);
  add("Subtitles", "Set All Subtitle defaults to no/yes", [&f] { return yesNoTag(f.chk_SubDefaults); });
  addCheck("Subtitles", "Set All Subtitle forces", f.chk_SubForces);
  add("Subtitles", "Set All Subtitle forces to no/yes", [&f] { return yesNoTag(f.chk_SubForces); });
  addCheck("Subtitles", "Use Subtitle .opt files", f.chk_UseSubOpts);
  addCheck("Subtitles", "Auto Create Sub Options", f.chk_ApplyDefaultSubOpts);
  addCheck("Subtitles", "Alternate Subtitle File Path", f.chk_SubsPath);

  addCheck("Chapters", "Strip Existing Chapters", f.chk_StripChaps);
  addCheck("Chapters", "Replace With New Chapter File", f.chk_ReplaceChapters);
  addCheck("Chapters", "Convert TXT to XML Chapters", f.chk_ConvertTXT);
  add("Chapters", "Chapters Format",
      [&s] { return s.g_ChaptersFormat == 1 ? QStringLiteral("HH:MM:SS.hh(h)") : QStringLiteral("HH:MM:SS.ff"); });
  addCheck("Chapters", "Alternate Chapters File Path", f.chk_ChaptersPath);

  addCheck("Other Options", "Set Video Frame Rate", f.chk_VideoFrameRate);
  add("Other Options", "Set Video Frame Rate Options", [&s] {
    // Modes other than 1 and 2 are stored as "INVALID SELECTION", and an empty frame-rate value is
    // stored as "EMPTYVALUE".
    return s.g_FrameRateMode == 1   ? QStringLiteral("Use MediaInfo discovered Frame Rate")
           : s.g_FrameRateMode == 2 ? QStringLiteral("Set a Frame Rate")
                                    : QStringLiteral("INVALID SELECTION");
  });
  add("Other Options", "Set Video Frame Rate Value",
      [&s] { return s.g_FrameRateValue.isEmpty() ? QStringLiteral("EMPTYVALUE") : s.g_FrameRateValue; });
  addCheck("Other Options", "Remove File Title", f.chk_RemoveFileTitle);
  addCheck("Other Options", "Set Custom File Title", f.chk_CustomFileTitle);
  add("Other Options", "Set Custom File Title Text", [&s] { return s.g_CustomFileTitle; });
  addCheck("Other Options", "Set File Title", f.chk_SetFileTitle);
  add("Other Options", "Set File Title Option", [&f, titleOption] { return titleOption(f.opt_SetFileTitle); });
  addCheck("Other Options", "Remove Video Title", f.chk_RemoveVideoTitle);
  addCheck("Other Options", "Set Custom Video Title", f.chk_CustomVideoTitle);
  add("Other Options", "Set Custom Video Title Text", [&s] { return s.g_CustomVideoTitle; });
  addCheck("Other Options", "Set Video Title", f.chk_SetVideoTitle);
  add("Other Options", "Set Video Title Option", [&f, titleOption] { return titleOption(f.opt_SetVideoTitle); });
  addCheck("Other Options", "Remove All Original Tags", f.chk_RemoveAllTags);
  addCheck("Other Options", "Remove All Original Attachments", f.chk_RemoveAllAttachments);
  addCheck("Other Options", "Add Attachments", f.chk_AddAttachments);
  addCheck("Other Options", "Attach Contents of Titled Subfolders Instead", w.frm_Attachments.chk_UseSubfolders);
  add("Other Options", "Split multiple video files (minutes)", [&s] { return s.g_SplitMinutes; });

  // The info section holds fixed texts and the time of this save, which is taken from the platform
  // clock each time its getter runs.
  add(kIniInfoSection, "File Description", [] { return QString::fromUtf8(kIniFileDescription); });
  add(kIniInfoSection, "Copyright", [] { return QStringLiteral("Copyright (c) Vardelune. All rights reserved."); });
  add(kIniInfoSection, "Version", [] { return QStringLiteral(OSTREVIN_VERSION_TEXT); });
  add(kIniInfoSection, "Last Modified Date", [] { return Last_Modified_Text(platform::seams().now()); });
  return g;
}

// A recent list's key has its section to itself: the writer deletes the section before writing
// that key.
bool isRecentList(const Settings_Key& k) { return k.form == Value_Form::Recent_List; }

// A folder or file path is stored as it is, or not at all: one whose name
// holds a line break is stored empty (and noted), so that the next start
// never takes a folder of another spelling for it.
QString storedPath(const QString& path, QStringList& leftOut) {
  if (!Name_Holds_Line_Break(path)) return path;
  noteLeftOut(leftOut, {path});
  return QString();
}

// The notes of a save that left names out go into the run log, which is
// written at once (when the main window has installed its log writer).
void logLeftOut(const QStringList& leftOut) {
  if (leftOut.isEmpty()) return;
  FoundationState& s = foundation();
  for (const QString& name : leftOut) s.g_RunLog.AppendLine(leftOutLine(name));
  // Without an installed writer the notes are only appended to g_RunLog.
  if (s.Write_Run_Log_Now) s.Write_Run_Log_Now();
}

}  // namespace

QString Settings_Not_Saved_Text(const QString& path, const QString& reason) {
  const QString crlf = QStringLiteral("\r\n");
  // The text uses CRLF line breaks, and an empty reason reads "The reason is not known."
  return QStringLiteral("The settings could not be saved to the file") + crlf + path + crlf + crlf +
         (reason.isEmpty() ? QStringLiteral("The reason is not known.") : reason) + crlf + crlf +
         QStringLiteral("The settings file was left as it was.");
}

QString Last_Modified_Text(const QDateTime& when) {
  // The C locale keeps month names and AM/PM in English whatever the user's locale. The pattern
  // gives a three-letter month, a 12-hour clock and AM or PM.
  return QLocale::c().toString(when, QStringLiteral("MMM/dd/yyyy hh:mm:ssAP")) + QStringLiteral(" local time.");
}

QString Stored_Value(const QString& text) {
  QString value = text;
  // Line breaks become blanks so that a value stays on one line; "a\r\nb" is stored as "a  b".
  value.replace(u'\r', u' ').replace(u'\n', u' ');
  if (value.isEmpty()) return value;
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; };
  const QChar first = value.front();
  // A value counts as quoted only when it has at least two characters and starts and ends with the
  // same quote mark, so a lone double quote is stored as it is.
  const bool quoted = value.size() >= 2 && (first == u'"' || first == u'\'') && value.back() == first;
  // Such values get a double quote on each side: " x" is stored as "" x"", and 'x' as ""'x'"".
  if (blank(first) || blank(value.back()) || quoted) return QLatin1Char('"') + value + QLatin1Char('"');
  return value;
}

bool Save_Settings(bool resetFontSizes) {
  FoundationState& s = foundation();
  QStringList leftOut;
  // leftOut is filled as the getters run during the writes below, not while the table is built.
  const QHash<QString, Getter> values = getters(resetFontSizes, leftOut);
  // Every write below is made while this batch exists, and the result of its commit() decides what
  // Save_Settings returns.
  IniBatch file;
  const auto write = [&values, &leftOut](const Settings_Key& k) {
    const Getter getter = values.value(keyId(k.sectionName(), k.keyName()));
    // A table key with no getter is logged and skipped, and the other keys are still written.
    if (!getter) {
      qCritical().noquote() << "Settings writer: no value for the key" << k.key << "of" << k.section;
      return;
    }
    // The section is deleted before its single key is written, so it holds only what this save
    // puts there.
    if (isRecentList(k)) INI_Delete_Section(k.sectionName());
    // Only Path_Text keys are emptied for a line break; other texts go to Stored_Value, which
    // turns line breaks into blanks.
    const QString value = k.form == Value_Form::Path_Text ? storedPath(getter(), leftOut) : getter();
    INI_Write(k.sectionName(), k.keyName(), Stored_Value(value));
  };

  // The save-on-exit switch first, at every save; the rest only while it is on.
  const Settings_Key* saveOnExit = Find_Settings_Key(QStringLiteral("MainWindow"), QStringLiteral("Save Settings on Exit"));
  // With the switch off, only this key is written and no other getter runs, so no font size is
  // reset and no name is noted.
  write(*saveOnExit);
  if (s.g_SaveOnExit)
    for (const Settings_Key& k : Settings_Keys())
      if (&k != saveOnExit) write(k);

  const bool saved = file.commit();
  // The notes are logged before the result is checked, so they reach the run log when the commit
  // fails too.
  logLeftOut(leftOut);
  if (saved) return true;
  // The box shows the batch's file path and INI_Last_Error(); this is the only path that returns
  // false.
  platform::seams().messageBox(Settings_Not_Saved_Text(file.path(), INI_Last_Error()),
                               platform::msg::OKOnly | platform::msg::Exclamation,
                               QString::fromUtf8(kSettingsNotSavedTitle));
  return false;
}

}  // namespace ostrevin
