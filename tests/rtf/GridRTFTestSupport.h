#pragma once
// Grids for the grid-export tests: a file list as the program's output commands fill it.

#include "gridout/TCellGrid.h"
#include "rtf/TGridRTFIO.h"

#include <string>
#include <vector>

namespace foliant::rtftest {

// A header row of captions (fixed, bold, on the header colour) and one row per item.
inline TCellGrid ListGrid(const std::vector<std::string>& captions, const std::vector<std::vector<std::string>>& items) {
  TCellGrid grid;
  grid.SetColCount(static_cast<int>(captions.size()));
  grid.SetRowCount(static_cast<int>(items.size()) + 1);
  grid.SetFixedRows(1);
  FontSpec fixedFont;
  fixedFont.style = fsBold;
  grid.SetFixedFont(fixedFont);
  grid.SetFixedColor(clSilver);
  for (int c = 0; c < grid.ColCount(); ++c) {
    grid.SetCell(c, 0, captions[static_cast<std::size_t>(c)]);
    grid.SetColWidth(c, 100);
  }
  for (std::size_t r = 0; r < items.size(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c)
      grid.SetCell(c, static_cast<int>(r) + 1, items[r][static_cast<std::size_t>(c)]);
  return grid;
}

// The export as the program sets it up: from row and column 0, shading on, no HTML.
inline TGridRTFIO ProgramExport(const TCellGrid& grid) {
  TGridRTFIO rtf(&grid);
  rtf.SetGridStartRow(0);
  rtf.SetGridStartCol(0);
  rtf.Options().ExportBackGround = true;
  rtf.Options().ConvertHTML = false;
  rtf.Options().ExportOverwrite = omAlways;
  return rtf;
}

} // namespace foliant::rtftest
