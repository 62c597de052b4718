#include "platform/os/FileSize.h"

#include <clocale>
#include <cmath>
#include <cstdlib>

namespace foliant {
namespace {

// The value rounded half away from zero to two decimals, trailing zeros of the fraction left
// out. A zero keeps its digit: an empty folder reads "0 bytes", never " bytes".
std::string formatTwoDecimals(double value, std::string_view separator) {
  const bool negative = value < 0;
  const auto hundredths = static_cast<std::int64_t>(std::llround(std::fabs(value) * 100.0));
  const std::int64_t whole = hundredths / 100;
  std::int64_t fraction = hundredths % 100;
  std::string text;
  if (negative && hundredths != 0)
    text += '-';
  if (whole != 0 || fraction == 0)
    text += std::to_string(whole);
  if (fraction != 0) {
    text.append(separator);
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0)
      text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

} // namespace

std::string FormatFileSize(std::int64_t size, std::string_view decimalSeparator) {
  constexpr std::int64_t kKB = 1024;
  constexpr std::int64_t kMB = kKB * 1024;
  constexpr std::int64_t kGB = kMB * 1024;
  const auto scaled = [&](std::int64_t unit, const char* name) {
    return formatTwoDecimals(static_cast<double>(size) / static_cast<double>(unit), decimalSeparator) + name;
  };
  if (size > kGB)
    return scaled(kGB, " GB");
  if (size > kMB)
    return scaled(kMB, " MB");
  if (size > kKB)
    return scaled(kKB, " KB");
  return formatTwoDecimals(static_cast<double>(size), decimalSeparator) + " bytes";
}

std::string FormatFileSize(std::int64_t size) {
  const std::lconv* conventions = std::localeconv();
  const char* separator = conventions && conventions->decimal_point && *conventions->decimal_point
                              ? conventions->decimal_point
                              : ".";
  return FormatFileSize(size, separator);
}

} // namespace foliant
