#pragma once
// Fast tests of cell texts for the few bytes a writer must treat specially, eight bytes at
// a time, so that the common cell (plain ASCII) is copied without a per-byte loop.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace foliant {

struct TByteScan {
  std::array<unsigned char, 6> bytes{}; // bytes to look for
  std::size_t count = 0;
  bool highBit = false;                 // also any byte from 0x80 up
  bool controls = false;                // also any byte below 0x20

  // True when some byte of `text` is one of the above.
  [[nodiscard]] bool foundIn(std::string_view text) const {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      std::uint64_t hit = highBit ? (w & kHigh) : 0;
      if (controls)
        hit |= (w - kOnes * 0x20) & ~w & kHigh; // some byte below 0x20
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t x = w ^ (kOnes * bytes[i]);
        hit |= (x - kOnes) & ~x & kHigh; // some byte equal to bytes[i]
      }
      if (hit)
        return true;
    }
    for (; n > 0; ++p, --n)
      if (matches(static_cast<unsigned char>(*p)))
        return true;
    return false;
  }

  [[nodiscard]] bool matches(unsigned char c) const {
    if ((highBit && c >= 0x80) || (controls && c < 0x20))
      return true;
    for (std::size_t i = 0; i < count; ++i)
      if (c == bytes[i])
        return true;
    return false;
  }
};

} // namespace foliant
