#pragma once
// Reading the small text files of the user's (options files, VobSub index
// files, chapter files) and cutting tool output into lines. The decoding and
// the line ends are the program's one rule (foundation/text_decoding.h).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "foundation/text_decoding.h"

namespace ostrevin {

// Reads the whole file at path and decodes it (Decode_Text_File). False, with
// text unchanged, when the file cannot be opened or read.
bool Read_Text_File(const QString& path, QString& text);

// The text without the blanks at its ends (tabs and line ends stay).
QString Trim_Blanks(const QString& text);

}  // namespace ostrevin
