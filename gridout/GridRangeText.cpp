#include "gridout/GridRangeText.h"

#include "gridout/CellText.h"
#include "gridout/RtfPlainText.h"
#include "gridout/TCellGrid.h"
#include "platform/base/Utf8.h"

namespace foliant {
namespace {

std::string clipboardCell(const TCellGrid& grid, int col, int row) {
  std::string s = grid.CellSaveText(col, row);
  const TCellKind kind = grid.CellKind(col, row);
  // As the tab-delimited save writes it: quoted when it holds a line break or a tab, so that
  // it pastes as one cell, its CR LF pairs made LFs (lone CRs and LFs kept).
  if (HasLineBreak(s) || s.find('\t') != std::string::npos)
    s = '"' + DoubleQuoteChars(StripCRFromCRLF(s)) + '"';
  if (!grid.Navigation().CopyHTMLTagsToClipboard && kind == ckMarkup && s.find("</") != std::string::npos)
    s = grid.StrippedCell(col, row);
  else if (kind == ckRichText && s.find("{\\") != std::string::npos)
    s = RtfToPlainText(grid.Cells(col, row));
  if (grid.SaveOptions().QuoteMultilineOnCopy && LineCount(s, grid.SaveOptions().Multilinecells) > 1)
    s = QuoteMultilineCell(s);
  return s;
}

} // namespace

std::string GridRangeAsText(const TCellGrid& grid, const TGridRect& rect, bool selectedOnly) {
  const TMouseActions& actions = grid.MouseActions();
  std::string text;
  for (int row = rect.Top; row <= rect.Bottom; ++row) {
    if (selectedOnly && actions.DisjunctRowSelect && !actions.DisjunctColSelect && !grid.RowSelect(row))
      continue;
    for (int col = rect.Left; col <= rect.Right; ++col) {
      const int real = grid.RealColIndex(col);
      if (selectedOnly && actions.DisjunctColSelect && !grid.ColSelect(real))
        continue;
      utf8::appendSanitized(text, clipboardCell(grid, real, row));
      if (col < rect.Right)
        text.push_back('\t');
    }
    if (rect.Top < rect.Bottom)
      text.append("\r\n");
  }
  return text;
}

} // namespace foliant
