/*
 * Table tests for FormatFileSize: each case pairs a byte count with the text expected for it.
 */
#include "platform/os/FileSize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

using foliant::FormatFileSize;

namespace {

struct SizeCase {
  std::int64_t size;
  const char* text;
};

// gtest prints a failing parameter with this, by its size, instead of as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.size << " bytes"; }

class FormatFileSizeTable : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FormatFileSizeTable, GivesTheSizeText) {
  EXPECT_EQ(FormatFileSize(GetParam().size), GetParam().text) << GetParam().size;
}

constexpr std::int64_t kKB = 1024;
constexpr std::int64_t kMB = kKB * 1024;
constexpr std::int64_t kGB = kMB * 1024;

// A unit is used only once the size exceeds one whole unit: 1024 stays bytes, 1025 is "1 KB".
// Fractions round to two decimals with trailing zeros dropped: 6150/1024 = 6.0059 gives "6.01",
// 1075/1024 = 1.0498 gives "1.05". GB is the largest unit, so INT64_MAX/2^30 gives 8589934592.
INSTANTIATE_TEST_SUITE_P(Thresholds, FormatFileSizeTable,
                         ::testing::Values(SizeCase {0, "0 bytes"}, SizeCase {1, "1 bytes"}, SizeCase {1024, "1024 bytes"},
                                           SizeCase {1025, "1 KB"}, SizeCase {1536, "1.5 KB"},
                                           SizeCase {6150, "6.01 KB"}, SizeCase {1075, "1.05 KB"},
                                           SizeCase {kMB, "1024 KB"}, SizeCase {kMB + 1, "1 MB"},
                                           SizeCase {kGB, "1024 MB"}, SizeCase {kGB + 1, "1 GB"},
                                           SizeCase {5 * kGB, "5 GB"}, SizeCase {kGB * 3 / 2 + kGB, "2.5 GB"},
                                           SizeCase {INT64_MAX, "8589934592 GB"}));

// Totals that wrapped or differences: the whole 64-bit range gives a text, none overflows.
INSTANTIATE_TEST_SUITE_P(WholeRange, FormatFileSizeTable,
                         ::testing::Values(SizeCase {INT64_MIN, "-8589934592 GB"}, SizeCase {-1, "-1 bytes"},
                                           SizeCase {-1536, "-1.5 KB"}, SizeCase {0, "0 bytes"},
                                           SizeCase {INT64_MAX, "8589934592 GB"}));

// The separator replaces the decimal point; a whole result has none to replace.
TEST(FormatFileSize, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(FormatFileSize(1536, ","), "1,5 KB");
  EXPECT_EQ(FormatFileSize(1025, ","), "1 KB");
}

} // namespace
