#include "output/commands/HyperlinkCell.h"

#include "gridout/CellText.h"
#include "platform/fs/FileNameText.h"
#include "platform/os/FileUrl.h"
#include "xlsAdapter/base/XlsUnicode.h"
#include "xlsAdapter/formula/FormulaTokens.h"

namespace foliant {

THyperlinkCell HyperlinkCell(TOutputFormat format, std::string_view fullPath) {
  const std::string shown = decodeFileName(fullPath);
  switch (format) {
  case fmtHTML: {
    std::string anchor = "<A href=\"" + FileUrlFromPath(fullPath) + "\">";
    AppendHTMLEscaped(anchor, shown);
    anchor += "</A>";
    return {std::move(anchor), ckMarkup};
  }
  case fmtXLS:
    // A formula's string constant holds at most 255 characters: a longer path stays text.
    if (Utf8ToUtf16(shown).size() > kMaxFormulaStringLength)
      return {shown, ckText};
    return {"=HYPERLINK(" + QuoteFormulaString(shown) + ")", ckFormula};
  default:
    return {shown, ckText};
  }
}

} // namespace foliant
