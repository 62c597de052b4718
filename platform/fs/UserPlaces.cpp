/*
 * Turns percent escapes into the bytes they encode and copies every other character through
 * unchanged.
 */
#include "platform/fs/UserPlaces.h"

#include "platform/base/HexDigits.h"

namespace foliant {

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Needs two hex digits after '%'; a "%4" at the end or "%zz" is copied as written.
    if (text[i] == '%' && i + 2 < text.size() &&
        hexDigitValue(text[i + 1]) >= 0 && hexDigitValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

} // namespace foliant
