#include "foundation/companion_names.h"

namespace ostrevin {
namespace {

// The character that ends just before position at (0 when there is none).
char32_t characterBefore(const QString& text, qsizetype at) {
  if (at <= 0) return 0;
  const QChar last = text.at(at - 1);
  if (last.isLowSurrogate() && at >= 2 && text.at(at - 2).isHighSurrogate())
    return QChar::surrogateToUcs4(text.at(at - 2), last);
  return last.unicode();
}

// The character that begins at position at (0 when there is none).
char32_t characterAt(const QString& text, qsizetype at) {
  if (at >= text.size()) return 0;
  const QChar first = text.at(at);
  if (first.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
    return QChar::surrogateToUcs4(first, text.at(at + 1));
  return first.unicode();
}

bool wordCharacter(char32_t c) { return c != 0 && QChar::isLetterOrNumber(c); }

}  // namespace

Base_Name_Test::Base_Name_Test(const QString& baseName) : m_lower(baseName.toLower()), m_matcher(m_lower) {}

bool Base_Name_Test::holdsLower(const QString& lowerName) const {
  if (m_lower.isEmpty()) return false;
  for (qsizetype at = m_matcher.indexIn(lowerName); at >= 0; at = m_matcher.indexIn(lowerName, at + 1)) {
    if (!wordCharacter(characterBefore(lowerName, at)) && !wordCharacter(characterAt(lowerName, at + m_lower.size())))
      return true;
  }
  return false;
}

bool Name_Holds_Base_Name(const QString& name, const QString& baseName) { return Base_Name_Test(baseName).holds(name); }

}  // namespace ostrevin
