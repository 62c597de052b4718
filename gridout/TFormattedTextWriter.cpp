#include "gridout/TFormattedTextWriter.h"

#include "gridout/CellScan.h"
#include "gridout/CellText.h"
#include "gridout/TCellGrid.h"
#include "gridout/Utf8Text.h"

#include <algorithm>

namespace foliant {
namespace {

std::size_t charCount(std::string_view text) { return isAscii(text) ? text.size() : codePointCount(text); }

// Appends `text` (of `length` characters) aligned to `width`: right-aligned texts get blanks
// in front, centred ones one blank on each side at a time, until they are `width` long.
// Returns the length written.
std::size_t appendAligned(std::string& out, std::string_view text, std::size_t length, std::size_t width,
                          TAlignment alignment) {
  std::size_t before = 0;
  std::size_t after = 0;
  if (length < width) {
    if (alignment == taRightJustify) {
      before = width - length;
    } else if (alignment == taCenter) {
      before = (width - length + 1) / 2;
      after = before;
    }
  }
  out.append(before, ' ');
  out.append(text);
  out.append(after, ' ');
  return before + length + after;
}

// Splits off the text before the first line break; returns false when there is none.
bool splitLine(std::string_view& rest, std::string_view& line) {
  const std::size_t brk = rest.find_first_of("\r\n");
  line = rest.substr(0, brk);
  if (brk == std::string_view::npos) {
    rest = {};
    return false;
  }
  const bool pair = rest[brk] == '\r' && brk + 1 < rest.size() && rest[brk + 1] == '\n';
  rest.remove_prefix(brk + (pair ? 2 : 1));
  return true;
}

int longestLine(std::string_view text, bool multiline) {
  std::size_t longest = 0;
  std::string_view line;
  bool more = true;
  while (more) {
    more = splitLine(text, line) && multiline;
    longest = std::max(longest, charCount(line));
  }
  return static_cast<int>(longest);
}

} // namespace

TFormattedTextWriter::TFormattedTextWriter(const TCellGrid& grid)
    : m_grid(grid), m_multiline(grid.SaveOptions().Multilinecells) {
  const TGridSaveOptions& options = grid.SaveOptions();
  const int extra = options.IncludeHiddenCols ? grid.HiddenColCount() : 0;
  const int firstCol = (options.IncludeFixedCells || options.IncludeFixedCols) ? 0 : grid.FixedCols();
  for (int col = firstCol; col <= grid.ColCount() - 1 + extra; ++col)
    m_realCols.push_back(options.IncludeHiddenCols ? col : grid.RealColIndex(col));
  m_firstRow = (options.IncludeFixedCells || options.IncludeFixedRows) ? 0 : grid.FixedRows();
}

std::string_view TFormattedTextWriter::cellText(int realCol, int row) {
  const std::string_view text = m_grid.CellSaveText(realCol, row, m_scratch);
  if (isAscii(text) || isValidUtf8(text))
    return text;
  m_text = sanitizeUtf8(text);
  return m_text;
}

int TFormattedTextWriter::ColumnTextWidth(const TCellGrid& grid, int realCol) {
  TFormattedTextWriter writer(grid);
  int widest = 0;
  for (int row = 0; row < grid.RowCount(); ++row)
    widest = std::max(widest, longestLine(writer.cellText(realCol, row), writer.m_multiline));
  return widest;
}

// One pass over the rows for all columns at once.
void TFormattedTextWriter::measureColumns() {
  m_widths.assign(m_realCols.size(), 0);
  for (int row = 0; row < m_grid.RowCount(); ++row)
    for (std::size_t k = 0; k < m_realCols.size(); ++k)
      m_widths[k] = std::max(m_widths[k], longestLine(cellText(m_realCols[k], row), m_multiline));
}

void TFormattedTextWriter::Write(TFileStringList& out) {
  measureColumns();
  for (int row = m_firstRow; row < m_grid.RowCount(); ++row)
    writeRow(out, row);
}

void TFormattedTextWriter::writeRow(TFileStringList& out, int row) {
  m_continuationCount = 0;
  std::string& line = out.Buffer();
  std::size_t offset = 0; // where the current column starts, in characters
  for (std::size_t k = 0; k < m_realCols.size(); ++k) {
    const int col = m_realCols[k];
    const auto width = static_cast<std::size_t>(m_widths[k]);
    const TAlignment alignment = m_grid.CellAppearance(col, row).Alignment;
    std::string_view rest = cellText(col, row);
    std::string_view first;
    if (splitLine(rest, first) && m_multiline) {
      std::string_view piece;
      for (std::size_t n = 0;; ++n) {
        const bool more = splitLine(rest, piece);
        addContinuation(n, offset, piece, static_cast<int>(width), alignment);
        if (!more)
          break;
      }
    }
    const std::size_t written = appendAligned(line, first, charCount(first), width, alignment);
    if (written <= width)
      line.append(width - written + 1, ' ');
    offset += width + 1;
  }
  out.WriteLn();
  for (std::size_t n = 0; n < m_continuationCount; ++n)
    out.WriteLn(m_continuations[n]);
}

void TFormattedTextWriter::addContinuation(std::size_t line, std::size_t offset, std::string_view piece, int width,
                                           TAlignment alignment) {
  if (line >= m_continuationCount) {
    if (m_continuations.size() <= line) {
      m_continuations.resize(line + 1);
      m_continuationLengths.resize(line + 1);
    }
    m_continuations[line].clear();
    m_continuationLengths[line] = 0;
    m_continuationCount = line + 1;
  }
  std::string& text = m_continuations[line];
  std::size_t& length = m_continuationLengths[line];
  if (length < offset) {
    text.append(offset - length, ' ');
    length = offset;
  }
  length += appendAligned(text, piece, charCount(piece), static_cast<std::size_t>(width), alignment);
}

} // namespace foliant
