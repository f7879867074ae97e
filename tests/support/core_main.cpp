// Test main for the core: a QCoreApplication so that child processes, timers
// and event loops work; no display.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "tests/support/test_environment.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  ostrevin::test::prepareTestProcess();
  return RUN_ALL_TESTS();
}
