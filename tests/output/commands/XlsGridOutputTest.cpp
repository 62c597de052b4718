// The list as an Excel 97-2003 workbook through the output commands: the save asks before
// replacing, the preview replaces its file in the private folder and has it opened, the
// hyperlink column holds HYPERLINK formulas (a path too long for one stays text), names
// stay text, and a list longer than a sheet continues on further sheets.
#include "tests/output/commands/GridOutputFixture.h"

#include "gridout/TCellGrid.h"
#include "output/commands/GridStyle.h"
#include "output/commands/HyperlinkCell.h"
#include "output/commands/StagingGridFill.h"
#include "output/commands/TGridOutput.h"
#include "output/commands/TListSnapshot.h"
#include "prefs/TCustomPrefs.h"
#include "tests/gridout/GridTestSupport.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

const std::string kLongPath = "/d/" + std::string(300, 'x') + ".txt";

// Every cell as "row col hex(text)", text cells and formula results alike, and xlrd's log.
std::string readCells(const fs::path& file) {
  const fs::path scriptFile = file.parent_path() / "read_cells.py";
  test::writeFile(scriptFile,
      "import io,sys,xlrd\n"
      "log=io.StringIO()\n"
      "b=xlrd.open_workbook(sys.argv[1],formatting_info=True,logfile=log)\n"
      "s=b.sheet_by_index(0)\n"
      "print(s.name,s.nrows,s.ncols)\n"
      "for r in range(min(s.nrows,6)):\n"
      "  for c in range(s.ncols):\n"
      "    v=s.cell(r,c)\n"
      "    print(r,c,v.ctype,v.value.encode('utf-8').hex() if v.ctype==1 else repr(v.value))\n"
      "print('log',repr(log.getvalue()))\n");
  return foliant::test::runCommand(std::string(FOLIANT_SYSTEM_PYTHON) + " '" + scriptFile.string() + "' '" +
                                      file.string() + "' 2>&1");
}

class XlsGridOutputTest : public test::GridOutputFixture {
protected:
  void SetUp() override {
    fill({{{"=1+1", "1,234"}, false, "/d/=1+1"},
          {{"\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB \xE2\x82\xAC.txt", "1 KB"}, false, "/d/a \"q\".txt"},
          {{"<b>x</b>", "0012"}, false, kLongPath}});
  }

  void fill(std::vector<TListSnapshotItem> items) {
    TListSnapshot list({"Name", "Size"});
    list.Items = std::move(items);
    TGridFillRequest request;
    request.Format = fmtXLS;
    request.Hyperlinks = true;
    FillGridFromFileList(grid, list, prefs, TGridStyleContext{"/d"}, request);
  }

  using GridOutputFixture::request;
  [[nodiscard]] TOutputRequest request(TOutputMode mode) const { return request(fmtXLS, mode); }
};

} // namespace

TEST_F(XlsGridOutputTest, SaveWritesTheListWithItsHyperlinkFormulas) {
  const fs::path file = temp / "list.xls";
  host.saveAnswer = file;
  ASSERT_EQ(output.Run(request(mdSave), prefs), TOutputStatus::Done);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].DefaultExtension, "xls");
  EXPECT_EQ(host.dialogs[0].Filter, "Excel Spreadsheet|*.xls|All Files|*");
  EXPECT_TRUE(host.opened.empty());
  EXPECT_TRUE(host.questions.empty());
  EXPECT_TRUE(host.informations.empty());
  EXPECT_FALSE(host.progress.empty());
  const std::string cells = readCells(file);
  for (const std::string& line : {
           std::string("Sheet1 4 3"),
           "0 2 1 " + test::toHex("Hyperlinks"),
           "1 0 1 " + test::toHex("=1+1"),
           "1 1 1 " + test::toHex("1,234"),
           "1 2 1 " + test::toHex("/d/=1+1"),
           "2 0 1 " + test::toHex("\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB \xE2\x82\xAC.txt"),
           "2 2 1 " + test::toHex("/d/a \"q\".txt"),
           "3 0 1 " + test::toHex("<b>x</b>"),
           "3 1 1 " + test::toHex("0012"),
           "3 2 1 " + test::toHex(kLongPath),
           std::string("log ''"),
       }) {
    EXPECT_NE(cells.find(line + "\n"), std::string::npos) << line << " in\n" << cells;
  }
}

// The link is the real path: a backslash that the shown text doubles stays single in it; a
// path that is not UTF-8 cannot be a formula's text and stays the shown text.
TEST_F(XlsGridOutputTest, HyperlinksAreBuiltFromTheRealPath) {
  fill({{{"a\\\\xyz.txt", "1"}, false, "/d/a\\xyz.txt"}, {{"\\xE9.txt", "2"}, false, "/d/\xE9.txt"}});
  EXPECT_EQ(HyperlinkCell(fmtXLS, "/d/a\\xyz.txt").Text, "=HYPERLINK(\"/d/a\\xyz.txt\")");
  EXPECT_EQ(HyperlinkCell(fmtXLS, "/d/\xE9.txt").Kind, ckText);
  const fs::path file = temp / "links.xls";
  host.saveAnswer = file;
  ASSERT_EQ(output.Run(request(mdSave), prefs), TOutputStatus::Done);
  const std::string cells = readCells(file);
  for (const std::string& line : {"1 2 1 " + test::toHex("/d/a\\xyz.txt"), "2 2 1 " + test::toHex("/d/\\xE9.txt"),
                                  std::string("log ''")}) {
    EXPECT_NE(cells.find(line + "\n"), std::string::npos) << line << " in\n" << cells;
  }
}

TEST_F(XlsGridOutputTest, ASaveOntoAnExistingFileAsksFirst) {
  const fs::path file = temp / "50% off %s.xls";
  test::writeFile(file, "old");
  host.saveAnswer = file;
  host.yes = false;
  EXPECT_EQ(output.Run(request(mdSave), prefs), TOutputStatus::Cancelled);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0], "File " + file.string() + " already exists\rOk to overwrite ?");
  EXPECT_EQ(test::readFile(file), "old");
  host.yes = true;
  EXPECT_EQ(output.Run(request(mdSave), prefs), TOutputStatus::Done);
  EXPECT_NE(readCells(file).find("log ''"), std::string::npos);
}

TEST_F(XlsGridOutputTest, APreviewReplacesItsFileInThePrivateFolderAndOpensIt) {
  for (int preview = 0; preview < 2; ++preview) {
    ASSERT_EQ(output.Run(request(mdPreview), prefs), TOutputStatus::Done);
  }
  const fs::path file = host.tempFolder / "FoliantTemp.xls";
  ASSERT_EQ(host.opened.size(), 2u);
  EXPECT_EQ(host.opened[1].first, file);
  EXPECT_EQ(host.opened[1].second, host.tempFolder);
  EXPECT_TRUE(host.questions.empty());
  EXPECT_TRUE(host.dialogs.empty());
  EXPECT_NE(readCells(file).find("1 0 1 " + test::toHex("=1+1")), std::string::npos);
}

// A sheet holds 65,536 rows; the rows past it continue on further sheets, each starting
// with the header row, and nothing is lost or reported.
TEST_F(XlsGridOutputTest, AListLongerThanASheetContinuesOnFurtherSheets) {
  struct Case {
    std::size_t items;
    const char* sheets; // per sheet: name, rows, first name below the header, last name
  };
  for (const Case& c : {Case{65535, "Sheet1 65536 f0 f65534\n"},
                        Case{65536, "Sheet1 65536 f0 f65534\nSheet2 2 f65535 f65535\n"}}) {
    std::vector<TListSnapshotItem> items(c.items);
    for (std::size_t i = 0; i < items.size(); ++i)
      items[i] = {{"f" + std::to_string(i), "1 KB"}, false, "/d/f" + std::to_string(i)};
    fill(std::move(items));
    host.saveAnswer = temp / "long.xls";
    host.informations.clear();
    ASSERT_EQ(output.Run(request(mdSave), prefs), TOutputStatus::Done);
    EXPECT_TRUE(host.informations.empty()) << c.items;
    const fs::path script = temp / "sheets.py";
    test::writeFile(script,
        "import sys,xlrd\n"
        "b=xlrd.open_workbook(sys.argv[1])\n"
        "for s in b.sheets():\n"
        "  assert [s.cell_value(0,c) for c in range(3)]==['Name','Size','Hyperlinks'], s.name\n"
        "  print(s.name,s.nrows,s.cell_value(1,0),s.cell_value(s.nrows-1,0))\n");
    EXPECT_EQ(test::runCommand(std::string(FOLIANT_SYSTEM_PYTHON) + " '" + script.string() + "' '" +
                               (temp / "long.xls").string() + "' 2>&1"),
              c.sheets)
        << c.items;
  }
}
