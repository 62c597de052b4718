#include "platform/os/FileSize.h"

#include <clocale>
#include <cmath>
#include <cstdlib>

namespace foliant {
namespace {

// The magnitude rounded half away from zero to two decimals, trailing zeros of the fraction
// left out. A zero keeps its digit: an empty folder reads "0 bytes", never " bytes".
std::string formatTwoDecimals(double magnitude, std::string_view separator) {
  const auto hundredths = static_cast<std::uint64_t>(std::llround(magnitude * 100.0));
  const std::uint64_t whole = hundredths / 100;
  const std::uint64_t fraction = hundredths % 100;
  std::string text;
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

// The unit is chosen by the magnitude, so a negative size (a difference) reads like its
// positive one with a sign, and INT64_MIN stays within the rounding's range.
std::string FormatFileSize(std::int64_t size, std::string_view decimalSeparator) {
  constexpr std::uint64_t kKB = 1024;
  constexpr std::uint64_t kMB = kKB * 1024;
  constexpr std::uint64_t kGB = kMB * 1024;
  const bool negative = size < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(size) : static_cast<std::uint64_t>(size);
  const auto scaled = [&](std::uint64_t unit, const char* name) {
    const std::string digits =
        formatTwoDecimals(static_cast<double>(magnitude) / static_cast<double>(unit), decimalSeparator);
    return (negative ? "-" : "") + digits + name;
  };
  if (magnitude > kGB)
    return scaled(kGB, " GB");
  if (magnitude > kMB)
    return scaled(kMB, " MB");
  if (magnitude > kKB)
    return scaled(kKB, " KB");
  return scaled(1, " bytes");
}

std::string FormatFileSize(std::int64_t size) {
  const std::lconv* conventions = std::localeconv();
  const char* separator = conventions && conventions->decimal_point && *conventions->decimal_point
                              ? conventions->decimal_point
                              : ".";
  return FormatFileSize(size, separator);
}

} // namespace foliant
