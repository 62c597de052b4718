#pragma once
// File names on Linux are bytes. The listing keeps those bytes for every file operation and
// shows them through this decoding, which never drops a byte it cannot read and never shows
// two names alike.

#include "platform/base/Utf8.h"

#include <string>
#include <string_view>

namespace foliant {

// The name as valid UTF-8: well-formed sequences are kept; every byte of an ill-formed
// piece (stray continuation bytes, truncated or overlong sequences, surrogates, values above
// U+10FFFF) is shown as "\x" and two upper-case hex digits, "\x80". A backslash that would
// read as part of such an escape (before "x", before another backslash or before an escaped
// byte) is doubled, so every name has a text of its own. A name that is valid UTF-8 and holds
// no such backslash is shown as it is.
[[nodiscard]] std::string decodeFileName(std::string_view bytes);

// The same decoding, appended to `out`.
void appendDecodedFileName(std::string& out, std::string_view bytes);

// True when `bytes` is well-formed UTF-8 (so decodeFileName shows it as it is, but for the
// doubled backslashes).
[[nodiscard]] inline bool isValidUtf8(std::string_view bytes) { return utf8::isValid(bytes); }

} // namespace foliant
