// One BIFF8 string: building, sizing, reading across CONTINUE records, limits.

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/records/BaseRecord.h"
#include "xlsAdapter/strings/ExcelString.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

TEST(XlsExcelString, BuildsEightOrSixteenBitImages) {
  const TExcelString latin(2, std::u16string_view(u"caf\u00E9"));
  EXPECT_FALSE(latin.Is16Bit());
  EXPECT_EQ(latin.TotalSize(), 2 + 1 + 4);
  EXPECT_EQ(latin.Image(true), (TRecordData{4, 0, 0, 'c', 'a', 'f', 0xE9}));
  EXPECT_EQ(latin.Image(false), (TRecordData{0, 'c', 'a', 'f', 0xE9}));

  const TExcelString wide(1, std::u16string_view(u"\u0416"));
  EXPECT_TRUE(wide.Is16Bit());
  EXPECT_EQ(wide.Image(true), (TRecordData{1, 1, 0x16, 0x04}));
  EXPECT_TRUE(TExcelString(1, std::u16string_view(u"A"), true).Is16Bit());

  const TRichRun runs[] = {{0, 5}, {2, 6}, {9, 7}};  // the last run lies past the text
  const TExcelString rich(2, std::u16string_view(u"abc"), false, runs);
  EXPECT_EQ(rich.RunCount(), 2);
  EXPECT_EQ(rich.TotalSize(), 2 + 1 + 3 + 2 + 8);
}

TEST(XlsExcelString, EightBitTextReadsBackAsLatin1) {
  // "café" stored with 8-bit characters: 0xE9 is U+00E9, not a sign-extended unit.
  TBaseRecord record(0x0207, {4, 0, 0, 'c', 'a', 'f', 0xE9});
  const TBaseRecord* current = &record;
  std::size_t position = 0;
  const TExcelString s = TExcelString::CreateFromData(2, current, position);
  EXPECT_FALSE(s.Is16Bit());
  EXPECT_EQ(s.GetValue16(), u"caf\u00E9");
  EXPECT_EQ(s.GetValue(), "caf\xC3\xA9");
  EXPECT_EQ(TExcelString(2, std::u16string_view(u"\u00FF")).GetValue16(), u"\u00FF");
}

TEST(XlsExcelString, LimitsOnCountFields) {
  try {
    TExcelString(1, std::u16string(256, u'x'));
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "Invalid String record");
  }
  try {
    TExcelString(3, std::u16string_view(u"x"));
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "StrLenLength should be 1 or 2");
  }
  // Cut to 32,767 units; a surrogate pair straddling the limit goes whole.
  std::u16string text(32766, u'a');
  text += u"\U0001F600tail";
  EXPECT_EQ(TExcelString(2, text).CharCount(), 32766);
  EXPECT_EQ(TExcelString(2, std::u16string(40000, u'b')).CharCount(), 32767);
}

TEST(XlsExcelString, ReadsAcrossContinueRecordsKeepingRunsAndPhoneticBytes) {
  // "ab" 8-bit in the record; the CONTINUE switches to 16-bit for "Ж", then 1 run and 3
  // phonetic bytes.
  TBaseRecord record(0x00FC, {3, 0, 0x0C, 1, 0, 3, 0, 0, 0, 'a', 'b'});
  record.AddContinue(std::make_unique<TContinueRecord>(
      kContinueRecordId, TRecordData{0x01, 0x16, 0x04, 1, 0, 5, 0, 0xAA, 0xBB, 0xCC}));
  const TBaseRecord* current = &record;
  std::size_t position = 0;
  const TExcelString s = TExcelString::CreateFromData(2, current, position);
  EXPECT_EQ(s.GetValue16(), u"ab\u0416");
  EXPECT_TRUE(s.Is16Bit());
  EXPECT_EQ(s.RunCount(), 1);
  EXPECT_EQ(s.PhoneticBytes(), (TRecordData{0xAA, 0xBB, 0xCC}));
  EXPECT_EQ(position, 10u);
  EXPECT_EQ(s.TotalSize(), static_cast<std::int64_t>(s.Image(true).size()));

  // A phonetic size beyond the bytes present is refused before anything is allocated.
  TBaseRecord damaged(0x00FC, {1, 0, 0x04, 0xFF, 0xFF, 0xFF, 0x7F, 'a'});
  current = &damaged;
  position = 0;
  EXPECT_THROW((void)TExcelString::CreateFromData(2, current, position), EExcelException);
}

} // namespace
} // namespace foliant
