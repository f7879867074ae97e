#pragma once
// What the program does with the signals it may inherit from whoever started
// it (an ignored signal survives exec) or raise itself, and what its tools
// start with.
//
// The program:
//  - ignores SIGXFSZ: under a file-size limit (a shell's "ulimit -f") a write
//    past the limit then fails with EFBIG ("File too large") and is reported
//    as any failed write is, where the signal's default would end the program
//    part way through a run;
//  - gets the exit status of each tool it starts: a SIGCHLD ignored by the
//    parent (or SA_NOCLDWAIT) would have the system reap every child itself,
//    and waitpid would answer ECHILD for a tool that ended well.
// Nothing else is touched: SIGPIPE, the requests to end (SIGHUP, SIGINT,
// SIGTERM, platform/termination_signals.h) and the signal mask stay as they
// came.
//
// A tool starts with every signal at its default and none blocked, whatever
// this program set for itself, except a request to end that this program was
// started with ignored (nohup ignores SIGHUP, a shell's background job
// SIGINT): the user asked for the whole job to outlive the terminal, and a
// tool is part of the job.

#include <csignal>

namespace ostrevin::platform {

// Sets the program's own dispositions. Called first thing at the program's
// start, before any child is made; calling it again changes nothing.
void Set_Program_Signal_Dispositions();

// The signals a tool is to start with at their default (for
// POSIX_SPAWN_SETSIGDEF): every signal but the requests to end that this
// process ignores, which only one started with them ignored does.
void Tool_Default_Signals(sigset_t* defaults);

}  // namespace ostrevin::platform
