#include "foundation/video_choices.h"

#include <QRegularExpression>

namespace ostrevin {
namespace {

// A decimal number written with the digits 0 to 9 and at most one ".", at
// least one digit. Each pattern below is matched against the whole text
// (anchoredPattern): a "$" would also match before a line break that ends
// the text, and let "25p\n" through.
const QString kDecimal = QStringLiteral("([0-9]+\\.?[0-9]*|\\.[0-9]+)");

// Whole numbers of up to 36 digits (a rate's digits before and after its
// point) and their products with the few constants below, exactly.
__extension__ using Wide = unsigned __int128;

Wide wideOf(const QString& digits) {
  Wide value = 0;
  for (const QChar c : digits) value = value * 10 + static_cast<unsigned>(c.unicode() - '0');
  return value;
}

Wide tenTo(int power) {
  Wide value = 1;
  while (power-- > 0) value *= 10;
  return value;
}

constexpr unsigned long long kSecond = 1000000000ULL;  // in nanoseconds
constexpr unsigned long long kHour = 3600ULL * kSecond;

}  // namespace

bool Is_None_Choice(const QString& text) { return text.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0; }

bool Is_Aspect_Ratio_Value(const QString& text) {
  static const QRegularExpression ratio(
      QRegularExpression::anchoredPattern(QStringLiteral("%1(?:[/:]%1)?").arg(kDecimal)));
  const QRegularExpressionMatch m = ratio.match(text);
  if (!m.hasMatch()) return false;
  // mkvmerge reads each number as a floating-point one and divides them.
  const double width = m.captured(1).toDouble();
  const double height = m.captured(2).isEmpty() ? 1.0 : m.captured(2).toDouble();
  if (!(width > 0) || !(height > 0)) return false;
  const double value = width / height;
  return value >= 1.0 / kMaxAspectRatio && value <= kMaxAspectRatio;
}

bool Is_Display_Size_Value(const QString& text) {
  static const QRegularExpression size(
      QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,10})x([0-9]{1,10})")));
  const QRegularExpressionMatch m = size.match(text);
  if (!m.hasMatch()) return false;
  for (const int i : {1, 2}) {
    const qint64 n = m.captured(i).toLongLong();
    if (n < 1 || n > 2147483647) return false;
  }
  return true;
}

bool Is_Frame_Rate_Value(const QString& text) {
  // mkvmerge's own forms: up to 18 digits, an optional "." with up to 18
  // more, or a fraction of whole numbers of up to 18 digits each; then the
  // unit, in any ASCII letter case except a capital "I" (which mkvmerge
  // reads as twice the duration "i" gives), with nothing around.
  static const QRegularExpression rate(QRegularExpression::anchoredPattern(
      QStringLiteral("(?:([0-9]{1,18})(?:\\.([0-9]{0,18}))?|([0-9]{1,18})/([0-9]{1,18}))"
                     "([fF][pP][sS]|[mM][sS]|[uU][sS]|[nN][sS]|[sS]|[pP]|i)")));
  const QRegularExpressionMatch m = rate.match(text);
  if (!m.hasMatch()) return false;
  // The number exactly, as numerator / denominator.
  Wide numerator = 0;
  Wide denominator = 1;
  if (!m.captured(1).isEmpty()) {
    numerator = wideOf(m.captured(1) + m.captured(2));
    denominator = tenTo(static_cast<int>(m.captured(2).size()));
  } else {
    numerator = wideOf(m.captured(3));
    denominator = wideOf(m.captured(4));
  }
  if (numerator == 0 || denominator == 0) return false;
  // mkvmerge writes the duration in whole nanoseconds, the fraction cut off:
  // it must come to at least 1 ns, and to at most an hour.
  const QString unit = m.captured(5).toLower();
  if (unit == QLatin1String("fps") || unit == QLatin1String("p") || unit == QLatin1String("i")) {
    // kSecond * denominator / numerator nanoseconds a frame.
    const bool atLeastOne = kSecond * denominator >= numerator;
    const bool atMostAnHour = numerator >= denominator || denominator <= 3600 * numerator;
    return atLeastOne && atMostAnHour;
  }
  unsigned long long perUnit = 1;  // ns
  if (unit == QLatin1String("s"))
    perUnit = kSecond;
  else if (unit == QLatin1String("ms"))
    perUnit = 1000000ULL;
  else if (unit == QLatin1String("us"))
    perUnit = 1000ULL;
  // numerator * perUnit / denominator nanoseconds.
  const bool atLeastOne = numerator >= denominator || numerator * perUnit >= denominator;
  const bool atMostAnHour = numerator <= kHour * denominator / perUnit;
  return atLeastOne && atMostAnHour;
}

void Settle_Video_Format(int& mode, QString& value) {
  const bool usable = (mode == 1 && Is_Aspect_Ratio_Value(value)) || (mode == 2 && Is_Display_Size_Value(value));
  if (usable) return;
  mode = 0;
  value.clear();
}

void Settle_Frame_Rate(QString& value) {
  if (Is_None_Choice(value) || !Is_Frame_Rate_Value(value)) value.clear();
}

}  // namespace ostrevin
