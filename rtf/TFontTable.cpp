/*
 * Wraps the font collection with add-on-first-use lookup, writes the \fonttbl group and reads face
 * names out of another document's table.
 */
#include "rtf/TFontTable.h"

namespace foliant {

std::string_view TrimLeadingBlanks(std::string_view text) {
  // Only spaces count as blanks; all-blank text gives an empty view.
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

int TFontTable::IndexAdding(std::string_view faceName) {
  const int index = m_fonts.IndexOf(faceName);
  return index >= 0 ? index : m_fonts.Add(faceName);
}

std::string TFontTable::GetCode(std::string_view faceName) { return "\\f" + std::to_string(IndexAdding(faceName)); }

std::string TFontTable::GetText() const {
  if (m_fonts.Count() == 0)
    return {};
  std::string text = "{\\fonttbl";
  for (const TFontItem& item : m_fonts.Items())
    text += item.GetText();
  text += "}";
  return text;
}

void TFontTable::ImportFontTable(std::string_view rtf) {
  const std::size_t start = rtf.find("{\\fonttbl");
  if (start == std::string_view::npos)
    return;
  // Skips the 9 characters of "{\fonttbl"; the table must then open with an entry group and
  // contain ";}}".
  std::string_view text = TrimLeadingBlanks(rtf.substr(start + 9));
  const std::size_t end = text.find(";}}");
  if (text.empty() || text.front() != '{' || end == std::string_view::npos)
    return;
  text = text.substr(0, end + 3);
  for (;;) {
    const std::size_t close = text.find(";}");
    if (close == std::string_view::npos)
      break;
    // The name runs from the first blank after the entry's last backslash up to ";". For example,
    // "{\f0\fswiss Arial;}" gives "Arial", which is added only when no entry has that name.
    const std::size_t word = text.rfind('\\', close);
    if (word != std::string_view::npos) {
      const std::size_t blank = text.find(' ', word);
      if (blank != std::string_view::npos && blank < close)
        GetCode(text.substr(blank + 1, close - blank - 1));
    }
    text.remove_prefix(close + 2);
  }
}

} // namespace foliant
