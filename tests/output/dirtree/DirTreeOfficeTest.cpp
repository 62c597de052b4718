// The Dir Tree's RTF as LibreOffice prints it: a tree deeper and wider than the page keeps
// its shape.
#include "DeepTreeShape.h"

#include "output/dirtree/DirTreeRtf.h"
#include "tests/support/RequiredTools.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

namespace fs = std::filesystem;

// Every level is the paragraph's indent: deep entries start right of their parents and a
// long name wraps under itself (as blanks, from level 16 on the entries began at the margin).
TEST(DirTreeOfficeTest, DeepEntriesAndLongNamesStayBelowTheirParents) {
  FOLIANT_REQUIRE_TOOLS("poppler-utils", "libreoffice-writer-nogui");
  test::TempFolder temp;
  const dirtreetest::DeepTree deep = dirtreetest::MakeDeepTree();
  const fs::path rtf = temp.path() / "tree.rtf";
  SaveDirTreeRtf(rtf, deep.text);
  const auto converted = test::runCommandCapturing(
      "HOME=" + test::shellQuoted(temp.path()) + " soffice -env:UserInstallation=file://" + temp.path().string() +
      "/profile --headless --norestore --convert-to pdf --outdir " + test::shellQuoted(temp.path() / "office") + " " +
      test::shellQuoted(rtf));
  ASSERT_TRUE(fs::exists(temp.path() / "office/tree.pdf")) << converted.out << converted.err;
  dirtreetest::ExpectTheTreesShape(temp.path() / "office/tree.pdf", deep);
}

} // namespace
} // namespace foliant
