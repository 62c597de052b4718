#include "gridout/OemText.h"

#include "platform/base/CodePages.h"
#include "platform/base/Utf8.h"

#include <cstdint>

namespace foliant {
namespace {

// The code page 437 byte of a character, "?" where it has none.
std::uint8_t toCp437(char32_t cp) {
  const int byte = codepage::unicodeToCp437(cp);
  return static_cast<std::uint8_t>(byte >= 0 ? byte : '?');
}

// Windows reads the five unassigned bytes of code page 1252 as the C1 control of the same value.
char32_t fromCp1252(std::uint8_t byte) { return codepage::cp1252ToUnicode(byte, byte); }

} // namespace

std::string ToOEMText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const utf8::Step step = utf8::decode(utf8);
    utf8.remove_prefix(step.length);
    utf8::append(out, fromCp1252(step.valid ? toCp437(step.codePoint) : '?'));
  }
  return out;
}

} // namespace foliant
