#pragma once
// Fast tests of cell texts for the few bytes a writer must treat specially, eight or sixteen
// bytes at a time, so that the common cell (plain ASCII) is copied without a per-byte loop.

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace foliant {

// Looks for any of N given bytes, and optionally for bytes from 0x80 up (non-ASCII) or
// below 0x20 (control characters).
template <std::size_t N>
class TByteScan {
public:
  TByteScan(std::initializer_list<unsigned char> bytes, bool highBit, bool controls)
      : m_highBit(highBit ? kHigh : 0), m_controls(controls) {
    std::size_t i = 0;
    for (const unsigned char b : bytes)
      if (i < N)
        m_bytes[i++] = b;
    for (; i < N; ++i)
      m_bytes[i] = m_bytes[0]; // repeats are harmless
    for (std::size_t k = 0; k < N; ++k)
      m_patterns[k] = kOnes * m_bytes[k];
#if defined(__SSE2__)
    for (std::size_t k = 0; k < N; ++k)
      m_vectors[k] = _mm_set1_epi8(static_cast<char>(m_bytes[k]));
#endif
    // The last partial word is padded with a byte that matches nothing.
    for (unsigned char pad = 'a';; ++pad) {
      bool used = false;
      for (const unsigned char b : m_bytes)
        used |= b == pad;
      if (!used) {
        m_pad = pad;
        break;
      }
    }
  }

  // The same, sixteen bytes at a time, for a text inside memory that may be read from
  // `readable` (a row's texts held back to back): a short text is checked by one load
  // that takes in bytes around it.
  [[nodiscard]] bool foundIn(std::string_view text, std::string_view readable) const {
#if defined(__SSE2__)
    if (readable.size() >= 16) {
      const char* p = text.data();
      const std::size_t n = text.size();
      if (n >= 16) {
        for (std::size_t at = 0; at + 16 < n; at += 16)
          if (hits16(p + at) != 0)
            return true;
        return hits16(p + n - 16) != 0; // the last sixteen, overlapping the chunk before
      }
      const auto low = static_cast<unsigned>((1u << n) - 1);
      const char* end = readable.data() + readable.size();
      if (end - p >= 16)
        return (hits16(p) & low) != 0; // the text and the bytes after it
      // The last sixteen readable bytes, which hold the text: a text near the end need not
      // have sixteen bytes before its own end.
      const char* last = end - 16;
      return (hits16(last) >> (p - last) & low) != 0;
    }
#endif
    return foundIn(text);
  }

  // True when some byte of `text` is one of those looked for.
  [[nodiscard]] bool foundIn(std::string_view text) const {
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if (hit(w))
        return true;
    }
    if (n == 0)
      return false;
    std::uint64_t w;
    if (text.size() >= 8) {
      // The last eight bytes again: rechecking a few is cheaper than assembling them.
      std::memcpy(&w, text.data() + text.size() - 8, 8);
    } else if (n >= 4) {
      // Two overlapping four-byte loads cover 4 to 7 bytes.
      std::uint32_t low, high;
      std::memcpy(&low, p, 4);
      std::memcpy(&high, p + n - 4, 4);
      w = low | (std::uint64_t{high} << 32);
    } else {
      // 1 to 3 bytes: the first, middle and last byte, and padding.
      const auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
      w = (kOnes * m_pad & ~std::uint64_t{0xFFFFFF}) | byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16);
    }
    return hit(w);
  }

private:
#if defined(__SSE2__)
  // One bit per byte of the sixteen at `p`, set for those looked for.
  [[nodiscard]] unsigned hits16(const char* p) const {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit;
    if (m_highBit != 0 && m_controls) {
      // Below 0x20 or from 0x80 up, as every writer asks: as signed bytes, just below 0x20.
      hit = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
    } else {
      hit = m_highBit ? v : _mm_setzero_si128(); // bytes from 0x80 up have their high bit set
      if (m_controls) // below 0x20 as signed bytes, and not negative (0x80 and up)
        hit = _mm_or_si128(hit, _mm_and_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmpgt_epi8(v, _mm_set1_epi8(-1))));
    }
    for (std::size_t k = 0; k < N; ++k)
      hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, m_vectors[k]));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  }
  __m128i m_vectors[N]; // each looked-for byte sixteen times
#endif

  static constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  static constexpr std::uint64_t kHigh = 0x8080808080808080ull;

  // Nonzero when some byte of `w` is looked for: the usual "has zero byte" test on w XOR
  // each pattern, and "has byte below 0x20" for controls.
  [[nodiscard]] std::uint64_t hit(std::uint64_t w) const {
    std::uint64_t h = w & m_highBit;
    if (m_controls)
      h |= (w - kOnes * 0x20) & ~w & kHigh;
    for (std::size_t k = 0; k < N; ++k) {
      const std::uint64_t x = w ^ m_patterns[k];
      h |= (x - kOnes) & ~x & kHigh;
    }
    return h;
  }

  std::array<unsigned char, N> m_bytes{};
  std::array<std::uint64_t, N> m_patterns{};
  std::uint64_t m_highBit;
  bool m_controls;
  unsigned char m_pad = 'a';
};

} // namespace foliant
