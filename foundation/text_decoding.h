#pragma once
// Turning the bytes of a text file into text, one rule for every file the
// program reads that a person or another program wrote (the settings file,
// options files, chapter files, VobSub index files, the process log, the
// language list):
//
// - A UTF-16 byte-order mark (LE or BE) names the encoding of the whole file;
//   a surrogate half without its partner becomes U+FFFD. A UTF-8 mark is
//   skipped. No mark is part of the text.
// - Otherwise bytes that are valid UTF-8 are UTF-8 (the program's own
//   encoding); any other bytes are Windows-1252, the single-byte text of a
//   file written on Windows: Latin-1 with the typographic quotes, dashes, the
//   euro sign and the other characters of bytes 0x80 to 0x9F. The five bytes
//   Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stay the
//   control characters of the same number.
//
// Lines end at CR LF, LF or a lone CR (Split_Text_Lines, Split_Byte_Lines).

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace ostrevin {

enum class Text_Encoding { Utf8, Windows_1252, Utf16_LE, Utf16_BE };

// The bytes as Windows-1252.
QString Decode_Windows_1252(QByteArrayView bytes);

// A piece of text without a byte-order mark (one line, or a whole file that
// has none): UTF-8 when the bytes are valid UTF-8, else Windows-1252. A mark
// inside the bytes is kept as the character U+FEFF. *encoding, when given,
// says which of the two it was.
QString Decode_Text_Line(QByteArrayView bytes, Text_Encoding* encoding = nullptr);

// A whole file: a UTF-16 mark names the encoding; after a UTF-8 mark, or
// without a mark, Decode_Text_Line. The mark is skipped. *encoding, when
// given, says which encoding was used; *byteOrderMark whether the file began
// with a mark.
QString Decode_Text_File(QByteArrayView bytes, Text_Encoding* encoding = nullptr, bool* byteOrderMark = nullptr);

// The text's lines, split at CR LF, LF or a lone CR; a line end at the very
// end adds no empty line.
QStringList Split_Text_Lines(const QString& text);
// The same for bytes in an encoding whose line ends are the single bytes CR
// and LF (UTF-8, Windows-1252): views into the given bytes.
QList<QByteArrayView> Split_Byte_Lines(QByteArrayView bytes);

}  // namespace ostrevin
