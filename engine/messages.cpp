/*
 * Turns a message code into a modal box and report lines. lookup is the one catalogue: for each
 * code it gives an icon, a box title, a box text and a "-- " log line. Error_Message first
 * refreshes the system error text that codes 1 and 2 quote, then shows the box, appends the lines
 * to g_FileMessages and calls Log_File_Results. Error_Message_Title reads the same catalogue
 * without showing anything. Mkvmerge_Answered picks which of codes 1, 2 and 3 to raise after an
 * mkvmerge run.
 */
#include "engine/messages.h"

#include "engine/process_log.h"
#include "engine/shared_state.h"
#include "foundation/shared_state.h"
#include "foundation/system_facts.h"
#include "platform/seams.h"

namespace ostrevin {
namespace {

// One catalogue entry: icon is OR-ed into the box style, title and text fill the box, and line is
// what the file's messages receive.
struct Message {
  int icon = 0;
  QString title;
  QString text;
  QString line;
};

// The catalogue; false for a code it does not hold.
bool lookup(int code, const QString& p1, Message& m) {
  using platform::msg::Critical;
  using platform::msg::Exclamation;
  // Box texts break lines with CRLF; the log lines stay on one line.
  const QString crlf = QStringLiteral("\r\n");
  const FoundationState& f = foundation();
  // This is a reference, not a copy: codes 1 and 2 read the text that Error_Message stores just
  // before it calls lookup, so that order must be kept.
  const QString& sys = engine().g_SysErrorText;
  // Only codes 8, 9, 11, 12 and 13 place p1; codes 5, 52, 53 and 60 take their path from the
  // foundation state instead.
  switch (code) {
    case 1:
      m = {Critical, QStringLiteral("The 'CreatePipe' function has failed."),
           QStringLiteral("The 'CreatePipe' function has failed with the Error:") + crlf + QStringLiteral("mkvmerge ") +
               sys + QStringLiteral("Ostrevin will work without this function, but it") + crlf +
               QStringLiteral("cannot read any file information or produce any output!") + crlf,
           QStringLiteral("-- The 'CreatePipe' function has failed. Ostrevin cannot get file information without this "
                          "function. Further processing of this file is cancelled.")};
      return true;
    case 2:
      m = {Critical, QStringLiteral("The 'CreateProcess' function has failed."),
           QStringLiteral("The 'CreateProcess' function has failed with the Error:") + crlf + QStringLiteral("mkvmerge ") +
               sys,
           QStringLiteral("-- The 'CreateProcess' function has failed with the Error: mkvmerge ") + sys +
               QStringLiteral(". Further processing of this file is cancelled.")};
      return true;
    case 3:
      m = {Exclamation, QStringLiteral("There is a functional error with mkvmerge."),
           QStringLiteral("This mkvmerge version cannot be determined!") + crlf +
               QStringLiteral("mkvmerge will not return any usefull information."),
           QStringLiteral("-- This mkvmerge version cannot be determined as it will not return any usefull "
                          "information. Further processing of this file is cancelled.")};
      return true;
    case 5:
      m = {Exclamation, QStringLiteral("There is an incompatibility with mkvmerge and your System OS."),
           QStringLiteral("This version of mkvmerge will not function!") + crlf +
               QStringLiteral("You are attempting to run a 64Bit mkvmerge on a 32Bit System OS."),
           QStringLiteral("-- WRONG mkvmerge version! You are attempting to run a 64Bit mkvmerge on a 32Bit "
                          "System OS.") +
               f.g_SystemMkvmergePath};
      return true;
    case 8:
      m = {Exclamation, QStringLiteral("Failed to create pipe."),
           QStringLiteral("Failed to create a pipe for ") + p1 + QStringLiteral("."),
           QStringLiteral("-- Failed to create a pipe for ") + p1 + QStringLiteral(".")};
      return true;
    case 9:
      m = {Exclamation, QStringLiteral("Failed to create a process."),
           QStringLiteral("Failed to create process.") + crlf + QStringLiteral("Cannot process file ") + p1 +
               QStringLiteral("."),
           QStringLiteral("-- Failed to create process for ") + p1 +
               QStringLiteral(". Further processing of this file is cancelled.")};
      return true;
    // Shares its title and box text with code 8; only this line adds that processing of the file
    // is cancelled.
    case 11:
      m = {Exclamation, QStringLiteral("Failed to create pipe."),
           QStringLiteral("Failed to create a pipe for ") + p1 + QStringLiteral("."),
           QStringLiteral("-- Failed to create a pipe for ") + p1 +
               QStringLiteral(". Further processing of this file is cancelled.")};
      return true;
    case 12:
      m = {Exclamation, QStringLiteral("Cannot process file with ") + p1 + QStringLiteral("."),
           QStringLiteral("Failed to create process.") + crlf + QStringLiteral("Cannot process file with ") + p1 +
               QStringLiteral("."),
           QStringLiteral("-- Cannot process this file with ") + p1 +
               QStringLiteral(". Further processing of this is cancelled.")};
      return true;
    // This is the only code for which Error_Message passes a note to Log_File_Results.
    case 13:
      m = {Exclamation, QStringLiteral("Possible functional error with ") + p1 + QStringLiteral("."),
           p1 + QStringLiteral(" failed to return any useful information.") + crlf + crlf +
               QStringLiteral("Further processing of this file is aborted.") + crlf + crlf +
               QStringLiteral("NOTE: Filename may contain unicode characters;") + crlf +
               QStringLiteral("      ffprobe does not recognize unicode!") + crlf + crlf +
               QStringLiteral("Click OK to continue processing next video file."),
           QStringLiteral("-- ") + p1 +
               QStringLiteral(" failed to return any useful information for this file. Further processing of this "
                              "file is cancelled.")};
      return true;
    case 20:
      m = {Exclamation, QStringLiteral("FFProbe was not found."),
           QStringLiteral("FFProbe was not found in this applications folder.") + crlf +
               QStringLiteral("Without 'ffprobe', Ostrevin cannot process any") + crlf +
               QStringLiteral("video files, so the 'Run Ostrevin' button is disabled."),
           QStringLiteral("-- FFProbe is not found in the applications folder. Video processing is DISALLOWED.")};
      return true;
    case 52:
      m = {Exclamation, QStringLiteral("mkvmerge was not found in the Registry!"),
           QStringLiteral("mkvmerge install was not found in the Registry!") + crlf +
               QStringLiteral("This program will default to the LOCAL copy of mkvmerge"),
           QStringLiteral("-- mkvmerge not found at path ") + f.g_SystemMkvmergePath +
               QStringLiteral(". Processing cannot proceed.")};
      return true;
    case 53:
      m = {Exclamation, QStringLiteral("mkvmerge was not found in the Registry!"),
           QStringLiteral("mkvmerge was not found, either in the registry or locally!") + crlf +
               QStringLiteral("Please set the 'mkvmerge' location in Settings/Set Executable Paths.") + crlf +
               QStringLiteral("This program requires a useable copy of 'mkvmerge' to function."),
           QStringLiteral("-- mkvmerge not found in the Registry or Locally ") + f.g_IniSystemMkvmergePath +
               QStringLiteral(". Processing cannot proceed.")};
      return true;
    case 60:
      m = {Exclamation, QStringLiteral("The 'local' mkvmerge copy was not found!"),
           QStringLiteral("A local copy of mkvmerge v19.0.0 was not found in this ") + crlf +
               QStringLiteral("Application's install path! ") + crlf + crlf +
               QStringLiteral("NOTE: A copy of mkvmerge v19.0.0 is required ") + crlf +
               QStringLiteral("in this application's install path for the correct functioning ") + crlf +
               QStringLiteral("of the \"View Video File Info\" function.") + crlf + crlf +
               QStringLiteral("Find mkvmerge v19.0.0 on the 'net, download it and place it in the Ostrevin "
                              "install folder. Quit Ostrevin and start it again. Ostrevin will find it "
                              "automatically.") +
               crlf,
           QStringLiteral("-- local copy of mkvmerge not found at ") + f.g_LocalMkvmergePath +
               QStringLiteral(" - REQUIRED! Processing cannot proceed.")};
      return true;
    case 70:
      m = {Exclamation, QStringLiteral("Are you SURE this is a video file!?"),
           QStringLiteral("File name extension is missing!") + crlf,
           QStringLiteral("-- Video file name extension is missing. I don't know what to do!")};
      return true;
    // Leaves m untouched, so both callers stop without showing or writing anything.
    default:
      return false;
  }
}

}  // namespace

int Error_Message(int code, const QString& p1, const QString& p2) {
  // The text is fetched for g_ProcessResult even for code 1, and it is stored before lookup builds
  // the texts. A leading "%1 " placeholder is cut, so "%1 xyz" becomes "xyz".
  if (code == 1 || code == 2) {
    QString text = GetSystemErrorMessageText(engine().g_ProcessResult);
    if (text.startsWith(QLatin1String("%1 "))) text.remove(0, 3);
    engine().g_SysErrorText = text;
  }
  Message m;
  if (!lookup(code, p1, m)) return 0;

  // The box comes first; the report lines are written after the call returns.
  platform::seams().messageBox(m.text, platform::msg::OKOnly | m.icon, m.title);
  clsStringBuilder& messages = foundation().g_FileMessages;
  // p2 is written only for these four codes and only when it is non-empty, always above the
  // message's own line.
  if ((code == 11 || code == 12 || code == 13 || code == 70) && !p2.isEmpty()) messages.AppendLine(p2);
  messages.AppendLine(m.line);
  // Every message that is shown ends here. Code 13 passes its unicode note and every other code
  // passes an empty string.
  Log_File_Results(code == 13 ? QStringLiteral(
                                    "NOTE: This filename may contain unicode characters; ffprobe does not recognize unicode!")
                              : QString());
  return 0;
}

// Uses an empty p1, so a title built from p1 loses the name: code 12 gives "Cannot process file
// with .". No box is shown, no line is written and the system text is not refreshed.
QString Error_Message_Title(int code) {
  Message m;
  return lookup(code, QString(), m) ? m.title : QString();
}

// The checks run in this order and stop at the first one that fails, so at most one message
// appears. g_PipeCreated 0 gives 1, any g_ProcessResult other than -1 gives 2, and an empty answer
// gives 3.
bool Mkvmerge_Answered(const QString& answer) {
  const EngineState& e = engine();
  if (e.g_PipeCreated == 0) {
    Error_Message(1);
    return false;
  }
  if (e.g_ProcessResult != -1) {
    Error_Message(2);
    return false;
  }
  if (answer.isEmpty()) {
    Error_Message(3);
    return false;
  }
  return true;
}

}  // namespace ostrevin
