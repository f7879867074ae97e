/*
 * Reads and writes keys of the settings file at g_IniPath. Outside a batch, each call loads the
 * file and each change saves it again. While an IniBatch lives it is the top of a stack of batches
 * kept in s_batch, linked through m_outer, and the free functions work on its document instead.
 * failed() and succeeded() keep g_IniLastError, which INI_Last_Error() returns.
 */
#include "foundation/settings_file.h"

#include <QtDebug>

#include "foundation/shared_state.h"

namespace ostrevin {
namespace {

// The innermost live batch; each new batch pushes itself here and its destructor pops it.
IniBatch* s_batch = nullptr;  // the batch in use, if any

bool failed(const QString& why) {
  foundation().g_IniLastError = why;
  qWarning().noquote() << "Settings file:" << why;
  return false;
}

bool succeeded() {
  foundation().g_IniLastError.clear();
  return true;
}

QString noPathText() { return QStringLiteral("The settings file path is not set"); }

}  // namespace

IniBatch::IniBatch() : IniBatch(foundation().g_IniPath) {}

IniBatch::IniBatch(const QString& path) : m_path(path) {
  if (m_path.isEmpty())
    m_loadError = noPathText();
  else
    m_doc = IniDocument::load(m_path, &m_loadError);
  m_outer = s_batch;
  s_batch = this;
}

IniBatch::~IniBatch() {
  // Only the innermost batch restores its outer one, so a batch destroyed out of order leaves
  // s_batch as it is.
  if (s_batch == this) s_batch = m_outer;
}

bool IniBatch::commit() {
  if (!m_doc) return failed(m_loadError);
  QString error;
  if (m_doc->isModified() && !m_doc->save(m_path, &error)) return failed(error);
  // The document may already have been saved above even when this returns false.
  if (m_failed) return false;  // the refused write's reason stays in INI_Last_Error()
  return succeeded();
}

QString INI_Read(const QString& section, const QString& key, const QString& defaultValue) {
  // With a batch whose file could not be read, every read answers the caller's default.
  if (s_batch) return s_batch->m_doc ? s_batch->m_doc->read(section, key, defaultValue) : defaultValue;
  const QString& path = foundation().g_IniPath;
  if (path.isEmpty()) return defaultValue;
  const std::optional<IniDocument> doc = IniDocument::load(path);
  // A file that cannot be loaded is read as an empty document.
  return doc ? doc->read(section, key, defaultValue) : IniDocument().read(section, key, defaultValue);
}

bool INI_Write(const QString& section, const QString& key, const QString& value) {
  QString error;
  if (s_batch) {
    if (!s_batch->m_doc) return failed(s_batch->m_loadError);
    if (!s_batch->m_doc->setValue(section, key, value, &error)) {
      // The flag makes commit() answer false even if the save succeeds.
      s_batch->m_failed = true;
      return failed(error);
    }
    // Inside a batch a successful write leaves g_IniLastError untouched.
    return true;
  }
  const QString& path = foundation().g_IniPath;
  if (path.isEmpty()) return failed(noPathText());
  std::optional<IniDocument> doc = IniDocument::load(path, &error);
  if (!doc || !doc->setValue(section, key, value, &error)) return failed(error);
  if (doc->isModified() && !doc->save(path, &error)) return failed(error);
  return succeeded();
}

bool INI_Delete_Section(const QString& section) {
  QString error;
  if (s_batch) {
    if (!s_batch->m_doc) return failed(s_batch->m_loadError);
    s_batch->m_doc->removeSection(section);
    return true;
  }
  const QString& path = foundation().g_IniPath;
  if (path.isEmpty()) return failed(noPathText());
  std::optional<IniDocument> doc = IniDocument::load(path, &error);
  if (!doc) return failed(error);
  // The file is saved only when removeSection reports that a section was removed; an absent
  // section still succeeds.
  if (doc->removeSection(section) && !doc->save(path, &error)) return failed(error);
  return succeeded();
}

QString INI_Last_Error() { return foundation().g_IniLastError; }

}  // namespace ostrevin
