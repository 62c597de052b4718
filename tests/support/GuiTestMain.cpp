// main() of the GUI test programs: the application object lives for the whole run.
#include "app/FoliantApplication.h"
#include "tests/support/WindowWatch.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Test discovery runs the program without the test environment: never wait for a display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  foliant::FoliantApplication app(argc, argv);
  const foliant::test::LeftOpenWindowGuard guard;
  return RUN_ALL_TESTS();
}
