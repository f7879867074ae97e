/*
 * Answers the program's questions about the host: a version line built from Qt's system
 * information (through the edition table on Windows), the machine's bitness, a fixed system
 * folder, the MKVToolNix program found on PATH behind registry-shaped calls, and error texts.
 * Reg_KeyExists and Reg_FindStringValue both go through isMkvToolNixGuiKey and
 * Find_MKVToolNix_Program, so each call searches PATH again. No state is kept between calls.
 */
#include "foundation/system_facts.h"

#include <QDir>
#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QStandardPaths>
#include <QSysInfo>
#include <cstring>

#include "foundation/paths.h"
#include "platform/seams.h"

namespace ostrevin {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kDefaultTitle = QStringLiteral("Ostrevin");
// Suite-mask bit that, for version 5.1 only, picks the Home edition name over Professional.
constexpr int kSuitePersonal = 0x200;
constexpr int kWorkstation = 1;

// strerrordesc_np gives the untranslated description, or null for a number it has no text for;
// null becomes an empty text, which GetSystemErrorMessageText treats as unknown.
QString englishErrorText(int errorNumber) {
  const char* text = ::strerrordesc_np(errorNumber);
  return text ? QString::fromUtf8(text) : QString();
}

}  // namespace

// ---- Version ------------------------------------------------------------

bool Is_Server_OS(const OS_Version_Record& version) { return version.Product_Type != kWorkstation; }

QString OS_Version_Name(const OS_Version_Record& v) {
  const bool server = Is_Server_OS(v);
  // For example, Major 6, Minor 1 and product type 1 give "Windows 7".
  auto pick = [server](const char* serverName, const char* workstationName) {
    return QString::fromLatin1(server ? serverName : workstationName);
  };
  switch (v.Major) {
    case 3:
      return pick("Windows NT 3.5 Server", "Windows NT 3.5 Workstation");
    case 4:
      return pick("Windows NT 4.0 Server", "Windows NT 4.0 Workstation");
    case 5:
      switch (v.Minor) {
        case 0:
          return pick("Windows 2000 Server", "Windows 2000 Workstation");
        case 1:
          // Version 5.1 is told apart by the suite mask, not the product type.
          return (v.Suite_Mask & kSuitePersonal) ? QStringLiteral("Windows XP Home Edition")
                                                 : QStringLiteral("Windows XP Professional");
        case 2:
          return pick("Windows Server 2003", "Windows XP 64-bit Edition");
        default:
          break;
      }
      break;
    case 6:
      switch (v.Minor) {
        case 0:
          return pick("Windows Server 2008", "Windows Vista");
        case 1:
          return pick("Windows Server 2008 R2", "Windows 7");
        case 2:
          return pick("Windows Server 2012", "Windows 8");
        case 3:
          return pick("Windows Server 2012 R2", "Windows 8.1");
        default:
          break;
      }
      break;
    case 10:
      return pick("Windows Server 2016", "Windows 10");
    // Version 11 has one name whatever the product type. Majors not listed, and minors of 5 and 6
    // not listed, fall through to the fallback text.
    case 11:
      return QStringLiteral("Windows 11");
    default:
      break;
  }
  return QStringLiteral("Unrecognized Version");
}

QString OS_Service_Pack(const OS_Version_Record& v) {
  // A minor of 0 is left off, so 3.0 gives "SP3" and 1.5 gives "SP1.5".
  if (v.Service_Pack_Major <= 0) return {};
  QString text = QStringLiteral("SP") + QString::number(v.Service_Pack_Major);
  if (v.Service_Pack_Minor > 0) text += QLatin1Char('.') + QString::number(v.Service_Pack_Minor);
  return text;
}

QString OS_Version_Number(const OS_Version_Record& v) {
  return QStringLiteral("%1.%2.%3").arg(v.Major).arg(v.Minor).arg(v.Build);
}

QString Compose_OS_Version(const QString& name, const QString& servicePack, const QString& number) {
  // The blank after the name is written even when the service pack is empty, so "Windows 10", ""
  // and "10.0.19045" give "Windows 10  (v10.0.19045)" with two blanks.
  return name + QLatin1Char(' ') + servicePack + QStringLiteral(" (v") + number + QLatin1Char(')');
}

QString Get_OS_Version() {
  // The record gets only major, minor and build from Qt, so the service pack stays empty. A
  // product name containing "Server" sets product type 3, which selects the server names.
  if (QSysInfo::kernelType() == QStringLiteral("winnt")) {
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    OS_Version_Record v;
    v.Major = os.majorVersion();
    v.Minor = os.minorVersion();
    v.Build = os.microVersion();
    if (QSysInfo::prettyProductName().contains(QStringLiteral("Server"))) v.Product_Type = 3;
    // Qt reports -1 for a version part it cannot determine.
    if (v.Major < 0) return QStringLiteral("Failed to retrieve Windows version");
    return Compose_OS_Version(OS_Version_Name(v), OS_Service_Pack(v), OS_Version_Number(v));
  }
  const QString kernel = QSysInfo::kernelVersion();
  if (kernel.isEmpty() && QSysInfo::productType() == QStringLiteral("unknown"))
    return QStringLiteral("Failed to retrieve Windows version");
  // Elsewhere the kernel version is the number and no service pack is added.
  return Compose_OS_Version(QSysInfo::prettyProductName(), QString(), kernel);
}

// ---- Bitness and system folder ------------------------------------------

bool Get_OS_Bitness(int& bits) {
  // The machine's architecture, not the build's: "x86_64", "arm64", "ia64",
  // "mips64", "power64", "riscv64", "sparcv9" are 64-bit. A 64-bit build runs
  // only on a 64-bit system, whatever the architecture name says.
  const QString arch = QSysInfo::currentCpuArchitecture();
  const bool is64 = arch.contains(QStringLiteral("64")) || arch == QStringLiteral("sparcv9") ||
                    QSysInfo::WordSize == 64;
  bits = is64 ? 64 : 32;
  return true;
}

QString Get_System_Directory() {
  const QString folder = QStringLiteral("/usr/bin");
  return Folder_Exists(folder) ? folder : QString();
}

// ---- Installed MKVToolNix -----------------------------------------------

QString Find_MKVToolNix_Program() {
  QString found = QStandardPaths::findExecutable(QStringLiteral("mkvtoolnix-gui"));
  // mkvmerge is looked for only when no GUI is on PATH. Either result is made absolute.
  if (found.isEmpty()) found = QStandardPaths::findExecutable(QStringLiteral("mkvmerge"));
  return found.isEmpty() ? QString() : QFileInfo(found).absoluteFilePath();
}

namespace {
bool isMkvToolNixGuiKey(const QString& subkey) {
  QString key = subkey;
  const QString wanted = QString::fromUtf16(kMkvToolNixGuiKey);
  // The constant ends in a backslash, so one is added when it is missing: the key with or without
  // it matches, in any letter case.
  if (!key.endsWith(QLatin1Char('\\'))) key += QLatin1Char('\\');
  return key.compare(wanted, Qt::CaseInsensitive) == 0;
}
}  // namespace

bool Reg_KeyExists(const QString& subkey) {
  return isMkvToolNixGuiKey(subkey) && !Find_MKVToolNix_Program().isEmpty();
}

bool Reg_FindStringValue(const QString& subkey, const QString& valueName, QString& data) {
  // Any other key, or a named value, returns false before PATH is searched and leaves data
  // unchanged.
  if (!isMkvToolNixGuiKey(subkey) || !valueName.isEmpty()) return false;
  const QString program = Find_MKVToolNix_Program();
  if (program.isEmpty()) return false;
  data = program;
  return true;
}

// ---- System error texts -------------------------------------------------

QString System_Error_Text(int errorNumber) { return QString::fromLocal8Bit(std::strerror(errorNumber)); }

QString GetSystemErrorMessageText(int errorNumber) {
  const QString text = englishErrorText(errorNumber);
  if (!text.isEmpty()) return text;
  const QString number = QString::number(errorNumber);
  // Unsigned hexadecimal, so -1 shows as FFFFFFFF.
  const QString hex = QString::number(static_cast<quint32>(errorNumber), 16).toUpper();
  // The box is raised before the fallback text is returned, once for each unknown number.
  platform::seams().messageBox(QStringLiteral("An error occurred with the FormatMessage") +
                                   QStringLiteral(" API function call.") + kCrLf + QStringLiteral("Error: ") +
                                   number + QStringLiteral(" Hex(") + hex + QStringLiteral(")."),
                               platform::msg::OKOnly, kDefaultTitle);
  return QStringLiteral("An internal system error occurred with the") + kCrLf +
         QStringLiteral("FormatMessage API function: ") + number + QStringLiteral(". No futher information") +
         kCrLf + QStringLiteral("is available.");
}

}  // namespace ostrevin
