// Record framing: the factory, CONTINUE chains, followers, registration, reading across
// CONTINUE records, and damaged records.

#include "tests/xlsAdapter/RecordTestSupport.h"
#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/records/CellRecords.h"
#include "xlsAdapter/records/FormulaRecords.h"
#include "xlsAdapter/records/RecordReaders.h"
#include "xlsAdapter/records/SheetInfo.h"
#include "xlsAdapter/records/SpecialRecords.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

using xlstest::AppendRecord;
using xlstest::ReadRecords;
using xlstest::Saved;
using xlstest::Words;

// MessageOf runs the action and returns the text of any EExcelException it throws, or "no error"
// when it returns normally. Other exception types pass through to the test, so each failure case
// can be checked against its exact message in one EXPECT_EQ.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EExcelException& e) {
    return e.what();
  }
  return "no error";
}

// The standard factory does not register id 0x0862 (see the registration test), so that record
// comes back as a plain TBaseRecord. Writing each of the three records back in order must
// reproduce the input bytes exactly, including the empty record with id 0.
TEST(XlsRecordFactory, UnknownRecordsComeBackByteForByte) {
  TRecordData stream;
  AppendRecord(stream, 0x0862, {1, 2, 3, 4, 5});
  AppendRecord(stream, 0x0000, {});
  AppendRecord(stream, kEofRecordId, {});
  auto records = ReadRecords(stream);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(typeid(*records[0]), typeid(TBaseRecord));
  TRecordData written;
  for (auto& record : records) {
    const auto bytes = Saved(*record);
    written.insert(written.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(written, stream);
  EXPECT_EQ(Saved(*records[1]).size(), 4u);  // a record of size 0 is its header alone
}

// CONTINUE records are not returned as records of their own but hang from the record before them,
// so the stream gives two records: the owner and EOF. TotalSize counts a 4-byte header for each
// piece, 10+4 + 20+4 + 30+4 = 76, while TotalSizeNoHeaders sums only the data, 10+20+30 = 60.
TEST(XlsRecordFactory, ContinueRecordsChainToTheRecordBefore) {
  TRecordData stream;
  AppendRecord(stream, 0x0862, TRecordData(10, 0xAA));
  AppendRecord(stream, kContinueRecordId, TRecordData(20, 0xBB));
  AppendRecord(stream, kContinueRecordId, TRecordData(30, 0xCC));
  AppendRecord(stream, kEofRecordId, {});
  auto records = ReadRecords(stream);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->TotalSize(), 10 + 4 + 20 + 4 + 30 + 4);
  EXPECT_EQ(records[0]->TotalSizeNoHeaders(), 60);
  const auto clone = records[0]->Clone();
  // The clone carries the whole chain, so its bytes equal the input stream without the trailing
  // 4-byte EOF header.
  TRecordData expected(stream.begin(), stream.end() - 4);
  EXPECT_EQ(Saved(*clone), expected);
  // A record that already has a CONTINUE attached refuses a second one, even an empty one.
  EXPECT_EQ(MessageOf([&] { records[0]->AddContinue(std::make_unique<TContinueRecord>(kContinueRecordId, TRecordData{})); }),
            "Trying to add more than one CONTINUE record to the same record");
}

// A single stray byte after the last record cannot form a 4-byte header, yet reading still ends
// with a synthetic EOF record of no data, giving two records.
TEST(XlsRecordFactory, AStreamWithoutEofStillEnds) {
  TRecordData stream;
  AppendRecord(stream, 0x0862, {1});
  stream.push_back(0x0A);  // fewer than 4 bytes left
  auto records = ReadRecords(stream);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1]->Id(), kEofRecordId);
  EXPECT_EQ(records[1]->DataSize(), 0);
}

// FormulaData builds a 25-byte FORMULA body: 22 fixed bytes and then a 3-byte token area, whose
// length goes in the word at offset 20.
TRecordData FormulaData() {
  TRecordData data(22 + 3, 0);
  SetWord(data, 20, 3);
  SetWord(data, 12, 0xFFFF);  // a text result
  SetByte(data, 22, 0x1E);    // the formula =0 (ptgInt)
  return data;
}

// An ARRAY after a FORMULA is attached to the formula, so the formula's TotalSize is 4+25 + 4+14 =
// 47. The STRING that follows stays in the list as its own TStringRecord, but with a size of 0.
TEST(XlsRecordFactory, StringArrayAndTableFollowOnlyTheirOwners) {
  TRecordData good;
  AppendRecord(good, 0x0006, FormulaData());
  AppendRecord(good, 0x0221, TRecordData(14, 0));  // ARRAY: attached to the formula
  AppendRecord(good, 0x0207, Words({2, 0x4100 | 0, 0x42}));  // STRING "AB": stays in the stream
  AppendRecord(good, kEofRecordId, {});
  auto records = ReadRecords(good);
  ASSERT_EQ(records.size(), 3u);
  auto& formula = dynamic_cast<TFormulaRecord&>(*records[0]);
  ASSERT_NE(formula.ArrayRecord(), nullptr);
  EXPECT_EQ(formula.TotalSize(), 4 + 25 + 4 + 14);
  EXPECT_EQ(typeid(*records[1]), typeid(TStringRecord));
  EXPECT_EQ(records[1]->TotalSize(), 0);  // the formula writes a fresh STRING itself

  // After a NUMBER cell, which owns no followers, each of these ids is refused with the
  // invalid-file message. The streamed id appears in the failure output.
  for (const std::uint16_t follower : {0x0207, 0x0221, 0x0236, 0x0800}) {
    TRecordData bad;
    AppendRecord(bad, kNumberRecordId, TRecordData(14, 0));
    AppendRecord(bad, follower, TRecordData(16, 0));
    AppendRecord(bad, kEofRecordId, {});
    EXPECT_EQ(MessageOf([&] { (void)ReadRecords(bad); }), "Error reading Excel records. File invalid") << follower;
  }
}

// With the word at offset 12 set to 0xFFFF, byte 6 picks the kind of cached result and byte 8
// holds its value. Kind 1 with value 1 reads back as Boolean true, and kind 2 with code 0x2A reads
// back as the text #N/A.
TEST(XlsRecordFactory, FormulaCachedResultsAndItsStringRecord) {
  TRecordData data = FormulaData();
  SetByte(data, 6, 1);  // boolean
  SetByte(data, 8, 1);
  const TFormulaRecord boolean(0x0006, data);
  EXPECT_EQ(boolean.GetValue(), TXlsValue::Boolean(true));
  EXPECT_EQ(boolean.GetWord(14) & 0x0002, 0x0002);  // calculate on load
  SetByte(data, 6, 2);
  SetByte(data, 8, 0x2A);
  EXPECT_EQ(TFormulaRecord(0x0006, data).GetValue(), TXlsValue::Text("#N/A"));

  // A text result of 20,000 characters: STRING with 8,219 bytes, then CONTINUE records with
  // the option byte in front of each piece.
  TFormulaRecord text(0x0006, FormulaData());
  // Worked split for the 20,000-character result. The STRING holds a 2-byte count, an option byte
  // and 8,216 characters, for 8,219 bytes. The first CONTINUE holds an option byte and 8,218
  // characters, also 8,219 bytes. The last holds an option byte and the remaining 3,566
  // characters, 3,567 bytes, since 8,216 + 8,218 + 3,566 = 20,000.
  text.SetFormulaValue(TXlsValue::Text(std::string(20000, 'x')));
  const TRecordData bytes = Saved(text);
  EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), text.TotalSize());
  // The walk starts past the FORMULA's own 4-byte header and 25 data bytes. Each step reads an id
  // and a size and jumps 4 + size to the next header.
  std::size_t at = 4 + 25;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> parts;
  while (at < bytes.size()) {
    parts.emplace_back(GetWord(bytes, at), GetWord(bytes, at + 2));
    at += 4 + GetWord(bytes, at + 2);
  }
  const std::vector<std::pair<std::uint16_t, std::uint16_t>> expected = {
      {0x0207, 8219}, {0x003C, 8219}, {0x003C, 3567}};
  EXPECT_EQ(parts, expected);
}

// A record with id 0x002F anywhere in the stream makes reading stop with the password message
// instead of returning records.
TEST(XlsRecordFactory, EncryptedWorkbooksAreRefused) {
  TRecordData stream;
  AppendRecord(stream, 0x002F, TRecordData(54, 0));
  AppendRecord(stream, kEofRecordId, {});
  EXPECT_EQ(MessageOf([&] { (void)ReadRecords(stream); }), "File is password protected");
}

// Register replaces the class for an id in this factory only. This holds both for an id unknown to
// the standard set and for BLANK. TRecordFactory::Standard() is a separate factory and still
// creates TBlankRecord.
TEST(XlsRecordFactory, LaterRegistrationsTakeOverAnId) {
  struct TCustom final : TBaseRecord {
    using TBaseRecord::TBaseRecord;
  };
  TRecordFactory factory;
  RegisterStandardRecordClasses(factory);
  EXPECT_FALSE(factory.IsRegistered(0x0862));
  factory.Register<TCustom>(0x0862);
  EXPECT_NE(dynamic_cast<TCustom*>(factory.Create(0x0862, {}).get()), nullptr);
  factory.Register<TCustom>(kBlankRecordId);
  EXPECT_NE(dynamic_cast<TCustom*>(factory.Create(kBlankRecordId, {}).get()), nullptr);
  EXPECT_NE(dynamic_cast<TBlankRecord*>(TRecordFactory::Standard().Create(kBlankRecordId, TRecordData(6, 0)).get()),
            nullptr);
}

// ReadRecordData copies across the chain. From position 1 of {1,2,3} it takes 2 and 3, moves
// current to the CONTINUE record, and takes 4 and 5. Once the chain is used up, even one more byte
// throws.
TEST(XlsRecordReaders, DataAndStringsCrossContinueRecords) {
  TBaseRecord record(0x00FC, {1, 2, 3});
  record.AddContinue(std::make_unique<TContinueRecord>(kContinueRecordId, TRecordData{4, 5}));
  const TBaseRecord* current = &record;
  std::size_t position = 1;
  std::uint8_t out[4] = {};
  ReadRecordData(current, position, 4, out);
  EXPECT_EQ((std::vector<std::uint8_t>(out, out + 4)), (std::vector<std::uint8_t>{2, 3, 4, 5}));
  // current is left on the record where reading stopped, so the next call resumes in the CONTINUE
  // instead of the owner.
  EXPECT_EQ(current, record.Continue());
  EXPECT_EQ(MessageOf([&] { ReadRecordData(current, position, 1, out); }), "Error reading record");

  // "ab" as 8-bit, then a CONTINUE whose option byte switches to 16-bit for "Ж".
  TBaseRecord text(0x00FC, {'a', 'b'});
  // The CONTINUE piece opens with option byte 0x01, which makes the remaining character 16-bit,
  // stored low byte first: 0x16 then 0x04 give U+0416. ReadRecordString reads three characters
  // across both records and reports the last option byte it saw through option.
  text.AddContinue(std::make_unique<TContinueRecord>(kContinueRecordId, TRecordData{0x01, 0x16, 0x04}));
  const TBaseRecord* at = &text;
  position = 0;
  std::uint8_t option = 0;
  EXPECT_EQ(ReadRecordString(at, position, 3, option), u"ab\u0416");
  EXPECT_EQ(option & 1, 1);
}

// Each case is a record that is too short for its fixed fields, or whose counts point past its
// data. Reading must throw one of the two record errors rather than read beyond the data.
TEST(XlsRecordFactory, DamagedRecordsAreRefusedNotReadPastTheirData) {
  const std::pair<std::uint16_t, TRecordData> cases[] = {
      {kBlankRecordId, TRecordData(4, 0)},
      {kNumberRecordId, TRecordData(10, 0)},
      {kRKRecordId, TRecordData(8, 0)},
      {kBoolErrRecordId, TRecordData(7, 0)},
      {kMulRKRecordId, TRecordData(7, 0)},
      {kMulBlankRecordId, Words({0, 255, 15, 15, 256})},  // runs past column 255
      {0x00FD, TRecordData(8, 0)},                       // LABELSST
      {0x0006, Words({0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 40})},  // FORMULA tokens past the data
      {0x003D, TRecordData(10, 0)},                      // WINDOW1
      {0x00A1, TRecordData(20, 0)},                      // SETUP
      {0x0092, Words({56, 0})},                          // PALETTE: 56 colours claimed
      {0x00E0, TRecordData(19, 0)},                      // XF
      {0x0031, Words({200, 0, 0, 400, 0, 0, 0, 0x3005})},  // FONT name runs past the data
      {0x0085, Words({0, 0, 0, 0x0020})},                // BOUNDSHEET name runs past the data
      {0x0809, Words({0x0600})},                         // BOF
      {0x0018, Words({0, 0x0500, 10, 0, 0, 0, 0, 0})},   // NAME
  };
  for (const auto& [id, data] : cases) {
    TRecordData stream;
    AppendRecord(stream, id, data);
    AppendRecord(stream, kEofRecordId, {});
    const std::string message = MessageOf([&] { (void)ReadRecords(stream); });
    EXPECT_TRUE(message.starts_with("Record with ID 0x") || message == "Error reading record") << id << ": " << message;
  }
  // A BOF whose version word is 0x0500 instead of the 0x0600 used in the damaged cases gets its
  // own version message.
  TRecordData oldBof;
  AppendRecord(oldBof, 0x0809, Words({0x0500, 0x0010}));
  EXPECT_EQ(MessageOf([&] { (void)ReadRecords(oldBof); }), "Template file is saved with an invalid Excel version");
}

// With InsSheet equal to FormulaSheet, AdjustForInsert(10, 1, …) moves a record at row 10 or later
// down by one, so row 10 becomes 11 while row 9 stays.
TEST(XlsRowColRecords, InsertedRowsMoveRecordsWithinTheSheet) {
  TSheetInfo info;
  info.InsSheet = 0;
  info.FormulaSheet = 0;
  auto at10 = TBlankRecord::Create(10, 3, 15);
  auto at9 = TBlankRecord::Create(9, 3, 15);
  at10->AdjustForInsert(10, 1, 0, 0, info);
  at9->AdjustForInsert(10, 1, 0, 0, info);
  EXPECT_EQ(at10->GetRow(), 11);
  EXPECT_EQ(at9->GetRow(), 9);
  // Row 65535 plus one would be 65536, so the insert throws and the row stays at 65535.
  auto last = TBlankRecord::Create(65535, 3, 15);
  EXPECT_EQ(MessageOf([&] { last->AdjustForInsert(10, 1, 0, 0, info); }),
            "Too many entries for this kind of record (65536 out of a maximum of 65535)");
  EXPECT_EQ(last->GetRow(), 65535);
  info.FormulaSheet = 1;  // another sheet changes: nothing moves
  at9->AdjustForInsert(0, 5, 0, 5, info);
  EXPECT_EQ(at9->GetRow(), 9);
  // AdjustForCopy adds the offsets without a range check: row 9 - 10 = -1 is stored as 65535, and
  // column 3 + 2 = 5.
  at9->AdjustForCopy(-10, 2);
  EXPECT_EQ(at9->GetRow(), 65535);  // kept to 16 bits, unchecked
  EXPECT_EQ(at9->GetColumn(), 5);
}

} // namespace
} // namespace foliant
