// Number-format rendering: section choice, colours, conditions, literals, dates and
// times, elapsed time, percentages, thousands, text sections and the overflow text.

#include "xlsAdapter/base/XlsDateTime.h"
#include "xlsAdapter/formula/FloatFormat.h"
#include "xlsAdapter/formula/XlsNumberFormat.h"

#include <gtest/gtest.h>

namespace foliant {
namespace {

// A colour loaded before each call. Cases that name no colour expect it back unchanged, showing
// that the call did not set one.
constexpr TColor kUnchanged = 0x123456;

// One value, its format, the expected text and the expected colour.
struct Case {
  TXlsValue Value;
  std::string_view Format;
  std::string_view Text;
  TColor Color = kUnchanged;
};

// Returns the day serial for a date. The EXPECT flags any date TryEncodeDate refuses, and 0 is
// returned in that case.
double DateSerial(int year, int month, int day) {
  double serial = 0;
  EXPECT_TRUE(TryEncodeDate(year, month, day, serial));
  return serial;
}

TEST(XlsNumberFormat, RendersTheSectionThatAppliesToTheValue) {
  const Case cases[] = {
      {TXlsValue::Double(3.14159), "0.00", "3.14"},
      {TXlsValue::Integer(1234567), "#,##0", "1,234,567"},
      {TXlsValue::Double(1234.5), "#,##0.00", "1,234.50"},
      {TXlsValue::Double(-1234.5), "#,##0.00", "-1,234.50"},
      {TXlsValue::Double(0.5), "#.##", ".5"},
      {TXlsValue::Double(2), "0.##", "2"},
      {TXlsValue::Double(-0.001), "0.00", "0.00"},  // rounds to zero: no sign
      {TXlsValue::Double(12345), "0.00E+00", "1.23E+04"},
      {TXlsValue::Double(0.00012), "0.0E+0", "1.2E-4"},
      {TXlsValue::Double(9.996), "0.00E+00", "1.00E+01"},
      {TXlsValue::Double(5551234), "###-####", "555-1234"},
      {TXlsValue::Double(0.25), "0%", "25%"},
      {TXlsValue::Double(0.125), "0.0%", "12.5%"},
      {TXlsValue::Double(-2), "0.00;(0.00)", "(2.00)"},
      {TXlsValue::Double(0), "0.00;(0.00)", "0.00"},   // two sections: 0 uses the first
      {TXlsValue::Double(0), "0;-0;\"zero\"", "zero"},
      {TXlsValue::Double(-5), "[Red]0;[Blue]-0", "-5", clBlue},
      {TXlsValue::Double(5), "[Red]0;[Blue]-0", "5", clRed},
      {TXlsValue::Double(5), "[red]0", "5"},  // colour names are compared with exact case: not a colour
      {TXlsValue::Double(50), "[>=100]\"big\";\"small\"", "small"},
      {TXlsValue::Double(150), "[>=100]\"big\";\"small\"", "big"},
      {TXlsValue::Double(-3), "[<0]\"neg \"0;0", "neg 3"},  // "<" against 0 drops the sign
      {TXlsValue::Double(5), "[<0]0", std::string_view(kNumberFormatOverflow)},
      {TXlsValue::Double(1234), "$#,##0", "$1,234"},
      {TXlsValue::Double(1234), "[$\xE2\x82\xAC-407]#,##0", "\xE2\x82\xAC" "1,234"},
      {TXlsValue::Double(12), "0\" pcs\"", "12 pcs"},
      {TXlsValue::Double(12), "0\\k", "12k"},
      {TXlsValue::Double(12), "0_)", "12 "},
      {TXlsValue::Double(1.5), "[h]:mm", "36:00"},
      {TXlsValue::Double(0.5), "[mm]", "720"},
      {TXlsValue::Double(1.0 / 24 / 60), "[ss]", "60"},
      {TXlsValue::Double(0.75), "h:mm", "18:00"},
      {TXlsValue::Double(0.75), "h:mm AM/PM", "6:00 PM"},
      {TXlsValue::Date(DateSerial(2024, 3, 9)), "dd/mm/yyyy", "09/03/2024"},
      {TXlsValue::Date(DateSerial(2024, 3, 9)), "d-mmm-yy", "9-Mar-24"},
      {TXlsValue::Date(DateSerial(2024, 3, 9)), "yyyy\\-mm", "2024-03"},
      {TXlsValue::Date(DateSerial(2024, 3, 9)), "[$-F800]", "Saturday, March 9, 2024"},
      {TXlsValue::Date(-1), "dd/mm/yyyy", std::string_view(kNumberFormatOverflow)},
      {TXlsValue::Double(7), "0 \xE2\x82\xAC", "7"},  // a character no step takes: the plain value
      {TXlsValue::Double(-7), "0;0 \xE2\x82\xAC", "7"},
      {TXlsValue::Boolean(true), "0.00", "TRUE"},
      {TXlsValue::Boolean(false), "@", "FALSE"},
      {TXlsValue::Text("abc"), "0.00", "abc"},
      {TXlsValue::Text("abc"), "[Green]0", "abc", clGreen},
      {TXlsValue::Text("abc"), "\"<\"@\">\"", "<abc>"},
      {TXlsValue::Text("abc"), "0;0;0;[Magenta]\"t:\"@", "t:abc", clFuchsia},
      {TXlsValue::Text("abc"), "@ \xE2\x82\xAC", "abc"},
      {TXlsValue::Double(2.5), "", "2.5"},
      {TXlsValue{}, "0.00", ""},
  };
  for (const Case& c : cases) {
    TColor color = kUnchanged;
    // false selects the 1900 date system; the 1904 case further on passes true. The format is
    // printed when a case fails.
    EXPECT_EQ(FormatCellValue(c.Value, c.Format, false, color), c.Text) << c.Format;
    EXPECT_EQ(color, c.Color) << c.Format;
  }
}

// The texts LibreOffice shows for these values and formats.
TEST(XlsNumberFormat, RendersFractionsPunctuationAndSignsAsSpreadsheetsShowThem) {
  // The serial for 15 March 2023; adding 0.5 gives noon of that day.
  const double march15 = DateSerial(2023, 3, 15);
  const Case cases[] = {
      // Fractions: the closest one for "?" denominators, a fixed one rounded (halves down).
      {TXlsValue::Double(1.5), "# ?/?", "1 1/2"},
      {TXlsValue::Double(0.25), "# ?/?", " 1/4"},
      {TXlsValue::Double(-2.75), "# ?/?", "-2 3/4"},
      {TXlsValue::Double(3), "# ?/?", "3    "},
      {TXlsValue::Double(0), "# ?/?", "0    "},
      {TXlsValue::Double(-0.0005), "# ?/?", "0    "},
      {TXlsValue::Double(1234567.891), "# ?/?", "1234567 8/9"},
      {TXlsValue::Double(1.5), "# ?" "?/?" "?", "1  1/2 "},
      {TXlsValue::Double(0.01), "# ?" "?/?" "?", "  1/99"},
      {TXlsValue::Double(3.14159265), "# ?" "?/?" "?", "3 14/99"},
      {TXlsValue::Double(0.999), "# ?" "?/?" "?\\x", "1      x"},
      {TXlsValue::Double(1.5), "?/?", "3/2"},
      {TXlsValue::Double(0), "?/?", "0/1"},
      {TXlsValue::Double(1234567.891), "?/?", "11111111/9"},
      {TXlsValue::Double(7.95), "# #/#", "8"},
      {TXlsValue::Double(0.0625), "# #/#", "1/9"},
      {TXlsValue::Double(3), "0 0/0", "3 0/1"},
      {TXlsValue::Double(0.25), "0 0/0", "0 1/4"},
      {TXlsValue::Double(7.95), "0 ?/?", "8    "},
      {TXlsValue::Double(1.5), "# ?/4", "1 2/4"},
      {TXlsValue::Double(0.375), "# ?/4", " 1/4"},
      {TXlsValue::Double(2.125), "# ?/4", "2   "},
      {TXlsValue::Double(0.96), "# ?/4", "1   "},
      {TXlsValue::Double(12.125), "# ?" "?/100", "12 12/100"},
      {TXlsValue::Double(7.95), "?/2", "16/2"},
      {TXlsValue::Double(-0.375), "(# ?/?)", "-( 3/8)"},
      {TXlsValue::Double(2.125), "#\\ ?/?", "2 1/8"},
      // Punctuation between date codes is written as it is; "m" before "ss" is minutes.
      {TXlsValue::Date(march15), "mmmm d, yyyy", "March 15, 2023"},
      {TXlsValue::Date(march15), "dddd, mmmm dd, yyyy", "Wednesday, March 15, 2023"},
      {TXlsValue::Date(march15), "yyyy-mm-dd", "2023-03-15"},
      {TXlsValue::Date(march15 + 0.5), "[$-409]mmmm d, yyyy;@", "March 15, 2023"},
      {TXlsValue::Double(0.999), "mm:ss", "58:33"},
      {TXlsValue::Double(0.999), "ss.000", "33.600"},
      {TXlsValue::Double(45000.04), "mm:ss.0", "57:36.0"},
      {TXlsValue::Double(2.3333333), "hh:mm:ss.00", "07:59:59.99"},
      // A minus sign goes in front of everything; digits round half away from zero.
      {TXlsValue::Double(-2.75), "\"Val: \"0.0", "-Val: 2.8"},
      {TXlsValue::Double(-2.75), "$#,##0.00", "-$2.75"},
      {TXlsValue::Double(-0.375), "\"Total: \"General", "-Total: 0.375"},
      {TXlsValue::Double(-0.375), "[<0]\"neg\";General", "neg"},
      {TXlsValue::Double(-0.375), "#,##0;-#,##0", "-0"},
      {TXlsValue::Double(-0.375), "##,##0", "0"},
      {TXlsValue::Double(0.625), "0.00", "0.63"},
      {TXlsValue::Double(2.125), "0.00", "2.13"},
      {TXlsValue::Double(1.005), "0.00", "1.01"},
      {TXlsValue::Double(0.0625), "0.0E+0", "6.3E-2"},
      // Commas behind the last digit place scale by thousands; "#" before "0" in a
      // scientific format makes exponents in steps of the integer places.
      {TXlsValue::Double(45000.5), "0.0,", "45.0"},
      {TXlsValue::Double(1234567.891), "#,##0.00,\"K\"", "1,234.57K"},
      {TXlsValue::Double(1234567.891), "#,##0,,\"M\"", "1M"},
      {TXlsValue::Double(0.25), "##0.0E+0", "250.0E-3"},
      {TXlsValue::Double(45000.5), "##0.0E+0", "45.0E+3"},
      {TXlsValue::Double(0.375), "#0.0E+0", "37.5E-2"},
  };
  for (const Case& c : cases) {
    TColor color = kUnchanged;
    // The value is printed with the format on failure, because many cases share a format.
    EXPECT_EQ(FormatCellValue(c.Value, c.Format, false, color), c.Text) << c.Format << " " << c.Value.AsDouble();
  }
}

TEST(XlsNumberFormat, ReportsDateAndTimeCodesAndUsesTheGivenSettings) {
  // C-locale settings with German separators and a long time format that uses "nn" for minutes.
  TXlsFormatSettings german = TXlsFormatSettings::CLocale();
  german.DecimalSeparator = ",";
  german.ThousandSeparator = ".";
  german.DateSeparator = ".";
  german.LongTimeFormat = "hh:nn:ss";
  TColor color = kUnchanged;
  // The thousands separator becomes "." and the decimal separator ",".
  EXPECT_EQ(FormatCellValue(TXlsValue::Double(1234567.891), "#,##0.00", false, color, &german), "1.234.567,89");
  const double noon = DateSerial(2024, 1, 2) + 0.5;
  TFormattedValue date = FormatValue(TXlsValue::Date(noon), "d/m/yy", false, color, &german);
  // The "/" of the format is written as the settings' date separator, giving "2.1.24".
  EXPECT_EQ(date.Text, "2.1.24");
  EXPECT_TRUE(date.HasDate);
  // The value includes noon, but the format shows only date parts, so only HasDate is set.
  EXPECT_FALSE(date.HasTime);
  TFormattedValue time = FormatValue(TXlsValue::Date(noon), "[$-F400]", false, color, &german);
  // [$-F400] renders the settings' long time format, "hh:nn:ss".
  EXPECT_EQ(time.Text, "12:00:00");
  EXPECT_TRUE(time.HasTime);
  EXPECT_FALSE(time.HasDate);
  // The 1904 system counts from 1904-01-01.
  EXPECT_EQ(FormatCellValue(TXlsValue::Double(0), "yyyy-mm-dd", true, color), "1904-01-01");
}

TEST(XlsFloatFormat, KeepsLiteralsAndIgnoresTheProcessLocale) {
  const TXlsFormatSettings c = TXlsFormatSettings::CLocale();
  // The quoted "0#" is written literally and is not taken as digit places.
  EXPECT_EQ(FormatFloatPattern(1.5, "\"0#\"0.0", c), "0#1.5");
  // 1e20 is written with all its digits rather than as an exponent.
  EXPECT_EQ(FormatFloatPattern(1e20, "0", c), "100000000000000000000");
  EXPECT_EQ(FormatFloatPattern(42, "", c), "");
  // Division by zero gives infinity, which is rendered as "INF".
  EXPECT_EQ(FormatFloatPattern(1.0 / 0.0, "0", c), "INF");
}

} // namespace
} // namespace foliant
