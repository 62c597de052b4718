// DrawText: line breaking, alignment and clipping on top of extTextOut, so every backend
// (metafile, printer, preview, measuring) lays text out identically.

#include "platform/gfx/Canvas.h"

#include "platform/base/Utf16.h"

#include <algorithm>
#include <numeric>

namespace foliant {
namespace {

// One laid-out line: the UTF-16 text with tabs already replaced by spaces, its per-unit advances,
// and their sum.
struct Line {
  std::u16string text;
  std::vector<int> dx;
  int width = 0;
};

// "&x" shows x (the mnemonic marker is dropped), "&&" shows one "&".
std::u16string stripPrefixes(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone '&' at the very end is dropped.
    if (text[i] == u'&') {
      if (++i == text.size())
        break;
    }
    out.push_back(text[i]);
  }
  return out;
}

// With singleLine, every CR and LF is removed and one paragraph is returned. Otherwise each CR, LF
// or CRLF ends a paragraph, so "a\r\n\nb" gives "a", "" and "b". An empty text gives one empty
// paragraph.
std::vector<std::u16string> splitParagraphs(const std::u16string& text, bool singleLine) {
  std::vector<std::u16string> out;
  if (singleLine) {
    std::u16string one;
    for (char16_t c : text)
      if (c != u'\r' && c != u'\n')
        one.push_back(c);
    out.push_back(std::move(one));
    return out;
  }
  std::u16string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      out.push_back(std::move(current));
      current.clear();
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
    } else {
      current.push_back(c);
    }
  }
  out.push_back(std::move(current));
  return out;
}

bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

} // namespace

// Lays the whole text out as UTF-16 lines before drawing anything, so DT_CALCRECT and drawing
// share one layout. Each line is then drawn by extTextOut with TA_TOP|TA_LEFT, and the caller's
// alignment is put back at the end.
int Canvas::drawText(Rect& r, std::string_view utf8, std::uint32_t flags) {
  std::u16string text = utf8ToUtf16(utf8, utf8::Replacement::PerByte);
  if (!(flags & DT_NOPREFIX))
    text = stripPrefixes(text);
  const TextMetrics tm = textMetrics();
  const int lineHeight = tm.height + ((flags & DT_EXTERNALLEADING) ? tm.externalLeading : 0);
  const int down = scaleY() > 0 ? 1 : -1;
  const int boxWidth = r.right - r.left;
  // Tab stops fall every eight average character widths. The width is at least 1, so the division
  // below is never by zero.
  const int tabWidth = std::max(1, 8 * tm.aveCharWidth);
  const bool singleLine = (flags & DT_SINGLELINE) != 0;
  const bool wrap = (flags & DT_WORDBREAK) && !singleLine;

  auto layout = [&](std::u16string s) {
    Line line;
    sizedFont().advances(s, line.dx);
    int pos = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == u'\t') {
        s[i] = u' ';
        if (flags & DT_EXPANDTABS)
          line.dx[i] = (pos / tabWidth + 1) * tabWidth - pos;
        else
          line.dx[i] = sizedFont().textWidth(std::u16string_view(u" "));
      }
      pos += line.dx[i];
    }
    line.text = std::move(s);
    line.width = pos;
    return line;
  };

  std::vector<Line> lines;
  for (std::u16string& paragraph : splitParagraphs(text, singleLine)) {
    Line whole = layout(std::move(paragraph));
    // When not wrapping, or when the paragraph fits, it becomes one line exactly as laid out.
    if (!wrap || whole.width <= boxWidth) {
      lines.push_back(std::move(whole));
      continue;
    }
    const std::u16string& s = whole.text;
    std::size_t start = 0;
    while (start < s.size()) {
      int width = 0;
      std::size_t i = start;
      std::size_t lastSpace = std::u16string::npos;
      while (i < s.size()) {
        if (s[i] == u' ')
          lastSpace = i;
        // Stops before the first non-space unit that would overflow. At least one unit is always
        // taken, and spaces may overhang the box.
        if (width + whole.dx[i] > boxWidth && i > start && s[i] != u' ')
          break;
        width += whole.dx[i];
        ++i;
      }
      std::size_t end = i;
      std::size_t next = i;
      if (i < s.size()) {
        // Prefers breaking at the last space seen. Without DT_EDITCONTROL an overlong first word
        // runs on to its end; with it, a break that falls inside a surrogate pair moves back one
        // unit.
        if (lastSpace != std::u16string::npos && lastSpace > start) {
          end = lastSpace;
          next = lastSpace;
        } else if (!(flags & DT_EDITCONTROL)) {
          // A word longer than the line stays whole, as GDI does without DT_EDITCONTROL.
          while (end < s.size() && s[end] != u' ')
            ++end;
          next = end;
        } else if (isLowSurrogate(s[end]) && end > start + 1) {
          --end;
          next = end;
        }
      }
      // Trailing spaces are trimmed from this line and spaces after the break are skipped, so a
      // space at a break belongs to neither line.
      while (end > start && s[end - 1] == u' ')
        --end;
      while (next < s.size() && s[next] == u' ')
        ++next;
      // Each piece is laid out again, so its advances and width are its own.
      lines.push_back(layout(s.substr(start, end - start)));
      start = next;
    }
  }

  if ((flags & DT_END_ELLIPSIS) && !wrap) {
    for (Line& line : lines) {
      if (line.width <= boxWidth)
        continue;
      const std::u16string dots = u"...";
      const int dotsWidth = sizedFont().textWidth(std::u16string_view(dots));
      // Keeps as many units as fit in the box minus the width of "...", never fewer than 0, then
      // appends the dots.
      std::size_t keep = static_cast<std::size_t>(std::max(0, sizedFont().fitCount(line.text, boxWidth - dotsWidth)));
      line = layout(line.text.substr(0, keep) + dots);
    }
  }

  const int height = static_cast<int>(lines.size()) * lineHeight;
  int widest = 0;
  for (const Line& line : lines)
    widest = std::max(widest, line.width);
  if (flags & DT_CALCRECT) {
    r.right = r.left + widest;
    // The height is applied in the device's downward direction, so in y-up modes bottom ends
    // numerically lower than top.
    r.bottom = r.top + down * height;
    return height;
  }

  int offset = 0;
  if (singleLine && (flags & (DT_VCENTER | DT_BOTTOM))) {
    const int boxHeight = std::abs(r.bottom - r.top);
    offset = (flags & DT_BOTTOM) ? boxHeight - lineHeight : (boxHeight - lineHeight) / 2;
  }
  const std::uint32_t oldAlign = textAlign();
  // Only TA_RTLREADING is carried over, so each line's origin is the top-left corner of its first
  // cell.
  setTextAlign((oldAlign & TA_RTLREADING) | TA_TOP | TA_LEFT);
  const Rect clip = r;
  const bool clipped = !(flags & DT_NOCLIP);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    int x = r.left;
    if (flags & DT_CENTER)
      x = r.left + (boxWidth - line.width) / 2;
    else if (flags & DT_RIGHT)
      x = r.right - line.width;
    const int y = r.top + down * (offset + static_cast<int>(i) * lineHeight);
    // Empty lines take up their height but are not drawn.
    if (!line.text.empty())
      extTextOut({x, y}, clipped ? ETO_CLIPPED : 0, clipped ? &clip : nullptr, line.text, line.dx);
  }
  setTextAlign(oldAlign);
  return offset + height;
}

} // namespace foliant
