#pragma once
// Hexadecimal digits of the escapes the program reads and writes ("%XX" in URLs, "\xXX" in
// the settings file, "\'hh" in RTF, GUIDs).

#include <cstdint>
#include <string>

namespace foliant {

// The value of a hexadecimal digit of either case, or -1.
[[nodiscard]] constexpr int hexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Appends `byte` as two upper-case hexadecimal digits.
inline void appendUpperHex(std::string& out, std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

} // namespace foliant
