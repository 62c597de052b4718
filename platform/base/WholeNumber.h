#pragma once
// Converting a floating-point value read from a file to an integer is undefined behaviour
// when the value does not fit (or is not a number); this conversion says so instead.

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>

namespace foliant {

// The value truncated toward zero, or none for NaN, infinities and values outside T.
template <std::integral T>
[[nodiscard]] constexpr std::optional<T> wholeNumberOf(double value) {
  // 2^digits: one past the largest value, exact as a double.
  constexpr double past = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
  constexpr double lowest = std::numeric_limits<T>::is_signed ? -past : -1.0;
  const bool fits = std::numeric_limits<T>::is_signed ? value >= lowest && value < past : value > lowest && value < past;
  if (!fits) return std::nullopt;
  return static_cast<T>(value);
}

} // namespace foliant
