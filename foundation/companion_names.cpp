#include "foundation/companion_names.h"

#include <QVarLengthArray>

#include <algorithm>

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

// The text of that length at position at of the name stands as a word of its own.
bool standsAlone(const QString& lowerName, qsizetype at, qsizetype length) {
  return !wordCharacter(characterBefore(lowerName, at)) && !wordCharacter(characterAt(lowerName, at + length));
}

// Characters, a character outside the Basic Multilingual Plane counted once.
qsizetype characterCount(const QString& text) {
  qsizetype count = 0;
  for (qsizetype at = 0; at < text.size(); ++at)
    if (!(text.at(at).isLowSurrogate() && at > 0 && text.at(at - 1).isHighSurrogate())) ++count;
  return count;
}

}  // namespace

Base_Name_Test::Base_Name_Test(const QString& baseName) : m_lower(baseName.toLower()), m_matcher(m_lower) {}

qsizetype Base_Name_Test::nextInLower(const QString& lowerName, qsizetype from) const {
  if (m_lower.isEmpty()) return -1;
  for (qsizetype at = m_matcher.indexIn(lowerName, from); at >= 0; at = m_matcher.indexIn(lowerName, at + 1))
    if (standsAlone(lowerName, at, m_lower.size())) return at;
  return -1;
}

bool Name_Holds_Base_Name(const QString& name, const QString& baseName) { return Base_Name_Test(baseName).holds(name); }

Video_Base_Names::Video_Base_Names(const QStringList& baseNames) {
  m_names.reserve(baseNames.size());
  for (const QString& baseName : baseNames) {
    const QString lower = baseName.toLower();
    m_names.append({lower, characterCount(lower)});
  }
  std::stable_sort(m_names.begin(), m_names.end(), [](const Name& a, const Name& b) { return a.length > b.length; });
}

Companion_Test::Companion_Test(const QString& baseName, const Video_Base_Names& videos, const QString& suffix)
    : m_own(baseName + suffix) {
  const qsizetype ownLength = characterCount(baseName.toLower());
  const QString lowerSuffix = suffix.toLower();
  for (const Video_Base_Names::Name& video : videos.m_names) {
    if (video.length <= ownLength) break;  // the longest come first
    m_longer << (lowerSuffix.isEmpty() ? video.lower : video.lower + lowerSuffix);
  }
}

bool Companion_Test::holdsLower(const QString& lowerName) const {
  // The name's occurrences of the own base name that stand as words; each is
  // taken away only by an occurrence of a longer video's base name, standing
  // as a word too, that shares characters with it.
  QVarLengthArray<qsizetype, 4> own;
  for (qsizetype at = m_own.nextInLower(lowerName, 0); at >= 0; at = m_own.nextInLower(lowerName, at + 1))
    own.append(at);
  if (own.isEmpty()) return false;
  const qsizetype ownLength = m_own.lowerLength();
  QVarLengthArray<bool, 4> covered(own.size(), false);
  qsizetype left = own.size();
  for (const QString& longer : m_longer) {
    for (qsizetype at = lowerName.indexOf(longer); at >= 0; at = lowerName.indexOf(longer, at + 1)) {
      if (!standsAlone(lowerName, at, longer.size())) continue;
      for (qsizetype i = 0; i < own.size(); ++i) {
        if (covered[i] || own[i] >= at + longer.size() || at >= own[i] + ownLength) continue;
        covered[i] = true;
        if (--left == 0) return false;
      }
    }
  }
  return true;
}

bool Name_Belongs_To_Video(const QString& name, const QString& baseName, const QStringList& videoBaseNames) {
  return Companion_Test(baseName, Video_Base_Names(videoBaseNames)).holds(name);
}

}  // namespace ostrevin
