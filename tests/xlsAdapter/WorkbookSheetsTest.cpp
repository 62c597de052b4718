// Sheet-level operations of the workbook: new and copied sheets, deleting, renaming, the
// active sheet, the visible-sheet checks of a save, and code names of a workbook with a
// code project.

#include "tests/xlsAdapter/WorkbookRecordsSupport.h"
#include "tests/xlsAdapter/WorkbookTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace foliant {
namespace {

// Checks sheet-level operations of TWorkbook: copying and adding sheets, range checks on sheet
// numbers, deleting, renaming, activating, the visible-sheet checks a save makes, and code names
// in a workbook whose stream holds a code project. Each test starts from
// xlstest::TemplateWorkbook, which has one sheet, or from the template's stream edited record by
// record. Several tests save and reload so the changes are checked after they pass through the
// writer. SheetNames reads the names from the globals in sheet order. ExpectMessage runs an action
// and compares the EExcelException text.
std::vector<std::string> SheetNames(const TWorkbook& workbook) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < workbook.Globals().SheetCount(); ++i) {
    names.push_back(workbook.Globals().GetSheetName(i));
  }
  return names;
}

// Only EExcelException is caught here, so any other exception escapes to gtest as an uncaught
// error. An action that returns normally adds a failure that quotes the message that was expected.
void ExpectMessage(const std::function<void()>& action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "no error; expected " << message;
  } catch (const EExcelException& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
}

TEST(XlsWorkbookSheets, CopiesGoBeforeTheGivenSheetAndSurviveASave) {
  xlstest::TemplateWorkbook t;
  // A source sheet of -1 inserts a new empty sheet. Here one such sheet goes in at position 1,
  // after Sheet1, so the workbook has two sheets before the copy below.
  t.workbook.InsertAndCopySheets(-1, 1, 1);
  t.Sheet(0).CellList().SetValue(0, 0, TXlsCellValue{TXlsValue::Text("first"), -1, false}, false);
  t.Sheet(0).CellList().SetFormula(1, 0, "=Sheet1!A1&\"!\"");
  t.Sheet(1).CellList().SetValue(0, 0, TXlsCellValue{TXlsValue::Text("second"), -1, false}, false);

  // Copies sheet 0 twice and inserts the copies before position 1. The order becomes Sheet1, copy,
  // copy, and the former second sheet, now at index 3. That is why the loop checks indices 1 and 2
  // for "first" and index 3 for "second".
  t.workbook.InsertAndCopySheets(0, 1, 2);
  ASSERT_EQ(t.workbook.SheetCount(), 4u);
  const std::vector<std::string> names = SheetNames(t.workbook);
  EXPECT_EQ(names.front(), "Sheet1");
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 4u) << "names stay unique";
  for (const std::int32_t copy : {1, 2}) {
    EXPECT_EQ(t.Sheet(copy).CellList().GetValue(0, 0).Value, TXlsValue::Text("first")) << copy;
    // Copies are not selected, even though their source may be.
    EXPECT_FALSE(t.Sheet(copy).GetSelected());
    // A formula on its own sheet refers to the copy it now sits in.
    EXPECT_EQ(t.Sheet(copy).CellList().GetFormula(1, 0), "='" + names[copy] + "'!A1&\"!\"") << copy;
  }
  EXPECT_EQ(t.Sheet(3).CellList().GetValue(0, 0).Value, TXlsValue::Text("second"));
  // The original keeps its formula, but it now reads back with the sheet name in quotes, as the
  // copies' formulas do.
  EXPECT_EQ(t.Sheet(0).CellList().GetFormula(1, 0), "='Sheet1'!A1&\"!\"");

  // After a save and reload the names must come back in the same order, and the first copy, at
  // index 2, must still hold its cell.
  TWorkbook reread;
  xlstest::LoadWorkbookStream(reread, xlstest::SaveWorkbookStream(t.workbook));
  EXPECT_EQ(SheetNames(reread), names);
  EXPECT_EQ(reread.GetWorkSheets(2).CellList().GetValue(0, 0).Value, TXlsValue::Text("first"));
}

TEST(XlsWorkbookSheets, NewSheetsAreTheTemplatesEmptySheet) {
  xlstest::TemplateWorkbook t;
  t.workbook.InsertAndCopySheets(-1, 1, 2);
  ASSERT_EQ(t.workbook.SheetCount(), 3u);
  for (const std::int32_t index : {1, 2}) {
    ASSERT_TRUE(t.workbook.IsWorkSheet(index));
    EXPECT_EQ(t.Sheet(index).DefaultColWidth(), t.Sheet(0).DefaultColWidth());
    EXPECT_NE(t.Sheet(index).KnownRecords().Window2, nullptr);
    EXPECT_EQ(t.Sheet(index).GetMargins(), t.Sheet(0).GetMargins());
  }
  EXPECT_EQ(t.workbook.ActiveSheet(), 0);
}

TEST(XlsWorkbookSheets, SheetNumbersOutsideTheListAreRefused) {
  xlstest::TemplateWorkbook t;
  // The source sheet may range from -1, meaning a new sheet, up to the last index. With one sheet
  // that range is -1 to 0, so 1 is refused.
  ExpectMessage([&] { t.workbook.InsertAndCopySheets(1, 0, 1); },
                "Sheet number \"1\" invalid. Must be between -1 and 0");
  // An insert position may go one past the last sheet, which is 0 to 1 for a single sheet, so 2 is
  // refused.
  ExpectMessage([&] { t.workbook.InsertAndCopySheets(-1, 2, 1); },
                "Sheet number \"2\" invalid. Must be between 0 and 1");
  ExpectMessage([&] { t.workbook.DeleteSheets(2, 1); }, "Sheet number \"2\" invalid. Must be between 0 and 1");
  ExpectMessage([&] { t.workbook.ActivateSheet(1); }, "Sheet number \"1\" invalid. Must be between 0 and 0");
  // A refused call leaves the single sheet in place, and the sheet-kind check answers false on
  // both sides of the range.
  EXPECT_EQ(t.workbook.SheetCount(), 1u);
  EXPECT_FALSE(t.workbook.IsWorkSheet(1));
  EXPECT_FALSE(t.workbook.IsWorkSheet(-1));
}

TEST(XlsWorkbookSheets, DeletedSheetsTakeTheirNamesAndTheActiveSheetAlong) {
  xlstest::TemplateWorkbook t;
  // Three new sheets give indices 0 to 3. The last one is renamed and made active, so the delete
  // below removes the active sheet.
  t.workbook.InsertAndCopySheets(-1, 1, 3);
  t.workbook.RenameSheet(3, "Last one");
  t.workbook.ActivateSheet(3);
  // A count of 10 runs past the end. Only sheets 2 and 3 go, leaving two sheets, and the active
  // sheet falls back to 1, which is then selected.
  t.workbook.DeleteSheets(2, 10);
  ASSERT_EQ(t.workbook.SheetCount(), 2u);
  EXPECT_EQ(SheetNames(t.workbook).front(), "Sheet1");
  EXPECT_EQ(t.workbook.ActiveSheet(), 1);
  EXPECT_TRUE(t.Sheet(1).GetSelected());
  // A new sheet may take "Last one" because that name left with the deleted sheet. The rename
  // after it shows that names clash regardless of case.
  t.workbook.InsertAndCopySheets(-1, 2, 1);
  t.workbook.RenameSheet(2, "Last one");
  EXPECT_EQ(SheetNames(t.workbook).back(), "Last one") << "the name was freed";
  ExpectMessage([&] { t.workbook.RenameSheet(1, "LAST ONE"); }, "Sheet name already exists: LAST ONE");
  (void)xlstest::SaveWorkbookStream(t.workbook);
}

TEST(XlsWorkbookSheets, ActivatingSelectsOneSheet) {
  xlstest::TemplateWorkbook t;
  t.workbook.InsertAndCopySheets(-1, 1, 2);
  t.workbook.ActivateSheet(2);
  EXPECT_EQ(t.workbook.ActiveSheet(), 2);
  EXPECT_FALSE(t.Sheet(0).GetSelected());
  EXPECT_FALSE(t.Sheet(1).GetSelected());
  EXPECT_TRUE(t.Sheet(2).GetSelected());
}

TEST(XlsWorkbookSheets, SaveNeedsAVisibleSheetThatIsNotHiddenWhileSelected) {
  xlstest::TemplateWorkbook t;
  // Hiding sheet 0 while it is still selected gives the first message. Clearing its selection then
  // leaves no visible sheet at all, which gives the second message.
  t.workbook.Globals().SetSheetVisible(0, TSheetVisibility::Hidden);
  ExpectMessage([&] { (void)xlstest::SaveWorkbookStream(t.workbook); },
                "To save this file, you must select a visible sheet");
  t.Sheet(0).SetSelected(false);
  ExpectMessage([&] { (void)xlstest::SaveWorkbookStream(t.workbook); }, "There are not visible sheets on the file");

  // Two new visible sheets follow the hidden one, and the last of them becomes active.
  t.workbook.InsertAndCopySheets(-1, 1, 2);
  t.workbook.ActivateSheet(2);
  TWorkbook reread;
  xlstest::LoadWorkbookStream(reread, xlstest::SaveWorkbookStream(t.workbook));
  // The reloaded workbook is saved again, so WINDOW1 shows what survives a full load and save.
  const auto records = xlstest::SplitStream(xlstest::SaveWorkbookStream(reread));
  const auto window1 = records[static_cast<std::size_t>(xlstest::FindRecord(records, 0x003D))];
  // Sheet 0 stays hidden, so the active sheet is 2 and the first visible tab is 1.
  EXPECT_EQ(GetWord(window1.Data, 10), 2) << "active sheet";
  EXPECT_EQ(GetWord(window1.Data, 12), 1) << "first visible tab: the first visible sheet";
}

TEST(XlsWorkbookSheets, SheetsOfAWorkbookWithACodeProjectGetCodeNames) {
  auto records = xlstest::SplitStream(xlstest::WorkbookStream(XlsTemplateResource()));
  const auto window1 = xlstest::FindRecord(records, 0x003D);
  // Both records are inserted at the same index, so the second one inserted ends up first. That
  // second record is the one carrying a count of 5 and the five characters of "Book1". Together
  // the two records make the template a workbook with a code project.
  records.insert(records.begin() + window1, {0x00D3, {}});
  records.insert(records.begin() + window1, {0x01BA, TRecordData{5, 0, 0, 'B', 'o', 'o', 'k', '1'}});
  TWorkbook workbook;
  xlstest::LoadWorkbookStream(workbook, xlstest::JoinStream(records));
  // Adds three new sheets, then gives them names that their code names are checked against.
  workbook.InsertAndCopySheets(-1, 1, 3);
  workbook.RenameSheet(1, "Book");
  workbook.RenameSheet(2, "Data");
  workbook.RenameSheet(3, "Sheet0");
  // Sheet 0 takes "Sheet0" as its code name, and the sheet renamed "Sheet0" may not take it too.
  workbook.GetSheet(0).SetCodeName("Sheet0");
  (void)xlstest::SaveWorkbookStream(workbook);
  std::vector<std::string> codeNames;
  // Read after the save: Book gets Book0, Data gets Data0, and the sheet named Sheet0 gets Sheet1,
  // because sheet 0 already holds Sheet0.
  for (std::int32_t i = 0; i < 4; ++i) {
    codeNames.push_back(workbook.GetSheet(i).GetCodeName());
  }
  EXPECT_EQ(codeNames, (std::vector<std::string>{"Sheet0", "Book0", "Data0", "Sheet1"}));

  // In a workbook with a code project, deleting a sheet is refused and the sheet count stays at 4.
  ExpectMessage([&] { workbook.DeleteSheets(1, 1); }, "Can't delete a sheet on a file containing macros");
  EXPECT_EQ(workbook.SheetCount(), 4u);
}

} // namespace
} // namespace foliant
