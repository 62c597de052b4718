/*
 * Keeps merged cell blocks in a list, plus a hash index from each covered cell to its block's
 * position in that list, so finding a cell's block takes one lookup. Merging, splitting and row
 * insertion or removal edit the list. Any change that moves blocks or their positions must be
 * followed by rebuildMergeIndex, so index values match list positions again.
 */
#include "gridout/TCellGrid.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace foliant {
namespace {

// Row fills the high 32 bits and column the low 32, so each (col, row) pair gets its own key.
std::uint64_t cellKey(int col, int row) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) | static_cast<std::uint32_t>(col);
}

std::string blockName(int col, int row, int cols, int rows) {
  return std::to_string(cols) + " x " + std::to_string(rows) + " cells at (" + std::to_string(col) + ", " +
         std::to_string(row) + ")";
}

} // namespace

void TCellGrid::MergeCells(int col, int row, int cols, int rows) {
  if (cols < 1 || rows < 1 || col < 0 || row < 0 || col + cols > m_allColCount || row + rows > RowCount())
    throw std::invalid_argument("Cannot merge " + blockName(col, row, cols, rows) + ": the block leaves the grid");
  // A single cell is never stored as a block, so it never enters the index.
  if (cols == 1 && rows == 1)
    return;
  // Every cell is checked before anything is added, so a rejected merge leaves the list and the
  // index unchanged.
  for (int r = row; r < row + rows; ++r)
    for (int c = col; c < col + cols; ++c)
      if (m_mergeIndex.contains(cellKey(c, r)))
        throw std::invalid_argument("Cannot merge " + blockName(col, row, cols, rows) +
                                    ": it overlaps another merged block");
  // Span counts the extra columns and rows beyond the anchor: a 3 x 2 block stores {2, 1}.
  m_merges.push_back({col, row, {cols - 1, rows - 1}});
  const auto index = static_cast<std::uint32_t>(m_merges.size() - 1);
  for (int r = row; r < row + rows; ++r)
    for (int c = col; c < col + cols; ++c)
      m_mergeIndex.emplace(cellKey(c, r), index);
}

void TCellGrid::SplitCell(int col, int row) {
  // Only a block's anchor (top-left) cell matches; splitting any other covered cell does nothing.
  const auto it = std::find_if(m_merges.begin(), m_merges.end(),
                               [&](const TMergedRange& m) { return m.Col == col && m.Row == row; });
  if (it == m_merges.end())
    return;
  m_merges.erase(it);
  // Erasing moves later blocks down one place, and the index holds those places, so it is rebuilt
  // in full.
  rebuildMergeIndex();
}

void TCellGrid::rebuildMergeIndex() {
  m_mergeIndex.clear();
  for (std::size_t i = 0; i < m_merges.size(); ++i) {
    const TMergedRange& m = m_merges[i];
    for (int r = m.Row; r <= m.Row + m.Span.Y; ++r)
      for (int c = m.Col; c <= m.Col + m.Span.X; ++c)
        m_mergeIndex.emplace(cellKey(c, r), static_cast<std::uint32_t>(i));
  }
}

void TCellGrid::shiftMergesForInsert(int row, int count) {
  if (m_merges.empty())
    return;
  for (TMergedRange& m : m_merges) {
    // Example: a block on rows 2..3 moves to rows 4..5 when 2 rows are inserted at row 2, grows to
    // rows 2..5 when they are inserted at row 3, and is untouched at row 4.
    if (m.Row >= row)
      m.Row += count;
    else if (m.Row + m.Span.Y >= row)
      m.Span.Y += count; // rows inserted inside a block join it
  }
  rebuildMergeIndex();
}

void TCellGrid::shiftMergesForRemove(int row, int count) {
  if (m_merges.empty())
    return;
  const int end = row + count; // first row after the removed ones
  for (TMergedRange& m : m_merges) {
    const int first = m.Row;
    const int last = m.Row + m.Span.Y;
    // Overlap between the block's rows and the removed rows. Example: for block rows 2..5,
    // removing 2 rows at row 4 (end 6) gives 6 - 4 = 2 and leaves rows 2..3. Removing rows 1..2
    // (end 3) gives 3 - 2 = 1, and the anchor moves to row 1, leaving rows 1..3.
    const int removedInside = std::max(0, std::min(last + 1, end) - std::max(first, row));
    m.Span.Y -= removedInside;
    m.Row = first < row ? first : (first >= end ? first - count : row);
  }
  // A block whose rows were all removed ends with Span.Y of -1. A block left as a single cell is
  // dropped too, as MergeCells never stores one.
  std::erase_if(m_merges, [](const TMergedRange& m) { return m.Span.Y < 0 || (m.Span.X == 0 && m.Span.Y == 0); });
  rebuildMergeIndex();
}

std::uint32_t TCellGrid::findMergeIndex(int col, int row) const {
  const auto it = m_mergeIndex.find(cellKey(col, row));
  return it == m_mergeIndex.end() ? kNoMerge : it->second;
}

std::vector<TMergedRange> TCellGrid::MergedRanges() const {
  // Sorting a copy keeps the list positions that the index refers to.
  std::vector<TMergedRange> ranges = m_merges;
  std::sort(ranges.begin(), ranges.end(),
            [](const TMergedRange& a, const TMergedRange& b) { return std::tie(a.Row, a.Col) < std::tie(b.Row, b.Col); });
  return ranges;
}

} // namespace foliant
