#include "rtf/TRTFHeader.h"

namespace foliant {

std::string TRTFHeader::GetText() const {
  return std::string("{") + RTFPrologue + m_fontTable.GetText() + m_colorTable.GetText() + "\\viewkind" +
         std::to_string(m_viewKind) + "\\uc1";
}

} // namespace foliant
