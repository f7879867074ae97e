#include "foundation/text_decoding.h"

#include <QStringDecoder>
#include <tuple>

namespace ostrevin {
namespace {

// Bytes 0x80 to 0x9F of Windows-1252; the five it leaves unassigned keep their Latin-1 meaning.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");
constexpr QByteArrayView kUtf16LeMark("\xFF\xFE");
constexpr QByteArrayView kUtf16BeMark("\xFE\xFF");

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes, bool* failed = nullptr) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  QString text = decoder.decode(bytes);
  if (failed) *failed = decoder.hasError();
  return text;
}

// A UTF-16 file may hold a surrogate half without its partner (a file cut
// short or damaged): each such half becomes U+FFFD, the replacement character,
// so that decoded text is always well-formed and a file read from UTF-16
// writes out in UTF-8 as it was read (UTF-8 has no form for a lone half: Qt
// writes "?").
QString replaceUnpairedSurrogates(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (!c.isSurrogate()) continue;
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
      ++i;
    else
      text[i] = QChar(QChar::ReplacementCharacter);
  }
  return text;
}

template <typename View>
QList<View> splitLines(View text) {
  QList<View> lines;
  const qsizetype n = text.size();
  qsizetype start = 0;
  while (start < n) {
    qsizetype end = start;
    while (end < n && text[end] != u'\r' && text[end] != u'\n') ++end;
    lines.append(text.sliced(start, end - start));
    if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace

QString Decode_Windows_1252(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    text[i] = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
  }
  return text;
}

QString Decode_Text_Line(QByteArrayView bytes, Text_Encoding* encoding) {
  bool failed = false;
  QString text = decodeWith(QStringConverter::Utf8, bytes, &failed);
  if (encoding) *encoding = failed ? Text_Encoding::Windows_1252 : Text_Encoding::Utf8;
  return failed ? Decode_Windows_1252(bytes) : text;
}

QString Decode_Text_File(QByteArrayView bytes, Text_Encoding* encoding, bool* byteOrderMark) {
  if (byteOrderMark) *byteOrderMark = bytes.startsWith(kUtf8Mark) || bytes.startsWith(kUtf16LeMark) ||
                                      bytes.startsWith(kUtf16BeMark);
  for (const auto& [mark, used, converter] :
       {std::tuple{kUtf16LeMark, Text_Encoding::Utf16_LE, QStringConverter::Utf16LE},
        std::tuple{kUtf16BeMark, Text_Encoding::Utf16_BE, QStringConverter::Utf16BE}}) {
    if (!bytes.startsWith(mark)) continue;
    if (encoding) *encoding = used;
    return replaceUnpairedSurrogates(decodeWith(converter, bytes.sliced(mark.size())));
  }
  // A UTF-8 mark is no promise that every byte after it is UTF-8: the rest is
  // read as a file without a mark.
  if (bytes.startsWith(kUtf8Mark)) bytes = bytes.sliced(kUtf8Mark.size());
  return Decode_Text_Line(bytes, encoding);
}

QStringList Split_Text_Lines(const QString& text) {
  QStringList lines;
  for (QStringView line : splitLines(QStringView(text))) lines.append(line.toString());
  return lines;
}

QList<QByteArrayView> Split_Byte_Lines(QByteArrayView bytes) { return splitLines(bytes); }

}  // namespace ostrevin
