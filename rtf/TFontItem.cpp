#include "rtf/TFontItem.h"

#include "rtf/RTFText.h"

namespace foliant {

std::string TFontItem::Code() const { return "\\f" + std::to_string(m_index); }

std::string TFontItem::GetText() const {
  // Escaped so that a face name read from a foreign document (which may hold braces or
  // non-ASCII letters) cannot unbalance the header.
  std::string text = "{" + Code() + "\\fnil ";
  AppendRTFText(text, m_faceName, LineBreaks::AsBytes);
  text += ";}";
  return text;
}

} // namespace foliant
