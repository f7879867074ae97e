#pragma once
// A Windows command-line splitter for tests: the rules of the Microsoft C
// runtime (and CommandLineToArgvW) since 2008, so expected command lines
// written as Windows command-line strings can be compared with the argument
// lists the program builds.
//  - Blanks and tabs outside double quotes separate arguments.
//  - A double quote toggles quoting; inside quotes, two double quotes give one
//    literal double quote and quoting goes on.
//  - 2n backslashes before a double quote give n backslashes, and the quote
//    toggles; 2n + 1 give n backslashes and a literal double quote.
//  - Backslashes not followed by a double quote are literal.
//  - An argument of nothing but quotes ("") is an empty argument.

#include <QString>
#include <QStringList>

namespace ostrevin::test {

QStringList Split_Windows_Command_Line(const QString& commandLine);

}  // namespace ostrevin::test
