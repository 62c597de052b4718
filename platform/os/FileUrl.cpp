#include "platform/os/FileUrl.h"

#include "platform/base/HexDigits.h"

namespace foliant {

std::string PercentEncodePath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  // Reading each byte as unsigned char keeps bytes of 128 and above non-negative for the range
  // tests and the hex output.
  for (const unsigned char c : path) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                            c == '-' || c == '_' || c == '.' || c == '~' || c == '!' || c == '*' || c == '\'' ||
                            c == '(' || c == ')';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      appendUpperHex(out, c);
    }
  }
  return out;
}

std::string FileUrlFromPath(std::string_view absolutePath) { return "file://" + PercentEncodePath(absolutePath); }

} // namespace foliant
