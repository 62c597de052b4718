#include "platform/gfx/TextWrap.h"

#include "platform/base/Utf8.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextShaping.h"

#include <algorithm>
#include <cmath>

namespace foliant {
namespace {

bool isBlankOrControl(char32_t c) { return c <= 32; }

} // namespace

int WrapTextToWidth(const Canvas& canvas, std::string_view text, int width, std::vector<std::string_view>* lines) {
  if (lines)
    lines->clear();
  const std::vector<utf8::Char> chars = utf8::decodeAll(text, utf8::Replacement::PerByte);
  const std::size_t n = chars.size();
  // Prefix sums of the exact advances and the next control character after each position:
  // every width and every "holds a line break" question below is then answered in O(1).
  const SizedFont& font = canvas.sizedFont();
  std::vector<double> prefix(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i)
    prefix[i + 1] = prefix[i] + font.advance(chars[i].cp);
  std::vector<std::size_t> nextControl(n + 1, n);
  for (std::size_t i = n; i-- > 0;)
    nextControl[i] = chars[i].cp < 32 ? i : nextControl[i + 1];

  // The text is trimmed like every remainder below, so that a cell ending in a line break
  // does not wrap its last word.
  std::size_t start = 0;
  std::size_t end = n;
  auto trim = [&] {
    while (start < end && isBlankOrControl(chars[start].cp))
      ++start;
    while (end > start && isBlankOrControl(chars[end - 1].cp))
      --end;
  };
  trim();
  int count = 0;
  while (start < end) {
    const std::size_t length = end - start;
    auto widthOf = [&](std::size_t k) { return std::lround(prefix[start + k] - prefix[start]); };
    std::size_t cut = 0; // 1-based: the line is the characters before position `cut`
    if (nextControl[start] >= end && widthOf(length) <= width) {
      cut = length + 1;
    } else {
      std::size_t last = 1;
      for (std::size_t k = 1; k < length; ++k) {
        if (widthOf(k) >= width)
          break;
        last = k;
        const char32_t c = chars[start + k - 1].cp;
        if (c < 33) {
          cut = k;
          if (c < 32)
            break;
        } else if (BreaksInsideWordAfter(c, chars[start + k].cp)) {
          cut = k + 1; // the solidus stays on the line
        }
      }
      if (cut == 0)
        cut = last;
    }
    cut = std::max<std::size_t>(cut, 2);
    std::size_t lineEnd = std::min(start + cut - 1, end);
    // A word is never cut inside a cluster: a mark on the next line shows on a dotted circle.
    while (lineEnd < end && lineEnd > start + 1 && continuesCluster(chars[lineEnd - 1].cp, chars[lineEnd].cp))
      --lineEnd;
    while (lineEnd < end && continuesCluster(chars[lineEnd - 1].cp, chars[lineEnd].cp))
      ++lineEnd;
    if (lines) {
      const std::size_t from = chars[start].at;
      const std::size_t to = lineEnd < n ? chars[lineEnd].at : text.size();
      lines->push_back(text.substr(from, to - from));
    }
    ++count;
    start = lineEnd;
    trim();
  }
  return count;
}

} // namespace foliant
