#pragma once
// The value forms of the settings file and the small converters that the
// settings loader and writer, the process log and a few handlers share.
// Truth values are bool; check-box values and flags are ints (0, 1, 2).
// Texts are compared after lower-casing wherever a rule names a text.

#include <QString>
#include <array>
#include <optional>

namespace ostrevin {

// --- Converters -------------------------------------------------------------

// 1 for "on", 0 for "off", 2 (the grey state) for any other text.
int OnOff_To_Check_Value(const QString& text);
// 1 for "keep", else 0.
int Keep_To_Value(const QString& text);
// False for "false", else True.
bool False_Text_To_Bool(const QString& text);
// False for "disabled", else True.
bool Enabled_Text_To_Bool(const QString& text);
// "Enabled" when the text form of a truth value means True ("True", or a
// non-zero number), else "Disabled".
QString Bool_Text_To_Enabled(const QString& boolText);
// "Keep" for 1, else "Cut".
QString Value_To_Cut_Keep(int v);
// True for any non-zero value, negative ones too.
bool Int_To_Bool(int n);
// 1 for any non-zero value, else 0.
int Bool_To_Check_Value(int n);
bool Is_Zero(int v);
// 1 for 0 or a negative value, else 0.
int Toggle_Check_Value(int v);
// How often `find` occurs in `text`, case-sensitive; overlapping occurrences
// count ("aaa" holds "aa" twice); 0 when either text is empty.
int Count_Occurrences(const QString& text, const QString& find);

// --- Written forms ----------------------------------------------------------

// Check text: "On" for a checked box, "Off" for 0. The grey value 2 (only a
// hand-edited file gives it) is written "On".
QString Check_Value_To_Text(int value);
// Truth text: "True" or "False".
QString Bool_To_Truth_Text(bool value);
// Placement text: top, left, width, height and window state joined by ":".
QString Placement_Text(int top, int left, int width, int height, int windowState);

// --- Read forms -------------------------------------------------------------

// 1 for "on", else 0: the sticky flags, "Use Video Format Options" and the
// two "Set All Subtitle ..." boxes, which have no grey state.
int On_Text_To_Check_Value(const QString& text);
// True only for "true" ("Save Settings on Exit" and the two deletion switches).
bool True_Text_To_Bool(const QString& text);

// A number text: blanks around it, an optional sign, digits with an optional
// "." fraction. Nothing else (no thousands separators, no exponent).
std::optional<double> Number_Of(const QString& text);
// The number text rounded to a whole 32-bit number, halves to even; none when
// the text is not a number or the number is out of range.
std::optional<int> Whole_Number_Of(const QString& text);

// Values that must convert to a number or a truth value and may not: each
// takes the value the reader has now and keeps it when neither the text nor
// (where there is one) the key's default converts.

// The four "MainWindow" geometry keys (missing default "").
int Whole_Number_Or(const QString& text, int current);
// "Set Font Size": "emptyvalue" gives 10; a number below 4 gives 4, above 41
// gives 41, else rounded to the nearest whole number (halves to even).
int Font_Size_Or(const QString& text, int current);
// "Not First Run": "true", "false", or a number (0 False, any other True).
bool Truth_Value_Or(const QString& text, bool current);

// A placement text as top, left, width, height, window state. When the text
// does not split at ":" into exactly five parts, the parts of the default are
// used; a part that does not convert takes the default's part, and when that
// does not convert either, the current value.
using Placement_Values = std::array<int, 5>;
Placement_Values Placement_Text_To_Values(const QString& text, const QString& defaultText,
                                          const Placement_Values& current);

}  // namespace ostrevin
