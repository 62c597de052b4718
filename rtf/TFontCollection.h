#pragma once
// The fonts of a document in order of first use; entries are never removed.

#include "rtf/TFontItem.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace foliant {

class TFontCollection {
public:
  // Appends a font and returns its index (no check for an existing entry).
  int Add(std::string_view faceName);
  // The first entry whose name equals `faceName` ignoring letter case, or -1.
  [[nodiscard]] int IndexOf(std::string_view faceName) const;

  [[nodiscard]] int Count() const { return static_cast<int>(m_items.size()); }
  [[nodiscard]] const TFontItem& Item(int index) const { return m_items.at(static_cast<std::size_t>(index)); }
  [[nodiscard]] const std::vector<TFontItem>& Items() const { return m_items; }

private:
  std::vector<TFontItem> m_items;
  std::unordered_map<std::string, int> m_indexByUpperName;
};

} // namespace foliant
