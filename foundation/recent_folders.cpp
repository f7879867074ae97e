#include "foundation/recent_folders.h"

#include "foundation/paths.h"

namespace ostrevin {

namespace {

// A folder that the stored value cannot hold as it is.
bool unstorable(const QString& folder) { return folder.contains(u';') || Name_Holds_Line_Break(folder); }

}  // namespace

bool Name_Holds_Line_Break(const QString& name) { return name.contains(u'\r') || name.contains(u'\n'); }

Recent_Folders_Read Read_Recent_Folders(const QString& stored) {
  Recent_Folders_Read out;
  if (stored.isEmpty()) return out;
  if (stored.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
    out.outcome = Recent_Folders_Read::Empty_Marker;
    return out;
  }
  out.outcome = Recent_Folders_Read::Folders;
  const QStringList items = stored.split(QLatin1Char(';'));
  if (Folder_Exists(items.front())) out.current = items.front();
  for (qsizetype i = 1; i < items.size() && i <= kRecentFoldersMax; ++i) {
    const QString& item = items[i];
    if (item.isEmpty() || item == out.current || out.entries.contains(item)) continue;
    if (!Folder_Exists(item)) continue;
    out.entries.append(item);
  }
  return out;
}

QString Recent_Folders_Value(const QString& current, const QStringList& entries) {
  const QLatin1Char separator(';');
  // No current folder, or one that cannot be stored as such, is written as an
  // empty item, so that the list stays.
  QStringList written{unstorable(current) ? QString() : current};
  int count = 0;
  for (const QString& entry : entries) {
    if (count >= kRecentFoldersMax) break;
    if (entry.isEmpty() || unstorable(entry) || entry == current) continue;
    if (written.indexOf(entry, 1) >= 0) continue;
    written.append(entry);
    ++count;
  }
  if (current.isEmpty() && written.size() == 1) return QStringLiteral("NONE");
  return written.join(separator);
}

}  // namespace ostrevin
