/*
 * Decides whether a setting value can stand in XML as it is, and escapes or unescapes it when it
 * cannot. Both isStorableAsIs and the escaper walk the value with storableSequenceAt, so they
 * agree on which bytes need escaping; unescaping is a plain byte scan that needs no UTF-8
 * decoding.
 */
#include "prefs/SettingsValueCodec.h"

#include "platform/base/HexDigits.h"
#include "platform/base/Utf8.h"


namespace foliant {
namespace {

// Length of the valid UTF-8 sequence at `i` whose character XML 1.0 allows, else 0.
std::size_t storableSequenceAt(std::string_view text, std::size_t i) {
  const utf8::Step step = utf8::decode(text.substr(i));
  const char32_t code = step.codePoint;
  if (!step.valid || code == 0xFFFE || code == 0xFFFF)
    return 0;
  // Control characters other than tab and line feed fail, carriage return included, since it would
  // come back as a line feed.
  if (code < 0x20 && code != '\t' && code != '\n')
    return 0;
  return step.length;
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
  std::string out;
  out.reserve(value.size() + 8);
  for (std::size_t i = 0; i < value.size();) {
    const std::size_t length = storableSequenceAt(value, i);
    if (length == 0) {
      const auto c = static_cast<unsigned char>(value[i]);
      out += "\\x";
      appendUpperHex(out, c);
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
    if (stored[i] == '\\' && i + 1 < stored.size() && stored[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (stored[i] == '\\' && i + 3 < stored.size() && stored[i + 1] == 'x' && hexDigitValue(stored[i + 2]) >= 0 &&
               hexDigitValue(stored[i + 3]) >= 0) {
      out += static_cast<char>(hexDigitValue(stored[i + 2]) * 16 + hexDigitValue(stored[i + 3]));
      i += 3;
    } else {
      out += stored[i];
    }
  }
  return out;
}

} // namespace foliant
