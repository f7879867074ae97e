#pragma once
// The settings file as an in-memory document, with the rules of a Windows
// private-profile (INI) file that the settings rely on:
//
// - A section header is a line whose first non-blank character is "[", the
//   name running up to the first "]"; a key line holds "=", the key being the
//   text before the first "=". A line whose first non-blank character is ";"
//   is a comment. Section and key names match without regard to case, and
//   blanks around a name do not count. Other lines are kept and never match.
// - Only the first section of a name is searched, and in it the first key of
//   a name. Lines before the first section belong to no section.
// - A value read comes without the blanks around it and without one pair of
//   enclosing double or single quotes, and is cut to its first 2047
//   characters. A missing key has no value; a key with an empty value reads "".
// - Setting a key that exists replaces its value where it stands (the rest of
//   the line, the key's own spelling included, is kept); a new key goes after
//   the last line of its section that is neither blank nor a comment; a new
//   section goes at the end of the document.
// - Removing a section removes its header and every line up to the next
//   section header, for every section of that name.
//
// Bytes (foundation/text_decoding.h): lines end with CR LF, LF or a lone CR.
// A file with a UTF-16 byte-order mark (LE or BE) is UTF-16. Otherwise each
// line is read as UTF-8 and, when it is not valid UTF-8, as Windows-1252 (the
// single-byte text of a file written by hand on Windows); a UTF-8 byte-order
// mark at the start is skipped and kept. Saving writes the whole file in the
// program's own encoding, UTF-8, every line ended with CR LF: lines that were
// read as UTF-8 and not changed keep their bytes; changed and new lines, and
// every line that was read in another encoding (a UTF-16 file loses its mark),
// are written in UTF-8, so a file never holds two encodings. A save is atomic
// (Save_File_Atomically): the file on disk is the old one or the new one,
// never a mixture.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace ostrevin {

class IniDocument {
 public:
  // The longest value a read gives, in characters.
  static constexpr int kMaxValueLength = 2047;

  IniDocument() = default;

  // Reads the bytes of a settings file.
  static IniDocument fromBytes(const QByteArray& bytes);
  // Reads the file (through symbolic links). A missing file gives an empty
  // document. A file that exists but cannot be read gives no document, and
  // the reason in *error; so does anything that is not a file (a folder, a
  // named pipe, a device), which is never opened or waited on: "Cannot read
  // <path>: it is a named pipe".
  static std::optional<IniDocument> load(const QString& path, QString* error = nullptr);

  // The value of the key, read by the rules above; no value when the section or the key is missing.
  std::optional<QString> value(const QString& section, const QString& key) const;
  // The value, or the default (cut to kMaxValueLength characters like a value) when there is none.
  QString read(const QString& section, const QString& key, const QString& defaultValue) const;

  // Stores the value. Fails, changing nothing, when the text cannot be stored
  // so that it reads back as the same key: a line break in any of the three,
  // an empty name, a section name holding "]", a key name holding "=" or
  // beginning with "[" or ";".
  bool setValue(const QString& section, const QString& key, const QString& value, QString* error = nullptr);
  // Removes every section of that name with all its lines; false when there was none.
  bool removeSection(const QString& section);

  bool hasSection(const QString& section) const;
  // The section names in file order, as written (without the blanks around them).
  QStringList sectionNames() const;
  // The key names of the first section of that name, in file order, as written.
  QStringList keyNames(const QString& section) const;

  // The file's bytes.
  QByteArray toBytes() const;
  // Writes the file atomically. On failure the old file stays and *error says why.
  bool save(const QString& path, QString* error = nullptr) const;

  // True once setValue or removeSection changed anything since the document was read.
  bool isModified() const { return m_modified; }

 private:
  enum class Kind : quint8 { Blank, Comment, Section, Key, Other };
  struct Line {
    QByteArray raw;   // the bytes as read (UTF-8), without the line ending (when !changed)
    QString text;     // the decoded text
    bool changed = false;  // written from text, in UTF-8
    // What the text is, worked out once per text.
    Kind kind = Kind::Other;
    QString name;               // the section or key name, without the blanks around it
    qsizetype valueStart = 0;   // key lines: where the value is, without the blanks around it
    qsizetype valueEnd = 0;
  };
  static Line makeLine(QByteArray raw, QString text, bool changed);
  int findSection(const QString& section) const;  // index of the header line, -1 when none
  int sectionEnd(int header) const;               // index of the next header line, or the line count
  int findKey(int header, const QString& key) const;

  QVector<Line> m_lines;
  bool m_bom = false;
  bool m_modified = false;
};

}  // namespace ostrevin
