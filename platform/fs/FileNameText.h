#pragma once
// File names on Linux are bytes. The listing keeps those bytes for every file operation and
// shows them through this decoding, which never drops a byte it cannot read.

#include "platform/base/Utf8.h"

#include <string>
#include <string_view>

namespace foliant {

// The name as valid UTF-8: well-formed sequences are kept, every ill-formed subsequence
// (stray continuation bytes, truncated or overlong sequences, surrogates, values above
// U+10FFFF) becomes one U+FFFD REPLACEMENT CHARACTER.
[[nodiscard]] inline std::string decodeFileName(std::string_view bytes) {
  return utf8::sanitized(bytes, utf8::Replacement::PerSubpart);
}

// The same decoding, appended to `out`.
inline void appendDecodedFileName(std::string& out, std::string_view bytes) {
  utf8::appendSanitized(out, bytes, utf8::Replacement::PerSubpart);
}

// True when `bytes` is well-formed UTF-8 (so decodeFileName would return it unchanged).
[[nodiscard]] inline bool isValidUtf8(std::string_view bytes) { return utf8::isValid(bytes); }

} // namespace foliant
