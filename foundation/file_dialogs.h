#pragma once
// The folder browser and the open-file dialog, through the seams.

#include <QString>

namespace ostrevin {

namespace forms {
class Form;
}

// Shows the folder browser opened at the start folder and returns the chosen
// folder without a final "/" (the root stays "/"), or "" when cancelled.
QString Browse_For_Folder(const forms::Form* owner, const QString& title, const QString& startFolder);

// The twelve in-and-out arguments of the open-file dialog, in their order.
struct Open_File_Args {
  QString fileName;        // in: the name to show; out: the chosen file's full path, "" on cancel
  int verifyExistence = 0; // non-zero: a name that is not an existing file is refused and the dialog asks again
  bool multiSelect = false;  // not offered: the dialog always picks one file
  bool readOnly = false;     // out: the read-only box was ticked (never, here)
  bool hideReadOnly = false;
  QString filter;          // in: "description|pattern|" pairs; out: the pair in use as "description|pattern"
  int filterIndex = 1;     // in: the 1-based pair shown first; out: the pair in use, -1 on cancel
  QString initialFolder;
  QString title;
  QString defaultExtension;  // not used: the dialog picks existing files, whose names stand as they are
  const forms::Form* owner = nullptr;
  quint32 flags = 0;       // in: further dialog flags; out: the flags in effect, 0 on cancel
};

// Dialog flags that stay meaningful here.
namespace ofn {
inline constexpr quint32 ReadOnly = 0x1;
inline constexpr quint32 HideReadOnly = 0x4;
inline constexpr quint32 EnableHook = 0x20;
inline constexpr quint32 EnableTemplate = 0x40;
inline constexpr quint32 AllowMultiSelect = 0x200;
inline constexpr quint32 CreatePrompt = 0x2000;
inline constexpr quint32 Explorer = 0x80000;
inline constexpr quint32 EnableSizing = 0x800000;
}  // namespace ofn

// The longest file name the dialog starts with; a longer one is cut.
inline constexpr int kOpenFileNameLength = 260;

// Shows the open-file dialog for one existing file. Answers 1 and the chosen
// path in args.fileName; 0 and the cancel values (empty name and filter,
// index -1, flags 0) when the user cancels.
int ShowOpenFile(Open_File_Args& args);

// The index-th (1-based) "description|pattern" pair of a "|"-separated filter; "" when there is none.
QString GetFilterPattern(const QString& filter, int index);

}  // namespace ostrevin
