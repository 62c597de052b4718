#pragma once
// Integer unit arithmetic of the report engine.

#include <cstdint>

namespace foliant {

// a x b / c rounded half away from zero, in 64 bits; 0 when c is 0.
constexpr int MulDiv(int a, int b, int c) {
  if (c == 0)
    return 0;
  const std::int64_t n = static_cast<std::int64_t>(a) * b;
  const std::int64_t an = n < 0 ? -n : n;
  const std::int64_t ac = c < 0 ? -static_cast<std::int64_t>(c) : c;
  const std::int64_t q = (an + ac / 2) / ac;
  return static_cast<int>((n < 0) != (c < 0) ? -q : q);
}

// Millimetres to pixels and back at a resolution, truncating: mm x 10 x dpi div 254.
constexpr int MmToPx(int mm, int dpi) { return static_cast<int>(static_cast<std::int64_t>(mm) * 10 * dpi / 254); }
constexpr int PxToMm(int px, int dpi) { return dpi == 0 ? 0 : static_cast<int>(static_cast<std::int64_t>(px) * 254 / (static_cast<std::int64_t>(dpi) * 10)); }

// Pixels to twips (1/1440 inch) and back, truncating.
constexpr int PxToTwips(int px, int dpi) { return dpi == 0 ? 0 : static_cast<int>(static_cast<std::int64_t>(px) * 1440 / dpi); }
constexpr int TwipsToPx(int twips, int dpi) { return static_cast<int>(static_cast<std::int64_t>(twips) * dpi / 1440); }

} // namespace foliant
