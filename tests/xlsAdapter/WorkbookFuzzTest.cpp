// Damaged workbook streams: a workbook with two worksheets (cells, a formula, merged cells,
// a note, a hyperlink, a picture, a frozen pane) and a chart sheet is corrupted byte by
// byte, truncated, or given random records; it is then loaded, changed and saved. Every
// failure must be a clean EExcelException (run under the sanitizers), and whatever loads
// must save and load again.

#include "tests/xlsAdapter/RecordTestSupport.h"
#include "tests/xlsAdapter/WorkbookRecordsSupport.h"
#include "tests/xlsAdapter/WorkbookTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"

#include <gtest/gtest.h>

#include <random>

namespace foliant {
namespace {

using xlstest::StreamRecords;

// The same intact bytes feed every test, so any corruption is measured against one fixed workbook.
xlstest::Bytes IntactStream() {
  xlstest::TemplateWorkbook t;
  TWorkSheet& sheet = t.Sheet();
  // Twelve rows of text and integers feed the SUM formula that is written below them in row 12.
  for (int row = 0; row < 12; ++row) {
    sheet.CellList().SetValue(row, 0, TXlsCellValue{TXlsValue::Text("row " + std::to_string(row)), -1, false}, false);
    sheet.CellList().SetValue(row, 1, TXlsCellValue{TXlsValue::Integer(row), -1, false}, false);
  }
  sheet.CellList().SetFormula(12, 1, "=SUM(B1:B12)");
  sheet.Ranges().MergeCells(14, 0, 15, 2);
  const TImageProperties box = xlstest::ImageBox(3, 0, 5, 4);
  sheet.AddComment(2, 1, box, "note");
  sheet.HLinks().Add(THLinkRecord::CreateNew({0, 3, 0, 3}, {THyperLinkType::Url, "d", "", "", "https://x.org/", ""}));
  sheet.AddImage(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 2}, TXlsPictureType::Png, box, 0);
  sheet.FreezePanes(1, 0);
  // The edited sheet is copied to make the second worksheet before the stream is split.
  t.workbook.InsertAndCopySheets(0, 1, 1);

  // A chart sheet after them, with its BOUNDSHEET.
  StreamRecords records = xlstest::SplitStream(xlstest::SaveWorkbookStream(t.workbook));
  // A copy of a BOUNDSHEET record becomes the chart sheet's entry. The word at offset 4 is
  // rewritten, and the name's last character is replaced so that the name differs from the
  // worksheet's.
  auto boundSheet = records[static_cast<std::size_t>(xlstest::FindRecord(records, 0x0085, 1))];
  SetWord(boundSheet.Data, 4, 0x0200);
  boundSheet.Data.back() = 'C';
  // The new entry goes right after the one it was copied from. The chart section is appended last,
  // so the entries and the sections stay in the same order.
  records.insert(records.begin() + xlstest::FindRecord(records, 0x0085, 1) + 1, boundSheet);
  const StreamRecords chart = xlstest::SheetSection(
      0x0020, {{0x0014, TRecordData{1, 0, 0, 'T'}}, {0x1033, {}}, {0x1002, TRecordData(16, 0)}, {0x1034, {}}});
  records.insert(records.end(), chart.begin(), chart.end());
  return xlstest::JoinStream(records);
}

// Each call makes one random edit, chosen from six kinds, on one random sheet. Attempt runs three
// of them before saving.
void Exercise(TWorkbook& workbook, std::mt19937& random) {
  const auto count = static_cast<std::int32_t>(workbook.SheetCount());
  const auto sheet = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(count));
  const auto row = [&] { return static_cast<std::int32_t>(random() % 20); };
  switch (random() % 6) {
    case 0: workbook.InsertAndCopyRows(sheet, TRowsColsCopy{row(), 20, 22, 2, 0, 0, 0, 0}, random() % 2 == 0); break;
    case 1: workbook.DeleteRowsAndCols(sheet, row(), 3, static_cast<std::int32_t>(random() % 4), 1); break;
    case 2: workbook.InsertAndCopySheets(sheet, count, 1); break;
    case 3: workbook.InsertAndCopyRows(sheet, TRowsColsCopy{0, 0, 0, 0, 1, 2, 4, 2}, false); break;
    case 4:
      // Only worksheets get an autofilter, because a random pick may land on the chart sheet.
      if (workbook.IsWorkSheet(sheet)) {
        workbook.GetWorkSheets(sheet).SetAutoFilter(sheet, row(), 0, 2);
      }
      break;
    default:
      workbook.GetSheet(sheet).FreezePanes(row(), 1);
      workbook.GetSheet(sheet).SetZoom(static_cast<int>(random() % 500));
      workbook.GetSheet(sheet).SetPageHeader("h");
      break;
  }
}

// One attempt: load, change, save, load again. Returns 1 when the engine refused the input.
int Attempt(const xlstest::Bytes& stream, std::uint32_t seed) {
  // Only EExcelException counts as a refusal. Any other exception, or a sanitizer report, escapes
  // and fails the test.
  try {
    TWorkbook workbook;
    xlstest::LoadWorkbookStream(workbook, stream);
    // Seeding from the round number makes each failing round reproducible by itself.
    std::mt19937 random(seed);
    for (int i = 0; i < 3; ++i) {
      Exercise(workbook, random);
    }
    const xlstest::Bytes saved = xlstest::SaveWorkbookStream(workbook);
    TWorkbook again;
    xlstest::LoadWorkbookStream(again, saved);
    // Whatever was accepted must save and load again with the same number of sheets.
    EXPECT_EQ(again.SheetCount(), workbook.SheetCount());
    return 0;
  } catch (const EExcelException&) {
    return 1;
  }
}

TEST(XlsWorkbookFuzz, IntactWorkbookSurvivesChanges) {
  const xlstest::Bytes stream = IntactStream();
  for (std::uint32_t seed = 0; seed < 30; ++seed) {
    EXPECT_EQ(Attempt(stream, seed), 0) << "seed " << seed;
  }
}

TEST(XlsWorkbookFuzz, CorruptedStreamsFailCleanly) {
  const xlstest::Bytes whole = IntactStream();
  // The fixed seed makes the 1200 corruptions the same on every run.
  std::mt19937 random(2024);
  int refused = 0;
  for (int round = 0; round < 1200; ++round) {
    xlstest::Bytes bytes = whole;
    xlstest::CorruptBytes(bytes, random);
    refused += Attempt(bytes, static_cast<std::uint32_t>(round));
  }
  // If none of the rounds were refused, the corruption would not be reaching the parser at all.
  EXPECT_GT(refused, 0);
}

TEST(XlsWorkbookFuzz, RandomRecordsInASheetFailCleanly) {
  const StreamRecords whole = xlstest::SplitStream(IntactStream());
  const std::uint16_t ids[] = {0x023E, 0x0041, 0x00A0, 0x0014, 0x0026, 0x00A1, 0x004D, 0x0081, 0x0080, 0x0055,
                               0x0099, 0x0225, 0x009D, 0x01BA, 0x0200, 0x001C, 0x01B8, 0x00EC, 0x005D, 0x01B6,
                               0x0006, 0x0207, 0x04BC, 0x0221, 0x0809, 0x000A, 0x1033, 0x1034, 0x003C, 0x00FD};
  std::mt19937 random(77);
  for (int round = 0; round < 1500; ++round) {
    StreamRecords records = whole;
    // One of the first three sheet BOFs is picked, and four records with random ids and data go
    // into the six slots after it.
    const auto sheet = xlstest::FindRecord(records, kBofRecordId, 1 + static_cast<int>(random() % 3));
    for (int r = 0; r < 4; ++r) {
      TRecordData data(random() % 40);
      for (auto& b : data) {
        // The bytes are mostly small values, with 0xFF about one time in five.
        b = static_cast<std::uint8_t>(random() % 5 == 0 ? 0xFF : random() % 8);
      }
      records.insert(records.begin() + sheet + 1 + static_cast<std::ptrdiff_t>(random() % 6),
                     {ids[random() % std::size(ids)], data});
    }
    (void)Attempt(xlstest::JoinStream(records), static_cast<std::uint32_t>(round));
  }
}

} // namespace
} // namespace foliant
