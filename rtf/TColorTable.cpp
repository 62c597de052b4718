/*
 * Keeps colours as an ordered list plus a map from RGB to its first index. GetIndex reuses
 * entries, while an import appends every parsed entry. GetText writes the list back in order.
 */
#include "rtf/TColorTable.h"

#include "rtf/TFontTable.h"

#include <algorithm>

namespace foliant {
namespace {

// Reads the digits after the first occurrence of `word`, capped at 255 at each step, so "\red300"
// gives 255; a missing word or missing digits give 0.
int componentAfter(std::string_view entry, std::string_view word) {
  const std::size_t at = entry.find(word);
  if (at == std::string_view::npos)
    return 0;
  int value = 0;
  for (std::size_t i = at + word.size(); i < entry.size() && entry[i] >= '0' && entry[i] <= '9'; ++i)
    value = std::min(value * 10 + (entry[i] - '0'), 255);
  return value;
}

} // namespace

TColor ParseRTFColor(std::string_view entry) {
  return makeColor(static_cast<std::uint8_t>(componentAfter(entry, "\\red")),
                   static_cast<std::uint8_t>(componentAfter(entry, "\\green")),
                   static_cast<std::uint8_t>(componentAfter(entry, "\\blue")));
}

void TColorTable::appendEntry(TColor rgb) {
  // try_emplace keeps the first index of a repeated RGB value, while the list still grows so that
  // positions follow the source table.
  m_indexByRgb.try_emplace(rgb, Count());
  m_entries.push_back(rgb);
}

int TColorTable::GetIndex(TColor color) {
  const TColor rgb = ColorToRGB(color);
  const auto found = m_indexByRgb.find(rgb);
  if (found != m_indexByRgb.end())
    return found->second;
  appendEntry(rgb);
  return Count() - 1;
}

std::string TColorTable::GetText() const {
  if (m_entries.empty())
    return {};
  std::string text = "{\\colortbl ";
  for (const TColor rgb : m_entries) {
    text += "\\red" + std::to_string(redOf(rgb));
    text += "\\green" + std::to_string(greenOf(rgb));
    text += "\\blue" + std::to_string(blueOf(rgb));
    text += ';';
  }
  text += "}";
  return text;
}

void TColorTable::ImportColorTable(std::string_view rtf) {
  const std::size_t start = rtf.find("{\\colortbl");
  if (start == std::string_view::npos)
    return;
  // Skips the 10 characters of "{\colortbl" and stops at the first closing brace.
  std::string_view text = rtf.substr(start + 10);
  text = TrimLeadingBlanks(text.substr(0, text.find('}')));
  // A leading ';' is the automatic colour: "{\colortbl;\red255\green0\blue0;}" yields black at 0
  // and red at 1.
  if (!text.empty() && text.front() == ';') {
    appendEntry(clBlack);
    text = TrimLeadingBlanks(text.substr(1));
  }
  const std::size_t firstWord = text.find('\\');
  text = firstWord == std::string_view::npos ? std::string_view() : text.substr(firstWord);
  for (;;) {
    const std::size_t end = text.find(';');
    if (end == std::string_view::npos)
      break;
    appendEntry(ParseRTFColor(text.substr(0, end + 1)));
    text.remove_prefix(end + 1);
  }
}

} // namespace foliant
