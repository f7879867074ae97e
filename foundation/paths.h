#pragma once
// Every question the program asks of the file system: existence, how a path
// splits into folder, name, base name and extension, which files of a folder
// match a list of wildcard masks, and moving files to the trash.
//
// Paths use "/"; a folder path handed between the program's parts ends with "/".
// "Existence" of a relative path is always false: only absolute paths count.

#include <QString>
#include <QStringList>

namespace ostrevin {

// An existing file (not a folder); false for a path that is not absolute.
bool File_Exists(const QString& path);
// An existing folder; false for a path that is not absolute.
bool Folder_Exists(const QString& path);
// An existing folder, tested unchanged (no absolute-path rule); false for "".
bool Folder_Path_Exists(const QString& path);
// The folder holds at least one file or sub-folder; false for a missing folder.
bool Folder_Has_Content(const QString& folder);
// When the path is an existing file it becomes its folder (ending with "/") and the answer is true.
bool Path_To_Folder(QString& path);
// The path itself when it is a folder, the folder of an existing file, or "".
QString Get_Folder_Of(const QString& path);
// The text after the last "/"; the whole text when it holds none.
QString Get_File_Name(const QString& path);
// The file name without its last "." and what follows; the whole name when it has no ".".
QString Get_Base_Name(const QString& path);
// Fills parts[1] and parts[2] with the text before and after the last "." of parts[0].
void Split_Name_Ext(QStringList& parts);
// The text after the last ".", without the dot; "" when there is none.
QString Get_Extension(const QString& name);
// The text before the first NUL character.
QString Strip_Nulls(const QString& text);

}  // namespace ostrevin
