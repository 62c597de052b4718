/*
 * Converts doubles to and from the 32-bit RK form. Bit 1 of the RK chooses between a 30-bit signed
 * integer and the top 30 bits of a double, and bit 0 divides the result by 100. EncodeRK tries the
 * value itself and then 100 times it through Candidate. It keeps a candidate only when DecodeRK
 * gives back the very same bits.
 */
#include "xlsAdapter/records/RKEncoding.h"

#include <bit>
#include <cmath>
#include <initializer_list>

namespace foliant {
namespace {

// Tries the double form first: when the low 34 bits are zero, the high 32 bits hold the whole
// value, leaving bits 0-1 free for flags. Otherwise it tries a whole number within the 30-bit
// signed range. Example: 1000001 needs more mantissa bits than the double form keeps, so it
// becomes 1000001*4+2 = 4000006.
bool Candidate(double x, std::uint32_t flag, std::uint32_t& rk) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  if ((bits & 0x3FFFFFFFFULL) == 0) {  // the low 32 bits and bits 32-33 are zero
    rk = static_cast<std::uint32_t>(bits >> 32) + flag;
    return true;
  }
  if (x == std::trunc(x) && x >= -536870912.0 && x <= 536870911.0) {
    // Times 4 stays inside int32 at both ends of the range: -536870912*4 is exactly INT32_MIN.
    rk = static_cast<std::uint32_t>(static_cast<std::int32_t>(x) * 4) + flag + 2;
    return true;
  }
  return false;
}

} // namespace

double DecodeRK(std::uint32_t rk) {
  double value = 0;
  if (rk & 0x02) {
    // The arithmetic shift of the signed value keeps negative integers negative.
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    value = std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
  }
  return (rk & 0x01) ? value / 100.0 : value;
}

bool EncodeRK(double value, std::uint32_t& rk) {
  if (!std::isfinite(value) || value > 1e300 || value < -1e300) {
    return false;
  }
  // Without this, -0.0 would pass the double form as 0x80000000 and keep its sign.
  if (value == 0) {
    value = 0.0;  // -0.0 becomes 0
  }
  const auto wanted = std::bit_cast<std::uint64_t>(value);
  for (const std::uint32_t flag : {0u, 1u}) {
    std::uint32_t candidate = 0;
    const double x = flag ? value * 100.0 : value;
    // The round-trip comparison is on raw bits, so a product such as value*100 that was rounded is
    // rejected here.
    if (Candidate(x, flag, candidate) && std::bit_cast<std::uint64_t>(DecodeRK(candidate)) == wanted) {
      rk = candidate;
      return true;
    }
  }
  return false;
}

} // namespace foliant
