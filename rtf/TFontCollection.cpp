/*
 * Fonts in insertion order plus a map from upper-cased name to index. try_emplace keeps a name's
 * first index, so IndexOf finds the earliest of any duplicates.
 */
#include "rtf/TFontCollection.h"

#include "rtf/RTFText.h"

namespace foliant {

int TFontCollection::Add(std::string_view faceName) {
  const int index = Count();
  m_items.emplace_back(std::string(faceName), index);
  m_indexByUpperName.try_emplace(UpperCaseAscii(faceName), index);
  return index;
}

int TFontCollection::IndexOf(std::string_view faceName) const {
  const auto found = m_indexByUpperName.find(UpperCaseAscii(faceName));
  return found == m_indexByUpperName.end() ? -1 : found->second;
}

} // namespace foliant
