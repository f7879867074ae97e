#pragma once
// The process log: a run's entry is collected in foundation().g_RunLog while
// the run goes on, and written to the log file when it ends.

#include <QString>

namespace ostrevin {

// Moves the current file's results into g_RunLog: its own messages (under
// "[Ostrevin Results]"), the extra text's lines, the lines of the mkvmerge
// output that the log verbosity asks for (under "[mkvmerge Results]"; not
// after a halt) and the lines of the files moved to the trash. Clears
// g_FileMessages and g_MkvmergeOutput. Always returns true.
bool Log_File_Results(const QString& extraText = {});

// Writes the run's entry at the top of the process log in the program folder
// (rotating the older logs, or keeping them below when logs are appended) and
// clears the three log buffers. Returns true.
bool Write_Process_Log();
// Shifts the older process logs by one letter and makes the current log the
// newest of them. True when there was a current log to rotate.
bool Rotate_Process_Logs();

}  // namespace ostrevin
