#pragma once
// Setting values that XML cannot carry as they are.
//
// Folder paths and favourites are bytes: they may hold invalid UTF-8 or control characters
// that XML 1.0 forbids even as character references, and a carriage return would come back
// as a line feed. Such a value is stored escaped ("\\" for a backslash, "\xHH" for each
// byte XML cannot hold) and marked as escaped, so that the file always loads again and the
// value comes back byte for byte.

#include <string>
#include <string_view>

namespace foliant {

// True when `value` is valid UTF-8 and every character survives an XML round trip.
[[nodiscard]] bool isStorableAsIs(std::string_view value);

[[nodiscard]] std::string escapeSettingValue(std::string_view value);
// The inverse of escapeSettingValue; a malformed escape is kept as it stands.
[[nodiscard]] std::string unescapeSettingValue(std::string_view stored);

} // namespace foliant
