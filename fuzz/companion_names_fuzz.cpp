// Feeds arbitrary names to the companion-name rule (a file belongs to the
// video whose base name stands in it as a word of its own). The text before
// the first "/" is the file name, the rest the base name (neither can hold a
// "/"). The rule is compared with a plain reading of it over whole
// characters, and checked to ignore letter case and to take the base name
// itself and the base name with a companion's suffix.
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "foundation/companion_names.h"
#include "fuzz/fuzz_check.h"

using namespace ostrevin;

namespace {

bool wordCharacter(char32_t c) { return QChar::isLetterOrNumber(c); }

// The rule read over code points: some occurrence of the lower-case base name
// in the lower-case file name has no letter or digit right before or after it.
bool plainReading(const QString& name, const QString& baseName) {
  const QList<uint> n = name.toLower().toUcs4();
  const QList<uint> b = baseName.toLower().toUcs4();
  if (b.isEmpty()) return false;
  for (qsizetype at = 0; at + b.size() <= n.size(); ++at) {
    bool same = true;
    for (qsizetype i = 0; same && i < b.size(); ++i) same = n[at + i] == b[i];
    if (!same) continue;
    const bool before = at > 0 && wordCharacter(n[at - 1]);
    const bool after = at + b.size() < n.size() && wordCharacter(n[at + b.size()]);
    if (!before && !after) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const qsizetype cut = text.indexOf(u'/');
  const QString name = cut < 0 ? text : text.left(cut);
  const QString baseName = cut < 0 ? QString() : text.mid(cut + 1);

  const Base_Name_Test test(baseName);
  const bool holds = Name_Holds_Base_Name(name, baseName);
  CHECK(test.holds(name) == holds);
  CHECK(test.holdsLower(name.toLower()) == holds);
  CHECK(holds == plainReading(name, baseName));
  // Letter case is ignored: a kept listing's lower-case name gives the same answer.
  CHECK(Name_Holds_Base_Name(name.toLower(), baseName) == holds);
  if (baseName.isEmpty()) {
    CHECK(!holds);
    return 0;
  }
  // The base name itself, and with a companion's suffix or a title before it.
  CHECK(test.holds(baseName));
  CHECK(test.holds(baseName + QStringLiteral(".eng.srt")));
  CHECK(test.holds(QStringLiteral("Commentary - ") + baseName + QStringLiteral(".ac3")));
  return 0;
}
