#pragma once
// What the program asks the system: the version text shown in the main
// window's operating-system menu item, the system's bitness (compared with
// mkvmerge's), where an installed MKVToolNix lives, and the text of a system
// error (shown when mkvmerge or ffprobe cannot be started).

#include <QString>

namespace ostrevin {

// ---- Version ------------------------------------------------------------

// The numbers of a Windows version, as the Windows version call reports them.
// Only used for the version-name table below; on other systems the version
// text comes from QSysInfo.
struct OS_Version_Record {
  int Major = 0;
  int Minor = 0;
  int Build = 0;
  int Service_Pack_Major = 0;
  int Service_Pack_Minor = 0;
  int Suite_Mask = 0;
  int Product_Type = 1;  // 1 workstation, 2 domain controller, 3 server
};

// The Windows edition name for the version numbers, or "Unrecognized Version".
QString OS_Version_Name(const OS_Version_Record& version);
// "SP" and the service-pack number ("SP3", "SP1.5"), or "" without a service pack.
QString OS_Service_Pack(const OS_Version_Record& version);
// major.minor.build.
QString OS_Version_Number(const OS_Version_Record& version);
// The product type is not workstation.
bool Is_Server_OS(const OS_Version_Record& version);
// The version line: name, a blank, service pack, " (v", number, ")".
QString Compose_OS_Version(const QString& name, const QString& servicePack, const QString& number);
// The version line of this system: on Windows from the table above, elsewhere
// the system's own product name and its kernel version; "Failed to retrieve
// Windows version" when the system tells neither.
QString Get_OS_Version();

// ---- Bitness and system folder ------------------------------------------

// bits = 64 on a 64-bit system (whatever this program's own build), else 32.
// Always true.
bool Get_OS_Bitness(int& bits);
// The folder of the system's own commands, without a trailing "/"; "" when
// there is none. Nothing is looked for there: a run stops only its own child.
QString Get_System_Directory();

// ---- Installed MKVToolNix -----------------------------------------------
//
// On Windows the program finds an installed MKVToolNix through the registry:
// the unnamed value of the GUI's "App Paths" key names mkvtoolnix-gui.exe,
// and mkvmerge.exe is looked for beside it. Here the same questions are
// answered from PATH, and that key is the only one there is.

// The key the program asks for (HKEY_LOCAL_MACHINE).
inline constexpr char16_t kMkvToolNixGuiKey[] =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\mkvtoolnix-gui.exe\\";

// The program an installed MKVToolNix is found by: mkvtoolnix-gui on PATH,
// else mkvmerge on PATH, as an absolute path; "" when neither is there.
QString Find_MKVToolNix_Program();
// The key is the MKVToolNix GUI key (compared without case, the closing
// backslash optional) and Find_MKVToolNix_Program finds a program.
bool Reg_KeyExists(const QString& subkey);
// For the MKVToolNix GUI key and the unnamed value (""): data = the program
// Find_MKVToolNix_Program finds, and true. Every other question answers false
// and leaves data as it was.
bool Reg_FindStringValue(const QString& subkey, const QString& valueName, QString& data);

// ---- System error texts -------------------------------------------------

// The system's text for an error number (errno), such as "No such file or
// directory". For a number the system has no text for, shows a box saying so
// and answers a fixed text naming the number.
QString GetSystemErrorMessageText(int errorNumber);
// The system's own text for an error number, as strerror gives it, for a log
// line or a report (no box, whatever the number).
QString System_Error_Text(int errorNumber);

}  // namespace ostrevin
