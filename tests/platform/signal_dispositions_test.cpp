// The signal dispositions the program sets at its start: SIGXFSZ ignored
// (a write past a file-size limit fails with EFBIG); a SIGCHLD ignored, or
// one whose children the system would reap itself (SA_NOCLDWAIT), back at
// its default, while a handler someone installed stays; and nothing else
// touched (SIGPIPE, the requests to end as they came).
#include <gtest/gtest.h>

#include <csignal>

#include "platform/signal_dispositions.h"

using ostrevin::platform::Set_Program_Signal_Dispositions;

namespace {

extern "C" void onChild(int) {}

struct sigaction actionOf(int signo) {
  struct sigaction now {};
  ::sigaction(signo, nullptr, &now);
  return now;
}

void setAction(int signo, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(::sigaction(signo, &action, nullptr), 0);
}

// Puts back the actions of the signals a test changes.
class SignalDispositions : public ::testing::Test {
 protected:
  static constexpr int kTouched[] = {SIGCHLD, SIGXFSZ, SIGPIPE, SIGHUP, SIGINT, SIGTERM};
  void SetUp() override {
    for (int i = 0; i < kCount; ++i) ::sigaction(kTouched[i], nullptr, &m_saved[i]);
  }
  void TearDown() override {
    for (int i = 0; i < kCount; ++i) ::sigaction(kTouched[i], &m_saved[i], nullptr);
  }

 private:
  static constexpr int kCount = sizeof kTouched / sizeof kTouched[0];
  struct sigaction m_saved[kCount] {};
};

// Each case also starts with the other signals either all at their default
// or all ignored, and finds them so afterwards.
TEST_F(SignalDispositions, SetsWhatTheProgramReliesOnAndNothingElse) {
  struct Case {
    const char* name;
    void (*handler)(int);
    int flags;
    void (*after)(int);
    void (*others)(int);
  };
  const Case cases[] = {
      {"SIGCHLD ignored", SIG_IGN, 0, SIG_DFL, SIG_DFL},
      {"SIGCHLD ignored, the others too", SIG_IGN, 0, SIG_DFL, SIG_IGN},
      {"children reaped by the system", SIG_DFL, SA_NOCLDWAIT, SIG_DFL, SIG_IGN},
      {"a handler that has the system reap them", onChild, SA_NOCLDWAIT | SA_RESTART, onChild, SIG_DFL},
      {"a handler", onChild, SA_RESTART, onChild, SIG_IGN},
      {"the default", SIG_DFL, 0, SIG_DFL, SIG_DFL},
  };
  const int others[] = {SIGPIPE, SIGHUP, SIGINT, SIGTERM};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setAction(SIGCHLD, c.handler, c.flags);
    setAction(SIGXFSZ, SIG_DFL);
    for (const int signo : others) setAction(signo, c.others);
    // Twice: once more changes nothing.
    for (int time = 1; time <= 2; ++time) {
      SCOPED_TRACE(time);
      Set_Program_Signal_Dispositions();
      const struct sigaction child = actionOf(SIGCHLD);
      EXPECT_EQ(child.sa_handler, c.after);
      EXPECT_FALSE(child.sa_flags & SA_NOCLDWAIT);
      EXPECT_EQ(child.sa_flags & SA_RESTART, c.flags & SA_RESTART);
      EXPECT_EQ(actionOf(SIGXFSZ).sa_handler, SIG_IGN);
      for (const int signo : others) EXPECT_EQ(actionOf(signo).sa_handler, c.others) << "signal " << signo;
    }
  }
}

}  // namespace
