#pragma once
// Records shared by the foundation, the engine and the dialogs.

#include <QString>
#include <QVector>

namespace ostrevin {

// Three texts. The language table holds (Code2, Code3, Name); the attachment
// list uses the same three slots as (File_Name, Mime_Type, Full_Path).
struct Text_Triple_Record {
  QString Field1;
  QString Field2;
  QString Field3;
  // Language-table names of the three slots.
  QString& Code2() { return Field1; }
  QString& Code3() { return Field2; }
  QString& Name() { return Field3; }
  const QString& Code2() const { return Field1; }
  const QString& Code3() const { return Field2; }
  const QString& Name() const { return Field3; }
  // Attachment-list names of the three slots.
  QString& File_Name() { return Field1; }
  QString& Mime_Type() { return Field2; }
  QString& Full_Path() { return Field3; }
  const QString& File_Name() const { return Field1; }
  const QString& Mime_Type() const { return Field2; }
  const QString& Full_Path() const { return Field3; }
  bool operator==(const Text_Triple_Record&) const = default;
};

// One custom language filter (audio or subtitles).
struct Custom_Filter_Record {
  int Kind = 0;           // 1 audio, 2 subtitles
  QString Languages;      // "English (eng):French (fre)"; empty when none
  int Count = 0;          // number of items, at most 10
  int Keep_Only = 0;      // 1 keep only the listed languages, else drop them
  int Top = 0, Left = 0, Width = 0, Height = 0;  // the dialog's placement, twips
  bool Placement_Saved = false;
  bool operator==(const Custom_Filter_Record&) const = default;
};

// The settings of the options-files editor for one kind (audio or subtitles).
struct OptEdit_Settings_Record {
  int Sticky_Title = 0, Sticky_Language = 0, Sticky_Default = 0, Sticky_Forced = 0, Sticky_Delay = 0;
  QString Title_Value, Language_Value, Default_Value, Forced_Value, Delay_Value;
  int Top = 0, Left = 0, Width = 0, Height = 0, Window_State = 0;
  bool Opened = false;
  QString Folder;
  bool operator==(const OptEdit_Settings_Record&) const = default;
};

// The remembered placement of a resizable viewer.
struct Window_Placement_Record {
  int Top = 0, Left = 0, Width = 0, Height = 0, Window_State = 0;
  bool Not_First_Run = false;
  int Font_Size = 10;
  bool operator==(const Window_Placement_Record&) const = default;
};

// The numbers of sub-folders and files of the last folder that
// Folder_Has_Content examined.
struct Folder_Count_Record {
  int Sub_Folders = 0;
  int Files = 0;
  bool operator==(const Folder_Count_Record&) const = default;
};

}  // namespace ostrevin
