/*
 * Reduces the mask box's text to a filter, then tests a name's extension against it as a plain
 * substring.
 */
#include "output/dirtree/DirTreeMask.h"

#include "platform/base/Utf8.h"

namespace foliant {

std::string NormalizeDirTreeMask(std::string_view text) {
  // Counts code points, not bytes, so a two-character text falls back to "*.*" whatever its
  // encoding.
  if (text.empty() || (utf8::codePointCount(text) < 3 && text != "*"))
    return "*.*";
  return std::string(text);
}

bool DirTreeMaskMatches(std::string_view mask, std::string_view name) {
  if (mask == "*.*" || mask == "*")
    return true;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos)
    return false;
  return name.substr(dot).find(mask) != std::string_view::npos;
}

} // namespace foliant
