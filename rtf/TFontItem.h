#pragma once
// One entry of a document's font table.

#include <string>

namespace foliant {

class TFontItem {
public:
  TFontItem(std::string faceName, int index) : m_faceName(std::move(faceName)), m_index(index) {}

  [[nodiscard]] const std::string& FaceName() const { return m_faceName; }
  [[nodiscard]] int Index() const { return m_index; }
  // "\f" followed by the entry's index, the word that selects the font in the body.
  [[nodiscard]] std::string Code() const;
  // The entry as the font table writes it, e.g. "{\f0\fnil Tahoma;}".
  [[nodiscard]] std::string GetText() const;

private:
  std::string m_faceName;
  int m_index;
};

} // namespace foliant
