#pragma once
// A growable text buffer for the long texts of a run (the log body, the file's
// messages, the captured mkvmerge output, argument strings). Appending copies
// only the added text: the capacity grows geometrically (1.6 times the old
// capacity plus the added bytes, rounded up to whole blocks of 1 MiB rounded to
// the memory page size) and never shrinks except by Clear.
//
// Sizes follow the text's 16-bit code units: the length and capacity are in
// bytes (two per character), positions count characters from 1.

#include <QString>
#include <memory>

namespace ostrevin {

class clsStringBuilder {
 public:
  // What AppendLine and AppendNL do with a CR or LF inside the text they add.
  enum class Line_Breaks {
    Kept,   // written as they are
    Shown,  // written as "\x0D" and "\x0A" (Show_Line_Breaks): each added line stays one line
  };
  explicit clsStringBuilder(Line_Breaks inLines = Line_Breaks::Kept);
  ~clsStringBuilder();
  clsStringBuilder(const clsStringBuilder&) = delete;
  clsStringBuilder& operator=(const clsStringBuilder&) = delete;

  void Append(const QString& text);
  void AppendLine(const QString& text);
  void AppendNL(const QString& text);
  void Clear();
  QString ToString() const;

  void setStringData(const QString& text);  // StringData
  QString ToStringLeft(int count) const;
  QString ToStringRight(int count) const;
  QString ToStringMid(int start, int count) const;
  void Insert(int position, const QString& text);
  void Overwrite(int position, const QString& text);
  void Remove(int position, int count);
  bool Undo();
  bool UndoAppend();
  bool UndoInsert();
  bool UndoOverwrite();
  bool UndoRemove();
  int Length() const { return m_lengthBytes / 2; }
  // The 1-based position of text at or after start, or 0. With a delimiter the
  // text is looked for as a whole item of a delimiter-separated list. compare 1
  // ignores case; anything else is exact.
  int Find(int start, const QString& text, const QString& delimiter = QString(), int compare = 0) const;

  // Inspection of the buffer's bookkeeping.
  qint64 Capacity() const { return m_capacityBytes; }
  static qint64 BlockSize();
  static qint64 RoundUp(qint64 value, qint64 granularity);

 private:
  enum UndoKind { UndoNone = 0, UndoAppendKind = 1, UndoInsertKind = 2, UndoOverwriteKind = 3, UndoRemoveKind = 4 };
  void Resize_Buffer(qint64 bytes);
  void Grow(qint64 needBytes, qint64 addedBytes);
  void Terminate();
  int Find_Substring(int start, const QString& pattern, int compare) const;
  bool Compare_At(int firstPos, const QString& second, int count, int compare) const;
  QString Text() const;  // a view of the text without its terminator
  QString asOneLine(const QString& text) const;

  std::unique_ptr<char16_t[]> m_buffer;
  qint64 m_capacityBytes = 0;
  qint64 m_lengthBytes = 0;
  int m_undoKind = UndoNone;
  int m_undoPosition = 0;
  int m_undoCount = 0;
  QString m_undoText;
  bool m_undoing = false;
  Line_Breaks m_lineBreaks = Line_Breaks::Kept;
};

}  // namespace ostrevin
