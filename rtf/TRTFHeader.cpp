#include "rtf/TRTFHeader.h"

namespace foliant {

std::string TRTFHeader::GetText() const {
  std::string text = std::string("{") + RTFPrologue + m_fontTable.GetText() + m_colorTable.GetText() + "\\viewkind" +
                     std::to_string(m_viewKind) + "\\uc1";
  if (m_page)
    text += m_page->GetText();
  return text;
}

} // namespace foliant
