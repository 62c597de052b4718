#include "platform/gfx/SizedFont.h"

#include "platform/base/Utf16.h"
#include "platform/gfx/FontLibrary.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/TextShaping.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace foliant {

// Ems beyond this (in any unit) come only from damaged requests; clamping keeps every
// metric and sum comfortably inside int.
constexpr double kMaxEm = 1 << 22;

SizedFont::SizedFont(const FontFace& face, double emHeight, double emWidth, const LogFont& request)
    : m_face(&face), m_emHeight(std::clamp(emHeight, 0.0, kMaxEm)), m_emWidth(std::clamp(emWidth, 0.0, kMaxEm)),
      m_request(request) {}

SizedFont SizedFont::fromLogFont(const LogFont& font, double defaultEm, double xPerY) {
  const FontFace& face = FontLibrary::instance().resolve(font.faceName, font.weight, font.italic);
  const OutlineMetrics& m = face.metrics();
  double em = defaultEm;
  if (font.height < 0)
    em = -static_cast<double>(font.height);
  else if (font.height > 0)
    em = static_cast<double>(font.height) * m.unitsPerEm / (m.winAscent + m.winDescent);
  double emWidth = em * xPerY;
  if (font.width > 0 && m.avgCharWidth > 0)
    emWidth = static_cast<double>(font.width) * m.unitsPerEm / m.avgCharWidth;
  return SizedFont(face, em, emWidth, font);
}

TextMetrics SizedFont::textMetrics() const {
  const OutlineMetrics& m = m_face->metrics();
  const double y = m_emHeight / m.unitsPerEm;
  const double x = m_emWidth / m.unitsPerEm;
  TextMetrics t;
  t.ascent = roundCoordinate(m.winAscent * y);
  t.descent = roundCoordinate(m.winDescent * y);
  t.height = t.ascent + t.descent;
  t.internalLeading = std::max(0, t.height - roundCoordinate(m_emHeight));
  // GDI: the part of the typographic line gap not already inside the Windows ascent/descent.
  const int gap = m.hheaLineGap - ((m.winAscent + m.winDescent) - (m.hheaAscender - m.hheaDescender));
  t.externalLeading = std::max(0, roundCoordinate(gap * y));
  t.aveCharWidth = roundCoordinate(m.avgCharWidth * x);
  t.maxCharWidth = roundCoordinate(m.maxAdvanceWidth * x);
  t.weight = m_request.weight > 0 ? m_request.weight : m.weightClass;
  t.italic = m_request.italic;
  t.underlined = m_request.underline;
  t.struckOut = m_request.strikeOut;
  t.fixedPitch = m.fixedPitch;
  t.pitchAndFamily = static_cast<std::uint8_t>((m.fixedPitch ? 0 : 1) | 2 | (m_face->isSfnt() ? 4 : 0));
  t.charSet = m.symbolEncoding ? SYMBOL_CHARSET : 0;
  return t;
}


// Calls `visit(start, end, cp, advance)` for each character of `text` in logical order, with
// its UTF-16 units [start, end) and exact advance, until it returns false. In a line that
// needs shaping a cluster's advance goes to its first character and the others get 0.
template <class Visit>
void SizedFont::forEachAdvance(std::u16string_view text, Visit&& visit) const {
  const std::optional<std::vector<TextItem>> items =
      needsShaping(text) ? shapeLine(text, false, *m_face) : std::nullopt;
  if (!items) {
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t start = i;
      const char32_t cp = nextCodePoint(text, i);
      if (!visit(start, i, cp, advance(cp)))
        return;
    }
    return;
  }
  std::vector<double> shaped(text.size(), 0.0);
  for (const TextItem& item : *items) {
    if (!item.shaped()) {
      for (std::size_t i = item.start; i < item.end;) {
        const std::size_t start = i;
        shaped[start] = advance(nextCodePoint(text, i));
      }
      continue;
    }
    const double unit = m_emWidth / item.face->metrics().unitsPerEm;
    for (const ShapedCluster& cluster : clustersOf(item)) shaped[cluster.start] += cluster.advance * unit;
  }
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t cp = nextCodePoint(text, i);
    if (!visit(start, i, cp, shaped[start]))
      return;
  }
}

void SizedFont::advances(std::u16string_view text, std::vector<int>& out, int extraForBreaks) const {
  out.assign(text.size(), 0);
  int breaks = 0;
  if (extraForBreaks != 0)
    for (char16_t c : text)
      breaks += c == u' ';
  double exact = 0;
  int placed = 0;
  int breakIndex = 0;
  forEachAdvance(text, [&](std::size_t start, std::size_t, char32_t cp, double advance) {
    exact += advance;
    if (cp == U' ' && breaks > 0) {
      // The first (extra mod breaks) blanks take one unit more, as GDI spreads its error term.
      const int share = extraForBreaks / breaks + (breakIndex < std::abs(extraForBreaks % breaks) ? (extraForBreaks < 0 ? -1 : 1) : 0);
      exact += share;
      ++breakIndex;
    }
    const int end = roundCoordinate(exact);
    out[start] = end - placed;
    placed = end;
    return true;
  });
}

int SizedFont::textWidth(std::u16string_view text) const {
  double exact = 0;
  forEachAdvance(text, [&](std::size_t, std::size_t, char32_t, double advance) {
    exact += advance;
    return true;
  });
  return roundCoordinate(exact);
}

int SizedFont::textWidth(std::string_view utf8) const {
  // ASCII fast path for plain text such as most file names; the rest is decoded in place.
  double exact = 0;
  std::size_t i = 0;
  for (; i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80; ++i)
    exact += advance(static_cast<unsigned char>(utf8[i]));
  bool shaped = false;
  utf8::forEachCodePoint(
      utf8.substr(i),
      [&](char32_t cp, std::size_t, std::size_t) {
        exact += advance(cp);
        shaped = shaped || needsShaping(cp);
      },
      utf8::Replacement::PerByte);
  if (shaped)
    return textWidth(std::u16string_view(utf8ToUtf16(utf8, utf8::Replacement::PerByte)));
  return roundCoordinate(exact);
}

int SizedFont::fitCount(std::u16string_view text, int maxExtent, std::vector<int>* partialExtents) const {
  if (partialExtents)
    partialExtents->assign(text.size(), 0);
  double exact = 0;
  int fit = 0;
  bool fitting = true;
  forEachAdvance(text, [&](std::size_t start, std::size_t end, char32_t, double advance) {
    exact += advance;
    const int extent = roundCoordinate(exact);
    if (fitting && extent <= maxExtent)
      fit = static_cast<int>(end);
    else
      fitting = false;
    if (partialExtents)
      for (std::size_t k = start; k < end; ++k)
        (*partialExtents)[k] = extent;
    return fitting || partialExtents;
  });
  return fit;
}

std::size_t SizedFont::fitBytes(std::string_view utf8, int maxExtent) const {
  // Right-to-left and complex scripts start at U+0590, whose UTF-8 lead byte is 0xD6.
  if (std::any_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xD6; }))
    return shapedFitBytes(utf8, maxExtent);
  double exact = 0;
  std::size_t fit = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t next = i + 1;
    while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80)
      ++next;
    utf8::forEachCodePoint(
        utf8.substr(i, next - i), [&](char32_t cp, std::size_t, std::size_t) { exact += advance(cp); },
        utf8::Replacement::PerByte);
    if (roundCoordinate(exact) > maxExtent)
      break;
    fit = next;
    i = next;
  }
  return fit;
}

// fitBytes of a line that may need shaping: measured as UTF-16, the fit mapped back to bytes.
std::size_t SizedFont::shapedFitBytes(std::string_view utf8, int maxExtent) const {
  std::u16string text;
  std::vector<std::size_t> byteEnd;  // per UTF-16 unit, the end of its character's bytes
  utf8::forEachCodePoint(
      utf8,
      [&](char32_t cp, std::size_t offset, std::size_t length) {
        appendUtf16(text, cp);
        byteEnd.resize(text.size(), offset + length);
      },
      utf8::Replacement::PerByte);
  const int units = fitCount(text, maxExtent);
  return units > 0 ? byteEnd[static_cast<std::size_t>(units) - 1] : 0;
}

} // namespace foliant
