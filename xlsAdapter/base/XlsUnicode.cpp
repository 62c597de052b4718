/*
 * Thin UTF-8/UTF-16 wrappers over the platform converters, plus a length clamp that never splits a
 * surrogate pair.
 */
#include "xlsAdapter/base/XlsUnicode.h"

#include "platform/base/Utf16.h"

namespace foliant {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

std::u16string Utf8ToUtf16(std::string_view text) { return utf8ToUtf16(text); }

std::string Utf16ToUtf8(std::u16string_view text) { return utf16ToUtf8(text); }

std::size_t ClampUtf16Length(std::u16string_view text, std::size_t maxUnits) {
  if (text.size() <= maxUnits) {
    return text.size();
  }
  // If the cut would fall inside a pair, one unit fewer is kept: a pair at indices 2 and 3 with
  // maxUnits 3 gives 2.
  if (maxUnits > 0 && IsHighSurrogate(text[maxUnits - 1]) && IsLowSurrogate(text[maxUnits])) {
    return maxUnits - 1;
  }
  return maxUnits;
}

} // namespace foliant
