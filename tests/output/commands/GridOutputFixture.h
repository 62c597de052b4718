#pragma once
// The output commands run on a grid with the window stand-in; previews go to a private
// folder inside the test's own temporary folder.

#include "tests/output/commands/FakeOutputHost.h"

#include "gridout/TCellGrid.h"
#include "output/commands/TGridOutput.h"
#include "prefs/TCustomPrefs.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace foliant::test {

class GridOutputFixture : public ::testing::Test {
protected:
  GridOutputFixture() {
    host.tempFolder = temp / "private";
    std::filesystem::create_directories(host.tempFolder);
  }

  // The command's request as the main window makes it for the file list.
  [[nodiscard]] TOutputRequest request(TOutputFormat format, TOutputMode mode) const {
    TOutputRequest r;
    r.Format = format;
    r.Mode = mode;
    r.Caption = "File List";
    r.FooterDateTime = "13/12/2026 20:22:57";
    return r;
  }

  TempFolder temp;
  TCellGrid grid;
  TCustomPrefs prefs;
  FakeOutputHost host;
  TGridOutput output{grid, host};
};

} // namespace foliant::test
