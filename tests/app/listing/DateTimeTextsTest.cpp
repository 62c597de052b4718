// The cached date-time texts of the file list give, for every time, the text the locale's
// own conversion gives: across time zones with daylight saving (and offsets of 30 and 45
// minutes), formats with and without seconds, a 12-hour clock, and digits of other scripts.
#include <gtest/gtest.h>

#include <ctime>
#include <random>

#include "app/listing/TDateTimeTexts.h"
#include "tests/support/TestFolders.h"

namespace foliant {
namespace {

std::vector<std::int64_t> probeTimes() {
  constexpr std::int64_t s = 1'000'000'000;
  std::vector<std::int64_t> ns = {
      0, -1, -1'500'000'000, -86'400 * s - 1,               // 1970 and just before it
      1'711'846'799 * s, 1'711'846'800 * s,                 // 2024-03-31 00:59:59 / 01:00 UTC
      1'730'595'599 * s + 999'999'999, 1'730'595'600 * s,   // 2024-11-03 05:59:59.999 / 06:00 UTC
      951'782'400 * s + 12 * 3600 * s,                      // 2000-02-29 noon
      4'102'444'799 * s,                                    // 2099-12-31 23:59:59
  };
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int64_t> years(-2'000'000'000, 4'000'000'000);
  for (int i = 0; i < 3000; ++i) ns.push_back(years(random) * s + static_cast<std::int64_t>(random() % s));
  return ns;
}

TEST(DateTimeTexts, EveryTextEqualsTheLocalesOwnConversion) {
  const std::vector<std::int64_t> times = probeTimes();
  for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kathmandu"}) {
    test::ScopedEnvironment environment;
    environment.set("TZ", zone);
    tzset();  // as main reads the zone at start
    for (const char* name : {"C", "en_US", "de_DE", "fr_CA", "ar_EG", "fa_IR"}) {
      const QLocale locale(QString::fromLatin1(name));
      const TDateTimeTexts texts(locale);
      int differing = 0;
      for (const std::int64_t ns : times) {
        const QString expected = TDateTimeTexts::fullText(ns, locale);
        std::string utf8 = "kept ";
        texts.appendUtf8(ns, utf8);
        if (utf8 != "kept " + expected.toStdString() && ++differing <= 3)
          ADD_FAILURE() << zone << " " << name << " " << ns << ": " << utf8 << " != " << expected.toStdString();
      }
      EXPECT_EQ(texts.text(times[4]), TDateTimeTexts::fullText(times[4], locale)) << zone << " " << name;
    }
  }
  tzset();
}

// The locale chooses the order and the separators; the year keeps its century and the time
// its seconds, and no time zone is added.
TEST(DateTimeTexts, KeepCenturyAndSecondsInEveryLocale) {
  {
  test::ScopedEnvironment environment;
  environment.set("TZ", "UTC");
  tzset();
  constexpr std::int64_t kOctober25th2026 = 1'792'895'400LL * 1'000'000'000; // 2026-10-25 02:30:00 UTC
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"C", "25 Oct 2026 02:30:00"},
      {"de_DE", "25.10.2026 02:30:00"},
      {"en_US", "10/25/2026 2:30:00 AM"},
      {"en_GB", "25/10/2026 02:30:00"},
      {"zh_CN", "2026/10/25 02:30:00"},
  };
  for (const auto& [name, expected] : cases) {
    const QLocale locale(QString::fromLatin1(name));
    EXPECT_EQ(TDateTimeTexts(locale).text(kOctober25th2026).toStdString(), expected) << name;
    EXPECT_EQ(TDateTimeTexts::fullText(kOctober25th2026, locale).toStdString(), expected) << name;
  }
  }
  tzset();
}

// A time written without a zone shows as written in every zone, also one the zone skips (the
// daylight-saving gap) or has twice.
TEST(DateTimeTexts, TimesWithoutAZoneShowAsWritten) {
  const struct {
    TCivilTime written;
    const char* shown;
  } cases[] = {
      {{2021, 3, 28, 2, 30, 0}, "28 Mar 2021 02:30:00"},
      {{2021, 10, 31, 2, 30, 0}, "31 Oct 2021 02:30:00"},
      {{2020, 6, 8, 11, 16, 13}, "8 Jun 2020 11:16:13"},
      {{1969, 12, 31, 23, 59, 59}, "31 Dec 1969 23:59:59"},
  };
  for (const char* zone : {"Europe/Berlin", "America/New_York", "UTC"}) {
    {
      test::ScopedEnvironment environment;
      environment.set("TZ", zone);
      tzset();
      const TDateTimeTexts texts{QLocale::c()};
      for (const auto& c : cases) {
        std::string utf8;
        texts.appendWallClockUtf8(nsFromUtc(c.written).value(), utf8);
        EXPECT_EQ(utf8, c.shown) << zone;
      }
    }
    tzset();
  }
}

} // namespace
} // namespace foliant
