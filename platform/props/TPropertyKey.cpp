/*
 * Converts a property key's format GUID between its text form and the 16-byte layout, and gives
 * keys an emptiness test and a hash. parse reads hex pairs in text order, then reorders them with
 * a fixed index table. guidText applies the same table, whose swaps are each their own inverse, so
 * it writes the bytes back in text order.
 */
#include "platform/props/TPropertyKey.h"

#include "platform/base/HexDigits.h"

#include <stdexcept>

namespace foliant {
namespace {

} // namespace

TPropertyKey TPropertyKey::parse(std::string_view text, std::uint32_t pid) {
  std::string_view body = text;
  if (body.size() == 38 && body.front() == '{' && body.back() == '}') body = body.substr(1, 36);
  const auto fail = [&] { throw std::invalid_argument("not a GUID: \"" + std::string(text) + "\""); };
  // Braces are stripped only as a pair, so a lone brace or a misplaced dash leaves a body that
  // fails here.
  if (body.size() != 36 || body[8] != '-' || body[13] != '-' || body[18] != '-' || body[23] != '-') fail();
  std::array<std::uint8_t, 16> bytes{};  // in text order
  std::size_t out = 0;
  // Every dash-separated group has an even digit count, so each hex pair stays inside one group.
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '-') continue;
    const int high = hexDigitValue(body[i]);
    const int low = i + 1 < body.size() ? hexDigitValue(body[i + 1]) : -1;
    if (high < 0 || low < 0) fail();
    bytes[out++] = static_cast<std::uint8_t>(high * 16 + low);
    ++i;
  }
  TPropertyKey key;
  key.pid = pid;
  // Data1 (4 bytes), Data2 and Data3 (2 bytes each) are stored little-endian.
  static constexpr std::array<std::size_t, 16> kTextIndex{3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  // For text 01020304-0506-0708-..., fmtid begins 04 03 02 01 06 05 08 07, and the last eight
  // bytes keep their text order.
  for (std::size_t i = 0; i < 16; ++i) key.fmtid[i] = bytes[kTextIndex[i]];
  return key;
}

std::string TPropertyKey::guidText() const {
  static constexpr std::array<std::size_t, 16> kLayoutIndex{3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  std::string text = "{";
  for (std::size_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    const std::uint8_t b = fmtid[kLayoutIndex[i]];
    appendUpperHex(text, b);
  }
  return text + "}";
}

bool TPropertyKey::empty() const {
  if (pid != 0) return false;
  for (const std::uint8_t b : fmtid) {
    if (b != 0) return false;
  }
  return true;
}

std::size_t TPropertyKeyHash::operator()(const TPropertyKey& key) const noexcept {
  // pid is mixed in first, then each fmtid byte in order, so keys equal under operator== hash
  // equally.
  std::size_t h = key.pid * 0x9E3779B97F4A7C15ull;
  for (const std::uint8_t b : key.fmtid) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

} // namespace foliant
