// Test main for the views: the program's application object on the offscreen
// platform, the real measurer installed; seams are answered by the test
// doubles each test installs.
#include "platform/gui/application.h"
#include <gtest/gtest.h>

#include "platform/gui/qt_measurer.h"
#include "platform/text_measurer.h"
#include "tests/support/test_environment.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  ostrevin::platform::Application app(argc, argv);
  ostrevin::platform::QtMeasurer measurer;
  ostrevin::platform::setMeasurer(&measurer);
  ostrevin::test::prepareTestProcess();
  const int rc = RUN_ALL_TESTS();
  ostrevin::platform::setMeasurer(nullptr);
  return rc;
}
