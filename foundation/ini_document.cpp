/*
 * Holds a settings file as a vector of Line records, each keeping the decoded text, the bytes as
 * read when they can be reused, and a classification (kind, name, value bounds) worked out by
 * makeLine. fromBytes and load build the vector; findSection, sectionEnd and findKey locate lines
 * by index for value, read, setValue, removeSection, sectionNames and keyNames. Every edit
 * rebuilds the Line through makeLine, so its classification always matches its text, and sets
 * m_modified. toBytes rebuilds the file, reusing the raw bytes of unchanged UTF-8 lines and
 * encoding all other lines from their text.
 */
#include "foundation/ini_document.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

#include "foundation/paths.h"
#include "foundation/text_decoding.h"

namespace ostrevin {
namespace {

// The UTF-8 byte-order mark, skipped when reading and written first by toBytes when m_bom is set.
const QByteArray kBom("\xEF\xBB\xBF");

// The blanks a private-profile file ignores around names and values.
bool isBlank(QChar c) {
  const char16_t u = c.unicode();
  return u == u' ' || u == u'\t' || u == u'\r' || u == u'\n' || u == u'\v' || u == u'\f';
}

// Trims only the six characters isBlank accepts, so any other Unicode space stays part of the name
// or value.
QString trimBlanks(QStringView text) {
  qsizetype b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  return text.mid(b, e - b).toString();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Cut to the first kMaxValueLength characters, never inside a surrogate pair.
QString capped(QString value) {
  // Counts code points, not UTF-16 units: a valid surrogate pair advances units by 2 but chars by
  // 1. A lone surrogate counts as one character. With 2046 plain characters followed by a pair,
  // the pair is the 2047th character and is kept whole.
  qsizetype units = 0;
  int chars = 0;
  while (units < value.size() && chars < IniDocument::kMaxValueLength) {
    units += (value[units].isHighSurrogate() && units + 1 < value.size() && value[units + 1].isLowSurrogate()) ? 2 : 1;
    ++chars;
  }
  // Only cuts when something is left beyond the limit; shorter values come back untouched.
  if (units < value.size()) value.truncate(units);
  return value;
}

// A stored value as a read gives it: one pair of enclosing quotes removed, then cut.
QString readRules(QString value) {
  // Needs at least two units, so a lone quote stays. The same quote must open and close: "abc"
  // gives abc, 'abc" is kept as is, and ""x"" loses only its outer pair and gives "x".
  if (value.size() >= 2) {
    const QChar q = value.front();
    if ((q == u'"' || q == u'\'') && value.back() == q) value = value.mid(1, value.size() - 2);
  }
  return capped(std::move(value));
}

bool hasLineBreak(const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); }

}  // namespace

// Classifies in a fixed order: blank, comment, section, key, other. A "[" with no "]" before the
// trimmed end falls through to the key test, so "[a=b" is a key named "[a". Any text after the "]"
// of a header is ignored.
IniDocument::Line IniDocument::makeLine(QByteArray raw, QString text, bool changed) {
  Line l;
  l.raw = std::move(raw);
  l.text = std::move(text);
  l.changed = changed;
  const QString& t = l.text;
  qsizetype b = 0, e = t.size();
  while (b < e && isBlank(t[b])) ++b;
  while (e > b && isBlank(t[e - 1])) --e;
  if (b == e) {
    l.kind = Kind::Blank;
    return l;
  }
  if (t[b] == u';') {
    l.kind = Kind::Comment;
    return l;
  }
  if (t[b] == u'[') {
    const qsizetype close = t.indexOf(u']', b + 1);
    if (close >= 0 && close < e) {
      l.kind = Kind::Section;
      l.name = trimBlanks(QStringView(t).mid(b + 1, close - b - 1));
      return l;
    }
  }
  // Only an "=" inside the trimmed span counts. For "  Key = v  " the name is "Key" and
  // valueStart..valueEnd covers just "v".
  const qsizetype eq = t.indexOf(u'=', b);
  if (eq < 0 || eq >= e) return l;
  l.name = trimBlanks(QStringView(t).mid(b, eq - b));
  // A line such as "=x" has no name and stays Other, so no lookup ever matches it.
  if (l.name.isEmpty()) return l;
  l.kind = Kind::Key;
  qsizetype vs = eq + 1;
  while (vs < e && isBlank(t[vs])) ++vs;
  // For "k=" both bounds equal e, giving an empty value rather than no value.
  l.valueStart = vs;
  l.valueEnd = e;
  return l;
}

IniDocument IniDocument::fromBytes(const QByteArray& bytes) {
  IniDocument doc;
  Text_Encoding fileEncoding = Text_Encoding::Utf8;
  bool mark = false;
  const QString whole = Decode_Text_File(bytes, &fileEncoding, &mark);
  if (fileEncoding == Text_Encoding::Utf16_LE || fileEncoding == Text_Encoding::Utf16_BE) {
    // Its mark says the file is UTF-16: a save writes all of it in UTF-8,
    // without the mark (unless the text itself begins with U+FEFF, which
    // in UTF-8 must follow a mark to stay a character of the text).
    for (const QString& text : Split_Text_Lines(whole)) doc.m_lines.append(makeLine({}, text, true));
    doc.m_bom = whole.startsWith(QChar(0xFEFF));
    return doc;
  }
  // Otherwise each line is read by itself, so that one line in Windows-1252
  // does not turn the UTF-8 of the others.
  QByteArrayView rest(bytes);
  // Strips the three mark bytes before splitting; toBytes puts them back because m_bom is set.
  if (mark) {
    doc.m_bom = true;
    rest = rest.sliced(kBom.size());
  }
  for (QByteArrayView raw : Split_Byte_Lines(rest)) {
    Text_Encoding encoding = Text_Encoding::Utf8;
    QString text = Decode_Text_Line(raw, &encoding);
    // A line in another encoding is written back in UTF-8, like a changed one.
    const bool utf8 = encoding == Text_Encoding::Utf8;
    // raw is kept only for UTF-8 lines; any other line is marked changed so toBytes writes it from
    // its text.
    doc.m_lines.append(makeLine(utf8 ? raw.toByteArray() : QByteArray(), std::move(text), !utf8));
  }
  return doc;
}

std::optional<IniDocument> IniDocument::load(const QString& path, QString* error) {
  // Nothing there (or a link that leads nowhere): an empty document. What is
  // not a plain file (a folder, a named pipe) is never opened or waited on.
  struct stat info {};
  // Only these three stat errors mean "nothing there". Any other stat failure goes on to
  // Open_Plain_File, which supplies the reason.
  if (::stat(QFile::encodeName(path).constData(), &info) != 0 &&
      (errno == ENOENT || errno == ENOTDIR || errno == ELOOP))
    return IniDocument();
  QFile file(path);
  QString reason;
  if (!Open_Plain_File(file, true, &reason)) {
    if (error) *error = QStringLiteral("Cannot read %1: %2").arg(path, reason);
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  // Checks the device error after readAll, so a partial read gives no document instead of a
  // truncated one.
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
    return std::nullopt;
  }
  return fromBytes(bytes);
}

int IniDocument::findSection(const QString& section) const {
  // Only the first header of that name is returned; later duplicates are never searched. An
  // all-blank name finds nothing.
  const QString name = trimBlanks(section);
  if (name.isEmpty()) return -1;
  for (int i = 0; i < m_lines.size(); ++i)
    if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].name, name)) return i;
  return -1;
}

int IniDocument::sectionEnd(int header) const {
  // Starts after the header, so lines before the first section are never part of any section.
  for (int i = header + 1; i < m_lines.size(); ++i)
    if (m_lines[i].kind == Kind::Section) return i;
  return static_cast<int>(m_lines.size());
}

int IniDocument::findKey(int header, const QString& key) const {
  const QString name = trimBlanks(key);
  if (name.isEmpty()) return -1;
  const int end = sectionEnd(header);
  for (int i = header + 1; i < end; ++i)
    if (m_lines[i].kind == Kind::Key && sameName(m_lines[i].name, name)) return i;
  return -1;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const {
  const int header = findSection(section);
  if (header < 0) return std::nullopt;
  const int line = findKey(header, key);
  if (line < 0) return std::nullopt;
  const Line& l = m_lines[line];
  // The stored value span still carries its quotes; readRules strips one pair and caps the length.
  return readRules(l.text.mid(l.valueStart, l.valueEnd - l.valueStart));
}

QString IniDocument::read(const QString& section, const QString& key, const QString& defaultValue) const {
  if (auto v = value(section, key)) return *v;
  // A default is only capped; its quotes are not removed.
  return capped(defaultValue);
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString sectionName = trimBlanks(section);
  const QString keyName = trimBlanks(key);
  // The raw section text is checked, not just the trimmed name: a "]" anywhere would end the
  // header early on reading.
  if (sectionName.isEmpty() || hasLineBreak(section) || section.contains(u']'))
    return fail(QStringLiteral("The section name \"%1\" cannot be stored").arg(section));
  // The first character is tested after trimming because makeLine would classify " ;x" as a
  // comment and " [x]=1" as a header.
  if (keyName.isEmpty() || hasLineBreak(key) || key.contains(u'=') || keyName.front() == u'[' ||
      keyName.front() == u';')
    return fail(QStringLiteral("The key name \"%1\" cannot be stored").arg(key));
  if (hasLineBreak(value))
    return fail(QStringLiteral("The value of \"%1\" holds a line break and cannot be stored").arg(keyName));

  const int header = findSection(sectionName);
  // A missing section is appended at the end together with its first key.
  if (header < 0) {
    m_lines.append(makeLine({}, QLatin1Char('[') + section + QLatin1Char(']'), true));
    m_lines.append(makeLine({}, key + QLatin1Char('=') + value, true));
    m_modified = true;
    return true;
  }
  const int line = findKey(header, keyName);
  if (line >= 0) {
    Line& l = m_lines[line];
    // Replaces only the value span, keeping the key's spelling and the blanks around the value:
    // "Name = old  " set to "new" becomes "Name = new  ". An identical result leaves m_modified
    // unchanged.
    QString text = l.text.left(l.valueStart) + value + l.text.mid(l.valueEnd);
    if (text != l.text) {
      l = makeLine({}, std::move(text), true);
      m_modified = true;
    }
    return true;
  }
  // After the last line of the section that is not blank or a comment.
  int at = header + 1;
  const int end = sectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    const Kind kind = m_lines[i].kind;
    if (kind != Kind::Blank && kind != Kind::Comment) at = i + 1;
  }
  m_lines.insert(at, makeLine({}, key + QLatin1Char('=') + value, true));
  m_modified = true;
  return true;
}

bool IniDocument::removeSection(const QString& section) {
  bool removed = false;
  // Searches again after each removal because the indices shift; this removes every section of
  // that name.
  for (int header = findSection(section); header >= 0; header = findSection(section)) {
    m_lines.remove(header, sectionEnd(header) - header);
    removed = true;
  }
  if (removed) m_modified = true;
  return removed;
}

bool IniDocument::hasSection(const QString& section) const { return findSection(section) >= 0; }

QStringList IniDocument::sectionNames() const {
  QStringList names;
  // Duplicate headers each appear in the list.
  for (const Line& line : m_lines)
    if (line.kind == Kind::Section) names.append(line.name);
  return names;
}

QStringList IniDocument::keyNames(const QString& section) const {
  QStringList names;
  const int header = findSection(section);
  if (header < 0) return names;
  const int end = sectionEnd(header);
  // Duplicate keys each appear, although value only reads the first.
  for (int i = header + 1; i < end; ++i)
    if (m_lines[i].kind == Kind::Key) names.append(m_lines[i].name);
  return names;
}

QByteArray IniDocument::toBytes() const {
  QByteArray out;
  if (m_bom) out += kBom;
  for (const Line& line : m_lines) {
    // Every line ends with CR LF, the last one included, so a file without a final line break
    // gains one.
    out += line.changed ? line.text.toUtf8() : line.raw;
    out += "\r\n";
  }
  return out;
}

bool IniDocument::save(const QString& path, QString* error) const {
  // The bytes are built in full before the atomic save starts.
  return Save_File_Atomically(path, toBytes(), error);
}

}  // namespace ostrevin
