// TEMPORARY — remove when the real batch loops and process-log writer are
// merged (engine/batch_loops.cpp, engine/process_log.cpp). These stand-ins
// only let the program link: the loops run nothing and the writer writes
// nothing, so a run ends at once as "FINISHED" with no output and no log entry.

#include "engine/batch_loops.h"
#include "engine/process_log.h"
#include "foundation/shared_state.h"

namespace ostrevin {

bool Run_Batch(const QString&, QStringList&) { return true; }

bool Run_Batch_Split(const QString&, QStringList&) { return true; }

bool Write_Process_Log() {
  FoundationState& f = foundation();
  f.g_RunLog.Clear();
  f.g_FileMessages.Clear();
  f.g_MkvmergeOutput.Clear();
  return true;
}

bool Rotate_Process_Logs() { return false; }

}  // namespace ostrevin
