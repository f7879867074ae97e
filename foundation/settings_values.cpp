/*
 * Implements the converters between the settings file's texts and the program's values. Word tests
 * lower-case the whole text without trimming it. The number readers accept only plain decimal
 * texts, and each "Or" reader falls back to the value passed in when nothing converts.
 */
#include "foundation/settings_values.h"

#include <QStringList>
#include <climits>
#include <cmath>

namespace ostrevin {
namespace {

bool is(const QString& text, const char* lower) { return text.toLower() == QLatin1String(lower); }

}  // namespace

int OnOff_To_Check_Value(const QString& text) {
  if (is(text, "on")) return 1;
  if (is(text, "off")) return 0;
  return 2;
}

int Keep_To_Value(const QString& text) { return is(text, "keep") ? 1 : 0; }

bool False_Text_To_Bool(const QString& text) { return !is(text, "false"); }

bool Enabled_Text_To_Bool(const QString& text) { return !is(text, "disabled"); }

QString Bool_Text_To_Enabled(const QString& boolText) {
  // The word test trims, and a number text then decides on its own: "2" gives Enabled and "0.0"
  // gives Disabled, while any other word, "yes" among them, gives Disabled.
  bool on = is(boolText.trimmed(), "true");
  if (const std::optional<double> n = Number_Of(boolText)) on = *n != 0;
  return on ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
}

QString Value_To_Cut_Keep(int v) { return v == 1 ? QStringLiteral("Keep") : QStringLiteral("Cut"); }

bool Int_To_Bool(int n) { return n != 0; }

int Bool_To_Check_Value(int n) { return n != 0 ? 1 : 0; }

bool Is_Zero(int v) { return v == 0; }

int Toggle_Check_Value(int v) { return v <= 0 ? 1 : 0; }

int Count_Occurrences(const QString& text, const QString& find) {
  if (text.isEmpty() || find.isEmpty()) return 0;
  int count = 0;
  // Each search starts one character after the last match rather than after its end, so "aaaa"
  // holds "aa" three times.
  for (qsizetype at = text.indexOf(find); at >= 0; at = text.indexOf(find, at + 1)) ++count;
  return count;
}

QString Check_Value_To_Text(int value) { return value == 0 ? QStringLiteral("Off") : QStringLiteral("On"); }

QString Bool_To_Truth_Text(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString Placement_Text(int top, int left, int width, int height, int windowState) {
  return QStringLiteral("%1:%2:%3:%4:%5").arg(top).arg(left).arg(width).arg(height).arg(windowState);
}

int On_Text_To_Check_Value(const QString& text) { return is(text, "on") ? 1 : 0; }

bool True_Text_To_Bool(const QString& text) { return is(text, "true"); }

std::optional<double> Number_Of(const QString& text) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
  int digits = 0;
  while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') ++i, ++digits;
  if (i < t.size() && t[i] == u'.') {
    ++i;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') ++i, ++digits;
  }
  if (digits == 0 || i != t.size()) return std::nullopt;
  bool ok = false;
  const double n = t.toDouble(&ok);
  if (!ok || !std::isfinite(n)) return std::nullopt;
  return n;
}

std::optional<int> Whole_Number_Of(const QString& text) {
  const std::optional<double> n = Number_Of(text);
  if (!n) return std::nullopt;
  const double r = std::nearbyint(*n);  // the default rounding mode: halves to even
  // The range is checked after rounding: "2147483647.4" rounds to INT_MAX and is kept, while
  // "-2147483648.6" rounds below INT_MIN and gives none.
  if (r < double(INT_MIN) || r > double(INT_MAX)) return std::nullopt;
  return static_cast<int>(r);
}

int Whole_Number_Or(const QString& text, int current) { return Whole_Number_Of(text).value_or(current); }

int Font_Size_Or(const QString& text, int current) {
  if (is(text, "emptyvalue")) return 10;
  const std::optional<double> n = Number_Of(text);
  if (!n) return current;
  // Clamping comes before rounding, so 3.6 gives 4 and 41.4 gives 41, while 7.5 rounds to 8 and
  // 6.5 to 6.
  if (*n < 4) return 4;
  if (*n > 41) return 41;
  return static_cast<int>(std::nearbyint(*n));
}

bool Truth_Value_Or(const QString& text, bool current) {
  const QString t = text.trimmed();
  if (is(t, "true")) return true;
  if (is(t, "false")) return false;
  if (const std::optional<double> n = Number_Of(t)) return *n != 0;
  return current;
}

Placement_Values Placement_Text_To_Values(const QString& text, const QString& defaultText,
                                          const Placement_Values& current) {
  const QStringList fallback = defaultText.split(u':');
  QStringList parts = text.split(u':');
  // Any other part count, the empty text's single part included, takes the default whole: "10:20"
  // with default "0:0:800:600:0" gives 0, 0, 800, 600, 0.
  if (parts.size() != 5) parts = fallback;
  Placement_Values out = current;
  for (int i = 0; i < 5; ++i) {
    std::optional<int> n;
    if (parts.size() == 5) n = Whole_Number_Of(parts[i]);
    // Part by part, "10:20:x:40:0" with that default takes 800 for the third part; when the
    // default is not five parts, such a part keeps the current value.
    if (!n && fallback.size() == 5) n = Whole_Number_Of(fallback[i]);
    if (n) out[static_cast<size_t>(i)] = *n;
  }
  return out;
}

}  // namespace ostrevin
