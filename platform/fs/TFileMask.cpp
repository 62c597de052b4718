/*
 * Splits a ';'-separated filter into masks once, then matches names or paths against them with a
 * case-folding wildcard matcher. The constructor settles matchesEverything and seesPaths, so
 * matches can return at once or choose per mask between name and path.
 */
#include "platform/fs/TFileMask.h"

#include <algorithm>
#include <cstdint>

namespace foliant {
namespace {

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes of the UTF-8 sequence starting with `lead` (1 for anything that is no lead byte).
std::size_t sequenceLength(char lead) {
  const auto b = static_cast<std::uint8_t>(lead);
  if (b >= 0xF0 && b <= 0xF4) return 4;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  return 1;
}

// Iterative wildcard match with one backtrack point: linear in practice, never exponential.
bool wildcardMatch(std::string_view mask, std::string_view text) {
  std::size_t m = 0, t = 0;
  // starMask is the mask index just after the last '*' and starText the text position that star
  // starts absorbing from; while starMask is npos, a mismatch fails at once.
  std::size_t starMask = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starMask = ++m;
      starText = t;
    } else if (m < mask.size() && mask[m] == '?') {
      ++m;
      // '?' takes a whole UTF-8 sequence, clamped to the text's end, so "é" (C3 A9) is one step of
      // 2 bytes.
      t += std::min(sequenceLength(text[t]), text.size() - t);
    } else if (m < mask.size() && foldAscii(mask[m]) == foldAscii(text[t])) {
      ++m;
      ++t;
    } else if (starMask != std::string_view::npos) {
      m = starMask;
      starText += std::min(sequenceLength(text[starText]), text.size() - starText);
      t = starText;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

} // namespace

TFileMask::TFileMask(std::string_view filter) {
  while (true) {
    const std::size_t cut = filter.find(';');
    const std::string_view mask = trimBlanks(filter.substr(0, cut));
    if (!mask.empty()) {
      Mask added;
      // A bare word such as "cat" becomes "*cat*", so it matches anywhere in the name.
      added.pattern = mask.find_first_of("*?") == std::string_view::npos ? "*" + std::string(mask) + "*"
                                                                         : std::string(mask);
      added.path = mask.find('/') != std::string_view::npos;
      m_seesPaths = m_seesPaths || added.path;
      m_masks.push_back(std::move(added));
      // A mask of stars alone, such as "**", matches any text.
      if (mask.find_first_not_of('*') == std::string_view::npos) m_matchesEverything = true;
    }
    if (cut == std::string_view::npos) break;
    filter.remove_prefix(cut + 1);
  }
  if (m_masks.empty()) m_matchesEverything = true;
}

bool TFileMask::matches(std::string_view path, std::size_t nameStart) const {
  if (m_matchesEverything) return true;
  const std::string_view name = path.substr(std::min(nameStart, path.size()));
  for (const Mask& mask : m_masks) {
    if (wildcardMatch(mask.pattern, mask.path ? path : name)) return true;
  }
  return false;
}

} // namespace foliant
