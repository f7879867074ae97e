/*
 * A growable UTF-16 text buffer with 1-based positions and a one-step undo. Length and capacity
 * are kept in bytes, two per character. The buffer comes in whole blocks of at least a mebibyte,
 * rounded to the page size, and every edit leaves a zero character just past the text. Each
 * append, insert, overwrite and remove records how to take itself back, and Undo replays that
 * inverse edit with recording switched off. Find locates a whole item in delimiter-separated text.
 */
#include "foundation/string_builder.h"

#include "foundation/text_helpers.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ostrevin {
namespace {

// The smallest block before rounding up to the page size.
constexpr qint64 kBaseBlock = 1048576;

// CLng: round to the nearest integer, halves to even.
qint64 CLng(double v) { return static_cast<qint64>(std::nearbyint(v)); }

}  // namespace

// Smallest multiple of granularity not below value: 10 with granularity 4 gives q 2, and 8 is
// short, so 12 comes back; an exact multiple comes back unchanged.
qint64 clsStringBuilder::RoundUp(qint64 value, qint64 granularity) {
  const qint64 q = value / granularity;
  return q * granularity >= value ? q * granularity : q * granularity + granularity;
}

qint64 clsStringBuilder::BlockSize() {
  // Worked out once per process; with a 4096-byte page the block stays 1048576, and a failed
  // sysconf falls back to 4096.
  static const qint64 block = [] {
    const long page = sysconf(_SC_PAGESIZE);
    return RoundUp(kBaseBlock, page > 0 ? page : 4096);
  }();
  return block;
}

clsStringBuilder::clsStringBuilder(Line_Breaks inLines) : m_lineBreaks(inLines) {
  // Starts with one block and a terminator at index zero, so a new builder reads as empty.
  Resize_Buffer(BlockSize());
  Terminate();
}

clsStringBuilder::~clsStringBuilder() = default;

void clsStringBuilder::Resize_Buffer(qint64 bytes) {
  // Nothing beyond the text and its terminator is ever read, so the new
  // buffer needs no zeroing (a megabyte each time a builder is cleared).
  auto fresh = std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(bytes / 2));
  if (m_buffer) {
    // Copies the text with its terminator, clipped when the new buffer is smaller (Clear shrinks
    // only after setting the length to zero).
    const qint64 keep = std::min(m_lengthBytes + 2, bytes);
    std::memcpy(fresh.get(), m_buffer.get(), static_cast<size_t>(keep));
  }
  m_buffer = std::move(fresh);
  m_capacityBytes = bytes;
}

void clsStringBuilder::Grow(qint64 needBytes, qint64 addedBytes) {
  if (needBytes <= m_capacityBytes) return;
  // Grows by 1.6 times plus the addition, rounded up to whole blocks: at one block with 200 bytes
  // added, 1677921.6 rounds to 1677922, then up to 2097152.
  qint64 next = RoundUp(CLng(static_cast<double>(m_capacityBytes) * 1.6 + static_cast<double>(addedBytes)), BlockSize());
  // The rule above always covers one append of the added text; a far-off
  // overwrite position can need more, so never take less than the need.
  if (next < needBytes) next = RoundUp(needBytes, BlockSize());
  Resize_Buffer(next);
}

// Every need passed to Grow counts two bytes for this terminator, so the index always lies inside
// the buffer.
void clsStringBuilder::Terminate() { m_buffer[static_cast<size_t>(m_lengthBytes / 2)] = 0; }

QString clsStringBuilder::Text() const {
  return QString::fromUtf16(m_buffer.get(), static_cast<qsizetype>(m_lengthBytes / 2));
}

void clsStringBuilder::Append(const QString& text) {
  if (text.isEmpty()) return;
  const qint64 bytes = text.size() * 2;
  Grow(m_lengthBytes + bytes + 2, bytes);
  std::memcpy(m_buffer.get() + m_lengthBytes / 2, text.utf16(), static_cast<size_t>(bytes));
  if (!m_undoing) {
    m_undoKind = UndoAppendKind;
    m_undoPosition = static_cast<int>(m_lengthBytes / 2);
  }
  m_lengthBytes += bytes;
  Terminate();
}

QString clsStringBuilder::asOneLine(const QString& text) const {
  return m_lineBreaks == Line_Breaks::Shown ? Show_Line_Breaks(text) : text;
}

void clsStringBuilder::AppendLine(const QString& textIn) {
  const QString text = asOneLine(textIn);
  const qint64 bytes = text.size() * 2;
  // Room for the text, the CR LF pair (four bytes) and the terminator; an empty line still gets
  // its CR LF.
  Grow(m_lengthBytes + bytes + 4 + 2, bytes);
  std::memcpy(m_buffer.get() + m_lengthBytes / 2, text.utf16(), static_cast<size_t>(bytes));
  if (!m_undoing) {
    m_undoKind = UndoAppendKind;
    // The recorded start lies before the text, so undoing takes back the line and its CR LF
    // together.
    m_undoPosition = static_cast<int>(m_lengthBytes / 2);
  }
  m_lengthBytes += bytes;
  m_buffer[static_cast<size_t>(m_lengthBytes / 2)] = u'\r';
  m_buffer[static_cast<size_t>(m_lengthBytes / 2 + 1)] = u'\n';
  m_lengthBytes += 4;
  Terminate();
}

void clsStringBuilder::AppendNL(const QString& text) {
  Append(asOneLine(text));
  Append(QStringLiteral("\r\n"));
}

void clsStringBuilder::Clear() {
  // An empty builder is left untouched, its undo record and capacity included.
  if (m_lengthBytes == 0) return;
  m_lengthBytes = 0;
  m_undoKind = UndoNone;
  m_undoText.clear();
  // A buffer that grew goes back to one block; one of one block is kept.
  if (m_capacityBytes != BlockSize()) Resize_Buffer(BlockSize());
  Terminate();
}

QString clsStringBuilder::ToString() const { return m_lengthBytes == 0 ? QString() : Text(); }

void clsStringBuilder::setStringData(const QString& text) {
  // Clear drops any undo record, and Append then records one at zero, so Undo empties the builder;
  // an empty text records nothing.
  Clear();
  Append(text);
}

QString clsStringBuilder::ToStringLeft(int count) const {
  if (m_lengthBytes == 0 || count <= 0) return {};
  return Text().left(std::min(count, Length()));
}

QString clsStringBuilder::ToStringRight(int count) const {
  if (m_lengthBytes == 0 || count <= 0) return {};
  return Text().right(std::min(count, Length()));
}

QString clsStringBuilder::ToStringMid(int start, int count) const {
  // A start past the last character, or a count of zero or less, gives an empty string, and mid
  // clips a count that runs past the end.
  if (m_lengthBytes == 0 || start < 1 || start > Length() || count <= 0) return {};
  return Text().mid(start - 1, count);
}

void clsStringBuilder::Insert(int position, const QString& text) {
  // Position Length()+1 is allowed and inserts at the end.
  if (text.isEmpty() || position < 1 || position > Length() + 1) return;
  const qint64 bytes = text.size() * 2;
  Grow(m_lengthBytes + bytes + 2, bytes);
  char16_t* at = m_buffer.get() + (position - 1);
  // Shifts the tail together with its terminator (the extra two bytes), so no Terminate is needed:
  // "abc" with "X" at 2 moves "bc" one place right, giving "aXbc".
  std::memmove(at + text.size(), at, static_cast<size_t>(m_lengthBytes - (position - 1) * 2 + 2));
  std::memcpy(at, text.utf16(), static_cast<size_t>(bytes));
  m_lengthBytes += bytes;
  if (!m_undoing) {
    m_undoKind = UndoInsertKind;
    m_undoPosition = position - 1;
    m_undoCount = static_cast<int>(text.size());
  }
}

void clsStringBuilder::Overwrite(int position, const QString& text) {
  if (text.isEmpty() || position < 1 || position > Length() + 1) return;
  const qint64 bytes = text.size() * 2;
  // Overwrite may run past the end, so the need is where the written text ends.
  const qint64 endBytes = static_cast<qint64>(position - 1) * 2 + bytes;
  Grow(endBytes + 2, bytes);
  if (!m_undoing) {
    m_undoKind = UndoOverwriteKind;
    m_undoPosition = position - 1;
    const int available = Length() - (position - 1);
    // Only characters that existed are saved: at position 3 of "abcd", writing "xyz" saves "cd".
    m_undoText = Text().mid(position - 1, std::min<int>(available, static_cast<int>(text.size())));
  }
  std::memcpy(m_buffer.get() + (position - 1), text.utf16(), static_cast<size_t>(bytes));
  // Inside the old text the terminator stays where it was; only an extension moves it.
  if (endBytes > m_lengthBytes) {
    m_lengthBytes = endBytes;
    Terminate();
  }
}

void clsStringBuilder::Remove(int position, int count) {
  if (count < 1 || position < 1 || position > Length() + 1) return;
  // A count running past the end is cut to the characters left; position Length()+1 leaves nothing
  // to remove.
  count = std::min(count, Length() - (position - 1));
  if (!m_undoing) {
    m_undoKind = UndoRemoveKind;
    m_undoPosition = position - 1;
    m_undoText = Text().mid(position - 1, count);
  }
  char16_t* at = m_buffer.get() + (position - 1);
  // Moves the tail without its terminator, which Terminate then writes anew.
  std::memmove(at, at + count, static_cast<size_t>(m_lengthBytes - (static_cast<qint64>(position - 1) + count) * 2));
  m_lengthBytes -= static_cast<qint64>(count) * 2;
  Terminate();
}

bool clsStringBuilder::Undo() {
  // Set while the inverse edit runs, so that Remove, Insert or Overwrite do not record themselves
  // over the record being replayed.
  m_undoing = true;
  bool done = true;
  switch (m_undoKind) {
    case UndoAppendKind:
      m_lengthBytes = static_cast<qint64>(m_undoPosition) * 2;
      Terminate();
      break;
    case UndoInsertKind:
      Remove(m_undoPosition + 1, m_undoCount);
      break;
    case UndoOverwriteKind:
      Overwrite(m_undoPosition + 1, m_undoText);
      break;
    case UndoRemoveKind:
      Insert(m_undoPosition + 1, m_undoText);
      break;
    default:
      done = false;
  }
  // The record is spent: a second Undo finds nothing and returns false.
  m_undoKind = UndoNone;
  m_undoing = false;
  return done;
}

// Each undoes only when the last recorded edit was of its kind; otherwise the record stays in
// place.
bool clsStringBuilder::UndoAppend() { return m_undoKind == UndoAppendKind && Undo(); }
bool clsStringBuilder::UndoInsert() { return m_undoKind == UndoInsertKind && Undo(); }
bool clsStringBuilder::UndoOverwrite() { return m_undoKind == UndoOverwriteKind && Undo(); }
bool clsStringBuilder::UndoRemove() { return m_undoKind == UndoRemoveKind && Undo(); }

int clsStringBuilder::Find_Substring(int start, const QString& pattern, int compare) const {
  // The result is the 1-based match position, or 0 for none; compare 1 ignores case.
  const qsizetype found =
      Text().indexOf(pattern, start - 1, compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive);
  return found < 0 ? 0 : static_cast<int>(found) + 1;
}

// True when the count characters at firstPos (1-based) differ from second.
bool clsStringBuilder::Compare_At(int firstPos, const QString& second, int count, int compare) const {
  const QString mine = Text().mid(firstPos - 1, count);
  return QString::compare(mine, second.left(count), compare != 0 ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0;
}

// Returns the 1-based position of text as a whole item of a delimiter-separated list, or 0. The
// start of the list is tried only when start is 1, then the text between two delimiters, then the
// end: in "a,bb,c" with "," the search for ",bb," hits 2, so 3 comes back.
int clsStringBuilder::Find(int start, const QString& text, const QString& delimiter, int compare) const {
  const int L = Length();
  const int s0 = start - 1;
  // A start more than one past the end finds nothing.
  if (s0 > L) return 0;
  const int lt = static_cast<int>(text.size());
  const int ld = static_cast<int>(delimiter.size());
  if (!text.isEmpty()) {
    if (L == 0) return 0;
    if (delimiter.isEmpty()) return Find_Substring(start, text, compare);
    if (start == 1 && lt == L && !Compare_At(1, text, lt, compare)) return 1;
    if (start == 1 && L >= lt + ld && !Compare_At(1, text + delimiter, lt + ld, compare)) return 1;
    if (const int p = Find_Substring(start, delimiter + text + delimiter, compare); p > 0) return p + ld;
    if (s0 + ld + lt <= L && !Compare_At(L - lt - ld + 1, delimiter + text, ld + lt, compare)) return L - lt + 1;
    return 0;
  }
  // An empty text looks for an empty item: a leading delimiter gives 1, two delimiters in a row
  // give the place between them, and a trailing one gives Length()+1.
  if (!delimiter.isEmpty()) {
    if (L == 0) return 0;
    if (start == 1 && L >= ld && !Compare_At(1, delimiter, ld, compare)) return 1;
    if (const int p = Find_Substring(start, delimiter + delimiter, compare); p > 0) return p + ld;
    if (s0 + ld <= L && !Compare_At(L - ld + 1, delimiter, ld, compare)) return L + 1;
    return 0;
  }
  // With both text and delimiter empty, the first position counts as found.
  return 1;
}

}  // namespace ostrevin
