/*
 * Splits a command line into arguments by scanning it one character at a time with a quoted flag.
 * Each argument ends at an unquoted blank or at the end of the string.
 */
#include "tests/support/windows_command_line.h"

namespace ostrevin::test {

QStringList Split_Windows_Command_Line(const QString& s) {
  QStringList args;
  const qsizetype n = s.size();
  qsizetype i = 0;
  auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (i < n) {
    while (i < n && isBlank(s.at(i))) ++i;
    if (i >= n) break;
    QString arg;
    bool quoted = false;
    while (i < n) {
      const QChar c = s.at(i);
      if (!quoted && isBlank(c)) break;
      if (c == QLatin1Char('\\')) {
        qsizetype j = i;
        while (j < n && s.at(j) == QLatin1Char('\\')) ++j;
        // For example, the 3 backslashes in `a\\\"b` sit before a quote, so they give one
        // backslash and a literal quote: the argument is `a\"b`.
        const qsizetype count = j - i;
        if (j < n && s.at(j) == QLatin1Char('"')) {
          arg += QString(count / 2, QLatin1Char('\\'));
          if (count % 2 == 1) {
            arg += QLatin1Char('"');
            i = j + 1;
          } else {
            // With an even count, no character is consumed past the backslashes, so the next pass
            // toggles quoting on this quote.
            i = j;  // the quote is handled next
          }
        } else {
          arg += QString(count, QLatin1Char('\\'));
          i = j;
        }
      } else if (c == QLatin1Char('"')) {
        if (quoted && i + 1 < n && s.at(i + 1) == QLatin1Char('"')) {
          arg += QLatin1Char('"');
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += c;
        ++i;
      }
    }
    // An argument is appended even when empty, so a bare "" yields one empty argument.
    args << arg;
  }
  return args;
}

}  // namespace ostrevin::test
