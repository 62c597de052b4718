// The listed folder as an Excel 97-2003 workbook from the main window, headless: Save
// writes the chosen file (asking before it replaces one), Preview writes the temporary
// workbook in the private folder and has it opened; xlrd reads the names as they are listed
// and the hyperlink column's formulas as the paths they open.
#include "app/TForm1.h"
#include "app/core/TaskbarProgress.h"
#include "tests/support/TestProcess.h"
#include "tests/app/outputs/OutputWindowFixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using namespace foliant;
namespace fs = std::filesystem;

namespace {

constexpr int kXlsExportType = 1;

// "row col text" for every text cell (formula results included) of the first sheet.
std::string readCells(const fs::path& file) {
  const fs::path script = file.parent_path() / "cells.py";
  test::writeFile(script, "import sys,xlrd\n"
                          "s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                          "for r in range(s.nrows):\n"
                          "  for c in range(s.ncols):\n"
                          "    if s.cell_type(r,c)==1: print(r,c,s.cell_value(r,c))\n");
  return foliant::test::runCommand(std::string(FOLIANT_SYSTEM_PYTHON) + " '" + script.string() + "' '" +
                                      file.string() + "' 2>&1");
}

class XlsOutputWindowTest : public test::OutputWindowTest {
protected:
  void SetUp() override {
    OutputWindowTest::SetUp();
    for (const char* name : {"=1+1", "quote\"d.txt", "<b>bold<i>.txt", "caf\xC3\xA9.txt"})
      test::writeFile(m_folder / name, "x");
  }
};

} // namespace

TEST_F(XlsOutputWindowTest, SaveWritesTheListAndAsksBeforeReplacing) {
  auto form = makeForm();
  showListing(*form);
  const TForm1Controls& ui = form->controls();
  ui.cbHyperlink->setChecked(true);
  ui.cbExportType->setCurrentIndex(kXlsExportType);
  m_saveAs = m_temp / "list.xls";
  ui.btnSave->click();
  ASSERT_EQ(m_dialogs.size(), 1u);
  EXPECT_EQ(m_dialogs[0].Filter, "Excel Spreadsheet|*.xls|All Files|*");
  EXPECT_TRUE(m_messages->errors.isEmpty()) << m_messages->errors.join("\n").toStdString();
  EXPECT_EQ(form->statusText(1), "Ready...");
  const std::string cells = readCells(*m_saveAs);
  for (const std::string& expected : {std::string("=1+1"), std::string("quote\"d.txt"), std::string("..<b>bold<i>.txt"),
                                      std::string("caf\xC3\xA9.txt"), (m_folder / "quote\"d.txt").string()})
    EXPECT_NE(cells.find(expected + "\n"), std::string::npos) << expected << " in\n" << cells;

  // A second save onto the same file asks; No keeps the file.
  const std::string before = test::readFile(*m_saveAs);
  m_messages->answer = false;
  ui.btnSave->click();
  ASSERT_EQ(m_messages->questions.size(), 1);
  EXPECT_TRUE(m_messages->questions[0].startsWith("File " + QString::fromStdString(m_saveAs->string()) +
                                                  " already exists"))
      << m_messages->questions[0].toStdString();
  EXPECT_EQ(test::readFile(*m_saveAs), before);
  EXPECT_TRUE(m_opened.empty());
  form->close();
}

TEST_F(XlsOutputWindowTest, PreviewWritesThePrivateTemporaryWorkbookAndOpensIt) {
  auto form = makeForm();
  showListing(*form);
  form->controls().cbExportType->setCurrentIndex(kXlsExportType);
  form->controls().btnPreview->click();
  form->controls().btnPreview->click();
  ASSERT_EQ(m_opened.size(), 2u);
  EXPECT_EQ(m_opened[1].first, m_temp / "private" / "FoliantTemp.xls");
  EXPECT_EQ(m_opened[1].second, m_temp / "private");
  EXPECT_TRUE(m_messages->questions.isEmpty());
  EXPECT_TRUE(m_dialogs.empty());
  EXPECT_NE(readCells(m_opened[1].first).find("=1+1\n"), std::string::npos);
  form->close();
}
