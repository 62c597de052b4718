/*
 * Turns seconds, FILETIME ticks, civil dates and ISO 8601 text into 64-bit nanoseconds since 1970.
 * Each multiply and add is checked, so input outside the span gives nullopt or, in the saturated
 * forms, the nearest end. UTC dates go through daysFromCivil and local ones through mktime.
 * parseIso splits ISO text into fields and an optional zone, which nsFromIsoDateTime and
 * isoTimeAsWritten then route.
 */
#include "platform/base/TimeNs.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <limits>

namespace foliant {
namespace {

// 369 years with 89 leap days make 134,774 days; times 86,400 s and 10^7 ticks per second.
constexpr std::int64_t kUnixEpochFileTimeTicks = 116'444'736'000'000'000;  // 1601-01-01 to 1970-01-01

// Years beyond these lie far outside the span anyway; the bound keeps the arithmetic below
// and std::tm's int year clear of overflow.
bool fieldsInRange(const TCivilTime& t) {
  // Day 31 passes for any month and is run into the next by daysFromCivil (April 31 is May 1);
  // hour 24 and second 60 run over the same way.
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 &&
         t.hour >= 0 && t.hour <= 24 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 60;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (a day past the end of
// a month runs into the next one, as timegm does).
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Counts years from March, so the leap day ends the year and January and February belong to the
  // year before.
  year -= month <= 2 ? 1 : 0;
  // Rounds down for negative years, so an era is always a whole 400-year cycle of 146,097 days.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  // (153 × m + 2) / 5 gives the days before month m counted from March: March 0, April 31.
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 719,468 is the day of 1970-01-01 counted from 0000-03-01, so that date yields 0.
  return era * 146097 + dayOfEra - 719468;
}

} // namespace

std::optional<std::int64_t> nsFromSeconds(std::int64_t seconds, std::int64_t nanoseconds) {
  std::int64_t ns = 0;
  if (__builtin_mul_overflow(seconds, kNsPerSecond, &ns) || __builtin_add_overflow(ns, nanoseconds, &ns)) {
    return std::nullopt;
  }
  return ns;
}

std::int64_t nsFromSecondsSaturated(std::int64_t seconds, std::int64_t nanoseconds) {
  if (const auto ns = nsFromSeconds(seconds, nanoseconds)) return *ns;
  // The sign of the seconds picks the end of the span.
  return seconds < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

std::int64_t TFileTime::saturatedNs() const { return nsFromSecondsSaturated(seconds, nanoseconds); }

TFileTime TFileTime::fromNs(std::int64_t ns) {
  std::int64_t s = ns / kNsPerSecond;
  std::int64_t rest = ns % kNsPerSecond;
  // Division truncates toward zero, so a negative remainder borrows a second: -1 ns becomes second
  // -1 and 999,999,999 ns.
  if (rest < 0) {
    --s;
    rest += kNsPerSecond;
  }
  return {s, static_cast<std::int32_t>(rest)};
}

std::optional<std::int64_t> nsFromFileTime(std::int64_t ticks) {
  std::int64_t sinceUnixEpoch = 0;
  std::int64_t ns = 0;
  if (__builtin_sub_overflow(ticks, kUnixEpochFileTimeTicks, &sinceUnixEpoch) ||
      __builtin_mul_overflow(sinceUnixEpoch, std::int64_t{100}, &ns)) {
    return std::nullopt;
  }
  return ns;
}

std::optional<std::int64_t> nsFromUtc(const TCivilTime& time, std::int64_t eastOfUtcSeconds) {
  // A zone lies within a day of UTC; a farther offset is no zone.
  if (!fieldsInRange(time) || eastOfUtcSeconds < -86400 || eastOfUtcSeconds > 86400) return std::nullopt;
  // The bounded fields keep this near 3 × 10^11 s, well inside 64 bits; subtracting the offset
  // reaches UTC, so 10:00 at +01:00 is 09:00.
  const std::int64_t seconds = daysFromCivil(time.year, time.month, time.day) * 86400 + time.hour * 3600 +
                               time.minute * 60 + time.second - eastOfUtcSeconds;
  return nsFromSeconds(seconds);
}

std::optional<std::int64_t> nsFromLocalTime(const TCivilTime& time) {
  if (!fieldsInRange(time)) return std::nullopt;
  std::tm tm{};
  tm.tm_year = static_cast<int>(time.year - 1900);
  tm.tm_mon = static_cast<int>(time.month - 1);
  tm.tm_mday = static_cast<int>(time.day);
  tm.tm_hour = static_cast<int>(time.hour);
  tm.tm_min = static_cast<int>(time.minute);
  tm.tm_sec = static_cast<int>(time.second);
  // -1 lets mktime decide whether daylight saving time was in force then.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return nsFromSeconds(static_cast<std::int64_t>(t));
}

namespace {

// The fields of an ISO 8601 date and time, and its zone where it names one.
struct ParsedIso {
  TCivilTime civil;
  std::optional<std::int64_t> eastOfUtc;
};

std::optional<ParsedIso> parseIso(std::string_view text) {
  // sscanf needs a terminated string, which a string_view does not promise.
  const std::string s(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, consumed = 0;
  // %n is not counted in the return value, so 6 means all six fields were read.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                  &consumed) != 6) {
    return std::nullopt;
  }
  ParsedIso parsed{{year, month, day, hour, minute, second}, std::nullopt};
  std::size_t at = static_cast<std::size_t>(consumed);
  // Fractions are skipped; the result is whole seconds.
  if (at < s.size() && s[at] == '.') {
    ++at;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
  }
  const bool zoned = at < s.size() && (s[at] == 'Z' || s[at] == '+' || s[at] == '-');
  if (!zoned) return parsed;
  int hours = 0, minutes = 0;
  parsed.eastOfUtc = 0;
  // "+05" alone still counts; a sign with no digits leaves the offset at 0, as for Z.
  if (s[at] != 'Z' && std::sscanf(s.c_str() + at + 1, "%2d:%2d", &hours, &minutes) >= 1) {
    parsed.eastOfUtc = (s[at] == '+' ? 1 : -1) * (hours * 60LL + minutes) * 60;
  }
  return parsed;
}

} // namespace

std::optional<std::int64_t> nsFromIsoDateTime(std::string_view text, bool utcWithoutZone) {
  const std::optional<ParsedIso> parsed = parseIso(text);
  if (!parsed) return std::nullopt;
  // A zone in the text overrides utcWithoutZone.
  if (parsed->eastOfUtc) return nsFromUtc(parsed->civil, *parsed->eastOfUtc);
  return utcWithoutZone ? nsFromUtc(parsed->civil) : nsFromLocalTime(parsed->civil);
}

std::optional<TIsoTime> isoTimeAsWritten(std::string_view text) {
  const std::optional<ParsedIso> parsed = parseIso(text);
  if (!parsed) return std::nullopt;
  const std::optional<std::int64_t> ns = nsFromUtc(parsed->civil, parsed->eastOfUtc.value_or(0));
  if (!ns) return std::nullopt;
  return TIsoTime{*ns, parsed->eastOfUtc.has_value()};
}

} // namespace foliant
