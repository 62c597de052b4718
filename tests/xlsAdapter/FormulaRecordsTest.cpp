// Formula-bearing records built from texts and moved with their cells: FORMULA with its
// cached result, TABLE, shared formulas, and NAME records of named ranges.

#include "tests/xlsAdapter/FormulaTestSupport.h"
#include "tests/xlsAdapter/RecordTestSupport.h"
#include "xlsAdapter/base/XlsDateTime.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/facade/TXLSFile.h"
#include "xlsAdapter/formula/FormulaCells.h"
#include "xlsAdapter/ole2/Ole2Sink.h"
#include "xlsAdapter/ole2/Ole2Source.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace foliant {
namespace {

using xlstest::ByteList;
using xlstest::MessageOf;

TEST(XlsFormulaRecords, NewFormulasCarryTheirCachedResult) {
  auto three = TFormulaRecord::CreateFromData(kFormulaRecordId, 25, 1, 2, 15, TXlsValue::Integer(3), false);
  EXPECT_EQ(three->GetDouble(6), 3.0);
  EXPECT_EQ(three->GetValue(), TXlsValue::Double(3));
  EXPECT_EQ(three->GetWord(14) & 0x0002, 0x0002);  // calculate on load
  double serial = 0;
  ASSERT_TRUE(TryEncodeDate(2024, 1, 2, serial));
  auto date = TFormulaRecord::CreateFromData(kFormulaRecordId, 25, 0, 0, 15, TXlsValue::Date(serial), true);
  EXPECT_EQ(date->GetDouble(6), serial - 1462);
  auto flag = TFormulaRecord::CreateFromData(kFormulaRecordId, 25, 0, 0, 15, TXlsValue::Boolean(true), false);
  EXPECT_EQ(flag->GetWord(12), 0xFFFF);
  EXPECT_EQ(flag->GetByte(6), 1);
  EXPECT_EQ(flag->GetByte(8), 1);
  EXPECT_EQ(flag->GetValue(), TXlsValue::Boolean(true));
  auto none = TFormulaRecord::CreateFromData(kFormulaRecordId, 25, 0, 0, 15, TXlsValue{}, false);
  EXPECT_EQ(none->GetDouble(6), 0.0);
}

TEST(XlsFormulaRecords, ComputedResultsAreStoredAndOthersMarkedForCalculation) {
  auto record = TFormulaRecord::CreateFromData(kFormulaRecordId, 25, 0, 0, 15, TXlsValue{}, false);
  record->SetCachedResult(TFormulaResult::OfError(0x07));
  EXPECT_EQ(ByteList({record->GetByte(6), record->GetByte(8), record->GetByte(12), record->GetByte(13)}),
            ByteList({2, 0x07, 0xFF, 0xFF}));
  EXPECT_EQ(record->GetValue(), TXlsValue::Text("#DIV/0!"));
  // An empty text has its own type: no STRING record follows.
  record->SetCachedResult(TFormulaResult::OfText(""));
  EXPECT_EQ(record->GetByte(6), 3);
  EXPECT_EQ(record->TotalSize(), 4 + 25);
  EXPECT_EQ(record->GetWord(14) & 0x0001, 0);
  record->SetCachedResult(std::nullopt);
  EXPECT_EQ(ByteList({record->GetByte(6), record->GetByte(8), record->GetByte(12)}), ByteList({2, 0, 0xFF}));
  EXPECT_EQ(record->GetWord(14) & 0x0001, 0x0001);  // always calculate
}

TEST(XlsFormulaRecords, HyperlinkCellsFromTextAndBack) {
  xlstest::FormulaWorkbook w;
  const std::string path = "/home/me/\"quoted\" \xD0\x96.txt";
  const std::string formula = "=HYPERLINK(" + QuoteFormulaString(path) + ")";
  auto record = CreateFormulaRecord(4, 7, 21, formula, w.context, TXlsValue::Text(path));
  EXPECT_EQ(record->GetRow(), 4);
  EXPECT_EQ(record->GetColumn(), 7);
  EXPECT_EQ(record->GetXF(), 21);
  EXPECT_EQ(GetFormulaText(*record, &w.context), formula);
  // The FORMULA record, then the STRING record with the cached text.
  const TRecordData saved = xlstest::Saved(*record);
  EXPECT_EQ(static_cast<std::int64_t>(saved.size()), record->TotalSize());
  const std::size_t formulaSize = GetWord(saved, 2);
  EXPECT_EQ(formulaSize, 20 + 2 + record->TokenLength());
  EXPECT_EQ(GetWord(saved, 4 + formulaSize), kStringRecordId);
  // Read back: the record keeps its tokens and the STRING record follows it.
  TRecordData stream = saved;
  xlstest::AppendRecord(stream, kEofRecordId, {});
  const auto records = xlstest::ReadRecords(stream);
  EXPECT_EQ(GetFormulaText(dynamic_cast<TFormulaRecord&>(*records[0]), &w.context), formula);
  EXPECT_EQ(MessageOf([&] { (void)CreateFormulaRecord(0, 0, 15, "HYPERLINK(\"x\")", w.context); }),
            "Formula must start with \"=\": \"HYPERLINK(\"x\")\"");
}

TEST(XlsFormulaRecords, CellsAndTheirReferencesMoveTogether) {
  xlstest::FormulaWorkbook w;
  auto record = CreateFormulaRecord(9, 1, 15, "=A5+$B$20+'Sheet2'!A5", w.context);
  const TSheetInfo sameSheet = w.t.globals.MakeSheetInfo(0, 0);
  record->AdjustForInsert(4, 2, 0, 0, sameSheet);
  EXPECT_EQ(record->GetRow(), 11);
  EXPECT_EQ(GetFormulaText(*record, &w.context), "=A7+$B$22+'Sheet2'!A5");
  // Rows inserted in another sheet move only the references into it.
  record->AdjustForInsert(0, 1, 0, 0, w.t.globals.MakeSheetInfo(1, 0));
  EXPECT_EQ(record->GetRow(), 11);
  EXPECT_EQ(GetFormulaText(*record, &w.context), "=A7+$B$22+'Sheet2'!A6");
  // A copy two rows down and one column right moves the relative parts only.
  record->AdjustForCopy(2, 1);
  EXPECT_EQ(record->GetRow(), 13);
  EXPECT_EQ(record->GetColumn(), 2);
  EXPECT_EQ(GetFormulaText(*record, &w.context), "=B9+$B$22+'Sheet2'!B8");

  // A token the walk cannot handle names the cell, 1-based.
  TRecordData data(22 + 7, 0);
  SetWord(data, 20, 7);
  data[22] = 0x26;
  TFormulaRecord memory(kFormulaRecordId, data);
  EXPECT_EQ(MessageOf([&] { memory.AdjustForInsert(0, 1, 0, 0, sameSheet); }),
            "Formula at Row 2, column 1 is not supported. Token Id: 0x26");
}

TEST(XlsFormulaRecords, TablesMoveWithTheirFormula) {
  // Rows 2-4, columns 1-3, input cells B1 and C1.
  TTableRecord table(kTableRecordId, ByteList({2, 0, 4, 0, 1, 3, 0x08, 0, 0, 0, 1, 0, 0, 0, 2, 0}));
  table.AdjustForCopy(0, 2);
  EXPECT_EQ(table.GetByte(4), 3);
  EXPECT_EQ(table.GetByte(5), 5);
  EXPECT_EQ(table.GetByte(10), 3);
  table.AdjustForInsert(3, 1, 0, 0);
  EXPECT_EQ(table.GetWord(0), 2);
  EXPECT_EQ(table.GetWord(2), 5);
  table.AdjustForInsert(0, -1, 0, 0);  // the input cells on row 0 fall out of the sheet
  EXPECT_EQ(table.GetWord(8), 0xFFFF);
  EXPECT_EQ(table.GetWord(10), 0xFFFF);
  EXPECT_EQ(table.GetWord(0), 1);
  EXPECT_EQ(MessageOf([&] { table.AdjustForInsert(0, 0, 0, 300); }),
            "Too many entries for this kind of record (303 out of a maximum of 255)");

  // A formula cell copied two columns right takes its table along.
  TRecordData data(22 + 5, 0);
  SetWord(data, 20, 5);
  data[22] = 0x02;  // ptgTbl pointing at its own cell
  TFormulaRecord formula(kFormulaRecordId, data);
  formula.SetTableRecord(std::make_unique<TTableRecord>(
      kTableRecordId, ByteList({0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
  formula.AdjustForCopy(0, 2);
  EXPECT_EQ(formula.TableRecord()->GetByte(4), 2);
  EXPECT_EQ(formula.TableRecord()->GetByte(5), 3);
  EXPECT_EQ(formula.GetWord(25), 2);  // the pointer follows
}

TEST(XlsFormulaRecords, SharedFormulasExpandIntoTheirCells) {
  xlstest::FormulaWorkbook w;
  // A FORMULA at (5, 2) that points at the shared formula anchored at (5, 2).
  TRecordData data(22 + 5, 0);
  SetWord(data, 0, 5);
  SetWord(data, 2, 2);
  SetWord(data, 14, 0x0008);
  SetWord(data, 20, 5);
  data[22] = 0x01;
  SetWord(data, 23, 5);
  SetWord(data, 25, 2);
  TFormulaRecord formula(kFormulaRecordId, data);
  std::uint32_t key = 0;
  ASSERT_TRUE(formula.IsExpToken(key));
  EXPECT_EQ(key, 5u + 2u * 65536u);
  // SHRFMLA: range, reserved, use count, then the tokens: the cell one row up plus 1.
  const TRecordData shared = ByteList({5, 0, 9, 0, 2, 2, 0, 5, 9, 0, 0x4C, 0xFF, 0xFF, 0, 0xC0, 0x1E, 1, 0, 0x03});
  formula.ExpandSharedFormula(shared);
  EXPECT_FALSE(formula.IsExpToken(key));
  EXPECT_EQ(formula.DataSize(), shared.size() + 12);
  EXPECT_EQ(formula.GetWord(14) & 0x0008, 0);
  EXPECT_EQ(GetFormulaText(formula, &w.context), "=C5+1");
  EXPECT_EQ(MessageOf([&] { formula.ExpandSharedFormula(ByteList({5, 0, 9, 0, 2, 2, 0, 5, 40, 0})); }),
            "Record with ID 0x4bc is invalid");
}

TEST(XlsFormulaRecords, NamesOfRangesReadAndChangeTheirArea) {
  xlstest::FormulaWorkbook w;
  TWorkbookGlobals& g = w.t.globals;
  xlstest::AddName(g, "Cell", "=Sheet1!$A$1", -1);
  xlstest::AddName(g, "Pi", "=PI()+SUM(A1:B2)", -1);
  xlstest::AddName(g, std::string(1, '\x07'), "=$A$1:$IV$1", 2);  // print titles, local to Data
  xlstest::AddName(g, "Empty", "  ", -1);
  TNameRecordList& names = g.Names();
  ASSERT_EQ(names.Count(), 4u);

  TNameRecord& cell = *names.Items(0);
  EXPECT_EQ(GetNameFormulaText(cell, &w.context), "='Sheet1'!$A$1");
  EXPECT_EQ(cell.GetR1(), 0);
  EXPECT_EQ(cell.GetC2(), 0);
  EXPECT_EQ(cell.GetNameSheet(), -1);
  const std::int64_t total = names.TotalSize();
  const std::uint16_t length = cell.TokenLength();
  names.EditName(0, [](TNameRecord& name) { name.SetR2(9); });
  EXPECT_EQ(GetNameFormulaText(cell, &w.context), "='Sheet1'!$A$1:$A$10");
  EXPECT_EQ(cell.TokenLength(), length + 4);
  EXPECT_EQ(names.TotalSize(), total + 4);
  names.EditName(0, [](TNameRecord& name) { name.SetC2(2); });
  EXPECT_EQ(GetNameFormulaText(cell, &w.context), "='Sheet1'!$A$1:$C$10");

  TNameRecord& pi = *names.Items(1);
  EXPECT_EQ(pi.GetC1(), -1);  // starts with a function: no area
  EXPECT_EQ(GetNameFormulaText(pi, &w.context), "=PI()+SUM('Sheet1'!$A$1:$B$2)");

  TNameRecord& titles = *names.Items(2);
  EXPECT_EQ(titles.GetNameSheet(), 2);
  EXPECT_EQ(titles.GetOptions() & 0x0020, 0x0020);  // built-in
  EXPECT_EQ(GetNameFormulaText(titles, &w.context), "='Data'!$A$1:$IV$1");
  EXPECT_EQ(titles.GetRangeSheet(g.MakeSheetInfo(-1, -1)), 2);

  // A name without a formula keeps a sound record: its name and no tokens.
  TNameRecord& empty = *names.Items(3);
  EXPECT_EQ(empty.GetName(), u"Empty");
  EXPECT_EQ(empty.TokenLength(), 0);
  EXPECT_EQ(GetNameFormulaText(empty, &w.context), "");

  // Names follow inserted rows of their sheet.
  g.ArrangeNamesForInsert(0, 3, 0, 0, g.MakeSheetInfo(2, -1));
  EXPECT_EQ(GetNameFormulaText(titles, &w.context), "='Data'!$A$4:$IV$4");
  EXPECT_EQ(GetNameFormulaText(cell, &w.context), "='Sheet1'!$A$1:$C$10");

  EXPECT_EQ(MessageOf([&] { xlstest::AddName(g, "Bad", "=NOSUCH()", -1); }),
            "Function not found: \"NOSUCH\" on formula \"=NOSUCH()\"");
}

TEST(XlsFormulaRecords, CopiedSheetsGetTheirOwnNames) {
  xlstest::FormulaWorkbook w;
  TWorkbookGlobals& g = w.t.globals;
  xlstest::AddName(g, "Here", "=$B$2", 1);
  // Sheet2 is copied in front of itself: the copy is sheet 1, the source moves to 2.
  g.InsertSheets(1, 1, 1, 0, "Sheet2 copy");
  ASSERT_EQ(g.Names().Count(), 2u);
  const TNameRecord& original = *g.Names().Items(0);
  const TNameRecord& copy = *g.Names().Items(1);
  EXPECT_EQ(original.GetNameSheet(), 2);
  EXPECT_EQ(GetNameFormulaText(original, &w.context), "='Sheet2'!$B$2");
  EXPECT_EQ(copy.GetNameSheet(), 1);
  EXPECT_EQ(GetNameFormulaText(copy, &w.context), "='Sheet2 copy'!$B$2");

  TRecordData data = ByteList({0, 0, 0, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'N', 0x26, 0, 0, 0, 0, 0, 0});
  TNameRecord memory(kNameRecordId, data);
  EXPECT_EQ(MessageOf([&] { memory.AdjustForInsert(0, 1, 0, 0, g.MakeSheetInfo(0, 0)); }),
            "Error in Worksheet name: \"N\". Token Id: 0x26");
}

// Tokens read from a file are checked as their record is read, so the evaluator, the
// formula text and the row and column changes never meet a call with an argument count
// outside its function's range or a byte that is no token.
TEST(XlsFormulaRecords, TokensAreCheckedWhenRead) {
  const struct {
    const char* what;
    TRecordData tokens;
    bool accepted;
  } cases[] = {
      {"SUM(1,2)", ByteList({0x1E, 1, 0, 0x1E, 2, 0, 0x42, 2, 4, 0}), true},
      {"ABS(-1) as a fixed call", ByteList({0x1E, 1, 0, 0x13, 0x41, 24, 0}), true},
      {"a user-defined call: its name and one argument", ByteList({0x23, 1, 0, 0, 0, 0x1E, 1, 0, 0x42, 2, 0xFF, 0}), true},
      {"ABS()", ByteList({0x42, 0, 24, 0}), false},
      {"HYPERLINK()", ByteList({0x42, 0, 0x67, 0x01}), false},
      {"SUM of 31 arguments", ByteList({0x1E, 1, 0, 0x42, 31, 4, 0}), false},
      {"a user-defined call without its name", ByteList({0x42, 0, 0xFF, 0}), false},
      {"function id 400", ByteList({0x41, 0x90, 0x01}), false},
      {"a byte with bit 7 set", ByteList({0x1E, 1, 0, 0x80}), false},
      {"an operand cut short", ByteList({0x1E, 1}), false},
  };
  const auto read = [](std::uint16_t id, const TRecordData& data) {
    TRecordData stream;
    xlstest::AppendRecord(stream, id, data);
    xlstest::AppendRecord(stream, kEofRecordId, {});
    (void)xlstest::ReadRecords(stream);
  };
  for (const auto& c : cases) {
    const auto withTokens = [&](std::size_t lengthAt, std::size_t tokensAt) {
      TRecordData data(tokensAt, 0);
      SetWord(data, lengthAt, static_cast<std::uint16_t>(c.tokens.size()));
      data.insert(data.end(), c.tokens.begin(), c.tokens.end());
      return data;
    };
    TRecordData name = withTokens(4, 16);
    name[3] = 1;  // a name of one 8-bit character
    name[15] = 'N';
    const struct {
      std::uint16_t id;
      TRecordData data;
    } records[] = {{kFormulaRecordId, withTokens(20, 22)},
                   {kArrayRecordId, withTokens(12, 14)},
                   {kShrFmlaRecordId, withTokens(8, 10)},
                   {kNameRecordId, name}};
    for (const auto& record : records) {
      if (c.accepted) {
        EXPECT_NO_THROW(read(record.id, record.data)) << c.what << ", record " << record.id;
      } else {
        EXPECT_THROW(read(record.id, record.data), EExcelException) << c.what << ", record " << record.id;
      }
    }
  }
}

// Workbooks whose only formula calls ABS or HYPERLINK with no argument once broke the save
// of a changed workbook (its formula results); SUM(1,2), the file they were made from, opens
// and saves.
TEST(XlsFormulaRecords, WorkbooksWithBadFunctionCallsAreRefusedWhenOpened) {
  const std::filesystem::path fixtures = std::filesystem::path(FOLIANT_SOURCE_DIR) / "tests/fuzz/compound_file";
  for (const char* name : {"funcvar-abs-no-arguments.xls", "funcvar-hyperlink-no-arguments.xls"}) {
    TXLSFile file;
    file.CreateWorkbook();
    EXPECT_EQ(MessageOf([&] { file.OpenFile(fixtures / "regressions" / name); }),
              "Error reading formula, Token Id: 0x42 is not supported")
        << name;
  }
  TXLSFile sound;
  sound.CreateWorkbook();
  sound.OpenFile(fixtures / "corpus/xlwt-sum.xls");
  EXPECT_EQ(sound.GetCellFormula(1, 1), "=SUM(1,2)");
  sound.SetModified(true);
  TOle2MemorySink saved;
  sound.Save(false, {}, &saved);
  TXLSFile reopened;
  reopened.CreateWorkbook();
  reopened.OpenStream(TOle2MemorySource(saved.TakeBytes()));
  EXPECT_EQ(reopened.GetCellValue(1, 1), TXlsValue::Double(3));
}

} // namespace
} // namespace foliant
