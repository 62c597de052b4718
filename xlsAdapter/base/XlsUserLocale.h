#pragma once
// The XLS engine's format settings taken from a C-library locale: separators (LC_NUMERIC),
// date and time formats with month and day names (LC_TIME) and the currency
// (LC_MONETARY). The program reads the user's once at start and hands them to
// SetFormatSettings.

#include "xlsAdapter/base/XlsFormatSettings.h"

#include <string>

namespace foliant {

// The locale names of the three categories.
struct TXlsLocaleNames {
  std::string Numeric = "C";
  std::string Time = "C";
  std::string Monetary = "C";
};

// The names the environment gives: LC_ALL, else the category's own variable, else LANG.
[[nodiscard]] TXlsLocaleNames UserLocaleNames();

// A category named "C" or "POSIX" (or "C.UTF-8"), or one the system lacks, keeps the C
// locale's conventions (US English), so that runs under the C locale behave the same
// everywhere.
[[nodiscard]] TXlsFormatSettings FormatSettingsOfLocale(const TXlsLocaleNames& names);

[[nodiscard]] inline TXlsFormatSettings UserFormatSettings() { return FormatSettingsOfLocale(UserLocaleNames()); }

} // namespace foliant
