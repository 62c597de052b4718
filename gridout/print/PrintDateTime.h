#pragma once
// The date and time printed in page headers and footers, formatted with the classic
// date-time patterns of the page setup: d dd ddd dddd, m mm mmm mmmm (minutes right after an
// hour), yy yyyy, h hh, n nn, s ss, z zzz, am/pm and a/p (12-hour clock), "/" and ":" as
// the date and time separators, and literal text in single or double quotes. Other
// characters are copied. Day and month names are English.

#include <ctime>
#include <string>
#include <string_view>

namespace foliant {

// `when` is read in the local time zone.
std::string FormatPrintDateTime(std::string_view pattern, std::time_t when);

} // namespace foliant
