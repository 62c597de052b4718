#pragma once
// Value forms shared by the music and video providers, as the columns show them.

#include <cstdint>
#include <string_view>

#include "platform/props/TPropertyValue.h"

namespace foliant::media {

// "00:03:25", ordered by seconds; empty for 0 or less.
[[nodiscard]] TPropertyValue lengthValue(std::int64_t seconds);
// A sound's or a film's length, to the nearest second ("00:00:00" for one shorter than half
// a second: it has a length), ordered by the milliseconds; empty for 0 or less.
[[nodiscard]] TPropertyValue lengthFromMilliseconds(std::int64_t milliseconds);
// "128kbps", ordered by bits per second; empty for 0 or less.
[[nodiscard]] TPropertyValue bitRateValue(std::int64_t bitsPerSecond);
// The year of a date text ("2019", "2019-05-01", "UTC 2019-05-01 ..."): the first run of
// four digits; empty when there is none.
[[nodiscard]] TPropertyValue yearValue(std::string_view dateText);
// The leading whole number of "3/12" or "7"; empty when the text starts with no digit.
[[nodiscard]] TPropertyValue leadingNumber(std::string_view text);

} // namespace foliant::media
