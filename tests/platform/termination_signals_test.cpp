// The watcher of the signals that ask the program to end: a signal the
// process was started with ignored stays ignored (nohup, a shell's background
// job); one that was not is caught and reaches requested() through the event
// loop; the watcher's end puts back what each signal did before.
#include <QCoreApplication>
#include <csignal>
#include <gtest/gtest.h>

#include "platform/termination_signals.h"

using ostrevin::platform::Termination_Signals;

namespace {

extern "C" void startHandler(int) {}

using Handler = void (*)(int);

Handler handlerOf(int signo) {
  struct sigaction now {};
  ::sigaction(signo, nullptr, &now);
  return now.sa_handler;
}

struct StartCase {
  const char* name;
  Handler hup, intr, term;  // what each signal does when the watcher is installed
};

class TerminationSignals : public ::testing::TestWithParam<StartCase> {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], nullptr, &saved[i]);
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &saved[i], nullptr);
  }
  static constexpr int kSignals[3] = {SIGHUP, SIGINT, SIGTERM};
  struct sigaction saved[3] {};
};

TEST_P(TerminationSignals, IgnoredOnesStayIgnoredTheOthersAreCaughtAndPutBack) {
  const StartCase& c = GetParam();
  const Handler start[3] = {c.hup, c.intr, c.term};
  for (int i = 0; i < 3; ++i) std::signal(kSignals[i], start[i]);

  QList<int> requested;
  {
    Termination_Signals watcher;
    QObject::connect(&watcher, &Termination_Signals::requested, [&requested](int signo) { requested << signo; });
    ASSERT_TRUE(watcher.install());
    QList<int> expected;
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(kSignals[i]);
      if (start[i] == SIG_IGN) {
        EXPECT_EQ(handlerOf(kSignals[i]), SIG_IGN);
      } else {
        EXPECT_NE(handlerOf(kSignals[i]), start[i]);
        expected << kSignals[i];
      }
      std::raise(kSignals[i]);  // an ignored one is dropped by the system
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(requested, expected);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(handlerOf(kSignals[i]), start[i]) << kSignals[i];
}

INSTANTIATE_TEST_SUITE_P(
    StartedWith, TerminationSignals,
    ::testing::Values(StartCase{"AllDefault", SIG_DFL, SIG_DFL, SIG_DFL},
                      StartCase{"Nohup", SIG_IGN, SIG_DFL, SIG_DFL},
                      StartCase{"BackgroundJobUnderNohup", SIG_IGN, SIG_IGN, SIG_DFL},
                      StartCase{"AllIgnored", SIG_IGN, SIG_IGN, SIG_IGN},
                      StartCase{"AHandlerOfItsOwn", startHandler, SIG_DFL, startHandler}),
    [](const ::testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

TEST(TerminationSignalsWatcher, OnlyOnePerProcess) {
  Termination_Signals first;
  ASSERT_TRUE(first.install());
  Termination_Signals second;
  EXPECT_FALSE(second.install());
}

}  // namespace
