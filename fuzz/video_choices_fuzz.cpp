// Feeds arbitrary text to the checks of the video format and frame-rate
// choices (aspect ratio, display size, frame rate and the settling of stored
// values), and compares each verdict with a plain reading of the same rules:
// ASCII digits and nothing around them, the aspect ratio from 1/32768 to
// 32768, each side of a display size from 1 to 2147483647, and a frame rate's
// duration from 1 ns to one hour (away from those two edges, where a
// floating-point reading cannot tell).
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/video_choices.h"
#include "fuzz/fuzz_check.h"

using namespace ostrevin;

namespace {

bool digit(QChar c) { return c >= u'0' && c <= u'9'; }

bool allDigits(const QString& text) {
  for (const QChar c : text)
    if (!digit(c)) return false;
  return true;
}

// Digits with at most one ".", at least one digit: the number it writes.
std::optional<long double> decimal(const QString& text) {
  const qsizetype point = text.indexOf(u'.');
  const QString whole = point < 0 ? text : text.left(point);
  const QString fraction = point < 0 ? QString() : text.mid(point + 1);
  if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
  if (!allDigits(whole) || !allDigits(fraction)) return std::nullopt;
  long double value = 0;
  for (const QChar c : whole) value = value * 10 + (c.unicode() - u'0');
  long double scale = 1;
  for (const QChar c : fraction) value += (c.unicode() - u'0') * (scale /= 10);
  return value;
}

// The aspect ratio's verdict by the plain reading; empty where the value lies
// too near an edge, or its numbers too far from 1, to tell.
std::optional<bool> aspectRatio(const QString& text) {
  qsizetype cut = text.indexOf(u'/');
  if (cut < 0) cut = text.indexOf(u':');
  const std::optional<long double> width = decimal(cut < 0 ? text : text.left(cut));
  const std::optional<long double> height = cut < 0 ? std::optional<long double>(1) : decimal(text.mid(cut + 1));
  if (!width || !height) return false;
  if (*width == 0 || *height == 0) return false;
  // Numbers beyond what a double holds well are left to the program's own reading.
  for (const long double n : {*width, *height})
    if (n < 1e-300L || n > 1e300L) return std::nullopt;
  const long double value = *width / *height;
  const long double low = 1.0L / 32768, high = 32768;
  if (value > low * 1.000001L && value < high * 0.999999L) return true;
  if (value < low * 0.999999L || value > high * 1.000001L) return false;
  return std::nullopt;
}

bool displaySize(const QString& text) {
  const qsizetype cut = text.indexOf(u'x');
  if (cut < 0) return false;
  for (const QString& side : {text.left(cut), text.mid(cut + 1)}) {
    if (side.isEmpty() || side.size() > 10 || !allDigits(side)) return false;
    const qint64 n = side.toLongLong();
    if (n < 1 || n > 2147483647) return false;
  }
  return true;
}

std::optional<bool> frameRate(const QString& text) {
  // The unit, longest first; a capital "I" is no unit.
  struct Unit {
    const char* name;
    long double perFrame;  // nanoseconds per unit; 0 for a rate
  };
  static const Unit units[] = {{"fps", 0}, {"ms", 1e6L}, {"us", 1e3L}, {"ns", 1}, {"s", 1e9L}, {"p", 0}};
  QString number;
  long double perUnit = -1;
  for (const Unit& u : units) {
    const QString name = QString::fromLatin1(u.name);
    if (text.size() > name.size() && text.right(name.size()).compare(name, Qt::CaseInsensitive) == 0 &&
        text.right(name.size()).toLatin1().toLower() == name.toLatin1()) {
      number = text.left(text.size() - name.size());
      perUnit = u.perFrame;
      break;
    }
  }
  if (perUnit < 0 && text.size() > 1 && text.endsWith(u'i')) {
    number = text.left(text.size() - 1);
    perUnit = 0;
  }
  if (perUnit < 0) return false;
  // Up to 18 digits, with up to 18 more after a "."; or a fraction of two
  // whole numbers of up to 18 digits each.
  long double value = 0;
  const qsizetype slash = number.indexOf(u'/');
  if (slash >= 0) {
    const QString top = number.left(slash), bottom = number.mid(slash + 1);
    if (top.isEmpty() || bottom.isEmpty() || top.size() > 18 || bottom.size() > 18) return false;
    if (!allDigits(top) || !allDigits(bottom)) return false;
    const long double b = *decimal(bottom);
    if (b == 0) return false;
    value = *decimal(top) / b;
  } else {
    const qsizetype point = number.indexOf(u'.');
    const QString whole = point < 0 ? number : number.left(point);
    if (whole.isEmpty() || whole.size() > 18) return false;
    if (point >= 0 && number.size() - point - 1 > 18) return false;
    const std::optional<long double> v = decimal(number);
    if (!v) return false;
    value = *v;
  }
  if (value == 0) return false;
  const long double nanoseconds = perUnit == 0 ? 1e9L / value : value * perUnit;
  const long double hour = 3600e9L;
  if (nanoseconds > 1.000001L && nanoseconds < hour * 0.999999L) return true;
  if (nanoseconds < 0.999999L || nanoseconds > hour * 1.000001L) return false;
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  const bool ratio = Is_Aspect_Ratio_Value(text);
  const std::optional<bool> ratioRead = aspectRatio(text);
  CHECK(!ratioRead || *ratioRead == ratio);

  const bool sized = Is_Display_Size_Value(text);
  CHECK(sized == displaySize(text));

  const bool rate = Is_Frame_Rate_Value(text);
  const std::optional<bool> rateRead = frameRate(text);
  CHECK(!rateRead || *rateRead == rate);

  // A stored value is kept exactly when it is usable, else cleared.
  for (int mode = -1; mode <= 3; ++mode) {
    int settledMode = mode;
    QString settled = text;
    Settle_Video_Format(settledMode, settled);
    const bool usable = (mode == 1 && ratio) || (mode == 2 && sized);
    CHECK(usable ? (settledMode == mode && settled == text) : (settledMode == 0 && settled.isEmpty()));
  }
  QString settledRate = text;
  Settle_Frame_Rate(settledRate);
  CHECK(settledRate == ((rate && !Is_None_Choice(text)) ? text : QString()));
  return 0;
}
