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
    // The link is the path itself, never its shown form (which doubles some backslashes). A
    // path that is not UTF-8 cannot be a formula's text, and a formula's string constant holds
    // at most 255 characters: such paths stay text.
    if (!isValidUtf8(fullPath) || Utf8ToUtf16(fullPath).size() > kMaxFormulaStringLength)
      return {shown, ckText};
    return {"=HYPERLINK(" + QuoteFormulaString(fullPath) + ")", ckFormula};
  default:
    return {shown, ckText};
  }
}

} // namespace foliant
