#pragma once
// The font table of an RTF document: each face gets the next index the first time it is used.

#include "platform/base/FontSpec.h"
#include "rtf/TFontCollection.h"

#include <string>
#include <string_view>

namespace foliant {

class TFontTable {
public:
  // The entry's code ("\f0", "\f1", ...); a name not yet in the table (compared ignoring
  // letter case) is added at the end first.
  std::string GetCode(std::string_view faceName);
  std::string GetCodeOfFont(const FontSpec& font) { return GetCode(font.name); }
  // The index of a face, adding it when new.
  int IndexAdding(std::string_view faceName);
  [[nodiscard]] int IndexOf(std::string_view faceName) const { return m_fonts.IndexOf(faceName); }

  [[nodiscard]] int Count() const { return m_fonts.Count(); }
  [[nodiscard]] const std::string& FaceName(int index) const { return m_fonts.Item(index).FaceName(); }

  // Empty when no font is used; otherwise "{\fonttbl" + every entry + "}".
  [[nodiscard]] std::string GetText() const;

  // Adds the face names of another RTF document's font table, in that table's order.
  // Entries whose last control word is not followed by a blank are skipped.
  void ImportFontTable(std::string_view rtf);

private:
  TFontCollection m_fonts;
};

// `text` without its leading blanks.
[[nodiscard]] std::string_view TrimLeadingBlanks(std::string_view text);

} // namespace foliant
