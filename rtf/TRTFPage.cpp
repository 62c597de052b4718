/*
 * Writes the page's size and margins as document formatting words in one fixed order, and adds
 * \landscape only for a turned page.
 */
#include "rtf/TRTFPage.h"

namespace foliant {

std::string TRTFPage::GetText() const {
  std::string text = "\\paperw" + std::to_string(PaperWidth) + "\\paperh" + std::to_string(PaperHeight) + "\\margl" +
                     std::to_string(MarginLeft) + "\\margr" + std::to_string(MarginRight) + "\\margt" +
                     std::to_string(MarginTop) + "\\margb" + std::to_string(MarginBottom);
  if (Landscape)
    text += "\\landscape";
  return text;
}

} // namespace foliant
