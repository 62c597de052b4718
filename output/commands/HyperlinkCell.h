#pragma once
// The cell of the "Hyperlinks" column for one listed item, by output format: an anchor for
// a web page, a HYPERLINK formula for a workbook, the plain path for every other format.

#include "gridout/CellGridTypes.h"
#include "output/commands/OutputCodes.h"

#include <string>
#include <string_view>

namespace foliant {

struct THyperlinkCell {
  std::string Text;
  TCellKind Kind = ckText;
};

// `fullPath` is the path as the file system names it (raw bytes, not always UTF-8):
// - fmtHTML: a markup cell <A href="file:///…">…</A>; the href is the percent-encoded file
//   URL of the exact bytes, the link text the path (shown as UTF-8) with "&", "<", ">" and
//   the double quote escaped;
// - fmtXLS: a formula cell =HYPERLINK("…") of the path itself with every double quote
//   doubled; a path that is not UTF-8 or longer than a formula's string constant holds (255
//   UTF-16 units) is a text cell of the shown path;
// - any other format: a text cell holding the path.
[[nodiscard]] THyperlinkCell HyperlinkCell(TOutputFormat format, std::string_view fullPath);

} // namespace foliant
