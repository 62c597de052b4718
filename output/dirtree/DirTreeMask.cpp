#include "output/dirtree/DirTreeMask.h"

#include "output/dirtree/Utf8CodePoints.h"

namespace foliant {
namespace {

std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  ForEachCodePoint(text, [&](char32_t, std::size_t, std::size_t) { ++count; });
  return count;
}

} // namespace

std::string NormalizeDirTreeMask(std::string_view text) {
  if (text.empty() || (CharacterCount(text) < 3 && text != "*"))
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
