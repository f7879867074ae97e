#include "foundation/paths.h"

#include <QDir>
#include <QFileInfo>

namespace ostrevin {

bool File_Exists(const QString& path) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
  const QFileInfo info(path);
  return info.exists() && !info.isDir();
}

bool Folder_Exists(const QString& path) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
  return QFileInfo(path).isDir();
}

bool Folder_Path_Exists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool Path_To_Folder(QString& path) {
  if (!File_Exists(path)) return false;
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) {
    path.clear();
    return false;
  }
  path = path.left(slash + 1);
  return true;
}

QString Get_Folder_Of(const QString& path) {
  if (Folder_Exists(path)) return path;
  if (File_Exists(path)) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) {
      const QString folder = path.left(slash + 1);
      if (Folder_Exists(folder)) return folder;
    }
  }
  return {};
}

QString Get_File_Name(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString Get_Base_Name(const QString& path) {
  const QString name = Get_File_Name(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

void Split_Name_Ext(QStringList& parts) {
  while (parts.size() < 3) parts.append(QString());
  const qsizetype dot = parts[0].lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return;
  parts[1] = parts[0].left(dot);
  parts[2] = parts[0].mid(dot + 1);
}

QString Get_Extension(const QString& name) {
  QStringList parts{name, QString(), QString()};
  Split_Name_Ext(parts);
  return parts[2];
}

QString Strip_Nulls(const QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  return nul < 0 ? text : text.left(nul);
}

}  // namespace ostrevin
