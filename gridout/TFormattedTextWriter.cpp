#include "gridout/TFormattedTextWriter.h"

#include "gridout/CellScan.h"
#include "gridout/CellText.h"
#include "gridout/RowProgress.h"
#include "gridout/TCellGrid.h"
#include "platform/base/ControlChars.h"
#include "platform/base/DisplayWidth.h"

#include <algorithm>

namespace foliant {
namespace {

// Appends `text` (`length` columns wide) aligned to `width`: right-aligned texts get blanks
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

int longestLine(std::string_view text, bool multiline) {
  std::size_t longest = 0;
  std::string_view line;
  bool more = true;
  while (more) {
    more = SplitOffLine(text, line) && multiline;
    longest = std::max(longest, DisplayWidth(line));
  }
  return static_cast<int>(longest);
}

} // namespace

TFormattedTextWriter::TFormattedTextWriter(const TCellGrid& grid)
    : m_grid(grid), m_multiline(grid.SaveOptions().Multilinecells), m_special({'\r'}, true, true) {
  const TGridSaveOptions& options = grid.SaveOptions();
  const int extra = options.IncludeHiddenCols ? grid.HiddenColCount() : 0;
  const int firstCol = (options.IncludeFixedCells || options.IncludeFixedCols) ? 0 : grid.FixedCols();
  for (int col = firstCol; col <= grid.ColCount() - 1 + extra; ++col)
    m_realCols.push_back(options.IncludeHiddenCols ? col : grid.RealColIndex(col));
  m_firstRow = (options.IncludeFixedCells || options.IncludeFixedRows) ? 0 : grid.FixedRows();
}

std::string_view TFormattedTextWriter::cellText(int realCol, int row, bool& plain) {
  const std::string_view text = m_grid.CellSaveText(realCol, row, m_scratch);
  plain = !m_special.foundIn(text);
  // A tab would break the columns' alignment. Line breaks make continuation lines with
  // Multilinecells; otherwise they are marked, so that a row stays one whole line and no
  // line of a name passes for a row of its own.
  const ControlChars keep = m_multiline ? ControlChars::KeepLineBreaks : ControlChars::MarkAll;
  if (plain || IsPrintableText(text, keep))
    return text;
  m_text = PrintableText(text, keep);
  return m_text;
}

int TFormattedTextWriter::cellWidth(int realCol, int row, bool& plain) {
  const std::string_view text = cellText(realCol, row, plain);
  return plain ? static_cast<int>(text.size()) : longestLine(text, m_multiline);
}

int TFormattedTextWriter::ColumnTextWidth(const TCellGrid& grid, int realCol) {
  TFormattedTextWriter writer(grid);
  int widest = 0;
  bool plain;
  for (int row = 0; row < grid.RowCount(); ++row)
    widest = std::max(widest, writer.cellWidth(realCol, row, plain));
  return widest;
}

// One pass over the rows for all columns at once; it notes which cells are plain ASCII on
// one line, so that the writing pass need not look at them again.
void TFormattedTextWriter::measureColumns() {
  m_widths.assign(m_realCols.size(), 0);
  m_plain.assign(static_cast<std::size_t>(m_grid.RowCount()) * m_realCols.size(), false);
  std::size_t cell = 0;
  m_lineWidth = 0;
  for (int row = 0; row < m_grid.RowCount(); ++row) {
    m_grid.PrefetchRow(row + TCellGrid::kPrefetchAhead);
    for (std::size_t k = 0; k < m_realCols.size(); ++k, ++cell) {
      bool plain;
      m_widths[k] = std::max(m_widths[k], cellWidth(m_realCols[k], row, plain));
      m_plain[cell] = plain;
    }
  }
  for (const int width : m_widths)
    m_lineWidth += static_cast<std::size_t>(width) + 1;
}

void TFormattedTextWriter::Write(TFileStringList& out) {
  measureColumns();
  TRowProgress progress(m_grid);
  for (int row = m_firstRow; row < m_grid.RowCount(); ++row) {
    m_grid.PrefetchRow(row + TCellGrid::kPrefetchAhead);
    if (plainRow(row))
      writePlainRow(out, row);
    else
      writeRow(out, row);
    progress.rowDone(row);
  }
}

bool TFormattedTextWriter::plainRow(int row) const {
  const std::size_t first = static_cast<std::size_t>(row) * m_realCols.size();
  for (std::size_t k = 0; k < m_realCols.size(); ++k)
    if (!m_plain[first + k])
      return false;
  return true;
}

// A row of one-line ASCII cells: every column takes exactly its width plus one blank, so
// the line is laid out in blanks first and the texts copied into their places.
void TFormattedTextWriter::writePlainRow(TFileStringList& out, int row) {
  std::string& line = out.Buffer();
  const std::size_t start = line.size();
  line.append(m_lineWidth, ' ');
  std::size_t at = start;
  for (std::size_t k = 0; k < m_realCols.size(); ++k) {
    const int col = m_realCols[k];
    const std::string_view text = m_grid.CellSaveText(col, row, m_scratch);
    const auto width = static_cast<std::size_t>(m_widths[k]);
    std::size_t before = 0;
    if (text.size() < width) {
      const TAlignment alignment = m_grid.CellAlignment(col, row);
      before = alignment == taRightJustify ? width - text.size()
                                           : (alignment == taCenter ? (width - text.size() + 1) / 2 : 0);
    }
    text.copy(line.data() + at + before, text.size());
    at += width + 1;
  }
  out.WriteLn();
}

void TFormattedTextWriter::writeRow(TFileStringList& out, int row) {
  m_continuationCount = 0;
  std::string& line = out.Buffer();
  std::size_t offset = 0; // where the current column starts, in columns
  for (std::size_t k = 0; k < m_realCols.size(); ++k) {
    const int col = m_realCols[k];
    const auto width = static_cast<std::size_t>(m_widths[k]);
    const TAlignment alignment = m_grid.CellAlignment(col, row);
    bool plain = m_plain[static_cast<std::size_t>(row) * m_realCols.size() + k];
    std::string_view rest = plain ? m_grid.CellSaveText(col, row, m_scratch) : cellText(col, row, plain);
    std::string_view first = rest;
    if (plain) {
      const std::size_t written = appendAligned(line, first, first.size(), width, alignment);
      if (written <= width)
        line.append(width - written + 1, ' ');
      offset += width + 1;
      continue;
    }
    if (SplitOffLine(rest, first) && m_multiline) {
      std::string_view piece;
      for (std::size_t n = 0;; ++n) {
        const bool more = SplitOffLine(rest, piece);
        addContinuation(n, offset, piece, static_cast<int>(width), alignment);
        if (!more)
          break;
      }
    }
    const std::size_t written = appendAligned(line, first, DisplayWidth(first), width, alignment);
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
  length += appendAligned(text, piece, DisplayWidth(piece), static_cast<std::size_t>(width), alignment);
}

} // namespace foliant
