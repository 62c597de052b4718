#pragma once
// Dates as the workbook holds them (days since 1899-12-30, the fraction being the time of
// day), parsed from and formatted to text with explicit locale conventions.

#include "xlsAdapter/base/XlsFormatSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace foliant {

// Days between the 1900 and the 1904 date systems.
inline constexpr double kDates1904Offset = 1462.0;

[[nodiscard]] bool TryEncodeDate(int year, int month, int day, double& serial);
[[nodiscard]] bool TryEncodeTime(int hour, int minute, int second, int millisecond, double& fraction);
// Year, month, day, hour, minute, second, millisecond and day of week (0 Sunday) of a serial.
struct TXlsDateParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0, DayOfWeek = 0;
};
[[nodiscard]] std::optional<TXlsDateParts> DecodeDateTime(double serial);

// Locale-aware text to date-time: a date in the order of ShortDateFormat with DateSeparator,
// a time with TimeSeparator and an optional AM/PM designator, or both.
[[nodiscard]] bool TryStrToDateTime(std::string_view text, double& value, const TXlsFormatSettings& settings);

// Rejects "1.2" or "1.2.3" read as a time of day (no whole-day part): such a text is a
// dotted number, not a time.
[[nodiscard]] bool IsDottedNumberText(std::string_view text, double value);

struct TXlsDateTimeParse {
  double Value = 0;
  std::string FormatString;
  bool HasDate = false;
  bool HasTime = false;
};
// Parses a cell text as a date and/or time; the result carries the number format to give
// the cell. DateFormat and TimeFormat default to the settings' short formats ("AMPM" in the
// time format becomes "AM/PM").
[[nodiscard]] std::optional<TXlsDateTimeParse> TryParseDateTime(std::string_view text,
                                                                const TXlsFormatSettings& settings = GetFormatSettings(),
                                                                std::optional<std::string> dateFormat = std::nullopt,
                                                                std::optional<std::string> timeFormat = std::nullopt);

// Formats a serial with date-time format specifiers (d, dd, ddd, dddd, m, mm, mmm, mmmm, yy,
// yyyy, h, hh, n, nn, s, ss, z, zzz, am/pm, a/p, ampm, c, t, tt, quoted literals); 1462
// days are added first in the 1904 system. Any error gives "##".
[[nodiscard]] std::string FormatDateTimeValue(double value, bool dates1904, std::string_view format,
                                              const TXlsFormatSettings& settings);
[[nodiscard]] std::string FormatDateTimeText(std::string_view format, bool dates1904, double value);

// A double as the shortest text of at most 15 significant digits (scientific notation
// beyond 15 integer digits or below 0.00001), with the settings' decimal separator.
[[nodiscard]] std::string FloatToText(double value, const TXlsFormatSettings& settings);

} // namespace foliant
