/*
 * Reads a whole text file and decodes it, and trims spaces from both ends of a text.
 */
#include "engine/text_files.h"

#include <QFile>

namespace ostrevin {

bool Read_Text_File(const QString& path, QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  // A failed read after a successful open also returns false, and text stays unchanged.
  if (file.error() != QFileDevice::NoError) return false;
  text = Decode_Text_File(bytes);
  return true;
}

QString Trim_Blanks(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text.at(start) == QLatin1Char(' ')) ++start;
  while (end > start && text.at(end - 1) == QLatin1Char(' ')) --end;
  // For "  a b ", start stops at 2 and end at 5, which gives "a b". An all-blank text gives "".
  return text.mid(start, end - start);
}

}  // namespace ostrevin
