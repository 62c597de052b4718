#pragma once
// File paths as URLs: the escaping of RFC 2396 section 2 that desktop files, trash records
// and links in documents expect.

#include <string>
#include <string_view>

namespace foliant {

// Every byte of `path` outside the unreserved characters (letters, digits, "-_.!~*'()")
// and "/" as "%XX" (upper-case hexadecimal). Bytes that are not UTF-8 are escaped like any
// other, so the URL names exactly the file the path names.
[[nodiscard]] std::string PercentEncodePath(std::string_view path);

// "file://" + the escaped absolute path ("/home/a b" gives "file:///home/a%20b").
[[nodiscard]] std::string FileUrlFromPath(std::string_view absolutePath);

} // namespace foliant
