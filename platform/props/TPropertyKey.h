#pragma once
// A shell property key: a format GUID (16 bytes in the Windows layout: Data1 to Data3
// little-endian, Data4 as written) and a 32-bit property id within that format.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace foliant {

struct TPropertyKey {
  std::array<std::uint8_t, 16> fmtid{};
  std::uint32_t pid = 0;

  // Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, any hex case).
  // Throws std::invalid_argument naming the text when it is no GUID.
  [[nodiscard]] static TPropertyKey parse(std::string_view guidText, std::uint32_t pid);

  // The GUID in its braced upper-case text form.
  [[nodiscard]] std::string guidText() const;
  [[nodiscard]] bool empty() const;

  friend bool operator==(const TPropertyKey&, const TPropertyKey&) = default;
  friend auto operator<=>(const TPropertyKey&, const TPropertyKey&) = default;
};

struct TPropertyKeyHash {
  std::size_t operator()(const TPropertyKey& key) const noexcept;
};

} // namespace foliant
