/*
 * Turns raw media numbers and tag texts into column values. Lengths and bit rates get a display
 * text but keep the exact number for ordering, and years and leading numbers are picked out of
 * free text. Zero or negative inputs, and texts without the digits sought, give an empty value.
 */
#include "platform/props/MediaText.h"

#include <cstdio>
#include <string>

namespace foliant::media {
namespace {
bool digit(char c) { return c >= '0' && c <= '9'; }

// Hours are not wrapped: 90000 seconds gives "25:00:00". Minutes and seconds stay below 60 through
// % 60.
std::string clockText(std::int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}
} // namespace

TPropertyValue lengthValue(std::int64_t seconds) {
  if (seconds <= 0) return {};
  return TPropertyValue::text(clockText(seconds), static_cast<double>(seconds));
}

TPropertyValue lengthFromMilliseconds(std::int64_t milliseconds) {
  if (milliseconds <= 0) return {};
  // The display rounds half up to whole seconds while the order value keeps the fraction: 500 ms
  // shows "00:00:01", 1499 ms shows "00:00:01", and 400 ms shows "00:00:00" ordered as 0.4.
  return TPropertyValue::text(clockText(milliseconds / 1000 + (milliseconds % 1000 >= 500 ? 1 : 0)),
                              static_cast<double>(milliseconds) / 1000);
}

TPropertyValue bitRateValue(std::int64_t bitsPerSecond) {
  if (bitsPerSecond <= 0) return {};
  // Rounds to the nearest thousand: 128499 shows "128kbps" and 128500 shows "129kbps".
  return TPropertyValue::text(std::to_string((bitsPerSecond + 500) / 1000) + "kbps", static_cast<double>(bitsPerSecond));
}

TPropertyValue yearValue(std::string_view text) {
  for (std::size_t i = 0; i + 4 <= text.size(); ++i) {
    // Only a run of exactly four digits counts. "20190501" gives empty, and "v12345 2019" skips
    // the five-digit run and gives 2019.
    if (digit(text[i]) && digit(text[i + 1]) && digit(text[i + 2]) && digit(text[i + 3]) &&
        (i + 4 == text.size() || !digit(text[i + 4])) && (i == 0 || !digit(text[i - 1]))) {
      return TPropertyValue::number(std::stoll(std::string(text.substr(i, 4))));
    }
  }
  return {};
}

TPropertyValue leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t end = i;
  while (end < text.size() && end - i < 9 && digit(text[end])) ++end;
  if (end == i) return {};
  return TPropertyValue::number(std::stoll(std::string(text.substr(i, end - i))));
}

} // namespace foliant::media
