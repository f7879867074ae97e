#include "engine/process_log.h"

#include <QStringList>

#include "engine/shared_state.h"
#include "foundation/shared_state.h"

namespace ostrevin {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

}  // namespace

bool Log_File_Results(const QString& extraText) {
  FoundationState& f = foundation();
  const EngineState& e = engine();
  clsStringBuilder& log = f.g_RunLog;
  const int verbosity = f.g_LogVerbosity;

  f.g_FailIndicatorShown = false;

  const QString messages = f.g_FileMessages.ToString();
  if (!messages.isEmpty() && verbosity > 0) {
    log.AppendLine(QStringLiteral("~~~~"));
    log.AppendLine(blanks(8) + QStringLiteral("[Ostrevin Results]"));
    for (const QString& line : messages.split(kCrLf))
      if (!line.isEmpty()) log.AppendLine(blanks(12) + line);
  }

  if (!extraText.isEmpty() && verbosity >= 1)
    for (const QString& line : extraText.split(kCrLf))
      if (!line.isEmpty()) log.AppendLine(blanks(12) + line);

  const QString output = f.g_MkvmergeOutput.ToString();
  if (!output.isEmpty() && !f.g_Halt) {
    QStringList lines = output.split(kCrLf);
    lines[0].clear();  // mkvmerge's own banner is never logged
    if (verbosity > 0) log.AppendLine(blanks(8) + QStringLiteral("[mkvmerge Results]"));
    if (verbosity >= 5) {
      for (const QString& line : lines)
        if (line.toLower().contains(QLatin1String("has been opened for writing"))) log.AppendLine(blanks(12) + line);
      for (const QString& line : lines)
        if (line.toLower().contains(QLatin1String("are being written."))) log.AppendLine(blanks(12) + line);
    }
    if (verbosity >= 1 && verbosity <= 5)
      for (const QString& line : lines)
        if (line.contains(QLatin1String("Multiplexing took"))) log.AppendLine(blanks(15) + line);
    if (verbosity >= 6) {
      for (const QString& line : lines) {
        if (line.toLower().contains(QLatin1String("failed"))) f.g_FailIndicatorShown = true;
        if (!line.isEmpty()) log.AppendLine(blanks(14) + line);
      }
    }

    const QString indent = blanks(verbosity >= 1 ? 12 : 14);
    const QString quotedVideo = QLatin1Char('"') + e.g_CurrentVideoFile + QLatin1Char('"');
    if (e.g_SourceDeleted)
      log.AppendLine(indent + QStringLiteral("-- Source video file DELETED after Processing - ") + quotedVideo);
    if (e.g_SundryDeleted)
      log.AppendLine(indent + QStringLiteral("-- Source video Ancillary files DELETED after Processing - ") + quotedVideo);
    if (e.g_AttachFilesDeleted)
      log.AppendLine(indent + QStringLiteral("-- Source video ATTACHMENT files DELETED after Processing - ") +
                     quotedVideo);
    if (e.g_AttachFolderDeleted)
      log.AppendLine(indent + QStringLiteral("-- Source video ATTACHMENT folder DELETED after Processing - ") +
                     quotedVideo);
  }

  f.g_FileMessages.Clear();
  f.g_MkvmergeOutput.Clear();
  return true;
}

}  // namespace ostrevin
