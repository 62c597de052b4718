#pragma once
// The size text of the status bar and the reports: "1.5 KB", "5 GB", "1024 bytes".

#include <cstdint>
#include <string>
#include <string_view>

namespace foliant {

// Above 2^30 bytes the size in GB, above 2^20 in MB, above 1024 in KB, else in bytes;
// the thresholds are strict, so 1024 bytes stays "1024 bytes" and 2^20 is "1024 KB".
// At most two decimals, no trailing zeros; 0 gives "0 bytes". Any 64-bit value is taken: a
// negative one reads as its magnitude with a minus sign.
// The decimal separator is the one of the current C locale (the user's, once the program
// has called setlocale(LC_ALL, "")).
std::string FormatFileSize(std::int64_t size);

// The same with an explicit decimal separator.
std::string FormatFileSize(std::int64_t size, std::string_view decimalSeparator);

} // namespace foliant
