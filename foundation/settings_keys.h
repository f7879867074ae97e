#pragma once
// Every section and key of the settings file "Ostrevin.ini", in one table, in
// the order in which the settings writer writes them (which is also the order
// of the sections in a new file): the section, the key as written, its value
// form and the default a reader passes to INI_Read for a missing key.

#include <QString>
#include <QStringList>
#include <span>

namespace ostrevin {

// The settings file's name in the program folder.
inline constexpr const char* kIniFileName = "Ostrevin.ini";
// The informational section, written at every save and never read.
inline constexpr const char* kIniInfoSection = "Ostrevin - by Vardelune";
inline constexpr const char* kIniFileDescription = "A batching system for mkvmerge";

enum class Value_Form {
  Check_Text,       // "On"/"Off"; read with OnOff_To_Check_Value ("on" 1, "off" 0, else the grey 2)
  Check_On_Only,    // "On"/"Off"; read with On_Text_To_Check_Value ("on" 1, else 0)
  Truth_Text,       // "True"/"False"; read with False_Text_To_Bool ("false" False, else True)
  True_Only,        // "True"/"False"; read with True_Text_To_Bool ("true" True, else False)
  Truth_Or_Number,  // "True"/"False"; read with Truth_Value_Or ("true", "false" or a number)
  Enabled_Text,     // "Enabled"/"Disabled"; read with Enabled_Text_To_Bool
  Placement_Text,   // top:left:width:height:state; read with Placement_Text_To_Values
  Filter_Placement_Text,  // top:left:width:height:0; the fifth number is not used
  Whole_Number,     // a whole number; read with Whole_Number_Or
  Font_Size,        // a whole number; read with Font_Size_Or
  Verbosity,        // "0" to "7"; any other text counts as "0"
  Path_Text,        // a folder or file path, as held; read as stored
  Free_Text,        // as held; read as stored
  Recent_List,      // folder paths joined by ";", or "NONE"
  Language_List,    // languages joined by ":"; "none" in any case is empty
  Keep_Cut,         // "Keep"/"Cut"; read with Keep_To_Value
  Choice_Text,      // one of a few fixed texts standing for a mode number
  Marker_Text,      // a text, "emptyvalue" when empty; read lower-cased, the marker as ""
  Yes_No_Text,      // "yes"/"no"
  Delay_Text,       // a delay in milliseconds, validated by the reader
  Split_Minutes,    // minutes, read by the number at the start of the text
  Info_Text,        // written only
};

enum class Missing_Default {
  Text,               // the text in `missing`
  Current_Placement,  // the main window's current placement text, Placement_Text(Top, Left, Width, Height, 0)
  Not_Read,           // the key is written and never read
};

struct Settings_Key {
  const char* section;
  const char* key;  // as written: "Log Verbosity " keeps its trailing blank (names match trimmed)
  Value_Form form;
  Missing_Default missingKind;
  const char* missing;  // the default for a missing key when missingKind is Text

  QString sectionName() const { return QLatin1String(section); }
  QString keyName() const { return QLatin1String(key); }
};

// The whole table, in writing order.
std::span<const Settings_Key> Settings_Keys();
// The section names in the order of a new file, each once.
QStringList Settings_Sections();
// The table's entry for a section and key (names matched without case and
// trimmed); nullptr when the table has none.
const Settings_Key* Find_Settings_Key(const QString& section, const QString& key);
// The default a reader passes for the key: its text, the given current
// placement text, or "" for a key that is not read.
QString Missing_Default_Of(const Settings_Key& key, const QString& currentPlacement);

}  // namespace ostrevin
