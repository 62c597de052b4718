// Cell values and the RK number form.

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/records/CellRecords.h"
#include "xlsAdapter/records/RKEncoding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace foliant {
namespace {

// Each pair is an RK word and the double DecodeRK must return for it. EXPECT_EQ compares doubles
// exactly, so 0.01 must come out as the very double the literal gives, not merely a close one.
TEST(XlsRK, DecodesEveryForm) {
  const std::pair<std::uint32_t, double> cases[] = {
      {0x00000007, 0.01}, {0x00000002, 0}, {0xFFFFFFFE, -1}, {0x3FF00001, 0.01}, {0x3FF00000, 1}, {0x1D6F3456, 123456789},
  };
  for (const auto& [rk, value] : cases) {
    EXPECT_EQ(DecodeRK(rk), value) << std::hex << rk;
  }
}

TEST(XlsRK, EncodesOnlyWhatComesBackBitForBit) {
  // An expected value of -1 marks a double that EncodeRK must refuse. Any other value is the exact
  // word it must produce, compared after a cast to 32 bits. Large integers, thirds, NaN and
  // infinity are refused here, while -0.0 is accepted and gives the word 0.
  const std::pair<double, std::int64_t> cases[] = {
      {1.0, 0x3FF00000},        {1.5, 0x3FF80000},  {0.01, 0x3FF00001},       {1.23, 0x405EC001},
      {123456789, 0x1D6F3456},  {0.1, 0x40240001},  {-0.0, 0},                {1234567890, -1},
      {1e301, -1},              {1.0 / 3, -1},      {195577.13999999998, -1}, {std::nan(""), -1},
      {std::numeric_limits<double>::infinity(), -1},
  };
  for (const auto& [value, expected] : cases) {
    std::uint32_t rk = 0;
    const bool encoded = EncodeRK(value, rk);
    EXPECT_EQ(encoded, expected >= 0) << value;
    if (encoded) {
      EXPECT_EQ(rk, static_cast<std::uint32_t>(expected)) << value;
    }
  }
  // Whatever is encoded decodes to the very same bits.
  std::mt19937_64 random(42);
  // Even iterations use whole cents between -20000 and 20000 (for example 12345 / 100.0 = 123.45),
  // which often have an RK form. Odd iterations reinterpret 64 random bits as a double, so NaNs,
  // infinities and subnormals reach EncodeRK too.
  std::uniform_int_distribution<int> cents(-2000000, 2000000);
  for (int i = 0; i < 20000; ++i) {
    const double value = (i % 2 == 0) ? cents(random) / 100.0 : std::bit_cast<double>(random());
    std::uint32_t rk = 0;
    if (EncodeRK(value, rk)) {
      // Negative zero is checked against the bits of +0.0, because -0.0 encodes to the word 0 and
      // that word decodes as positive zero.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(DecodeRK(rk)), std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value))
          << value;
    }
  }
}

// After "#N/A" is set, byte 6 holds the code 0x2A and byte 7 holds 1, which tells an error from a
// boolean. The lowercase "#n/a" is refused, and the failed set leaves byte 6 as it was.
TEST(XlsCellRecords, BoolErrValues) {
  auto cell = TBoolErrRecord::Create(0, 0, 15);
  EXPECT_EQ(cell->GetValue(), TXlsValue::Boolean(false));
  cell->SetValue(TXlsValue::Text("#N/A"));
  EXPECT_EQ(cell->GetByte(6), 0x2A);
  EXPECT_EQ(cell->GetByte(7), 1);
  EXPECT_EQ(cell->GetValue(), TXlsValue::Text("#N/A"));
  try {
    cell->SetValue(TXlsValue::Text("#n/a"));
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "Invalid cell error code: \"#n/a\"");
  }
  EXPECT_EQ(cell->GetByte(6), 0x2A);  // unchanged
  try {
    cell->SetValue(TXlsValue::Null());
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "Invalid cell value: \"\"");
  }
  cell->SetValue(TXlsValue::Boolean(true));
  EXPECT_EQ(cell->GetValue(), TXlsValue::Boolean(true));
  // Writing the bytes directly bypasses SetValue's check. This shows that GetValue maps a code it
  // does not know to "#NULL!" rather than throwing.
  cell->SetByte(6, 0x33);
  cell->SetByte(7, 1);
  EXPECT_EQ(cell->GetValue(), TXlsValue::Text("#NULL!"));  // unknown codes read as #NULL!
}

TEST(XlsCellRecords, NumbersNeverStoreInfinitiesOrNaN) {
  auto number = TNumberRecord::Create(1, 2, 15);
  number->SetValue(TXlsValue::Double(1.0 / 3));
  EXPECT_EQ(number->GetValue(), TXlsValue::Double(1.0 / 3));
  // Text that parses as a number is stored as a double. "abc" throws and leaves the last good
  // value, 2.5, in place.
  number->SetValue(TXlsValue::Text("2.5"));
  EXPECT_EQ(number->GetValue(), TXlsValue::Double(2.5));
  for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(number->SetValue(TXlsValue::Double(bad)), EExcelException);
  }
  EXPECT_THROW(number->SetValue(TXlsValue::Text("abc")), EExcelException);
  EXPECT_EQ(number->GetValue(), TXlsValue::Double(2.5));

  auto rk = TRKRecord::Create(1, 2, 15);
  EXPECT_EQ(rk->GetValue(), TXlsValue::Double(0));
  // An integer stored in an RK cell reads back as a Double. 1234567890 has no RK word (see the
  // encoding test above), so the RK record refuses it instead of holding another kind of number.
  rk->SetValue(TXlsValue::Integer(42));
  EXPECT_EQ(rk->GetValue(), TXlsValue::Double(42));
  try {
    rk->SetValue(TXlsValue::Double(1234567890));
    FAIL();
  } catch (const EExcelException& e) {
    EXPECT_STREQ(e.what(), "Invalid cell value: \"1234567890\"");
  }
}

TEST(XlsCellRecords, NewCellsCarryPositionAndFormat) {
  const auto blank = TBlankRecord::Create(7, 3, 21);
  // TotalSize is DataSize plus the 4-byte record header: 6 + 4 = 10 for a blank. The other kinds
  // carry 14, 10 and 8 bytes of data.
  EXPECT_EQ(blank->DataSize(), 6);
  EXPECT_EQ(blank->GetRow(), 7);
  EXPECT_EQ(blank->GetColumn(), 3);
  EXPECT_EQ(blank->GetXF(), 21);
  EXPECT_EQ(blank->TotalSize(), 10);
  EXPECT_EQ(TNumberRecord::Create(0, 0, 0)->DataSize(), 14);
  EXPECT_EQ(TRKRecord::Create(0, 0, 0)->DataSize(), 10);
  EXPECT_EQ(TBoolErrRecord::Create(0, 0, 0)->DataSize(), 8);
}

} // namespace
} // namespace foliant
