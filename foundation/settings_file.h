#pragma once
// The three access operations on the settings file g_IniPath, on the store of
// foundation/ini_document.h.
//
// Outside a batch each write reads the file, changes it and saves it whole and
// atomically. Inside an IniBatch every read and write goes to one document in
// memory, which commit() saves once, atomically: the settings writer writes
// the whole file this way in one save.
//
// A write that cannot be saved leaves the old file as it was; the write answers
// false and INI_Last_Error() says why (a read-only program folder, a settings
// path that is a folder, a file that exists but cannot be read).

#include <QString>
#include <optional>

#include "foundation/ini_document.h"

namespace ostrevin {

// The value of the key; the default when the key, its section or the file is
// missing or the file cannot be read; "" for a key present with an empty value.
// At most 2047 characters.
QString INI_Read(const QString& section, const QString& key, const QString& defaultValue);
// Stores the value (replacing it where it stands, or adding the key or section).
// True when the file now holds it (inside a batch: the batch document holds it).
bool INI_Write(const QString& section, const QString& key, const QString& value);
// Removes the section with all its keys. True when the file no longer holds it.
bool INI_Delete_Section(const QString& section);
// The reason of the last failed write; "" after a write that succeeded.
QString INI_Last_Error();

// Gathers the writes to the settings file into one atomic save. While it lives,
// INI_Read, INI_Write and INI_Delete_Section use its document (a batch made
// inside another one takes over until it ends). Without commit() nothing is saved.
class IniBatch {
 public:
  // Reads g_IniPath (or the given file).
  IniBatch();
  explicit IniBatch(const QString& path);
  ~IniBatch();
  IniBatch(const IniBatch&) = delete;
  IniBatch& operator=(const IniBatch&) = delete;

  // Saves the document when anything changed. False, with INI_Last_Error(), when
  // the file could not be read at the start or cannot be saved (the old file
  // stays as it was), or when a write of the batch was refused (the others are saved).
  bool commit();

  const QString& path() const { return m_path; }
  // The batch's document (absent when the file could not be read, loadError() saying why).
  const std::optional<IniDocument>& document() const { return m_doc; }
  const QString& loadError() const { return m_loadError; }

 private:
  friend QString INI_Read(const QString&, const QString&, const QString&);
  friend bool INI_Write(const QString&, const QString&, const QString&);
  friend bool INI_Delete_Section(const QString&);
  QString m_path;
  std::optional<IniDocument> m_doc;
  QString m_loadError;
  bool m_failed = false;  // a write inside the batch was refused
  IniBatch* m_outer = nullptr;
};

}  // namespace ostrevin
