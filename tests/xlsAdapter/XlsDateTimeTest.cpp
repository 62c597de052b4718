// Dates and numbers with explicit locale conventions.

#include "xlsAdapter/base/XlsDateTime.h"
#include "xlsAdapter/base/XlsValue.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// Checks date serials, parsing and formatting of dates and times, and value-to-text conversion.
// Every call gets explicit TXlsFormatSettings: the C locale, or a copy of it with changed
// separators, formats or currency. A serial counts whole days, with the fraction giving the time
// of day. The tests reuse the serial 45351.75, which is 29 February 2024 at 18:00.
TEST(XlsDateTime, SerialsCountDaysFrom1899_12_30) {
  double serial = 0;
  ASSERT_TRUE(TryEncodeDate(1900, 1, 1, serial));
  // Counting from 1899-12-30 as 0, the 31st is 1 and 1900-01-01 is 2.
  EXPECT_EQ(serial, 2);
  ASSERT_TRUE(TryEncodeDate(2024, 2, 29, serial));
  EXPECT_EQ(serial, 45351);
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, serial));
  // A fraction of 0.75 of a day is 18 hours.
  const auto parts = DecodeDateTime(45351.75);
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->Year, 2024);
  EXPECT_EQ(parts->Month, 2);
  EXPECT_EQ(parts->Day, 29);
  EXPECT_EQ(parts->Hour, 18);
  EXPECT_EQ(parts->DayOfWeek, 4);  // a Thursday
}

TEST(XlsDateTime, ParsesTimesAndDatesByTheLocale) {
  const auto c = TXlsFormatSettings::CLocale();
  const auto time = TryParseDateTime("12:30", c);
  ASSERT_TRUE(time);
  EXPECT_TRUE(time->HasTime);
  EXPECT_FALSE(time->HasDate);
  EXPECT_EQ(time->FormatString, "h:mm AM/PM");
  // 12:30 is 12.5 hours, or 12.5/24 of a day.
  EXPECT_DOUBLE_EQ(time->Value, 12.5 / 24);

  const auto date = TryParseDateTime("2/29/2024 6:00 PM", c);
  ASSERT_TRUE(date);
  EXPECT_TRUE(date->HasDate && date->HasTime);
  EXPECT_EQ(date->FormatString, "M/d/yyyy h:mm AM/PM");
  EXPECT_DOUBLE_EQ(date->Value, 45351.75);

  TXlsFormatSettings german = c;
  german.DateSeparator = ".";
  german.ShortDateFormat = "dd.MM.yyyy";
  const auto germanDate = TryParseDateTime("29.02.2024", german);
  ASSERT_TRUE(germanDate);
  // Only the separator and the short-date pattern change, and they are enough to read day first.
  EXPECT_EQ(germanDate->Value, 45351);

  // A dotted number read as a time of day is a number, not a time.
  TXlsFormatSettings dottedTime = c;
  dottedTime.TimeSeparator = ".";
  EXPECT_FALSE(TryParseDateTime("1.2.3", dottedTime));
  EXPECT_FALSE(TryParseDateTime("hello", c));
  EXPECT_FALSE(TryParseDateTime("12", c));  // neither date nor time separator
}

TEST(XlsDateTime, FormatsWithSpecifiersAndFailsSoftly) {
  const auto c = TXlsFormatSettings::CLocale();
  EXPECT_EQ(FormatDateTimeValue(45351.75, false, "yyyy-mm-dd hh:nn", c), "2024-02-29 18:00");
  EXPECT_EQ(FormatDateTimeValue(45351.75, false, "dddd d mmmm yy h:mm am/pm", c), "Thursday 29 February 24 6:00 pm");
  EXPECT_EQ(FormatDateTimeValue(45351.75, false, "\"day\" d", c), "day 29");
  // With the 1904 flag set, serial 0 is 1904-01-01.
  EXPECT_EQ(FormatDateTimeValue(0, true, "yyyy-mm-dd", c), "1904-01-01");
  // A serial too large for a date gives "##" rather than an exception.
  EXPECT_EQ(FormatDateTimeValue(1e20, false, "yyyy", c), "##");
}

TEST(XlsValue, VariantToText) {
  const auto c = TXlsFormatSettings::CLocale();
  EXPECT_EQ(VariantToText(TXlsValue(), c), "");
  EXPECT_EQ(VariantToText(TXlsValue::Boolean(true), c), "True");
  EXPECT_EQ(VariantToText(TXlsValue::Double(0.1), c), "0.1");
  EXPECT_EQ(VariantToText(TXlsValue::Double(1e20), c), "1E20");
  EXPECT_EQ(VariantToText(TXlsValue::Double(-1234.5), c), "-1234.5");
  EXPECT_EQ(VariantToText(TXlsValue::Integer(42), c), "42");
  EXPECT_EQ(VariantToText(TXlsValue::Date(45351), c), "2/29/2024");
}

} // namespace
} // namespace foliant
