/*
 * Turns a file name's raw bytes into display text: valid UTF-8 passes through, each ill-formed
 * byte becomes \xHH, and a backslash that could read as such an escape is doubled.
 */
#include "platform/fs/FileNameText.h"

#include "platform/base/HexDigits.h"

namespace foliant {

void appendDecodedFileName(std::string& out, std::string_view bytes) {
  if (utf8::isValid(bytes) && bytes.find('\\') == std::string_view::npos) {
    out.append(bytes);
    return;
  }
  const auto invalidAt = [&bytes](std::size_t at) {
    return at < bytes.size() && !utf8::decode(bytes.substr(at), utf8::Replacement::PerByte).valid;
  };
  for (std::size_t at = 0; at < bytes.size();) {
    const utf8::Step step = utf8::decode(bytes.substr(at), utf8::Replacement::PerByte);
    if (!step.valid) {
      out += "\\x";
      appendUpperHex(out, static_cast<std::uint8_t>(bytes[at]));
    } else if (bytes[at] == '\\') {
      const std::size_t next = at + 1;
      // A backslash followed by 0x80 shows as \\\x80, while the literal text \x80 shows as \\x80,
      // so the two names never look alike.
      const bool ambiguous = next < bytes.size() && (bytes[next] == 'x' || bytes[next] == '\\' || invalidAt(next));
      out += ambiguous ? "\\\\" : "\\";
    } else {
      out.append(bytes.substr(at, step.length));
    }
    at += step.length;
  }
}

std::string decodeFileName(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  appendDecodedFileName(out, bytes);
  return out;
}

} // namespace foliant
