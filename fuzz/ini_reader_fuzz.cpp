// Fuzzes the settings file reader with any bytes, and checks what must hold
// for every file:
// - every key the document lists has a value, of at most 2047 characters;
// - the written bytes read back to the same sections and values, and writing
//   them again gives the same bytes;
// - a value stored reads back by the read rules (trimmed, one pair of quotes
//   off, cut), and every other value stays as it was, also after a re-read;
// - a removed section is gone and the other sections keep their values.
// A broken rule stops the run with a trap, so libFuzzer keeps the input.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "foundation/ini_document.h"
#include "foundation/text_decoding.h"
#include "fuzz/fuzz_check.h"

using namespace ostrevin;

namespace {

constexpr int kMaxNames = 48;  // names checked per input, to keep each run short

// A value's place: its section and key, each case-folded and kept apart, so
// that no character a name may hold can make two places look alike.
using Id = std::pair<QString, QString>;
using Values = QHash<Id, QString>;

Id id(const QString& section, const QString& key) { return {section.toCaseFolded(), key.toCaseFolded()}; }

// The values of the first kMaxNames sections and keys, as the document gives them.
Values values(const IniDocument& doc) {
  Values out;
  const QStringList sections = doc.sectionNames();
  for (int s = 0; s < sections.size() && s < kMaxNames; ++s) {
    const QStringList keys = doc.keyNames(sections[s]);
    for (int k = 0; k < keys.size() && k < kMaxNames; ++k) {
      const std::optional<QString> v = doc.value(sections[s], keys[k]);
      CHECK(v.has_value());
      CHECK(v->toUcs4().size() <= IniDocument::kMaxValueLength);
      out.insert(id(sections[s], keys[k]), *v);
    }
  }
  return out;
}

bool blank(QChar c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; }

// What a read gives for a stored value that holds no line break.
QString expectedRead(const QString& stored) {
  qsizetype b = 0, e = stored.size();
  while (b < e && blank(stored[b])) ++b;
  while (e > b && blank(stored[e - 1])) --e;
  QString v = stored.mid(b, e - b);
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) v = v.mid(1, v.size() - 2);
  const QList<uint> ucs4 = v.toUcs4();
  if (ucs4.size() > IniDocument::kMaxValueLength)
    v = QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()), IniDocument::kMaxValueLength);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  IniDocument doc = IniDocument::fromBytes(bytes);
  const Values before = values(doc);

  // Written and read again: the same document.
  const QByteArray written = doc.toBytes();
  const IniDocument reread = IniDocument::fromBytes(written);
  CHECK(reread.sectionNames() == doc.sectionNames());
  CHECK(values(reread) == before);
  CHECK(reread.toBytes() == written);

  // Store a value taken from the input (its last line) into the first section, or a new one.
  const QStringList sections = doc.sectionNames();
  const QString section = sections.isEmpty() ? QStringLiteral("Fuzz") : sections.front();
  const QString key = QStringLiteral("Fuzz Key");
  QString value = Decode_Text_Line(bytes.mid(bytes.lastIndexOf('\n') + 1));
  value.remove(u'\r');
  QString error;
  const bool stored = doc.setValue(section, key, value, &error);
  const bool storable = !section.isEmpty() && !section.contains(u'\r');
  CHECK(stored == storable);
  if (stored) {
    Values expected = before;
    const QString wanted = expectedRead(value);
    expected.insert(id(section, key), wanted);
    CHECK(doc.value(section, key) == wanted);
    const IniDocument again = IniDocument::fromBytes(doc.toBytes());
    CHECK(again.value(section, key) == wanted);
    // Other values are unchanged (the new key may push a listed one out of the first kMaxNames).
    const Values after = values(again);
    for (auto it = after.cbegin(); it != after.cend(); ++it) CHECK(expected.value(it.key()) == it.value());
  } else {
    CHECK(!error.isEmpty());
    CHECK(doc.toBytes() == written);
  }

  // Remove the first section: gone, with the values of the other sections kept.
  if (!section.isEmpty() && !sections.isEmpty()) {
    IniDocument removed = IniDocument::fromBytes(bytes);
    CHECK(removed.removeSection(section));
    CHECK(!removed.hasSection(section));
    const IniDocument again = IniDocument::fromBytes(removed.toBytes());
    CHECK(!again.hasSection(section));
    const Values after = values(again);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
      CHECK(it.key().first != section.toCaseFolded());
      CHECK(before.value(it.key(), it.value()) == it.value());
    }
  }
  return 0;
}
