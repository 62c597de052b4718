#pragma once
// Points in time as the listing and the property columns keep them: nanoseconds since
// 1970-01-01 UTC in 64 bits, which covers the years 1677 to 2262. Dates read from files
// (document properties, EXIF, trash and recent-file entries, file-system timestamps) all
// come through here, so a date outside that span never overflows: it becomes no date, or
// for timestamps that only order and filter the listing, the nearest end of the span.

#include <cstdint>
#include <optional>
#include <string_view>

namespace foliant {

inline constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// A date and time as files write it: month 1-12, day 1-31, hour 0-24, minute 0-59,
// second 0-60 (a leap second). Wider types than std::tm, so any parsed number fits.
struct TCivilTime {
  std::int64_t year = 1970;
  std::int64_t month = 1;
  std::int64_t day = 1;
  std::int64_t hour = 0;
  std::int64_t minute = 0;
  std::int64_t second = 0;
};

// A time as a file system keeps it: whole seconds since 1970-01-01 UTC and the nanoseconds
// within the second (0 to 999,999,999). It holds any date a file system can store, where
// nanoseconds in 64 bits end in 2262: a file dated 2300 must show 2300.
struct TFileTime {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;

  // The time as nanoseconds, held at the nearest end of their span (for ordering and
  // filtering, where only the order matters).
  [[nodiscard]] std::int64_t saturatedNs() const;
  // The time of nanoseconds since 1970 (the second rounded down).
  [[nodiscard]] static TFileTime fromNs(std::int64_t ns);
  friend bool operator==(const TFileTime&, const TFileTime&) = default;
};

// Seconds (and nanoseconds within them) since 1970 as nanoseconds; none when outside 64 bits.
[[nodiscard]] std::optional<std::int64_t> nsFromSeconds(std::int64_t seconds, std::int64_t nanoseconds = 0);
// The same, held at the nearest end of the span instead.
[[nodiscard]] std::int64_t nsFromSecondsSaturated(std::int64_t seconds, std::int64_t nanoseconds = 0);
// A Windows FILETIME: 100 ns ticks since 1601-01-01 UTC.
[[nodiscard]] std::optional<std::int64_t> nsFromFileTime(std::int64_t ticks);
// A date and time in UTC (or at a zone that many seconds east of it), or in the local time
// zone (daylight saving time as it was then). None when a field is out of its range or the
// time lies outside the span.
[[nodiscard]] std::optional<std::int64_t> nsFromUtc(const TCivilTime& time, std::int64_t eastOfUtcSeconds = 0);
[[nodiscard]] std::optional<std::int64_t> nsFromLocalTime(const TCivilTime& time);
// An ISO 8601 date and time as files write it ("2024-03-01T10:20:30", with fractions of a
// second and a zone "Z" or "+01:00" allowed). A time without a zone is local time, or UTC
// when `utcWithoutZone`. None when the text holds no such date or it lies outside the span.
[[nodiscard]] std::optional<std::int64_t> nsFromIsoDateTime(std::string_view text, bool utcWithoutZone = false);
// The same as written: a time with a zone as its point in time (`zoned`), one without as its
// wall-clock time reckoned as if it were UTC, which a view shows unchanged in any zone (a
// local time in a daylight-saving gap or fold has no one point in time).
struct TIsoTime {
  std::int64_t ns = 0;
  bool zoned = false;
};
[[nodiscard]] std::optional<TIsoTime> isoTimeAsWritten(std::string_view text);

} // namespace foliant
