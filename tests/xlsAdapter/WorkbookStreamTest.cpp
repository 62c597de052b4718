// The whole workbook stream read and written back: the template's stream comes back record
// for record (with the changes the writer makes on purpose), a saved stream is a fixed
// point, and broken streams are refused with the engine's messages.

#include "tests/xlsAdapter/WorkbookRecordsSupport.h"
#include "tests/xlsAdapter/WorkbookTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

using xlstest::StreamRecords;

// Checks TWorkbook against its own workbook stream, split into records with xlstest::SplitStream.
// The template, loaded and saved, must equal the template's records after only the writer's
// deliberate changes. A saved stream must save again byte for byte, texts no cell uses any more
// must drop out of the string table, and bytes after the last sheet are ignored. A table of named
// record edits builds broken streams, each of which must fail with a given TXlsMessage. The named
// ids are the records that the expected-stream edits remove or move.
constexpr std::uint16_t kTabId = 0x013D;
constexpr std::uint16_t kRecalcId = 0x01C1;
constexpr std::uint16_t kIndex = 0x020B;
constexpr std::uint16_t kCountry = 0x008C;
constexpr std::uint16_t kBookExt = 0x0863;
constexpr std::uint16_t kBoundSheet = 0x0085;

StreamRecords TemplateRecords() { return xlstest::SplitStream(xlstest::WorkbookStream(XlsTemplateResource())); }

TEST(XlsWorkbookStream, TemplateComesBackWithOnlyTheWritersOwnChanges) {
  const xlstest::Bytes stream = xlstest::WorkbookStream(XlsTemplateResource());
  TWorkbook workbook;
  xlstest::LoadWorkbookStream(workbook, stream);
  // Saved with the modified flag false, yet the expected stream below still carries the writer's
  // changes.
  const xlstest::Bytes saved = xlstest::SaveWorkbookStream(workbook, false);

  // What the writer changes on purpose: the index and cache records (TABID, RECALCID,
  // INDEX) are dropped; the globals write the sheet list after their other records (so
  // COUNTRY and BOOKEXT move before BOUNDSHEET); BOUNDSHEET gets the sheet's new position;
  // DIMENSIONS is made from the cells (an empty sheet counts one column).
  StreamRecords expected = TemplateRecords();
  xlstest::EraseIds(expected, {kTabId, kRecalcId, kIndex});
  // The empty sheet's DIMENSIONS becomes seven words, all zero except the sixth, which is 1: the
  // one column that the comment above mentions.
  expected[static_cast<std::size_t>(xlstest::FindRecord(expected, 0x0200))].Data =
      xlstest::Words({0, 0, 0, 0, 0, 1, 0});
  // The sheet list entry moves to just before SST, the first record that follows the globals'
  // other records in the written order.
  const auto boundSheet = xlstest::FindRecord(expected, kBoundSheet);
  ASSERT_GE(boundSheet, 0);
  const xlstest::StreamRecord sheetEntry = expected[static_cast<std::size_t>(boundSheet)];
  expected.erase(expected.begin() + boundSheet);
  const auto sst = xlstest::FindRecord(expected, 0x00FC);
  expected.insert(expected.begin() + sst, sheetEntry);
  // Sums the 4-byte header and the data of each record up to and including the first EOF, which
  // gives the byte offset of the sheet's BOF. For example, globals with data sizes 18 and 0 would
  // give 4+18+4+0 = 26.
  std::size_t globalsEnd = 0;
  for (const auto& record : expected) {
    globalsEnd += 4 + record.Data.size();
    if (record.Id == kEofRecordId) {
      break;
    }
  }
  // BOUNDSHEET's first four bytes hold that offset. Moving COUNTRY and BOOKEXT afterwards stays
  // inside the globals, so the offset still holds.
  SetCardinal(expected[static_cast<std::size_t>(xlstest::FindRecord(expected, kBoundSheet))].Data, 0,
              static_cast<std::uint32_t>(globalsEnd));
  // Each of the two records is inserted just before BOUNDSHEET, so the order becomes COUNTRY,
  // BOOKEXT, BOUNDSHEET.
  for (const std::uint16_t moved : {kCountry, kBookExt}) {
    const auto at = xlstest::FindRecord(expected, moved);
    const xlstest::StreamRecord record = expected[static_cast<std::size_t>(at)];
    expected.erase(expected.begin() + at);
    expected.insert(expected.begin() + xlstest::FindRecord(expected, kBoundSheet), record);
  }

  // Comparing record by record names the first record that differs. SplitStream stops at the end
  // or at an id of 0, so trailing bytes are checked separately below.
  const StreamRecords actual = xlstest::SplitStream(saved);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << "record " << i;
  }
  // The whole-stream comparison catches any bytes after the last EOF, which the record comparison
  // cannot see.
  EXPECT_EQ(saved, xlstest::JoinStream(expected)) << "nothing after the last EOF";
}

TEST(XlsWorkbookStream, SavedStreamIsAFixedPoint) {
  xlstest::TemplateWorkbook t;
  t.Sheet().CellList().SetValue(3, 2, TXlsCellValue{TXlsValue::Text("kept"), -1, false}, false);
  // Includes a text cell so that the string table is written and then read back.
  const xlstest::Bytes first = xlstest::SaveWorkbookStream(t.workbook);
  TWorkbook again;
  xlstest::LoadWorkbookStream(again, first);
  EXPECT_EQ(xlstest::SaveWorkbookStream(again), first);
}

TEST(XlsWorkbookStream, TextsNoCellUsesAnyMoreLeaveTheStringTable) {
  xlstest::TemplateWorkbook t;
  t.Sheet().CellList().SetValue(0, 0, TXlsCellValue{TXlsValue::Text("old"), -1, false}, false);
  (void)xlstest::SaveWorkbookStream(t.workbook);
  // The save before this line went out while the cell still held "old". The second save must leave
  // that text out because no cell uses it any more.
  t.Sheet().CellList().SetValue(0, 0, TXlsCellValue{TXlsValue::Text("new"), -1, false}, false);
  TWorkbook reread;
  xlstest::LoadWorkbookStream(reread, xlstest::SaveWorkbookStream(t.workbook));
  ASSERT_EQ(reread.Globals().SST().Count(), 1u);
  EXPECT_EQ(reread.Globals().SST().Text(reread.Globals().SST().EntryAt(0)), "new");
}

TEST(XlsWorkbookStream, AnythingAfterTheLastSheetIsIgnored) {
  xlstest::Bytes stream = xlstest::JoinStream(TemplateRecords());
  // The first four bytes form a record with the EOF id and size 0. Next comes id 0x5555 with size
  // 0x0809, which is 2057 bytes, though only 3 bytes follow. The loader must stop at the last
  // sheet and ignore all of this.
  const xlstest::Bytes trailer = {0x0A, 0x00, 0x00, 0x00, 0x55, 0x55, 0x09, 0x08, 0xFF, 0xFF, 0x01};
  stream.insert(stream.end(), trailer.begin(), trailer.end());
  TWorkbook workbook;
  xlstest::LoadWorkbookStream(workbook, stream);
  EXPECT_EQ(workbook.SheetCount(), 1u);
  EXPECT_TRUE(workbook.IsWorkSheet(0));
}

// One broken-stream case: a name for the failure text, an edit that changes a fresh copy of the
// template's records in place, and the message id that loading must raise.
struct BrokenStream {
  const char* name;
  void (*change)(StreamRecords&);
  TXlsMessage message;
};

const BrokenStream kBrokenStreams[] = {
    {"record outside a section",
     [](StreamRecords& r) {
       // Inserted right after the globals' EOF, so the record belongs to no BOF/EOF section.
       r.insert(r.begin() + xlstest::FindRecord(r, kEofRecordId) + 1, {0x0055, {8, 0}});
     },
     TXlsMessage::ErrorReadingRecords},
    {"password protected",
     [](StreamRecords& r) {
       // Inserted right after the globals' BOF.
       r.insert(r.begin() + 1, {0x002F, xlstest::Words({0, 1, 2})});
     },
     TXlsMessage::FileIsPasswordProtected},
    {"fewer sheets than the sheet list names",
     [](StreamRecords& r) {
       // A copy of the sheet list entry whose last byte becomes '2', inserted after the original.
       // The list then names a second sheet that has no section.
       auto second = r[static_cast<std::size_t>(xlstest::FindRecord(r, kBoundSheet))];
       second.Data.back() = '2';
       r.insert(r.begin() + xlstest::FindRecord(r, kBoundSheet) + 1, second);
     },
     TXlsMessage::ErrorReadingRecords},
    {"a sheet before the globals",
     [](StreamRecords& r) {
       // A whole BOF-to-EOF section placed ahead of the globals.
       const auto sheet = xlstest::SheetSection(0x0010, {});
       r.insert(r.begin(), sheet.begin(), sheet.end());
     },
     TXlsMessage::ErrorReadingRecords},
    {"a second globals section",
     [](StreamRecords& r) {
       // Copies the globals through their EOF and inserts the copy right after them.
       const auto globalsEnd = xlstest::FindRecord(r, kEofRecordId);
       const StreamRecords globals(r.begin(), r.begin() + globalsEnd + 1);
       r.insert(r.begin() + globalsEnd + 1, globals.begin(), globals.end());
     },
     TXlsMessage::ErrorReadingRecords},
    {"a BOF inside a sheet",
     [](StreamRecords& r) {
       // Copies the second BOF, the sheet's own, and inserts it before the last record, so it sits
       // inside the sheet's section.
       r.insert(r.end() - 1, r[static_cast<std::size_t>(xlstest::FindRecord(r, kBofRecordId, 1))]);
     },
     TXlsMessage::ErrorReadingRecords},
    {"a version other than BIFF8", [](StreamRecords& r) { r[0].Data[1] = 0x05; }, TXlsMessage::InvalidExcelVersion},
};

TEST(XlsWorkbookStream, BrokenStreamsAreRefusedWithTheirMessage) {
  // Each case edits its own fresh copy of the template records, so no case sees another case's
  // edit.
  for (const auto& broken : kBrokenStreams) {
    StreamRecords records = TemplateRecords();
    broken.change(records);
    TWorkbook workbook;
    try {
      xlstest::LoadWorkbookStream(workbook, xlstest::JoinStream(records));
      ADD_FAILURE() << broken.name << ": loaded";
    } catch (const EExcelException& e) {
      EXPECT_EQ(e.MessageId(), broken.message) << broken.name << ": " << e.what();
    }
  }
}

TEST(XlsWorkbookStream, EmptyStreamIsNoWorkbook) {
  TWorkbook workbook;
  // A stream of 64 zero bytes holds no records. Loading it throws, and the workbook that failed to
  // load cannot be saved either.
  EXPECT_THROW(xlstest::LoadWorkbookStream(workbook, xlstest::Bytes(64, 0)), EExcelException);
  EXPECT_THROW((void)xlstest::SaveWorkbookStream(workbook), EExcelException);
}

} // namespace
} // namespace foliant
