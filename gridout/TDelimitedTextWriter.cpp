/*
 * Writes the grid's save range as delimited text, one row per line, appending cells straight into
 * the list's buffer and ending each row with WriteLn. Plain rows with no hidden-column mapping go
 * through AppendRow in one call; every other row is written cell by cell.
 */
#include "gridout/TDelimitedTextWriter.h"

#include "gridout/DelimitedCell.h"
#include "gridout/RowProgress.h"
#include "gridout/TCellGrid.h"

namespace foliant {

void TDelimitedTextWriter::Write(TFileStringList& out) const {
  const TGridSaveOptions& options = m_grid.SaveOptions();
  TDelimitedCellWriter cells(TDelimitedCellRules::FromOptions(options));
  const std::string& delimiter = cells.Rules().Delimiter;
  // With IncludeHiddenCols the hidden columns extend the range's end, and displayed indexes equal
  // real ones.
  const int extra = options.IncludeHiddenCols ? m_grid.HiddenColCount() : 0;
  const bool realIsDisplayed = options.IncludeHiddenCols || m_grid.HiddenColCount() == 0;
  const int firstCol = m_grid.SaveRangeFirstCol();
  const int lastCol = m_grid.SaveRangeLastCol() + extra;
  TRowProgress progress(m_grid);
  std::string scratch;
  for (int row = m_grid.SaveRangeFirstRow(); row <= m_grid.SaveRangeLastRow(); ++row) {
    m_grid.PrefetchRow(row + TCellGrid::kPrefetchAhead);
    std::string& line = out.Buffer();
    const TCellGrid::TStoredRow stored = m_grid.StoredRow(row);
    if (stored.Plain && realIsDisplayed) {
      // The usual row: every cell as stored, the whole row checked at once.
      const TRowTexts& texts = stored.Texts;
      cells.AppendRow(line, texts.all(), lastCol - firstCol + 1, [&texts, firstCol](int i) { return texts.text(firstCol + i); });
    } else {
      for (int col = firstCol; col <= lastCol; ++col) {
        if (col != firstCol)
          line.append(delimiter);
        // When hidden columns are left out, displayed positions are mapped to real columns.
        const int real = realIsDisplayed ? col : m_grid.RealColIndex(col);
        cells.Append(line, m_grid.CellSaveText(real, row, scratch));
      }
    }
    out.WriteLn();
    progress.rowDone(row);
  }
}

} // namespace foliant
