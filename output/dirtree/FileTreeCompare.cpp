/*
 * Orders sibling nodes. Folders come first; names are lowered code point by code point and
 * compared with the locale's wide collation. The comparison is either direct (FileTreeCompare) or
 * through a wcsxfrm key (CaselessCollationKey) that sorts the same way.
 */
#include "output/dirtree/FileTreeCompare.h"

#include "platform/base/Utf8.h"

#include <cwchar>
#include <cwctype>

namespace foliant {
namespace {

// The code points of valid UTF-8 (display names always are), each lowered.
std::wstring LoweredWide(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  utf8::forEachCodePoint(text, [&](char32_t cp, std::size_t, std::size_t) {
    wide.push_back(static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(cp))));
  });
  return wide;
}

} // namespace

std::wstring CaselessCollationKey(std::string_view displayName) {
  const std::wstring lowered = LoweredWide(displayName);
  const std::size_t needed = std::wcsxfrm(nullptr, lowered.c_str(), 0);
  // If wcsxfrm fails, the lowered text itself serves as the key, so such keys compare by code
  // point.
  if (needed == static_cast<std::size_t>(-1))
    return lowered;
  // One extra character makes room for the terminator wcsxfrm writes; the resize drops it.
  std::wstring key(needed + 1, L'\0');
  std::wcsxfrm(key.data(), lowered.c_str(), key.size());
  key.resize(needed);
  return key;
}

int FileTreeCompare(bool folder1, std::string_view displayName1, bool folder2, std::string_view displayName2) {
  if (folder1 != folder2)
    return folder1 ? -1 : 1;
  const int order = std::wcscoll(LoweredWide(displayName1).c_str(), LoweredWide(displayName2).c_str());
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

} // namespace foliant
