#pragma once
// Small pure text procedures: validators for typed and stored numbers, the
// count of a list, the quoting rule for command-line values, the undoing of
// mkvmerge's text escapes, and Val, which reads a leading number.

#include <QString>
#include <QStringList>
#include <optional>

namespace ostrevin {

// One or more characters, each a decimal digit 0 to 9.
bool Is_Digits(const QString& text);
// An optional leading "-" followed by one or more digits.
bool Is_Integer_Text(const QString& text);
// Every ","-separated item passes Is_Digits; an empty text is true.
bool Is_Numeric_List(const QString& text);
// The number of elements of a list; 0 when there is no list at all.
int Array_Count(const std::optional<QStringList>& list);
// The text wrapped in double quotes when it holds a blank and is not already quoted.
QString Quote_If_Spaces(const QString& text);
// mkvmerge's "\s", "\c" and "\2" escapes turned back into a blank, ":" and three double quotes.
QString Unescape_Mkv_Text(const QString& text);
// The text as one line of a log or a note: each CR written as the four
// characters "\x0D" and each LF as "\x0A" (a file or folder name may hold
// them); any other text comes back as it is.
QString Show_Line_Breaks(QString text);

// Reads the number at the start of a text the way Visual Basic's Val does:
// blanks, tabs and line feeds anywhere are skipped; an optional sign, digits,
// one decimal point (always "."), and an exponent (E or D) are read up to the
// first character that cannot continue the number; "&H" and "&O" prefixes read
// hexadecimal and octal. Nothing readable gives 0.
double Val(const QString& text);

}  // namespace ostrevin
