#pragma once
// The locale conventions the XLS engine formats and parses with. The engine never asks the
// system itself: the program's edge fills these from the user's locale (SetFormatSettings);
// until then, and in tests, the fixed C locale below applies.

#include <array>
#include <string>

namespace foliant {

struct TXlsFormatSettings {
  std::string DecimalSeparator = ".";
  std::string ThousandSeparator = ",";
  std::string DateSeparator = "/";
  std::string TimeSeparator = ":";
  std::string ShortDateFormat = "M/d/yyyy";
  std::string LongDateFormat = "dddd, MMMM d, yyyy";
  std::string ShortTimeFormat = "h:mm AMPM";
  std::string LongTimeFormat = "h:mm:ss AMPM";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string CurrencyString = "$";
  // Where the currency goes: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
  int CurrencyFormat = 0;
  // Negative amounts: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$",
  // 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)",
  // 15 "(1 $)".
  int NegCurrFormat = 0;
  int CurrencyDecimals = 2;
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // Two-digit years fall within this many years before the current year and after it.
  int TwoDigitYearCenturyWindow = 50;

  // The fixed C locale (US English conventions).
  [[nodiscard]] static TXlsFormatSettings CLocale() { return {}; }
};

// The engine's settings: the C locale until the program sets the user's.
[[nodiscard]] const TXlsFormatSettings& GetFormatSettings();
void SetFormatSettings(const TXlsFormatSettings& settings);

// Empty AM and PM designators become "AM" and "PM".
void EnsureAmPmStrings(TXlsFormatSettings& settings);

} // namespace foliant
