#pragma once
// Little-endian integers inside byte buffers: metafile records, bitmap headers, property-set
// streams. The caller has checked that the whole value lies inside the buffer.

#include <cstdint>
#include <vector>

namespace foliant {

// `Byte` is char, unsigned char or std::uint8_t.
template <class Byte>
[[nodiscard]] constexpr std::uint16_t loadLE16(const Byte* p) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[0]) | (static_cast<std::uint8_t>(p[1]) << 8));
}

template <class Byte>
[[nodiscard]] constexpr std::uint32_t loadLE32(const Byte* p) {
  return loadLE16(p) | (static_cast<std::uint32_t>(loadLE16(p + 2)) << 16);
}

inline void storeLE32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline void appendLE16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void appendLE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace foliant
