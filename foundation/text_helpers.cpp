/*
 * Checks and converts single texts: digit, integer and list validation, the line-break display
 * form, command-line quoting, mkvmerge unescaping, and Val. Each function depends only on its
 * argument. Is_Integer_Text and Is_Numeric_List build on Is_Digits.
 */
#include "foundation/text_helpers.h"

#include <cmath>

namespace ostrevin {

bool Is_Digits(const QString& text) {
  if (text.isEmpty()) return false;
  // Only ASCII 0 to 9 count; other Unicode digits fail.
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

bool Is_Integer_Text(const QString& text) {
  if (text.isEmpty() || text == QLatin1String("-")) return false;
  // A lone "-" is refused first. After one "-" the rest must be digits, so "--5" fails.
  return Is_Digits(text.startsWith(QLatin1Char('-')) ? text.mid(1) : text);
}

bool Is_Numeric_List(const QString& text) {
  if (text.isEmpty()) return true;
  // An empty item fails Is_Digits, so "1,,2" and "1," are false.
  for (const QString& piece : text.split(QLatin1Char(',')))
    if (!Is_Digits(piece)) return false;
  return true;
}

QString Show_Line_Breaks(QString text) {
  if (!text.contains(u'\r') && !text.contains(u'\n')) return text;
  // The replacement texts hold no CR or LF, so the order of the two replaces does not matter.
  return text.replace(u'\r', QStringLiteral("\\x0D")).replace(u'\n', QStringLiteral("\\x0A"));
}

int Array_Count(const std::optional<QStringList>& list) { return list ? static_cast<int>(list->size()) : 0; }

QString Quote_If_Spaces(const QString& text) {
  if (text.isEmpty()) return text;
  if (text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))) return text;
  if (text.contains(QLatin1Char(' '))) return QLatin1Char('"') + text + QLatin1Char('"');
  return text;
}

QString Unescape_Mkv_Text(const QString& text) {
  if (text.isEmpty()) return text;
  QString out = text;
  out.replace(QLatin1String("\\s"), QLatin1String(" "));
  out.replace(QLatin1String("\\c"), QLatin1String(":"));
  out.replace(QLatin1String("\\2"), QLatin1String("\"\"\""));
  return out;
}

double Val(const QString& text) {
  QString s;
  s.reserve(text.size());
  // Blanks are dropped everywhere before reading, so "1 2" reads as 12.
  for (QChar c : text)
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) s.append(c);

  if (s.size() >= 2 && s[0] == QLatin1Char('&')) {
    const QChar p = s[1].toUpper();
    int base = p == QLatin1Char('H') ? 16 : p == QLatin1Char('O') ? 8 : 0;
    if (base) {
      // Summed as a double: a long run of digits in a hand-edited value grows
      // large instead of overflowing an integer.
      double v = 0;
      int digits = 0;
      for (int i = 2; i < s.size(); ++i) {
        const char16_t c = s[i].toUpper().unicode();
        const int d = (c >= u'0' && c <= u'9') ? c - u'0' : (c >= u'A' && c <= u'F') ? c - u'A' + 10 : -1;
        if (d < 0 || d >= base) break;
        v = v * base + d;
        ++digits;
      }
      // Reading stops at the first digit outside the base: "&HFF" gives 255, "&O78" gives 7, and
      // "&H" with no digits gives 0.
      return digits && std::isfinite(v) ? v : 0.0;
    }
  }

  int i = 0;
  QString number;
  if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) number.append(s[i++]);
  bool digits = false, point = false;
  while (i < s.size()) {
    const QChar c = s[i];
    if (c.isDigit() && c.unicode() < 128) {
      number.append(c);
      digits = true;
    } else if (c == QLatin1Char('.') && !point) {
      number.append(c);
      point = true;
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return 0.0;
  if (i < s.size() && (s[i].toUpper() == QLatin1Char('E') || s[i].toUpper() == QLatin1Char('D'))) {
    int j = i + 1;
    QString exp = QStringLiteral("e");
    if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+'))) exp.append(s[j++]);
    bool expDigits = false;
    while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
      exp.append(s[j++]);
      expDigits = true;
    }
    // An exponent letter without digits is ignored: "1e" gives 1 and "2D3" gives 2000.
    if (expDigits) number.append(exp);
  }
  bool ok = false;
  const double v = number.toDouble(&ok);
  // A value too large for a double, such as "1e999", gives 0.
  return ok && std::isfinite(v) ? v : 0.0;
}

}  // namespace ostrevin
