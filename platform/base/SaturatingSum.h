#pragma once
// Sizes added up over a listing or a folder: files that report huge sizes (sparse exabyte
// files, a network share's 2^62-byte entries) make a total that stops at the largest value
// instead of wrapping negative.

#include <cstdint>
#include <limits>

namespace foliant {

[[nodiscard]] constexpr std::int64_t addSaturating(std::int64_t total, std::int64_t added) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(total, added, &sum))
    return sum;
  return added > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

} // namespace foliant
