#pragma once
// Text in the encodings of files written by other programs, for tests of the
// readers: UTF-16 with its byte-order mark.

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

namespace ostrevin::test {

// The text in UTF-16 (little-endian, or big-endian), its byte-order mark first.
inline QByteArray utf16WithMark(const QString& text, bool bigEndian = false) {
  QStringEncoder encoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                         QStringConverter::Flag::WriteBom);
  QByteArray bytes = encoder.encode(text);
  return bytes;
}

}  // namespace ostrevin::test
