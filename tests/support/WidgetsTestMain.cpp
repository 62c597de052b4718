// main() of the widget test programs: one QApplication for the whole run, offscreen.
#include "tests/support/WindowWatch.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Test discovery runs the program without the test environment: never wait for a display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  const foliant::test::LeftOpenWindowGuard guard;
  return RUN_ALL_TESTS();
}
