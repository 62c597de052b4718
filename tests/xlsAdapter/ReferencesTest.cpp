// External references: SUPBOOK, EXTERNNAME and EXTERNSHEET read, looked up, moved with
// sheet insertions and deletions, and written back.

#include "tests/xlsAdapter/FormulaTestSupport.h"
#include "tests/xlsAdapter/RecordTestSupport.h"
#include "tools/xls-dump/XlsRecordDump.h"
#include "xlsAdapter/base/XlsUnicode.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

using xlstest::MessageOf;

// Record wraps an id and its data in a plain TBaseRecord, the form in which TReferences takes
// records.
std::unique_ptr<TBaseRecord> Record(std::uint16_t id, TRecordData data) {
  return std::make_unique<TBaseRecord>(id, std::move(data));
}

// A BIFF8 string with a 2-byte count and 8-bit characters.
void AppendString(TRecordData& data, std::u16string_view text) {
  // Only the low byte of each character is written, behind option byte 0, so this helper can
  // encode only texts below U+0100.
  AppendWord(data, static_cast<std::uint16_t>(text.size()));
  data.push_back(0);
  for (const char16_t c : text) {
    data.push_back(static_cast<std::uint8_t>(c));
  }
}

// ExternSheetData writes an entry count followed by SupBook, FirstSheet and LastSheet words for
// each entry, 2 + 6n bytes.
TRecordData ExternSheetData(std::initializer_list<TExternRef> entries) {
  TRecordData data;
  AppendWord(data, static_cast<std::uint16_t>(entries.size()));
  for (const TExternRef& e : entries) {
    AppendWord(data, e.SupBook);
    AppendWord(data, e.FirstSheet);
    AppendWord(data, e.LastSheet);
  }
  return data;
}

// The workbook's own book and C:\dir\Book.xls (sheet S, name ExtName).
void LoadBooks(TReferences& refs) {
  // The first word is the book's sheet count, as the insertion test shows by changing it from 6 to
  // 4.
  refs.AddSupBook(Record(kSupBookRecordId, xlstest::Words({4, kSupBookSelfMarker})));
  TRecordData external;
  AppendWord(external, 1);
  // The encoded path reads back through GetBookName as C:\dir\Book.xls. It is followed by the
  // book's single sheet name, S.
  AppendString(external, u"\x01\x01" u"Cdir\x03" u"Book.xls");
  AppendString(external, u"S");
  refs.AddSupBook(Record(kSupBookRecordId, external));
  TRecordData name = xlstest::Words({0, 0, 0});
  name.insert(name.end(), {7, 0, 'E', 'x', 't', 'N', 'a', 'm', 'e', 0, 0});
  refs.AddExternName(Record(kExternNameRecordId, name));
  // The entries are local sheet 0, local sheets 0 to 2, sheet S of the external book, and local
  // sheet 9, which the workbook does not have.
  refs.AddExternSheet(Record(kExternSheetRecordId, ExternSheetData({{0, 0, 0}, {0, 0, 2}, {1, 0, 0}, {0, 9, 9}})));
}

TEST(XlsReferences, SheetAndNameTextsOfLocalAndExternalBooks) {
  xlstest::FormulaWorkbook w;
  TReferences& refs = w.t.globals.References();
  LoadBooks(refs);
  EXPECT_EQ(refs.LocalSupBook(), 0);
  EXPECT_EQ(refs.SupBook(1).GetBookName(), "C:\\dir\\Book.xls");
  // Local entries take their sheet names from the workbook globals, and a range prints its first
  // and last sheet names. An external entry prints the path with the book name in brackets before
  // the sheet.
  EXPECT_EQ(refs.GetSheetRefText(0, w.t.globals), "'Sheet1'!");
  EXPECT_EQ(refs.GetSheetRefText(1, w.t.globals), "'Sheet1:Data'!");
  EXPECT_EQ(refs.GetSheetRefText(2, w.t.globals), "'C:\\dir\\[Book.xls]S'!");
  EXPECT_EQ(refs.GetSheetRefText(3, w.t.globals), "");  // a sheet the book does not have
  // GetSheet gives a local sheet index only for an entry of one local sheet. It gives -1 for a
  // range and for an external book.
  EXPECT_EQ(refs.GetSheet(0), 0);
  EXPECT_EQ(refs.GetSheet(1), -1);
  EXPECT_EQ(refs.GetSheet(2), -1);
  EXPECT_EQ(refs.GetExternNameText(2, 0, w.t.globals), "ExtName");
  EXPECT_EQ(w.Decode(xlstest::ByteList({0x3A, 2, 0, 0, 0, 0, 0xC0, 0x39, 2, 0, 1, 0, 0, 0, 0x03})),
            "='C:\\dir\\[Book.xls]S'!A1+'C:\\dir\\[Book.xls]S'!ExtName");
  EXPECT_EQ(MessageOf([&] { (void)refs.GetSheet(4); }),
            "The index \"4\" of the property \"Sheet Reference\" is not in the range 0-4");
  EXPECT_EQ(MessageOf([&] { (void)refs.GetExternNameText(2, 1, w.t.globals); }),
            "The index \"1\" of the property \"Name Index\" is not in the range 0-0");
  EXPECT_EQ(DecodeBookName(u"\x01\x01@server\x03share\x03" u"a.xls"), u"\\\\server\\share\\a.xls");
  EXPECT_EQ(DecodeBookName(u"\x01\x04\x04x.xls"), u"..\\..\\x.xls");
  EXPECT_EQ(DecodeBookName(u"\x02"), u"");
  EXPECT_EQ(DecodeBookName(u"plain.xls"), u"plain.xls");

  // An EXTERNNAME with no SUPBOOK loaded before it is refused as an invalid file.
  TReferences empty;
  EXPECT_EQ(MessageOf([&] { empty.AddExternName(Record(kExternNameRecordId, TRecordData(8, 0))); }),
            "Error reading Excel records. File invalid");
}

TEST(XlsReferences, SheetsInsertedAndDeletedMoveTheLocalEntries) {
  TReferences refs;
  refs.AddSupBook(Record(kSupBookRecordId, xlstest::Words({6, kSupBookSelfMarker})));
  refs.AddExternSheet(Record(kExternSheetRecordId, ExternSheetData({{0, 2, 2}, {0, 3, 3}, {0, 5, 5}, {0, 1, 5}})));
  // A negative count deletes sheets 2 and 3. Entries that point only at them become kDeletedSheet,
  // sheet 5 becomes 3, the range 1..5 shrinks to 1..3, and the own book's count goes from 6 to 4.
  refs.InsertSheets(2, -2);
  EXPECT_EQ(refs.ExternRef(0), (TExternRef{0, kDeletedSheet, kDeletedSheet}));
  EXPECT_EQ(refs.ExternRef(1), (TExternRef{0, kDeletedSheet, kDeletedSheet}));
  EXPECT_EQ(refs.ExternRef(2), (TExternRef{0, 3, 3}));
  EXPECT_EQ(refs.ExternRef(3), (TExternRef{0, 1, 3}));
  EXPECT_EQ(refs.SupBook(0).SheetCount(), 4);
  // Inserting one sheet at 0 shifts every live local entry up by one and raises the count to 5,
  // while deleted entries stay deleted.
  refs.InsertSheets(0, 1);
  EXPECT_EQ(refs.ExternRef(2), (TExternRef{0, 4, 4}));
  EXPECT_EQ(refs.ExternRef(0), (TExternRef{0, kDeletedSheet, kDeletedSheet}));
  EXPECT_EQ(refs.SupBook(0).SheetCount(), 5);
  // GetSheetIndexFor returns the entry for a single sheet. No entry covers sheet 0 alone, so one
  // is appended at index 4.
  EXPECT_EQ(refs.GetSheetIndexFor(4), 2);
  EXPECT_EQ(refs.GetSheetIndexFor(0), 4);  // added
}

TEST(XlsReferences, LongTablesAreWrittenInContinueRecordsAndReadBack) {
  TReferences refs;
  EXPECT_EQ(refs.TotalSize(), 0);
  TMemoryByteSink nothing;
  refs.SaveToStream(nothing);
  EXPECT_TRUE(nothing.Bytes().empty());
  // 1,371 entries of 6 bytes plus the count word come to 8,228 bytes, more than one record holds.
  // The EXTERNSHEET takes the count and 1,370 entries, 2 + 8,220 = 8,222 bytes, and the CONTINUE
  // takes the last whole 6-byte entry.
  for (int sheet = 0; sheet < 1371; ++sheet) {
    (void)refs.FindOrAddExternSheet(1371, sheet, sheet);
  }
  TMemoryByteSink sink;
  refs.SaveToStream(sink);
  EXPECT_EQ(static_cast<std::int64_t>(sink.Bytes().size()), refs.TotalSize());
  TRecordData stream = sink.Bytes();
  xlstest::AppendRecord(stream, kEofRecordId, {});
  TMemoryByteSource source(stream);
  const auto dumped = ReadAllRecords(source);
  ASSERT_GE(dumped.size(), 3u);
  EXPECT_EQ(dumped[0].Id, kSupBookRecordId);
  EXPECT_EQ(dumped[1].Id, kExternSheetRecordId);
  EXPECT_EQ(dumped[1].Data.size(), 8222u);
  EXPECT_EQ(dumped[2].Id, kContinueRecordId);
  EXPECT_EQ(dumped[2].Data.size(), 6u);

  // Read back through the record factory: the CONTINUE record belongs to EXTERNSHEET.
  const auto records = xlstest::ReadRecords(stream);
  TReferences loaded;
  loaded.AddSupBook(records[0]->Clone());
  loaded.AddExternSheet(records[1]->Clone());
  ASSERT_EQ(loaded.ExternRefCount(), 1371u);
  EXPECT_EQ(loaded.ExternRef(1370), (TExternRef{0, 1370, 1370}));
  EXPECT_EQ(loaded.TotalSize(), refs.TotalSize());

  // The count word claims two entries while the data holds one, so reading the second runs off the
  // record and throws.
  TRecordData cut = ExternSheetData({{0, 0, 0}});
  cut[0] = 2;  // claims two entries
  EXPECT_EQ(MessageOf([&] { loaded.AddExternSheet(Record(kExternSheetRecordId, cut)); }), "Error reading record");
}

TEST(XlsReferences, WorkbookGlobalsKeepTheirReferences) {
  xlstest::FormulaWorkbook w;
  (void)w.Encode("='Data'!A1+'Sheet2'!B2");
  const std::int64_t size = w.t.globals.TotalSize();
  TMemoryByteSink sink;
  w.t.globals.SaveToStream(sink);
  EXPECT_EQ(static_cast<std::int64_t>(sink.Bytes().size()), size);
  TMemoryByteSource source(sink.Bytes());
  TRecordHeader header;
  TWorkbookGlobals reloaded;
  xlstest::LoadGlobals(source, header, reloaded);
  ASSERT_EQ(reloaded.References().ExternRefCount(), 2u);
  EXPECT_EQ(reloaded.References().ExternRef(0), (TExternRef{0, 2, 2}));
  EXPECT_EQ(reloaded.References().ExternRef(1), (TExternRef{0, 1, 1}));
  EXPECT_EQ(reloaded.TotalSize(), size);
  // Deleting a sheet moves the entries of the sheets after it.
  reloaded.DeleteSheets(1, 1);
  EXPECT_EQ(reloaded.References().ExternRef(0), (TExternRef{0, 1, 1}));
  EXPECT_EQ(reloaded.References().ExternRef(1), (TExternRef{0, kDeletedSheet, kDeletedSheet}));
  EXPECT_EQ(reloaded.References().SupBook(0).SheetCount(), 3);
}

} // namespace
} // namespace foliant
