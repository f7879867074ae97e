#pragma once
// Reading the small text files of the user's (options files, VobSub index
// files, chapter files) and cutting tool output into lines.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ostrevin {

// A text file's bytes as text: a UTF-8 byte-order mark is skipped; bytes that
// are not valid UTF-8 are read as Latin-1.
QString Decode_Text_File(const QByteArray& bytes);

// Reads the whole file at path and decodes it (Decode_Text_File). False, with
// text unchanged, when the file cannot be opened or read.
bool Read_Text_File(const QString& path, QString& text);

// Splits text into lines at CR LF, LF or a lone CR; a line end at the very end
// adds no empty line.
QStringList Split_Text_Lines(const QString& text);

// The text without the blanks at its ends (tabs and line ends stay).
QString Trim_Blanks(const QString& text);

}  // namespace ostrevin
