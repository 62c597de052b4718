// Tests that need outside tools, run by RequiredToolsTest with those tools out of reach.

#include "tests/support/RequiredTools.h"

#include <gtest/gtest.h>

TEST(RequiredToolsProbe, NeedsXlrd) {
  FOLIANT_REQUIRE_TOOLS("python3-xlrd");
}

TEST(RequiredToolsProbe, NeedsUnrtf) {
  FOLIANT_REQUIRE_TOOLS("unrtf");
}

TEST(RequiredToolsProbe, NeedsAPackageTheSetUpDoesNotInstall) {
  FOLIANT_REQUIRE_TOOLS("python3-notlisted");
}
