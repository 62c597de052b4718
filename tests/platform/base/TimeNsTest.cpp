// Dates and numbers read from files: what 64-bit nanoseconds hold is a time, everything else
// is none, never an overflow (the suite also runs under UBSan).

#include "platform/base/TimeNs.h"
#include "platform/base/WholeNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

using namespace foliant;

namespace {

// Seconds beyond kMax / kNsPerSecond, or below kMin / kNsPerSecond, have no 64-bit nanosecond
// form.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(TimeNs, IsoDateTimesInUtc) {
  // An offset names local time ahead of or behind UTC. So +02:00 gives the UTC instant 7200
  // seconds earlier, and -01:30 gives it 5400 seconds later.
  const struct {
    const char* text;
    // nullopt marks a text that must be rejected. Any other value is scaled by kNsPerSecond to
    // give the expected result.
    std::optional<std::int64_t> seconds;
  } cases[] = {
      {"1970-01-01T00:00:00Z", 0},
      {"2024-03-01T10:20:30Z", 1709288430},
      {"2024-03-01T10:20:30.75+02:00", 1709288430 - 7200},
      {"2024-03-01T10:20:30-01:30", 1709288430 + 5400},
      {"2024-02-30T00:00:00Z", 1709251200},  // runs into March, as timegm does
      {"2262-04-11T23:47:16Z", 9223372036},  // the last second 64-bit nanoseconds hold
      {"2262-04-11T23:47:17Z", std::nullopt},
      {"1677-09-21T00:12:44Z", -9223372036},  // the first
      {"1677-09-21T00:12:43Z", std::nullopt},
      {"9999-12-31T23:59:59Z", std::nullopt},
      {"99999-01-01T00:00:00Z", std::nullopt},
      {"2024-13-01T00:00:00Z", std::nullopt},
      {"2024-01-01T25:00:00Z", std::nullopt},
      {"2024-01-01T00:00:00+99:00", std::nullopt},  // no zone is that far away
      {"-2147483648-01-01T00:00:00Z", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<std::int64_t> expected =
        c.seconds ? std::optional<std::int64_t>(*c.seconds * kNsPerSecond) : std::nullopt;
    // Every text here names its zone, so the result does not depend on TZ.
    EXPECT_EQ(nsFromIsoDateTime(c.text, true), expected) << c.text;
  }
}

TEST(TimeNs, TimesWithoutZoneAreLocalUnlessTakenAsUtc) {
  // getenv's pointer may not survive setenv, so its value is copied before TZ changes. TZ is
  // restored afterwards, or unset if it was absent. tzset must follow each change before local
  // conversions see it.
  const char* saved = std::getenv("TZ");
  const std::string before = saved != nullptr ? saved : "";
  setenv("TZ", "EST5", 1);  // five hours west of UTC, no daylight saving time
  tzset();
  // EST5 lies five hours behind UTC, so local 22:32:08 is 5 * 3600 seconds later in UTC than the
  // same time read as UTC.
  EXPECT_EQ(nsFromIsoDateTime("2004-08-31T22:32:08"), std::int64_t{1093991528 + 5 * 3600} * kNsPerSecond);
  EXPECT_EQ(nsFromIsoDateTime("2004-08-31T22:32:08", true), std::int64_t{1093991528} * kNsPerSecond);
  // A local time late in 2262 lies past the last second that nanoseconds hold, so it gives none.
  EXPECT_EQ(nsFromIsoDateTime("2262-12-31T00:00:00"), std::nullopt);
  EXPECT_EQ(nsFromLocalTime({9999, 12, 31, 23, 59, 59}), std::nullopt);
  if (saved != nullptr) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(TimeNs, SecondsAndFileTimes) {
  // The second argument adds nanoseconds: 1 s and 5 ns give 1'000'000'005.
  EXPECT_EQ(nsFromSeconds(1, 5), 1'000'000'005);
  EXPECT_EQ(nsFromSeconds(kMax / kNsPerSecond + 1), std::nullopt);
  EXPECT_EQ(nsFromSecondsSaturated(kMax / kNsPerSecond + 1), kMax);
  EXPECT_EQ(nsFromSecondsSaturated(kMin / kNsPerSecond - 1), kMin);
  EXPECT_EQ(nsFromSecondsSaturated(-2, 0), -2 * kNsPerSecond);
  // File times count 100 ns ticks from 1601. This tick count gives 0, and one tick more gives 100
  // ns.
  EXPECT_EQ(nsFromFileTime(116'444'736'000'000'000), 0);
  EXPECT_EQ(nsFromFileTime(116'444'736'000'000'001), 100);
  EXPECT_EQ(nsFromFileTime(kMax), std::nullopt);
  EXPECT_EQ(nsFromFileTime(kMin), std::nullopt);
  EXPECT_EQ(nsFromFileTime(0), std::nullopt);  // 1601
}

TEST(WholeNumber, OnlyValuesThatFit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Conversion truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
  EXPECT_EQ(wholeNumberOf<std::int64_t>(2.9), 2);
  EXPECT_EQ(wholeNumberOf<std::int64_t>(-2.9), -2);
  // -2^63 is a double that fits exactly. The largest double below 2^63 is 2^63 - 1024, while 2^63
  // itself is out of range.
  EXPECT_EQ(wholeNumberOf<std::int64_t>(-9223372036854775808.0), kMin);
  EXPECT_EQ(wholeNumberOf<std::int64_t>(std::nextafter(9223372036854775808.0, 0.0)), 9223372036854774784);
  for (const double outside : {nan, inf, -inf, 9223372036854775808.0, 1e19, -1e19}) {
    EXPECT_EQ(wholeNumberOf<std::int64_t>(outside), std::nullopt) << outside;
  }
  EXPECT_EQ(wholeNumberOf<std::uint8_t>(255.9), 255);
  // -0.5 truncates to 0, which fits an unsigned byte. -1.0 truncates to -1, which does not.
  EXPECT_EQ(wholeNumberOf<std::uint8_t>(-0.5), 0);
  EXPECT_EQ(wholeNumberOf<std::uint8_t>(256.0), std::nullopt);
  EXPECT_EQ(wholeNumberOf<std::uint8_t>(-1.0), std::nullopt);
}

} // namespace
