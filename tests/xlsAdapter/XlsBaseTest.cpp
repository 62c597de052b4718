// Messages, buffer accessors and checked counters, BIFF8 string helpers, Unicode and text
// helpers of the XLS engine.

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsBiffStrings.h"
#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/base/XlsText.h"
#include "xlsAdapter/base/XlsUnicode.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// Checks the base helpers of the XLS engine with fixed inputs: message formatting and
// EExcelException, little-endian reads and writes on TRecordData, counters bound by a limit, the
// size and reading of BIFF8 strings, one-byte compression, column letters, Unicode upper-casing,
// replacing text outside quotes, number parsing, and UTF-8/UTF-16 conversion. No test needs a
// workbook. Reads past the data and counters past their limit must raise EExcelException.
// Ill-formed text must instead become U+FFFD.
TEST(XlsMessages, FillPlaceholdersInOrder) {
  EXPECT_EQ(FormatXlsMessage(TXlsMessage::RecordIsInvalid, {std::int64_t{0x809}}), "Record with ID 0x809 is invalid");
  EXPECT_EQ(FormatXlsMessage(TXlsMessage::IndexOutOfRange,
                             {std::int64_t{60}, std::string("Palette index"), std::int64_t{0}, std::int64_t{55}}),
            "The index \"60\" of the property \"Palette index\" is not in the range 0-55");
  EXPECT_EQ(FormatXlsMessage(TXlsMessage::FormulaTokenNotSupported, {std::int64_t{5}}),
            "Error reading formula, Token Id: 0x 5 is not supported");
  const EExcelException error(TXlsMessage::SheetNameExists, {std::string("Data")});
  EXPECT_STREQ(error.what(), "Sheet name already exists: Data");
  EXPECT_EQ(error.MessageId(), TXlsMessage::SheetNameExists);
}

TEST(XlsBuffer, LittleEndianAccessorsRefuseReadsOutsideTheData) {
  TRecordData data{0x34, 0x12, 0x78, 0x56, 0x00};
  // The low byte comes first: bytes 34 12 read as 0x1234, and 34 12 78 56 read as 0x56781234.
  EXPECT_EQ(GetWord(data, 0), 0x1234);
  EXPECT_EQ(GetCardinal(data, 0), 0x56781234u);
  // Writes EF to byte 3 and BE to byte 4, the last byte.
  SetWord(data, 3, 0xBEEF);
  EXPECT_EQ(GetWord(data, 3), 0xBEEF);
  // A word at 4 needs bytes 4 and 5, and a cardinal at 2 needs bytes 2 to 5, but only 5 bytes
  // exist.
  EXPECT_THROW((void)GetWord(data, 4), EExcelException);
  EXPECT_THROW((void)GetCardinal(data, 2), EExcelException);
  EXPECT_THROW(SetCardinal(data, 3, 1), EExcelException);
  // An offset near the top of size_t must be refused and must not wrap around when the width is
  // added.
  EXPECT_THROW((void)GetWord(data, std::size_t(-1)), EExcelException);
}

TEST(XlsBuffer, IncrementsCheckTheirRangeAndKeepTheOldValue) {
  TRecordData data{0xFF, 0xFF, 0x05};
  try {
    // 0xFFFF + 1 = 65536 is over the 65535 limit. The error quotes both numbers, and the stored
    // word stays 0xFFFF.
    IncWord(data, 0, 1, 65535);
    FAIL() << "expected the too-many-entries error";
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "Too many entries for this kind of record (65536 out of a maximum of 65535)");
  }
  EXPECT_EQ(GetWord(data, 0), 0xFFFF);
  // The byte holds 5, so -6 would go below zero and is refused, while -5 reaches exactly 0.
  EXPECT_THROW(IncByte(data, 2, -6, 255), EExcelException);
  IncByte(data, 2, -5, 255);
  EXPECT_EQ(data[2], 0);
  std::uint16_t counter = 10;
  // 10 + 1 passes the maximum of 10, so the counter keeps 10.
  EXPECT_THROW(IncMax(counter, 1, 10), EExcelException);
  EXPECT_EQ(counter, 10);
  // Clamps instead of throwing: 10 - 50 goes below the minimum 3 and becomes 3, and 3 + 500 goes
  // above 100 and becomes 100.
  IncMaxMin(counter, -50, 100, 3);
  EXPECT_EQ(counter, 3);
  IncMaxMin(counter, 500, 100, 3);
  EXPECT_EQ(counter, 100);
}

TEST(XlsBiffStrings, SizeCountsRunsAndPhoneticBlock) {
  // 16-bit count 3, option 0x09 (16-bit, rich), 2 runs: 2 + 1 + 2 + 6 + 8 = 19 bytes.
  TRecordData data{0x03, 0x00, 0x09, 0x02, 0x00};
  data.insert(data.end(), 6 + 8, 0);
  EXPECT_EQ(GetExcelStringSize(true, data, 0), 19u);
  // A phonetic block adds its 4-byte size field and its bytes.
  TRecordData phonetic{0x01, 0x04, 0x02, 0x00, 0x00, 0x00, 'A', 0xAA, 0xBB};
  // With false the count takes one byte. Count 1, option 0x04, a 4-byte phonetic size of 2, one
  // 8-bit character and the two phonetic bytes give 1 + 1 + 4 + 1 + 2 = 9.
  EXPECT_EQ(GetExcelStringSize(false, phonetic, 0), 9u);
  // A count beyond the bytes present is refused, not read past.
  TRecordData truncated{0x10, 0x00, 'a', 'b'};
  // The count 0x10 asks for 16 characters, but only 2 follow.
  EXPECT_THROW((void)GetExcelStringSize(false, truncated, 0), EExcelException);
  std::size_t size = 0;
  std::u16string text;
  EXPECT_THROW(ReadExcelString(false, truncated, 0, size, text), EExcelException);
}

TEST(XlsBiffStrings, ReadsEightAndSixteenBitCharacters) {
  std::size_t size = 0;
  std::u16string text;
  const TRecordData latin{0x02, 0x00, 0xE9, 'x'};
  ReadExcelString(false, latin, 0, size, text);
  // One count byte, one option byte and two 8-bit characters make 4 bytes. The byte 0xE9 reads as
  // U+00E9.
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(text, u"\u00E9x");
  const TRecordData wide{0x01, 0x00, 0x01, 0x16, 0x04};
  // Option 0x01 marks 16-bit characters, and 16 04 reads low byte first as U+0416.
  ReadExcelString(true, wide, 0, size, text);
  EXPECT_EQ(text, u"\u0416");
}

TEST(XlsBiffStrings, CompressionKeepsLowBytesAndMarksWideCharacters) {
  EXPECT_FALSE(HasWideChars(u"caf\u00E9"));
  EXPECT_TRUE(HasWideChars(u"\u0416"));
  // Each character keeps its low byte, so U+00FF becomes 0xFF.
  EXPECT_EQ(CompressString(u"A\u00FF"), std::string("A\xFF"));
  TRecordData out(3, 0);
  WriteCompressedString(u"a\u6F22b", out, 0);
  // A character above U+00FF has no single byte, so it is written as '?'.
  EXPECT_EQ(out, (TRecordData{'a', '?', 'b'}));
  // Four characters cannot fit the 3-byte buffer, so the write is refused.
  EXPECT_THROW(WriteCompressedString(u"abcd", out, 0), EExcelException);
}

TEST(XlsText, ColumnLetters) {
  // Letters count from A = 1 with no zero digit: 26 is Z, 27 rolls over to AA, 53 is BA, 256 is
  // IV, and 0 gives an empty string.
  const std::pair<int, const char*> cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {256, "IV"}, {0, ""}};
  for (const auto& [column, letters] : cases) {
    EXPECT_EQ(ColumnToLetters(column), letters) << column;
  }
}

TEST(XlsText, UpperCasingCoversUnicodeAndLeavesSurrogatePairsWhole) {
  EXPECT_EQ(UpperCaseText(std::u16string_view(u"sheet\u00E9\u0436\u03C3")), u"SHEET\u00C9\u0416\u03A3");
  // The surrogate pair passes through unchanged, neither split nor altered.
  EXPECT_EQ(UpperCaseText(std::u16string_view(u"a\U0001F600")), u"A\U0001F600");
  EXPECT_TRUE(SameTextIgnoringCase(u"Workbook", u"WORKBOOK"));
  EXPECT_FALSE(SameTextIgnoringCase(u"Workbook", u"Workbook1"));
}

TEST(XlsText, ReplaceOutsideQuotesAndMatchesAt) {
  // Outside quotes the match ignores case, so both "ampm" and "AMPM" are replaced, while the
  // quoted "ampm" stays as it is.
  EXPECT_EQ(ReplaceOutsideQuotes("h:mm ampm \"ampm\" AMPM", "AMPM", "AM/PM"), "h:mm AM/PM \"ampm\" AM/PM");
  // An empty pattern matches even at the end of the text, while "bcd" at 1 would run past the end
  // and fails.
  EXPECT_TRUE(MatchesAt("", "abc", 3));
  EXPECT_TRUE(MatchesAt("bc", "abc", 1));
  EXPECT_FALSE(MatchesAt("bcd", "abc", 1));
}

TEST(XlsText, TryParseFloatTakesOnlyWholePlainNumbers) {
  double v = 0;
  EXPECT_TRUE(TryParseFloat(" 12.5 ", v));
  EXPECT_EQ(v, 12.5);
  EXPECT_TRUE(TryParseFloat("-1e3", v));
  EXPECT_EQ(v, -1000);
  // Surrounding spaces are allowed, as the first case shows. A comma decimal, a second point,
  // words for infinity and NaN, hex, trailing letters and an empty string are not.
  for (const char* bad : {"", "12,5", "1.2.3", "inf", "nan", "0x10", "12a"}) {
    EXPECT_FALSE(TryParseFloat(bad, v)) << bad;
  }
}

TEST(XlsUnicode, RoundTripsAndClampsWithoutSplittingPairs) {
  const std::string text = "\xC3\xA9\xD0\x96\xE6\xBC\xA2\xF0\x9F\x98\x80";  // é Ж 漢 😀
  const std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ(wide, u"\u00E9\u0416\u6F22\U0001F600");
  EXPECT_EQ(Utf16ToUtf8(wide), text);
  // The first four UTF-16 units end on the emoji's high surrogate, so the length drops to 3. A
  // limit of 5 keeps the pair.
  EXPECT_EQ(ClampUtf16Length(wide, 4), 3u);  // the emoji's pair would be cut: it goes whole
  EXPECT_EQ(ClampUtf16Length(wide, 5), 5u);
  // Ill-formed input as in every other output of the program: one U+FFFD per maximal
  // subpart, so an overlong or surrogate form is one per byte and a cut sequence one.
  const std::pair<std::string, std::u16string> illFormed[] = {
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\xE2\x82" "b", u"\uFFFDb"},
      {"\xC0\x80", u"\uFFFD\uFFFD"},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& [bytes, expected] : illFormed) {
    // The byte count is printed on failure because the input text itself may not display.
    EXPECT_EQ(Utf8ToUtf16(bytes), expected) << bytes.size();
  }
  // A lone high surrogate becomes U+FFFD, which is the UTF-8 bytes EF BF BD.
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

} // namespace
} // namespace foliant
