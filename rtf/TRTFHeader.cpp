/*
 * Concatenates the header pieces into one string; its opening brace stays unclosed here, because
 * the document's end, written after the body, closes it.
 */
#include "rtf/TRTFHeader.h"

#include "rtf/RTFText.h"

namespace foliant {

std::string TRTFHeader::GetText() const {
  std::string text = std::string("{") + RTFPrologue + m_fontTable.GetText() + m_colorTable.GetText() + "\\viewkind" +
                     std::to_string(m_viewKind) + "\\uc1";
  if (m_page)
    text += m_page->GetText();
  if (!m_pageHeader.empty())
    text += "{\\header \\pard\\plain\\qc\\f0 " + EscapeRTFText(m_pageHeader, LineBreaks::AsBytes) + "\\par}";
  return text;
}

} // namespace foliant
