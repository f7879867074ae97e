#pragma once
// The settings writer: stores the program's settings in "Ostrevin.ini"
// (g_IniPath), every key of the key table (foundation/settings_keys.h) in the
// table's order. "Save Settings on Exit" is written at every save; everything
// else only while g_SaveOnExit is on. The two recent-folder sections are
// deleted and written anew at every full save, so after the first one they
// stand at the end of the file; all other sections and keys keep their places,
// and sections and keys the program does not know stay as they are.
//
// One save reads the file once and writes it once, atomically. When the file
// cannot be saved the old file stays as it was and a message box says so.
//
// A folder or file whose name holds a line break (CR or LF) cannot be stored
// as it is, and a changed name would make the next start use a folder of
// another spelling: such a path is stored empty, left out of the recent-folder
// lists (foundation/recent_folders.h), and named in a line of the run log,
// which is written into the process log at once (Write_Run_Log_Now).

#include <QDateTime>
#include <QString>

namespace ostrevin {

// The caption and text of the box shown when a save fails.
inline constexpr const char* kSettingsNotSavedTitle = "Settings Not Saved";
QString Settings_Not_Saved_Text(const QString& path, const QString& reason);

// Writes the settings. With resetFontSizes true the two viewers' text sizes
// go back to 10 before they are stored (the first run and "Save Settings
// Now"). True when the file now holds them; false, after the message box, when
// it could not be saved.
bool Save_Settings(bool resetFontSizes);

// The value a save stores for "Last Modified Date": the local date and time as
// "mmm/dd/yyyy hh:mm:ssAM" (English month abbreviation, twelve-hour time)
// followed by " local time.".
QString Last_Modified_Text(const QDateTime& when);

// A value as the settings file must hold it to read back unchanged: a value
// that begins or ends with a blank, or that is enclosed in a pair of quotes,
// is wrapped in one more pair of double quotes (a read takes one pair away).
// A line break cannot stand in a value: each CR or LF becomes a blank. (A
// folder or file path is never stored changed: Save_Settings leaves one that
// holds a line break out.)
QString Stored_Value(const QString& value);

}  // namespace ostrevin
