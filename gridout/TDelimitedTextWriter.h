#pragma once
// Writes the staging grid's save range as delimited text: one line per row, cells separated
// by the grid's delimiter and quoted as DelimitedCell.h describes.

#include "gridout/TFileStringList.h"

namespace foliant {

class TCellGrid;

class TDelimitedTextWriter {
public:
  explicit TDelimitedTextWriter(const TCellGrid& grid) : m_grid(grid) {}

  // Raises the grid's OnFileProgress once per distinct percentage of the rows.
  void Write(TFileStringList& out) const;

private:
  const TCellGrid& m_grid;
};

} // namespace foliant
