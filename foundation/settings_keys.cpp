/*
 * Holds the table of every settings section and key with its value form and missing-key default.
 * Lookups go through Find_Settings_Key, which matches names trimmed and without case, so callers
 * may spell a name loosely and still get the table's exact spelling. Settings_Sections derives the
 * section order from the table's row order. Missing_Default_Of turns a row's default kind into the
 * text a reader passes to INI_Read.
 */
#include "foundation/settings_keys.h"

namespace ostrevin {
namespace {

using F = Value_Form;
// T: the row's own `missing` text is the default, for example "emptyvalue" for the font size keys,
// which passes that literal text as the default.
constexpr Missing_Default T = Missing_Default::Text;
// D: the default is the main window's placement text, supplied by the caller of
// Missing_Default_Of.
constexpr Missing_Default D = Missing_Default::Current_Placement;
// N: rows that are written and never read; their default is an empty text.
constexpr Missing_Default N = Missing_Default::Not_Read;

// Shared by the placement rows of four sections (ProcessLog, View Video File Info, Audio Option
// Files, Subtitle Option Files). A reader's key text must match it after trimming and ignoring
// case, or no row is found.
constexpr const char* kWindow = "Window Size and Position (T,L,W,H,MM)";

// clang-format off
constexpr Settings_Key kKeys[] = {
    {"MainWindow", "Save Settings on Exit", F::True_Only, T, "True"},
    {"MainWindow", "Left", F::Whole_Number, T, ""},
    {"MainWindow", "Top", F::Whole_Number, T, ""},
    {"MainWindow", "Width", F::Whole_Number, T, ""},
    {"MainWindow", "Height", F::Whole_Number, T, ""},

    {"ProcessLog", kWindow, F::Placement_Text, D, ""},
    {"ProcessLog", "Set Font Size", F::Font_Size, T, "emptyvalue"},
    {"ProcessLog", "Not First Run", F::Truth_Or_Number, T, "emptyvalue"},

    {"View Video File Info", kWindow, F::Placement_Text, D, ""},
    {"View Video File Info", "Set Font Size", F::Font_Size, T, "emptyvalue"},
    {"View Video File Info", "Not First Run", F::Truth_Or_Number, T, "emptyvalue"},

    {"Menu", "Append Logs", F::Truth_Text, T, "True"},
    {"Menu", "Log Verbosity ", F::Verbosity, T, ""},
    {"Menu", "Delete Processed File", F::Truth_Text, T, "False"},
    {"Menu", "Delete Source Video Sundry Files", F::Truth_Text, T, "False"},

    {"Paths", "Last Videos Path", F::Path_Text, N, ""},
    {"Paths", "Last Audios Path", F::Path_Text, T, ""},
    {"Paths", "Last Subtitles Path", F::Path_Text, T, ""},
    {"Paths", "Last Chapters Path", F::Path_Text, T, ""},
    {"Paths", "Last Target Path", F::Path_Text, N, ""},
    {"Paths", "System mkvmerge.exe Path", F::Path_Text, T, ""},
    {"Paths", "Set or read", F::Free_Text, T, ""},
    {"Paths", "Attachments Path", F::Path_Text, T, ""},

    {"Audio Option Files", "Sticky Titles", F::Check_On_Only, T, "off"},
    {"Audio Option Files", "Title", F::Free_Text, T, ""},
    {"Audio Option Files", "Sticky Languages", F::Check_On_Only, T, "off"},
    {"Audio Option Files", "Language", F::Free_Text, T, ""},
    {"Audio Option Files", "Sticky Default", F::Check_On_Only, T, "Off"},
    {"Audio Option Files", "Default", F::Yes_No_Text, T, ""},
    {"Audio Option Files", "Sticky Forced", F::Check_On_Only, T, "Off"},
    {"Audio Option Files", "Forced", F::Yes_No_Text, T, ""},
    {"Audio Option Files", "Sticky Delay", F::Check_On_Only, T, "Off"},
    {"Audio Option Files", "Delay", F::Delay_Text, T, ""},
    {"Audio Option Files", kWindow, F::Placement_Text, D, ""},

    {"Audio", "Strip Existing Audio", F::Check_Text, T, "off"},
    {"Audio", "Strip Existing Audio Title", F::Check_Text, T, "off"},
    {"Audio", "Custom Audio Filter Language(s)", F::Language_List, T, "None"},
    {"Audio", "Cut or Keep Audio Languages", F::Keep_Cut, T, "Cut"},
    {"Audio", "Apply custom Audio Filter", F::Check_Text, T, "off"},
    {"Audio", "Apply custom Audio Filter.Enabled", F::Enabled_Text, T, "Enabled"},
    {"Audio", "Custom Audio Filter Window Size and Position (T,L,W,H,MM)", F::Filter_Placement_Text, D, ""},
    {"Audio", "Filter out NON-English Audio", F::Check_Text, T, "off"},
    {"Audio", "Filter out NON-English Audio.Enabled", F::Enabled_Text, T, "Enabled"},
    {"Audio", "Keep English Titled Audio", F::Truth_Text, T, "False"},
    {"Audio", "Audio Delay Adjust", F::Check_Text, T, "off"},
    {"Audio", "Audio Delay", F::Delay_Text, T, ""},
    {"Audio", "Add Audio Files", F::Check_Text, T, "off"},
    {"Audio", "Use Audio .opt files", F::Check_Text, T, "off"},
    {"Audio", "Auto Create Audio Options", F::Check_Text, T, "off"},
    {"Audio", "Alternate Audio File Path", F::Check_Text, T, "off"},

    {"Most Recently Used Sources", "MRU Sources", F::Recent_List, T, "NONE"},
    {"Most Recently Used Destinations", "MRU Targets", F::Recent_List, T, "NONE"},

    {"Video Format Options", "Aspect Ratio or Video Dimensions", F::Choice_Text, T, "emptyvalue"},
    {"Video Format Options", "Settings", F::Marker_Text, T, "emptyvalue"},
    {"Video Format Options", "Use Video Format Options", F::Check_On_Only, T, "off"},

    {"Subtitle Option Files", "Sticky Titles", F::Check_On_Only, T, "off"},
    {"Subtitle Option Files", "Title", F::Free_Text, T, ""},
    {"Subtitle Option Files", "Sticky Languages", F::Check_On_Only, T, "off"},
    {"Subtitle Option Files", "Language", F::Free_Text, T, ""},
    {"Subtitle Option Files", "Sticky Default", F::Check_On_Only, T, "off"},
    {"Subtitle Option Files", "Default", F::Yes_No_Text, T, ""},
    {"Subtitle Option Files", "Sticky Forced", F::Check_On_Only, T, "off"},
    {"Subtitle Option Files", "Forced", F::Yes_No_Text, T, "no"},
    {"Subtitle Option Files", "Sticky Delay", F::Check_On_Only, T, "Off"},
    {"Subtitle Option Files", "Delay", F::Delay_Text, T, ""},
    {"Subtitle Option Files", kWindow, F::Placement_Text, D, ""},

    {"Subtitles", "Strip Existing Subtitles", F::Check_Text, T, "off"},
    {"Subtitles", "Strip Existing Subtitles Title", F::Check_Text, T, "off"},
    {"Subtitles", "Custom Subtitle Filter Language(s)", F::Language_List, T, "None"},
    {"Subtitles", "Cut or Keep Subtitle Languages", F::Keep_Cut, T, "Cut"},
    {"Subtitles", "Custom Subtitle Filter Window Size and Position (T,L,W,H,MM)", F::Filter_Placement_Text, D, ""},
    {"Subtitles", "Apply custom Subtitle Filter", F::Check_Text, T, "off"},
    {"Subtitles", "Apply custom Subtitle Filter.Enabled", F::Enabled_Text, T, "Enabled"},
    {"Subtitles", "Filter out NON-English Subtitles", F::Check_Text, T, "off"},
    {"Subtitles", "Filter out NON-English Subtitles.Enabled", F::Enabled_Text, T, "Enabled"},
    {"Subtitles", "Keep English Titled Subtitles", F::Truth_Text, T, "False"},
    {"Subtitles", "Add Subtitles", F::Check_Text, T, "off"},
    {"Subtitles", "Set All Subtitle defaults", F::Check_On_Only, T, "on"},
    {"Subtitles", "Set All Subtitle defaults to no/yes", F::Yes_No_Text, T, "yes"},
    {"Subtitles", "Set All Subtitle forces", F::Check_On_Only, T, "on"},
    {"Subtitles", "Set All Subtitle forces to no/yes", F::Yes_No_Text, T, "yes"},
    {"Subtitles", "Use Subtitle .opt files", F::Check_Text, T, "off"},
    {"Subtitles", "Auto Create Sub Options", F::Check_Text, T, "off"},
    {"Subtitles", "Alternate Subtitle File Path", F::Check_Text, T, "off"},

    {"Chapters", "Strip Existing Chapters", F::Check_Text, T, "off"},
    {"Chapters", "Replace With New Chapter File", F::Check_Text, T, "off"},
    {"Chapters", "Convert TXT to XML Chapters", F::Check_Text, T, "off"},
    {"Chapters", "Chapters Format", F::Choice_Text, T, "hh:mm:ss.ff"},
    {"Chapters", "Alternate Chapters File Path", F::Check_Text, T, "off"},

    {"Other Options", "Set Video Frame Rate", F::Check_Text, T, "off"},
    {"Other Options", "Set Video Frame Rate Options", F::Choice_Text, T, "set a frame rate"},
    {"Other Options", "Set Video Frame Rate Value", F::Marker_Text, T, "emptyvalue"},
    {"Other Options", "Remove File Title", F::Check_Text, T, "off"},
    {"Other Options", "Set Custom File Title", F::Check_Text, T, "off"},
    {"Other Options", "Set Custom File Title Text", F::Free_Text, T, ""},
    {"Other Options", "Set File Title", F::Check_Text, T, "off"},
    {"Other Options", "Set File Title Option", F::Choice_Text, T, "if empty"},
    {"Other Options", "Remove Video Title", F::Check_Text, T, "off"},
    {"Other Options", "Set Custom Video Title", F::Check_Text, T, "off"},
    {"Other Options", "Set Custom Video Title Text", F::Free_Text, T, ""},
    {"Other Options", "Set Video Title", F::Check_Text, T, "off"},
    {"Other Options", "Set Video Title Option", F::Choice_Text, T, "if empty"},
    {"Other Options", "Remove All Original Tags", F::Check_Text, T, "on"},
    {"Other Options", "Remove All Original Attachments", F::Check_Text, T, "on"},
    {"Other Options", "Add Attachments", F::Check_Text, T, "off"},
    {"Other Options", "Attach Contents of Titled Subfolders Instead", F::Check_Text, T, "off"},
    {"Other Options", "Split multiple video files (minutes)", F::Split_Minutes, T, ""},

    {kIniInfoSection, "File Description", F::Info_Text, N, ""},
    {kIniInfoSection, "Copyright", F::Info_Text, N, ""},
    {kIniInfoSection, "Version", F::Info_Text, N, ""},
    {kIniInfoSection, "Last Modified Date", F::Info_Text, N, ""},
};
// clang-format on

bool sameName(const QString& a, const QString& b) {
  // Both sides are trimmed and compared without case. A caller's "Log Verbosity" therefore finds
  // the row "Log Verbosity ", and "menu" finds "Menu".
  return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The span's size comes from the array itself, so rows added to kKeys show up here without other
// changes.
std::span<const Settings_Key> Settings_Keys() { return kKeys; }

// A section is added only when it differs from the last one added. This relies on each section's
// rows being contiguous in the table: a section split into two runs would be listed twice.
QStringList Settings_Sections() {
  QStringList sections;
  for (const Settings_Key& k : kKeys)
    if (sections.isEmpty() || sections.back() != k.sectionName()) sections.append(k.sectionName());
  return sections;
}

// The search is linear and returns the first matching row. Key names such as "Sticky Titles" occur
// in several sections, so the section must match too.
const Settings_Key* Find_Settings_Key(const QString& section, const QString& key) {
  for (const Settings_Key& k : kKeys)
    if (sameName(k.sectionName(), section) && sameName(k.keyName(), key)) return &k;
  // Callers must handle the null result; the settings loader logs it and reads "".
  return nullptr;
}

QString Missing_Default_Of(const Settings_Key& key, const QString& currentPlacement) {
  // The switch has no default branch, so an added Missing_Default value draws a compiler warning
  // rather than silently picking a case.
  switch (key.missingKind) {
    case Missing_Default::Text:
      // The text is returned as stored in the table, so defaults keep their case: "Off" and "off"
      // both occur.
      return QLatin1String(key.missing);
    case Missing_Default::Current_Placement:
      // The caller's text is returned unchanged, so its format is the caller's responsibility.
      return currentPlacement;
    case Missing_Default::Not_Read:
      break;
  }
  // Reached only for Not_Read, giving an empty text.
  return {};
}

}  // namespace ostrevin
