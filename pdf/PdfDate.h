#pragma once
// Dates as the PDF writer stores them: local time, to the second.

#include <ctime>
#include <string>
#include <string_view>

namespace foliant {

struct TPdfDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  [[nodiscard]] bool IsZero() const { return year == 0 && month == 0 && day == 0; }
  bool operator==(const TPdfDateTime&) const = default;

  static TPdfDateTime Now();
  static TPdfDateTime FromTime(std::time_t t);
};

// "D:" and the fourteen digits year, month, day, hour, minute, second (no time zone).
std::string DateTimeToPdfDate(const TPdfDateTime& d);
// The reverse; anything but such a 16-character text with a valid time raises EPdfInvalidValue.
TPdfDateTime PdfDateToDateTime(std::string_view text);
// "YYYY-MM-DDThh:mm:ss", the form of XMP dates.
std::string DateTimeToIso(const TPdfDateTime& d);

} // namespace foliant
