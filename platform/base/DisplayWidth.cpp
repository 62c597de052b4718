/*
 * Counts monospace columns of UTF-8 text against two sorted range tables, one of zero-width and
 * one of wide characters. Zero-width is tested first and wins.
 */
#include "platform/base/DisplayWidth.h"

#include "platform/base/Utf8.h"

#include <algorithm>
#include <iterator>

namespace foliant {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

#include "platform/base/DisplayWidthTable.inc"

template <std::size_t N>
bool inRanges(const CodePointRange (&ranges)[N], char32_t cp) {
  // upper_bound finds the first range starting after cp. The range before it is the last one
  // starting at or before cp, and cp is inside it unless it passes that range's end. The ranges
  // must be sorted and disjoint.
  const auto* it = std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                                    [](char32_t c, const CodePointRange& r) { return c < r.first; });
  return it != std::begin(ranges) && cp <= std::prev(it)->last;
}

} // namespace

int CharDisplayWidth(char32_t cp) {
  // Everything below the combining marks is one column: the common case in one test.
  if (cp < kZeroWidthRanges[0].first)
    return 1;
  if (inRanges(kZeroWidthRanges, cp))
    return 0;
  return inRanges(kWideRanges, cp) ? 2 : 1;
}

std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // Every byte below 0x80, controls included, counts one column without decoding.
    if (byte < 0x80) {
      ++width;
      ++at;
      continue;
    }
    width += static_cast<std::size_t>(CharDisplayWidth(utf8::next(text, at)));
  }
  return width;
}

} // namespace foliant
