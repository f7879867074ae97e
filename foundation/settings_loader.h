#pragma once
// The settings loader: reads "Ostrevin.ini" (g_IniPath) once, at start, and
// puts every setting where the program expects it: the shared state, the main
// window's boxes and menu items, the tool-paths dialog's choice label, the
// attachments dialog's path labels and subfolder option, the two recent-folder
// lists, the viewers' placements and font sizes, and the records of the
// options editors and the custom language filters. It then derives what
// follows from the values: dependent enabled states, captions, line colours,
// the Run button and the two filter modes.
//
// Every key is read with the missing default of the key table
// (foundation/settings_keys.h). A missing file gives all defaults; a value
// that does not convert where a number or a truth value is needed leaves the
// setting as it was (its design or default value). A file that stands there
// but cannot be read (also anything that is not a file: a folder, a named
// pipe, which is never opened or waited on) gives all defaults too, and one
// box says so, with the reason (what stands there); the file is left as it
// is, and a later save does not write over it (foundation/settings_writer.h).

#include <QString>

namespace ostrevin {

// The caption and text of the box shown when the file cannot be read.
inline constexpr const char* kSettingsNotReadTitle = "Settings Not Read";
QString Settings_Not_Read_Text(const QString& path, const QString& reason);

void Load_Settings();

}  // namespace ostrevin
