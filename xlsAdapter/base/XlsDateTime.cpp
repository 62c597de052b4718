/*
 * Converts between date serials and text. A serial counts days from 1899-12-30, with the time of
 * day as the fraction; TryEncodeDate, TryEncodeTime and DecodeDateTime go to and from calendar
 * parts through day counts from 1970. TryStrToDateTime scans text with TextScanner as a date with
 * an optional time, or as a time alone, using the separators, AM/PM strings and date order of
 * TXlsFormatSettings; TryParseDateTime also picks a format string. FormatDateTimeValue decodes a
 * serial and expands a format through DateTimeFormatter, and FloatToText writes doubles with up to
 * 15 significant digits.
 */
#include "xlsAdapter/base/XlsDateTime.h"

#include "xlsAdapter/base/XlsText.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace foliant {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Counts years from March, so the leap day is the last day of the year; 400-year eras of 146097
  // days keep the arithmetic exact. Tracing 1970-01-01 gives era 4 and doe 135080, and 4 * 146097
  // + 135080 - 719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from March 1: March 1 gives 0 and February 29 gives 365.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil: day 0 gives 1970-01-01.
void CivilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// 1899-12-30 falls 25569 days before 1970-01-01, so this is -25569 and serial 25569 is 1970-01-01.
const long long kEpochDays = DaysFromCivil(1899, 12, 30);

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 1900 is not a leap year and 2000 is.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

int CurrentYear() {
  // The day is floored from system_clock, so this is the calendar year in UTC.
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return static_cast<int>(std::chrono::year_month_day(today).year());
}

// ---- parsing ----

class TextScanner {
public:
  TextScanner(std::string_view text, const TXlsFormatSettings& settings) : m_text(text), m_settings(settings) {}

  void SkipBlanks() {
    while (m_pos < m_text.size() && m_text[m_pos] == ' ') {
      ++m_pos;
    }
  }
  // Reads at most 4 digits, so "20245" gives 2024 and leaves the 5; Digits tells two-digit years
  // apart for expansion.
  bool Number(int& value, int& digits) {
    SkipBlanks();
    const std::size_t start = m_pos;
    value = 0;
    while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])) && m_pos - start < 4) {
      value = value * 10 + (m_text[m_pos] - '0');
      ++m_pos;
    }
    digits = static_cast<int>(m_pos - start);
    return digits > 0;
  }
  // Compares case-insensitively; an empty literal never matches, so an empty separator or AM/PM
  // setting cannot be accepted.
  bool Literal(std::string_view what) {
    SkipBlanks();
    if (what.empty() || m_pos + what.size() > m_text.size()) {
      return false;
    }
    if (UpperCaseText(m_text.substr(m_pos, what.size())) != UpperCaseText(what)) {
      return false;
    }
    m_pos += what.size();
    return true;
  }
  [[nodiscard]] bool AtEnd() {
    SkipBlanks();
    return m_pos >= m_text.size();
  }
  [[nodiscard]] std::size_t Position() const { return m_pos; }
  void SetPosition(std::size_t pos) { m_pos = pos; }
  [[nodiscard]] const TXlsFormatSettings& Settings() const { return m_settings; }

private:
  std::string_view m_text;
  const TXlsFormatSettings& m_settings;
  std::size_t m_pos = 0;
};

enum class DateOrder { MDY, DMY, YMD };

// The first Y, M or D in the short date format decides the order, so "dd/MM/yyyy" gives DMY; a
// format with none of these letters gives MDY.
DateOrder OrderOf(std::string_view shortDateFormat) {
  for (const char c : shortDateFormat) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'Y': return DateOrder::YMD;
      case 'M': return DateOrder::MDY;
      case 'D': return DateOrder::DMY;
      default: break;
    }
  }
  return DateOrder::MDY;
}

// Worked case with the current year 2025 and window 50: the threshold is 1975, so 30 becomes 2030,
// while 80 first becomes 2080, which is past 2074, and so 1980. A window of 0 or less keeps the
// current century, and one digit counts as two.
int ExpandTwoDigitYear(int year, int digits, const TXlsFormatSettings& settings) {
  if (digits > 2) {
    return year;
  }
  const int current = CurrentYear();
  const int threshold = current - settings.TwoDigitYearCenturyWindow;
  int full = (current / 100) * 100 + year;
  if (settings.TwoDigitYearCenturyWindow > 0) {
    if (full < threshold) {
      full += 100;
    } else if (full > threshold + 99) {
      full -= 100;
    }
  }
  return full;
}

bool ScanDate(TextScanner& scan, double& date) {
  const auto& settings = scan.Settings();
  DateOrder order = OrderOf(settings.ShortDateFormat);
  int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
  if (!scan.Number(n1, l1) || !scan.Literal(settings.DateSeparator) || !scan.Number(n2, l2)) {
    return false;
  }
  int year = 0, month = 0, day = 0;
  if (scan.Literal(settings.DateSeparator)) {
    if (!scan.Number(n3, l3)) {
      return false;
    }
    // A first number of three or four digits can only be a year, whatever the setting says.
    if (l1 > 2) {
      order = DateOrder::YMD;
    }
    switch (order) {
      case DateOrder::MDY: month = n1, day = n2, year = ExpandTwoDigitYear(n3, l3, settings); break;
      case DateOrder::DMY: day = n1, month = n2, year = ExpandTwoDigitYear(n3, l3, settings); break;
      case DateOrder::YMD: year = ExpandTwoDigitYear(n1, l1, settings), month = n2, day = n3; break;
    }
  } else {
    // Two numbers mean month and day of the current year; YMD falls back to month first, so "3/4"
    // is March 4.
    year = CurrentYear();
    if (order == DateOrder::DMY) {
      day = n1, month = n2;
    } else {
      month = n1, day = n2;
    }
  }
  // Encoding checks the ranges, so a date such as 2/30 fails here.
  return TryEncodeDate(year, month, day, date);
}

bool ScanAmPm(TextScanner& scan, int& baseHour) {
  const auto& settings = scan.Settings();
  // The setting strings are tried before the plain "AM" and "PM".
  if (scan.Literal(settings.TimeAMString) || scan.Literal("AM")) {
    baseHour = 0;
    return true;
  }
  if (scan.Literal(settings.TimePMString) || scan.Literal("PM")) {
    baseHour = 12;
    return true;
  }
  return false;
}

bool ScanTime(TextScanner& scan, double& time) {
  const auto& settings = scan.Settings();
  int baseHour = -1;
  // An AM/PM marker may come before the hour or, tried again below, after the time.
  ScanAmPm(scan, baseHour);
  int hour = 0, minute = 0, second = 0, millisecond = 0, digits = 0;
  if (!scan.Number(hour, digits)) {
    return false;
  }
  if (scan.Literal(settings.TimeSeparator)) {
    if (!scan.Number(minute, digits)) {
      return false;
    }
    if (scan.Literal(settings.TimeSeparator)) {
      if (!scan.Number(second, digits)) {
        return false;
      }
      if (scan.Literal(settings.DecimalSeparator) && !scan.Number(millisecond, digits)) {
        return false;
      }
    }
  }
  if (baseHour < 0) {
    ScanAmPm(scan, baseHour);
  }
  if (baseHour >= 0) {
    // With a marker the hour must be 1 to 12: "12:30 AM" gives 0:30, and "1 PM" gives 13:00.
    if (hour == 0 || hour > 12) {
      return false;
    }
    hour = (hour == 12 ? 0 : hour) + baseHour;
  }
  return TryEncodeTime(hour, minute, second, millisecond, time);
}

// ---- formatting ----

std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// Counts repeats of Upper from Pos, ignoring case; Upper must be upper case.
std::size_t RunLength(std::string_view format, std::size_t pos, char upper) {
  std::size_t n = 0;
  while (pos + n < format.size() && std::toupper(static_cast<unsigned char>(format[pos + n])) == upper) {
    ++n;
  }
  return n;
}

// Only the text side is upper-cased, so What must already be upper case.
bool StartsWithIgnoringCase(std::string_view text, std::size_t pos, std::string_view what) {
  if (pos + what.size() > text.size()) {
    return false;
  }
  for (std::size_t i = 0; i < what.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[pos + i])) != what[i]) {
      return false;
    }
  }
  return true;
}

// Whether an am/pm specifier follows, which switches "h" to the 12-hour clock.
bool HasAmPmAfter(std::string_view format, std::size_t pos) {
  // Quoted text is skipped, so a literal "AM" inside quotes does not switch to the 12-hour clock.
  char quote = 0;
  for (std::size_t i = pos; i < format.size(); ++i) {
    const char c = format[i];
    if (quote) {
      quote = c == quote ? 0 : quote;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (StartsWithIgnoringCase(format, i, "AM/PM") || StartsWithIgnoringCase(format, i, "A/P") ||
               StartsWithIgnoringCase(format, i, "AMPM")) {
      return true;
    }
  }
  return false;
}

class DateTimeFormatter {
public:
  DateTimeFormatter(const TXlsDateParts& parts, double value, const TXlsFormatSettings& settings)
      : m_parts(parts), m_value(value), m_settings(settings) {}

  void Append(std::string_view format, int depth) {
    // Caps nesting, since "c", "t" and the long "d" runs expand setting formats that may expand
    // again; anything nested deeper than two levels is dropped.
    if (depth > 2) {
      return;
    }
    char lastToken = ' ';
    std::size_t i = 0;
    while (i < format.size()) {
      const char c = format[i];
      char token = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (token >= 'A' && token <= 'Z') {
        // An M whose last letter before it was H means minutes; punctuation does not reset
        // lastToken, so in "h:mm" the mm are minutes.
        if (token == 'M' && lastToken == 'H') {
          token = 'N';
        }
        lastToken = token;
      }
      i = AppendToken(format, i, c, token, depth);
    }
  }

  [[nodiscard]] std::string Result() const { return m_out; }

private:
  std::size_t AppendToken(std::string_view format, std::size_t i, char c, char token, int depth) {
    const auto& p = m_parts;
    // The run is measured on the original letter, so an M read as minutes still spans the whole
    // "mm".
    const std::size_t run = RunLength(format, i, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    switch (token) {
      case '"':
      case '\'': {
        // Quoted text is copied as it stands; an unclosed quote takes the rest of the format.
        const std::size_t end = format.find(c, i + 1);
        m_out += format.substr(i + 1, (end == std::string_view::npos ? format.size() : end) - i - 1);
        return end == std::string_view::npos ? format.size() : end + 1;
      }
      case 'Y':
        // y or yy give two digits and longer runs the full year: 2024 gives "24" or "2024".
        m_out += run <= 2 ? TwoDigits(p.Year % 100) : std::to_string(p.Year);
        return i + run;
      case 'M':
        // m and mm give the number, mmm the short name and mmmm or more the long name.
        if (run == 1) m_out += std::to_string(p.Month);
        else if (run == 2) m_out += TwoDigits(p.Month);
        else if (run == 3) m_out += m_settings.ShortMonthNames[p.Month - 1];
        else m_out += m_settings.LongMonthNames[p.Month - 1];
        return i + run;
      case 'D':
        if (run == 1) m_out += std::to_string(p.Day);
        else if (run == 2) m_out += TwoDigits(p.Day);
        else if (run == 3) m_out += m_settings.ShortDayNames[p.DayOfWeek];
        else if (run == 4) m_out += m_settings.LongDayNames[p.DayOfWeek];
        else if (run == 5) Append(m_settings.ShortDateFormat, depth + 1);
        else Append(m_settings.LongDateFormat, depth + 1);
        return i + run;
      case 'H': {
        int hour = p.Hour;
        // With a later am/pm marker the hour becomes 12-hour: 0 gives 12, and 13 gives 1. A run
        // longer than two is consumed two letters at a time.
        if (HasAmPmAfter(format, i + run)) {
          hour = hour % 12 == 0 ? 12 : hour % 12;
        }
        m_out += run == 1 ? std::to_string(hour) : TwoDigits(hour);
        return i + std::min<std::size_t>(run, 2);
      }
      case 'N':
        m_out += run == 1 ? std::to_string(p.Minute) : TwoDigits(p.Minute);
        return i + std::min<std::size_t>(run, 2);
      case 'S':
        m_out += run == 1 ? std::to_string(p.Second) : TwoDigits(p.Second);
        return i + std::min<std::size_t>(run, 2);
      case 'Z': {
        char buffer[8];
        // zzz pads to three digits, so 7 ms gives "007"; z or zz give "7".
        std::snprintf(buffer, sizeof buffer, run >= 3 ? "%03d" : "%d", p.Millisecond);
        m_out += buffer;
        return i + std::min<std::size_t>(run, 3);
      }
      case 'T':
        // t expands the short time format and tt the long one.
        Append(run == 1 ? m_settings.ShortTimeFormat : m_settings.LongTimeFormat, depth + 1);
        return i + std::min<std::size_t>(run, 2);
      case 'C':
        Append(m_settings.ShortDateFormat, depth + 1);
        // c expands the short date and adds the long time only when the serial has a fraction of a
        // day.
        if (m_value != std::trunc(m_value)) {
          m_out += ' ';
          Append(m_settings.LongTimeFormat, depth + 1);
        }
        return i + 1;
      case 'A':
        return AppendAmPm(format, i);
      case '/':
        // / and : are replaced by the separators from the settings.
        m_out += m_settings.DateSeparator;
        return i + 1;
      case ':':
        m_out += m_settings.TimeSeparator;
        return i + 1;
      default:
        m_out += c;
        return i + 1;
    }
  }

  std::size_t AppendAmPm(std::string_view format, std::size_t i) {
    const bool pm = m_parts.Hour >= 12;
    if (StartsWithIgnoringCase(format, i, "AM/PM")) {
      // Copies the format's own letters, so case is kept: "am/pm" at 15:00 gives "pm".
      const std::string_view marker = format.substr(i + (pm ? 3 : 0), 2);
      m_out += marker;
      return i + 5;
    }
    if (StartsWithIgnoringCase(format, i, "A/P")) {
      // Likewise takes the A or the P letter of the format as written.
      m_out += format[i + (pm ? 2 : 0)];
      return i + 3;
    }
    if (StartsWithIgnoringCase(format, i, "AMPM")) {
      // AMPM uses the strings from the settings instead.
      m_out += pm ? m_settings.TimePMString : m_settings.TimeAMString;
      return i + 4;
    }
    // An A that starts no marker is copied as it is.
    m_out += format[i];
    return i + 1;
  }

  const TXlsDateParts& m_parts;
  double m_value;
  const TXlsFormatSettings& m_settings;
  std::string m_out;
};

} // namespace

bool TryEncodeDate(int year, int month, int day, double& serial) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return false;
  }
  // Example: 1900-01-01 gives 2 and 1970-01-01 gives 25569.
  serial = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochDays);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, double& fraction) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999) {
    return false;
  }
  // The fraction of a day: 12:00 gives 0.5 and 06:00 gives 0.25.
  fraction = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
  return true;
}

std::optional<TXlsDateParts> DecodeDateTime(double serial) {
  // Negative serials are decoded as well, as long as the year stays 1 or later.
  if (!std::isfinite(serial) || std::fabs(serial) > 2958465.99999) {  // beyond 9999-12-31
    return std::nullopt;
  }
  const double whole = std::trunc(serial);
  long long days = static_cast<long long>(whole) + kEpochDays;
  // The time comes from the magnitude of the fraction: -1.25 is day -1, 1899-12-29, at 06:00,
  // matching how TryStrToDateTime builds negative values.
  long long ms = std::llround(std::fabs(serial - whole) * 86400000.0);
  // Rounding could give a whole day; clamping keeps the time on the same date.
  if (ms >= 86400000) {
    ms = 86399999;
  }
  TXlsDateParts parts;
  CivilFromDays(days, parts.Year, parts.Month, parts.Day);
  if (parts.Year < 1) {
    return std::nullopt;
  }
  // Days here count from 1970-01-01, a Thursday, so 0 is Sunday; adding 7 keeps negative day
  // counts in range.
  parts.DayOfWeek = static_cast<int>(((days % 7) + 7 + 4) % 7);
  parts.Hour = static_cast<int>(ms / 3600000);
  parts.Minute = static_cast<int>(ms / 60000 % 60);
  parts.Second = static_cast<int>(ms / 1000 % 60);
  parts.Millisecond = static_cast<int>(ms % 1000);
  return parts;
}

bool TryStrToDateTime(std::string_view text, double& value, const TXlsFormatSettings& settings) {
  TextScanner scan(text, settings);
  double date = 0;
  double time = 0;
  // A date, with or without a time, is tried first; on failure the text is scanned again from the
  // start as a time alone.
  if (ScanDate(scan, date)) {
    if (scan.AtEnd() || (ScanTime(scan, time) && scan.AtEnd())) {
      // For a negative date the time is subtracted, so it adds to the magnitude as DecodeDateTime
      // reads it.
      value = date < 0 ? date - time : date + time;
      return true;
    }
  }
  scan.SetPosition(0);
  if (ScanTime(scan, time) && scan.AtEnd()) {
    value = time;
    return true;
  }
  return false;
}

// False only when the value has no whole days and the text is two or three groups of digits joined
// by dots, such as "10.30"; any other character or an empty group gives true.
bool IsDottedNumberText(std::string_view text, double value) {
  if (std::trunc(value) != 0) {
    return true;
  }
  int parts = 1;
  bool digitSeen = false;
  for (const char c : text) {
    if (c == '.') {
      if (!digitSeen) {
        return true;
      }
      ++parts;
      digitSeen = false;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      digitSeen = true;
    } else {
      return true;
    }
  }
  const bool dotted = digitSeen && (parts == 2 || parts == 3);
  return !dotted;
}

std::optional<TXlsDateTimeParse> TryParseDateTime(std::string_view text, const TXlsFormatSettings& settings,
                                                  std::optional<std::string> dateFormat,
                                                  std::optional<std::string> timeFormat) {
  const std::string dateFmt = dateFormat.value_or(settings.ShortDateFormat);
  const std::string timeFmt =
      timeFormat.value_or(ReplaceOutsideQuotes(settings.ShortTimeFormat, "AMPM", "AM/PM"));
  TXlsDateTimeParse result;
  if (!TryStrToDateTime(text, result.Value, settings) || !IsDottedNumberText(text, result.Value)) {
    return std::nullopt;
  }
  const auto contains = [text](std::string_view what) {
    // An empty separator setting never counts as found.
    return !what.empty() && text.find(what) != std::string_view::npos;
  };
  // A date needs both a date-like separator and positive whole days, so "10:30" is a time only.
  result.HasDate = (contains(".") || contains("/") || contains("-") || contains(settings.DateSeparator)) &&
                   std::trunc(result.Value) > 0;
  result.HasTime = contains(":") || contains(settings.TimeSeparator);
  if (!result.HasDate && !result.HasTime) {
    return std::nullopt;
  }
  if (result.HasDate) {
    result.FormatString = dateFmt;
  }
  if (result.HasTime) {
    // Date and time formats are joined by one space.
    if (!result.FormatString.empty()) {
      result.FormatString += ' ';
    }
    result.FormatString += timeFmt;
  }
  return result;
}

std::string FormatDateTimeValue(double value, bool dates1904, std::string_view format,
                                const TXlsFormatSettings& settings) {
  if (dates1904) {
    // The 1904-based serial is shifted by kDates1904Offset before decoding.
    value += kDates1904Offset;
  }
  const auto parts = DecodeDateTime(value);
  if (!parts) {
    // Serials that cannot be decoded print as "##".
    return "##";
  }
  DateTimeFormatter formatter(*parts, value, settings);
  // An empty format falls back to "c", the short date plus the time when the value has a fraction.
  formatter.Append(format.empty() ? std::string_view("c") : format, 0);
  return formatter.Result();
}

std::string FormatDateTimeText(std::string_view format, bool dates1904, double value) {
  // Uses the settings that GetFormatSettings returns.
  return FormatDateTimeValue(value, dates1904, format, GetFormatSettings());
}

std::string FloatToText(double value, const TXlsFormatSettings& settings) {
  if (std::isnan(value)) {
    return "NAN";
  }
  if (std::isinf(value)) {
    return value > 0 ? "INF" : "-INF";
  }
  if (value == 0) {
    return "0";
  }
  char buffer[64];
  // Example: 1234.5 prints as 1.23450000000000e+03, giving the digits 12345 once trailing zeros
  // are trimmed and exponent 3, so the output is 1234, the separator, then 5.
  std::snprintf(buffer, sizeof buffer, "%.14e", value);  // d.dddddddddddddde±x: 15 significant digits
  std::string mantissa(buffer, std::strchr(buffer, 'e'));
  const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
  const bool negative = mantissa[0] == '-';
  std::string digits;
  // Only digits are kept, so the sign and the decimal point are dropped here; the sign is restored
  // from negative.
  for (const char c : mantissa) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }
  std::string out = negative ? "-" : "";
  // Scientific form for large or tiny values: 1e20 gives "1E20" and 1.5e-6 gives "1.5E-6", while
  // 0.00001 (exponent -5) stays "0.00001".
  if (exponent >= 15 || exponent < -5) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
      out += settings.DecimalSeparator + digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out += '0';
    out += settings.DecimalSeparator;
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    const auto integerDigits = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= integerDigits) {
      // Too few digits for the integer part are padded with zeros: 1200 gives the digits 12 and
      // exponent 3, so "1200".
      out += digits + std::string(integerDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, integerDigits) + settings.DecimalSeparator + digits.substr(integerDigits);
    }
  }
  return out;
}

} // namespace foliant
