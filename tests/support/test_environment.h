#pragma once
// Sets up the process for tests: the signal dispositions the program's start
// sets (platform/signal_dispositions.h), a private trash (XDG_DATA_HOME in a
// temporary folder, so no test ever touches the user's trash), the headless
// seams and measurer, and fresh shared state between tests.

namespace ostrevin::test {

// Called once by the test mains before any test runs.
void prepareTestProcess();

// The program's shared state and windows as at a fresh start (before every
// test, and where a test starts the program a second time).
void resetProgramState();

}  // namespace ostrevin::test
