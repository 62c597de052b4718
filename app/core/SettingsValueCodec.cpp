/*
 * Turns setting values into text that an XML 1.0 file can hold, and back again. storableSequenceAt
 * decides, one UTF-8 sequence at a time, whether its bytes may go into the file as they are;
 * isStorableAsIs runs it over a whole value. escapeSettingValue writes each byte of a refused
 * sequence as \xHH and each backslash as two backslashes. unescapeSettingValue undoes both, so
 * escaping and then unescaping gives back the same bytes.
 */
#include "app/core/SettingsValueCodec.h"

#include <cstdint>

namespace foliant {
namespace {

// Length of the valid UTF-8 sequence at `i` whose character XML 1.0 allows, else 0.
std::size_t storableSequenceAt(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // ASCII control characters other than tab and newline are refused, and that includes carriage
  // return (0x0D).
  if (lead < 0x80)
    return (lead >= 0x20 || lead == '\t' || lead == '\n') ? 1 : 0;
  std::size_t length = 0;
  std::uint32_t code = 0;
  // Lead bytes 0xC0 and 0xC1 would only start overlong two-byte forms, so a two-byte sequence
  // needs no overlong check later. Example: "é" is C3 A9, which gives code 0x03 and then (0x03 <<
  // 6) | 0x29 = 0xE9, with length 2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is refused. Only its lead byte is escaped; the
  // bytes after it are looked at again one by one.
  if (i + length > text.size())
    return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80)
      return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Example: E0 80 80 decodes to 0, which is below 0x800, so it is overlong. Surrogates and
  // U+FFFE/U+FFFF are not characters that XML 1.0 allows.
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  const bool nonCharacter = code == 0xFFFE || code == 0xFFFF;
  if (overlong || surrogate || nonCharacter || code > 0x10FFFF)
    return 0;
  return length;
}

// A result of -1 makes unescapeSettingValue copy a malformed \x escape as plain text.
int hexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

} // namespace

bool isStorableAsIs(std::string_view value) {
  for (std::size_t i = 0; i < value.size();) {
    const std::size_t length = storableSequenceAt(value, i);
    if (length == 0)
      return false;
    i += length;
  }
  return true;
}

std::string escapeSettingValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() + 8);
  for (std::size_t i = 0; i < value.size();) {
    const std::size_t length = storableSequenceAt(value, i);
    // Only the one refused byte is escaped, and scanning starts again at the next byte. For
    // example, E9 41 becomes "\xE9" followed by "A".
    if (length == 0) {
      const auto c = static_cast<unsigned char>(value[i]);
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      ++i;
    } else if (value[i] == '\\') {
      out += "\\\\";
      ++i;
    } else {
      out.append(value.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string unescapeSettingValue(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // The doubled backslash is tested first. Stored "\\x41" gives back "\x41": one backslash, then
    // "x41" copied as it is.
    if (stored[i] == '\\' && i + 1 < stored.size() && stored[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (stored[i] == '\\' && i + 3 < stored.size() && stored[i + 1] == 'x' && hexValue(stored[i + 2]) >= 0 &&
               hexValue(stored[i + 3]) >= 0) {
      out += static_cast<char>(hexValue(stored[i + 2]) * 16 + hexValue(stored[i + 3]));
      i += 3;
    } else {
      out += stored[i];
    }
  }
  return out;
}

} // namespace foliant
