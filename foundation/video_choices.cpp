#include "foundation/video_choices.h"

#include <QRegularExpression>

namespace ostrevin {
namespace {

// A decimal number written with digits and at most one ".", at least one digit.
const QString kDecimal = QStringLiteral("(\\d+\\.?\\d*|\\.\\d+)");

bool positive(const QString& number) { return number.toDouble() > 0; }

}  // namespace

bool Is_None_Choice(const QString& text) { return text.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0; }

bool Is_Aspect_Ratio_Value(const QString& text) {
  static const QRegularExpression ratio(QStringLiteral("^%1(?:[/:]%1)?$").arg(kDecimal));
  const QRegularExpressionMatch m = ratio.match(text);
  if (!m.hasMatch()) return false;
  return positive(m.captured(1)) && (m.captured(2).isEmpty() || positive(m.captured(2)));
}

bool Is_Display_Size_Value(const QString& text) {
  static const QRegularExpression size(QStringLiteral("^(\\d{1,10})x(\\d{1,10})$"));
  const QRegularExpressionMatch m = size.match(text);
  if (!m.hasMatch()) return false;
  for (const int i : {1, 2}) {
    const qint64 n = m.captured(i).toLongLong();
    if (n < 1 || n > 2147483647) return false;
  }
  return true;
}

bool Is_Frame_Rate_Value(const QString& text) {
  // mkvmerge's own forms: digits, an optional "." with more digits, or a
  // fraction of whole numbers; then the unit, with nothing around.
  static const QRegularExpression rate(QStringLiteral("^(?:(\\d{1,18}(?:\\.\\d*)?)|(\\d{1,18})/(\\d{1,18}))"
                                                      "(fps|ms|us|ns|p|i|s)$"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = rate.match(text);
  if (!m.hasMatch()) return false;
  double value = 0;
  if (!m.captured(1).isEmpty()) {
    value = m.captured(1).toDouble();
  } else {
    const double divisor = m.captured(3).toDouble();
    if (divisor <= 0) return false;
    value = m.captured(2).toDouble() / divisor;
  }
  if (value <= 0) return false;
  const QString unit = m.captured(4).toLower();
  double nanoseconds = 0;
  if (unit == QLatin1String("s"))
    nanoseconds = value * 1e9;
  else if (unit == QLatin1String("ms"))
    nanoseconds = value * 1e6;
  else if (unit == QLatin1String("us"))
    nanoseconds = value * 1e3;
  else if (unit == QLatin1String("ns"))
    nanoseconds = value;
  else
    nanoseconds = 1e9 / value;  // fps, p, i
  return nanoseconds >= 1 && nanoseconds <= 3600e9;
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
