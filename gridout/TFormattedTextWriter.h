#pragma once
// Writes the staging grid as fixed-width text: every column as wide as its longest line
// plus one blank, cells aligned like the grid aligns them, and with Multilinecells the
// further lines of a cell on continuation lines under its column (line breaks are CR LF,
// CR or LF alike). Widths and padding count display columns (DisplayWidth.h: a CJK
// character takes two, a combining mark none), so columns line up in a monospace view.
// Tabs, and line breaks without Multilinecells, are shown as marks and other control
// characters as U+FFFD (see ControlChars.h), so every row is one line.

#include "gridout/CellGridTypes.h"
#include "gridout/CellScan.h"
#include "gridout/TFileStringList.h"

#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class TCellGrid;

class TFormattedTextWriter {
public:
  explicit TFormattedTextWriter(const TCellGrid& grid);

  void Write(TFileStringList& out);

  // Display columns of the longest line of a real column over all rows of the grid.
  static int ColumnTextWidth(const TCellGrid& grid, int realCol);

private:
  void measureColumns();
  [[nodiscard]] bool plainRow(int row) const;
  void writePlainRow(TFileStringList& out, int row);
  void writeRow(TFileStringList& out, int row);
  void addContinuation(std::size_t line, std::size_t offset, std::string_view piece, int width, TAlignment alignment);
  // The cell's save text, printable; `plain` when it is ASCII on one line.
  std::string_view cellText(int realCol, int row, bool& plain);
  // Display columns of the cell's longest line.
  int cellWidth(int realCol, int row, bool& plain);

  const TCellGrid& m_grid;
  bool m_multiline;
  std::vector<int> m_realCols; // written columns, left to right
  std::vector<int> m_widths;   // their widths in characters
  std::vector<bool> m_plain;   // by row and written column: ASCII on one line
  std::size_t m_lineWidth = 0; // of a main line: every width plus one
  int m_firstRow = 0;
  std::vector<std::string> m_continuations;
  std::vector<std::size_t> m_continuationLengths; // in characters
  std::size_t m_continuationCount = 0;
  std::string m_scratch;
  std::string m_text;
  TByteScan<1> m_special; // control characters (line breaks among them) and non-ASCII
};

} // namespace foliant
