/*
 * Locates ffprobe and two kinds of mkvmerge (the one for runs and the local identification copy),
 * asks each for its version, and keeps the results in the foundation() state. Files are found
 * through File_Exists, through PATH via QStandardPaths, and through the registry reader. Version
 * questions go through Run_Version_Probe, and Mkvmerge_Bitness turns an answer into 64, 32 or 0 so
 * that a probe can refuse a tool wider than g_OSBitness. Locate_Mkvmerge and
 * Check_Mkvmerge_For_Run search the same sources in fixed orders, and switchRunMkvmerge keeps
 * g_SystemMkvmergeVersion tied to g_SystemMkvmergePath.
 */
#include "engine/tool_location.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "engine/console_runner.h"
#include "engine/messages.h"
#include "engine/shared_state.h"
#include "engine/text_files.h"
#include "forms/forms.h"
#include "foundation/paths.h"
#include "foundation/shared_state.h"
#include "foundation/system_facts.h"

namespace ostrevin {
namespace {

const QString kFFprobe = QStringLiteral("ffprobe");
const QString kMkvmerge = QStringLiteral("mkvmerge");
const QString kMkvtoolnixGui = QStringLiteral("mkvtoolnix-gui");
// Matched as a case-sensitive substring of the -V answer, so other text around it, such as a
// bitness note, still passes.
const QString kRequiredLocalVersion = QStringLiteral("mkvmerge v19.0.0 ('Brave Captain')");

// The executable of that name on PATH (read afresh at every call), or "".
QString findOnPath(const QString& name) { return QStandardPaths::findExecutable(name); }

// ffprobe of the folder, else of PATH, else "".
QString locateFFprobe(const QString& folder) {
  // folder is joined by plain concatenation, so it must already end with its separator.
  if (File_Exists(folder + kFFprobe)) return folder + kFFprobe;
  const QString onPath = findOnPath(kFFprobe);
  // findExecutable gives "" when nothing is found, File_Exists then fails, and the result stays
  // empty.
  return File_Exists(onPath) ? onPath : QString();
}

// A file (not a folder) that this user may run.
bool isRunnableFile(const QString& path) { return File_Exists(path) && QFileInfo(path).isExecutable(); }

}  // namespace

bool Find_FFprobe(const QString& folder, QString& path, Version_Question* sideBySide) {
  const QString found = locateFFprobe(folder);
  if (found.isEmpty()) {
    Error_Message(20);
    return false;
  }
  // In both branches the answer is not looked at: true follows as soon as a file was found.
  if (sideBySide && engine().versionQuestionsSideBySide) {
    sideBySide->ask(found, {QStringLiteral("-version")});
  } else {
    QString answer;
    Run_Version_Probe(found, {QStringLiteral("-version")}, answer);
  }
  path = found;
  return true;
}

bool Check_Local_Mkvmerge(const QString& folder, QString& path) {
  // Cleared first, so every false leaves path empty.
  path.clear();
  const QString candidate = folder + kMkvmerge;
  if (!File_Exists(candidate)) return false;
  QString answer;
  Run_Version_Probe(candidate, {QStringLiteral("-V")}, answer);
  if (!answer.contains(kRequiredLocalVersion, Qt::CaseSensitive)) return false;
  path = candidate;
  return true;
}

bool Locate_Mkvmerge(const QString& configuredPath, QString& path) {
  // The configured file wins without any version question, and the caption is left as it is.
  if (File_Exists(configuredPath)) {
    path = configuredPath;
    return true;
  }
  forms::Label* choice = forms::windows().frm_Locations.lbl_MKVMerge_Choose;
  QString installed;
  // On failure the lookup has already raised message 52 before the local copy is tried, so when
  // both are missing, message 52 is followed by 53.
  if (Find_Mkvmerge_In_Registry(kMkvtoolnixGui, installed) && File_Exists(installed)) {
    choice->setCaption(QStringLiteral("Read from Registry"));
    path = installed;
    return true;
  }
  // Only emptiness is tested: the local path is taken as it stands, without a check that the file
  // still exists.
  const QString& local = foundation().g_LocalMkvmergePath;
  if (local.isEmpty()) {
    Error_Message(53);
    return false;
  }
  choice->setCaption(QStringLiteral("Using Local mkvmerge"));
  path = local;
  return true;
}

bool Find_Mkvmerge_In_Registry(const QString& name, QString& path) {
  Q_UNUSED(name);
  // The installed MKVToolNix; when its folder holds no mkvmerge, the mkvmerge on PATH.
  QString installed;
  Reg_FindStringValue(QString::fromUtf16(kMkvToolNixGuiKey), QString(), installed);
  // Falls back to PATH when the registered value is empty or no mkvmerge stands in its folder;
  // when PATH has none either, installed keeps the registered value.
  if (installed.isEmpty() || !File_Exists(Get_Folder_Of(installed) + kMkvmerge)) {
    const QString mkvmerge = findOnPath(kMkvmerge);
    if (!mkvmerge.isEmpty()) installed = mkvmerge;
  }
  if (!installed.isEmpty()) path = installed;
  // Worked case: installed "/opt/mkv/mkvtoolnix-gui" gives "/opt/mkv/mkvmerge"; with nothing
  // found, only the folder of the caller's path is kept, and an empty path gives "mkvmerge" alone.
  path = Get_Folder_Of(path) + kMkvmerge;
  if (File_Exists(path)) return true;
  Error_Message(52);
  return false;
}

namespace {

// The mkvmerge for runs becomes another program: its version text (which the
// process log shows beside its path) is that program's answer to -V, or
// nothing when it gives none, never the one the program before it gave.
void switchRunMkvmerge(const QString& path) {
  FoundationState& f = foundation();
  // For the same path the stored version text stays and no probe runs.
  if (path == f.g_SystemMkvmergePath) return;
  f.g_SystemMkvmergePath = path;
  QString answer;
  Run_Version_Probe(path, {QStringLiteral("-V")}, answer);
  f.g_SystemMkvmergeVersion = answer;
}

}  // namespace

bool Check_Mkvmerge_For_Run() {
  FoundationState& f = foundation();
  // Each step tests that the file exists and is executable, so a file that lost its execute
  // permission is passed over.
  if (isRunnableFile(f.g_SystemMkvmergePath)) return true;
  // The lookup writes its path in every case: only a usable one is taken.
  QString installed = f.g_SystemMkvmergePath;
  if (Find_Mkvmerge_In_Registry(kMkvmerge, installed) && isRunnableFile(installed)) {
    switchRunMkvmerge(installed);
    return true;
  }
  if (isRunnableFile(f.g_LocalMkvmergePath)) {
    switchRunMkvmerge(f.g_LocalMkvmergePath);
    return true;
  }
  Error_Message(53);
  return false;
}

bool Get_FFProbe_Version(QString& version) {
  version.clear();
  FoundationState& f = foundation();
  const QString found = locateFFprobe(f.g_AppFolder);
  if (found.isEmpty()) {
    Error_Message(20);
    return false;
  }
  // An already-set g_FFProbePath is kept even when the ffprobe found here is another one; the
  // version is still taken from the one found.
  if (f.g_FFProbePath.isEmpty()) f.g_FFProbePath = found;
  QString answer;
  Run_Version_Probe(found, {QStringLiteral("-version")}, answer);
  const qsizetype marker = answer.indexOf(QLatin1String(" the ffmpeg developers"), 0, Qt::CaseInsensitive);
  if (marker >= 0) version = Trim_Blanks(answer.left(marker));
  return true;
}

bool Get_Local_MKVMerge_Version(QString& version) {
  version.clear();
  FoundationState& f = foundation();
  // The program-folder default is filled in only while the path is empty; after that the stored
  // path is reused, and g_LocalMkvmergeFound is recomputed at each call.
  if (f.g_LocalMkvmergePath.isEmpty()) f.g_LocalMkvmergePath = f.g_AppFolder + kMkvmerge;
  f.g_LocalMkvmergeFound = File_Exists(f.g_LocalMkvmergePath);
  if (!f.g_LocalMkvmergeFound) return false;
  // From here on the copy counts as probed; OK tells how this probe went.
  f.g_LocalMkvmergeProbed = true;
  // Cleared before the probe, so every early false below leaves it false.
  f.g_LocalMkvmergeOK = false;
  QString answer;
  Run_Version_Probe(f.g_LocalMkvmergePath, {QStringLiteral("-V")}, answer);
  version = answer;
  f.g_LocalMkvmergeVersion = answer;
  if (!Mkvmerge_Answered(answer)) return false;
  // An answer that names no bitness gives 0 and is therefore not refused here for its width.
  if (Mkvmerge_Bitness(answer) > f.g_OSBitness) return false;
  f.g_LocalMkvmergeOK = true;
  return true;
}

int Local_Mkvmerge_Refusal() {
  const FoundationState& f = foundation();
  if (!f.g_LocalMkvmergeFound) return 60;
  // The order matters: a missing copy reports 60 even when an earlier probe failed, and a copy
  // that was never probed gives 0.
  if (f.g_LocalMkvmergeProbed && !f.g_LocalMkvmergeOK) return 5;
  return 0;
}

bool Get_System_MKVMerge_Version(QString& version) {
  version.clear();
  FoundationState& f = foundation();
  QString answer;
  // The path is not tested first: an empty or stale path is left to the probe to fail.
  Run_Version_Probe(f.g_SystemMkvmergePath, {QStringLiteral("-V")}, answer);
  version = answer;
  f.g_SystemMkvmergeVersion = answer;
  if (!Mkvmerge_Answered(answer)) return false;
  if (Mkvmerge_Bitness(answer) > f.g_OSBitness) {
    Error_Message(5);
    return false;
  }
  return true;
}

bool Validate_Mkvmerge_Path(const QString& path, const QString& expectedName, int& code) {
  code = 10;
  if (path.isEmpty()) {
    code = 4;
    return false;
  }
  if (!File_Exists(path)) {
    code = 2;
    return false;
  }
  // With no expected name, any existing file passes; code 3 tells this apart from an exact match.
  if (expectedName.isEmpty()) {
    code = 3;
    return true;
  }
  // Only the file name is compared, so "/x/MKVMerge" matches "mkvmerge".
  if (Get_File_Name(path).compare(expectedName, Qt::CaseInsensitive) != 0) {
    code = 1;
    return false;
  }
  code = 0;
  return true;
}

int Mkvmerge_Bitness(const QString& answer) {
  // 64 is tested first, so an answer that names both widths counts as 64.
  if (answer.contains(QLatin1String("64-bit")) || answer.contains(QLatin1String("64bit"))) return 64;
  if (answer.contains(QLatin1String("32-bit")) || answer.contains(QLatin1String("32bit"))) return 32;
  return 0;
}

}  // namespace ostrevin
