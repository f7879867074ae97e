#include "tests/support/test_environment.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

#include "engine/shared_state.h"
#include "forms/forms.h"
#include "foundation/shared_state.h"
#include "mainwindow/shared_state.h"
#include "platform/signal_dispositions.h"
#include "trackoptions/shared_state.h"

namespace ostrevin::test {

void resetProgramState() {
  resetFoundationState();
  resetEngineState();
  resetMainWindowState();
  resetTrackOptionsState();
  forms::resetWindows();
}

namespace {

// Fresh program-wide state before every test.
class FreshState : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { resetProgramState(); }
};

}  // namespace

void prepareTestProcess() {
  // The signals as the program's start sets them: a test runs the program's
  // code as the program runs it.
  platform::Set_Program_Signal_Dispositions();
  static QTemporaryDir xdg(QDir::tempPath() + QStringLiteral("/ostrevin-xdg-XXXXXX"));
  // The trash of this process lives in a folder that does not exist yet, as on
  // a fresh account; tests that need it create their own.
  qputenv("XDG_DATA_HOME", (xdg.path() + QStringLiteral("/data")).toUtf8());
  qputenv("LC_ALL", "C.UTF-8");
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshState);
}

}  // namespace ostrevin::test
