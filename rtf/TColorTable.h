#pragma once
// The colour table of an RTF document: one entry per distinct RGB value, in order of first
// use. The first colour gets index 0; there is no automatic colour entry.

#include "platform/base/Color.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace foliant {

class TColorTable {
public:
  // The index of the colour's RGB value (system colours resolved), added when new.
  int GetIndex(TColor color);

  [[nodiscard]] int Count() const { return static_cast<int>(m_entries.size()); }
  // The RGB value of an entry.
  [[nodiscard]] TColor Entry(int index) const { return m_entries.at(static_cast<std::size_t>(index)); }

  // Empty when no colour is used; otherwise "{\colortbl " + "\redR\greenG\blueB;" per entry + "}".
  [[nodiscard]] std::string GetText() const;

  // Appends the entries of another RTF document's colour table, one per entry, duplicates
  // included, so that the document's colour numbers index this table directly. The automatic
  // colour (an empty first entry) is taken as black.
  void ImportColorTable(std::string_view rtf);

private:
  void appendEntry(TColor rgb);

  std::vector<TColor> m_entries;
  std::unordered_map<TColor, int> m_indexByRgb;
};

// The colour of one colour-table entry such as "\red255\green0\blue0;".
[[nodiscard]] TColor ParseRTFColor(std::string_view entry);

} // namespace foliant
