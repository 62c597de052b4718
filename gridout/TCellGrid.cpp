/*
 * Implements the grid's non-inline members. The rows in m_rows are sparse companions of several
 * column and row tables kept in step: widths, hidden flags and the displayed-to-real map by
 * column; heights and selections by row; merged ranges with their index. Every change to the row
 * or column count resizes, cuts or shifts each of these tables. Cell texts live in TGridRow blocks
 * from the grid's arena, and per-cell extras are created on demand and dropped again when emptied.
 * Sorting is split into a read-only SortedRowOrder and a ReorderRows that moves rows into place.
 */
#include "gridout/TCellGrid.h"

#include "gridout/NoCaseOrder.h"
#include "platform/base/TextMeasurer.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace foliant {
namespace {

// Formats "(col, row)" for exception messages.
std::string cellName(int col, int row) { return "(" + std::to_string(col) + ", " + std::to_string(row) + ")"; }

void requireNonNegative(int value, const char* what) {
  if (value < 0)
    throw std::invalid_argument(std::string(what) + " cannot be negative (" + std::to_string(value) + ")");
}

template <class T>
void eraseRange(std::vector<T>& v, int first, int count) {
  // The row tables may be shorter than the grid (heights not yet owned, selections grown lazily),
  // so only the part that exists is erased. E.g. m_rowSelected of size 3 with rows 2 to 5 removed
  // loses only index 2.
  if (first < static_cast<int>(v.size()))
    v.erase(v.begin() + first, v.begin() + std::min<int>(first + count, static_cast<int>(v.size())));
}

} // namespace

TCellGrid::TCellGrid() {
  // Five empty rows, with every per-column table sized to the five real columns.
  m_rows.resize(5);
  m_colWidths.assign(static_cast<std::size_t>(m_allColCount), m_defaultColWidth);
  m_hidden.assign(static_cast<std::size_t>(m_allColCount), false);
}

// The rows give their blocks back before the arena goes.
TCellGrid::~TCellGrid() { m_rows.clear(); }

// ---- Dimensions -------------------------------------------------------------------------

void TCellGrid::SetColCount(int count) {
  // count is in displayed columns and is translated to a real count. E.g. 5 real columns with
  // column 1 hidden have map {0,2,3,4}: SetColCount(2) keeps real columns up to m_displayToReal[1]
  // + 1 = 3, hidden column 1 included, and SetColCount(6) gives 5 + (6 - 4) = 7.
  requireNonNegative(count, "Column count");
  int realCount = count;
  if (m_hiddenCount > 0) {
    if (count >= ColCount()) {
      realCount = m_allColCount + (count - ColCount());
    } else {
      // Keep real columns up to the count-th displayed one.
      realCount = count == 0 ? 0 : m_displayToReal[static_cast<std::size_t>(count - 1)] + 1;
    }
  }
  // Taken before m_allColCount is overwritten.
  const bool shrinking = realCount < m_allColCount;
  m_allColCount = realCount;
  m_hidden.resize(static_cast<std::size_t>(realCount), false);
  // Recounted because cutting columns may drop hidden ones, and added columns are always shown.
  m_hiddenCount = static_cast<int>(std::count(m_hidden.begin(), m_hidden.end(), true));
  m_colWidths.resize(static_cast<std::size_t>(realCount), m_defaultColWidth);
  // Column styles and selections are only cut here, never grown: they are sparse and are filled on
  // demand.
  if (m_columnStyles.size() > static_cast<std::size_t>(realCount))
    m_columnStyles.resize(static_cast<std::size_t>(realCount));
  if (m_colSelected.size() > static_cast<std::size_t>(realCount))
    m_colSelected.resize(static_cast<std::size_t>(realCount));
  if (shrinking) {
    // Rows are truncated only when shrinking, since a growing grid reads missing cells as empty.
    for (TGridRow& row : m_rows)
      row.truncate(cellArena(), realCount);
    // Span.X counts columns beyond the base, so a block whose last column Col + Span.X falls
    // outside the grid is dropped whole.
    std::erase_if(m_merges, [realCount](const TMergedRange& m) { return m.Col + m.Span.X >= realCount; });
    rebuildMergeIndex();
  }
  rebuildColumnMap();
}

// Heights are resized only when the grid owns them. Selections are only cut. Merges reaching past
// the new last row are dropped, and the index is rebuilt only when one was.
void TCellGrid::SetRowCount(int count) {
  requireNonNegative(count, "Row count");
  m_rows.resize(static_cast<std::size_t>(count));
  if (!m_rowHeights.empty())
    m_rowHeights.resize(static_cast<std::size_t>(count), m_defaultRowHeight);
  if (m_rowSelected.size() > static_cast<std::size_t>(count))
    m_rowSelected.resize(static_cast<std::size_t>(count));
  const std::size_t before = m_merges.size();
  std::erase_if(m_merges, [count](const TMergedRange& m) { return m.Row + m.Span.Y >= count; });
  if (m_merges.size() != before)
    rebuildMergeIndex();
}

void TCellGrid::SetFixedRows(int count) {
  requireNonNegative(count, "Fixed row count");
  m_fixedRows = count;
}

void TCellGrid::SetFixedCols(int count) {
  requireNonNegative(count, "Fixed column count");
  m_fixedCols = count;
}

void TCellGrid::SetFixedFooters(int count) {
  requireNonNegative(count, "Fixed footer count");
  m_fixedFooters = count;
}

void TCellGrid::SetFixedRightCols(int count) {
  requireNonNegative(count, "Fixed right column count");
  m_fixedRightCols = count;
}

void TCellGrid::InsertRows(int row, int count) {
  requireNonNegative(count, "Inserted row count");
  // row == RowCount() appends.
  if (row < 0 || row > RowCount())
    throw std::out_of_range("Cannot insert rows at " + std::to_string(row) + " in a grid of " +
                            std::to_string(RowCount()) + " rows");
  if (count == 0)
    return;
  // New rows are built apart and moved in, so the grid's own rows are not copied.
  std::vector<TGridRow> fresh(static_cast<std::size_t>(count));
  m_rows.insert(m_rows.begin() + row, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  if (!m_rowHeights.empty())
    m_rowHeights.insert(m_rowHeights.begin() + row, static_cast<std::size_t>(count), m_defaultRowHeight);
  // Selections past the end of m_rowSelected already read as false, so nothing is inserted there.
  if (row < static_cast<int>(m_rowSelected.size()))
    m_rowSelected.insert(m_rowSelected.begin() + row, static_cast<std::size_t>(count), false);
  // Called after the row tables are shifted, with the same row and count.
  shiftMergesForInsert(row, count);
}

void TCellGrid::RemoveRows(int row, int count) {
  requireNonNegative(count, "Removed row count");
  // count 0 at row == RowCount() passes the check and changes nothing.
  if (row < 0 || row + count > RowCount())
    throw std::out_of_range("Cannot remove rows " + std::to_string(row) + " to " + std::to_string(row + count - 1) +
                            " of a grid of " + std::to_string(RowCount()) + " rows");
  if (count == 0)
    return;
  eraseRange(m_rows, row, count);
  eraseRange(m_rowHeights, row, count);
  eraseRange(m_rowSelected, row, count);
  shiftMergesForRemove(row, count);
}

// ---- Cells ------------------------------------------------------------------------------

TCellArena& TCellGrid::cellArena() {
  // A moved-from grid has no arena. A new one is made here so the grid can still store cells.
  if (!m_cellArena)  // moved from
    m_cellArena = std::make_unique<TCellArena>();
  return *m_cellArena;
}

TGridRow& TCellGrid::writableRow(int col, int row) {
  // Bounds are checked against real columns even though only the row is returned, so every write
  // through it rejects a bad column too.
  if (row < 0 || row >= RowCount() || col < 0 || col >= m_allColCount)
    throw std::out_of_range("Cell " + cellName(col, row) + " is outside the grid of " + std::to_string(m_allColCount) +
                            " columns and " + std::to_string(RowCount()) + " rows");
  return m_rows[static_cast<std::size_t>(row)];
}

// Goes through writableRow, so a cell outside the grid throws before any extras are made.
TCellExtras& TCellGrid::writableExtras(int col, int row) { return writableRow(col, row).ensureExtras(col); }

void TCellGrid::dropEmptyExtras(int col, int row) {
  // Unchecked index: callers have already found the row with rowAt.
  TGridRow& r = m_rows[static_cast<std::size_t>(row)];
  // A cell whose last override was cleared keeps no empty extras.
  if (const TCellExtras* e = r.extras(col); e && e->empty())
    r.dropExtras(col);
}

std::string_view TCellGrid::Cells(int col, int row) const {
  const TGridRow* r = rowAt(row);
  // Columns are checked against real columns, so hidden cells stay readable.
  return (r && col < m_allColCount) ? r->text(col) : std::string_view();
}

void TCellGrid::SetCell(int col, int row, std::string_view text, TCellKind kind) {
  // The bounds check throws before the arena is touched.
  writableRow(col, row).setCell(cellArena(), col, text, kind);
}

void TCellGrid::SetRow(int row, std::span<const std::string_view> texts, std::span<const TCellKind> kinds) {
  if (!kinds.empty() && kinds.size() != texts.size())
    throw std::invalid_argument("SetRow: " + std::to_string(kinds.size()) + " kinds for " +
                                std::to_string(texts.size()) + " texts");
  // Fewer texts than columns is allowed. Cells past them become empty.
  if (texts.size() > static_cast<std::size_t>(m_allColCount))
    throw std::out_of_range("SetRow: " + std::to_string(texts.size()) + " texts for a grid of " +
                            std::to_string(m_allColCount) + " columns");
  // Column 0 only makes writableRow check the row. A grid with no columns throws here.
  writableRow(0, row).assign(cellArena(), texts, kinds);
}

void TCellGrid::SetCellKind(int col, int row, TCellKind kind) {
  TGridRow& r = writableRow(col, row);
  // An unchanged kind leaves the row's block alone.
  if (r.kind(col) != kind)
    r.setCell(cellArena(), col, r.text(col), kind);
}

std::string_view TCellGrid::ShownText(int col, int row) const {
  if (const TCellExtras* e = extrasAt(col, row); e && e->ShownText)
    return *e->ShownText;
  return Cells(col, row);
}

void TCellGrid::SetShownText(int col, int row, std::string_view text) {
  // Creates the cell's extras if needed, so a shown text can be set on any cell inside the grid.
  writableExtras(col, row).ShownText = std::string(text);
}

void TCellGrid::ClearShownText(int col, int row) {
  // A row outside the grid or a cell without extras is left alone, without throwing.
  if (TGridRow* r = rowAt(row); r && r->extras(col)) {
    r->extras(col)->ShownText.reset();
    dropEmptyExtras(col, row);
  }
}

void TCellGrid::ClearCells() {
  for (TGridRow& row : m_rows) {
    row.clearCells();
    row.clearExtras();
  }
  // The index points into m_merges, so it is cleared together with it.
  m_merges.clear();
  m_mergeIndex.clear();
}

// ---- Check boxes ------------------------------------------------------------------------

void TCellGrid::AddCheckBox(int col, int row, bool checked) {
  TCellExtras& e = writableExtras(col, row);
  e.CellType = ctCheckBox;
  e.CheckState = checked ? csChecked : csUnchecked;
}

void TCellGrid::AddTriStateCheckBox(int col, int row, TCheckState state) {
  TCellExtras& e = writableExtras(col, row);
  e.CellType = ctTriStateCheckBox;
  e.CheckState = state;
}

void TCellGrid::RemoveCheckBox(int col, int row) {
  if (TGridRow* r = rowAt(row); r && r->extras(col)) {
    // CheckState is left as it was but no longer read, since CheckState() looks at it only when
    // CellType is not ctNone.
    r->extras(col)->CellType = ctNone;
    dropEmptyExtras(col, row);
  }
}

TCellType TCellGrid::CellType(int col, int row) const {
  const TCellExtras* e = extrasAt(col, row);
  return e ? e->CellType : ctNone;
}

TCheckState TCellGrid::CheckState(int col, int row) const {
  const TCellExtras* e = extrasAt(col, row);
  // Cells without a check box read as unchecked.
  return (e && e->CellType != ctNone) ? e->CheckState : csUnchecked;
}

void TCellGrid::SetCheckState(int col, int row, TCheckState state) {
  // writableRow throws for a cell outside the grid. A cell inside it without a box throws
  // logic_error.
  TCellExtras* e = writableRow(col, row).extras(col);
  if (!e || e->CellType == ctNone)
    throw std::logic_error("Cell " + cellName(col, row) + " has no check box");
  // A two-state box cannot hold csGrayed, so it stores csUnchecked instead.
  e->CheckState = (e->CellType == ctCheckBox && state == csGrayed) ? csUnchecked : state;
}

// ---- Hidden columns ---------------------------------------------------------------------

void TCellGrid::HideColumn(int realCol) {
  if (realCol < 0 || realCol >= m_allColCount)
    throw std::out_of_range("Cannot hide column " + std::to_string(realCol) + " of a grid of " +
                            std::to_string(m_allColCount) + " columns");
  // Hiding an already hidden column does nothing, so m_hiddenCount stays equal to the number of
  // true flags.
  if (m_hidden[static_cast<std::size_t>(realCol)])
    return;
  m_hidden[static_cast<std::size_t>(realCol)] = true;
  ++m_hiddenCount;
  rebuildColumnMap();
}

void TCellGrid::UnHideColumn(int realCol) {
  // IsHiddenColumn is false outside the grid, so a bad index is ignored instead of throwing.
  if (!IsHiddenColumn(realCol))
    return;
  m_hidden[static_cast<std::size_t>(realCol)] = false;
  --m_hiddenCount;
  rebuildColumnMap();
}

bool TCellGrid::IsHiddenColumn(int realCol) const {
  return realCol >= 0 && realCol < m_allColCount && m_hidden[static_cast<std::size_t>(realCol)];
}

// The map stays empty while nothing is hidden, and both index conversions are then the identity.
// Otherwise it lists shown real columns in ascending order, which the lower_bound in
// DisplayColIndex relies on. E.g. 5 columns with 1 hidden give {0,2,3,4}.
void TCellGrid::rebuildColumnMap() {
  m_displayToReal.clear();
  if (m_hiddenCount == 0)
    return;
  m_displayToReal.reserve(static_cast<std::size_t>(ColCount()));
  for (int c = 0; c < m_allColCount; ++c)
    if (!m_hidden[static_cast<std::size_t>(c)])
      m_displayToReal.push_back(c);
}

int TCellGrid::RealColIndex(int index) const {
  // An index outside the displayed columns comes back unchanged.
  if (m_hiddenCount == 0 || index < 0 || index >= static_cast<int>(m_displayToReal.size()))
    return index;
  return m_displayToReal[static_cast<std::size_t>(index)];
}

int TCellGrid::DisplayColIndex(int realCol) const {
  if (IsHiddenColumn(realCol))
    return -1;
  if (m_hiddenCount == 0)
    return realCol;
  // With map {0,2,3,4}, real column 3 is found at position 2. A column outside the grid is not in
  // the map and comes back unchanged.
  const auto it = std::lower_bound(m_displayToReal.begin(), m_displayToReal.end(), realCol);
  return (it != m_displayToReal.end() && *it == realCol) ? static_cast<int>(it - m_displayToReal.begin()) : realCol;
}

// ---- Sizes ------------------------------------------------------------------------------

void TCellGrid::SetDefaultColWidth(int width) {
  requireNonNegative(width, "Default column width");
  m_defaultColWidth = width;
}

void TCellGrid::SetDefaultRowHeight(int height) {
  requireNonNegative(height, "Default row height");
  // The rows there keep the height they were made with.
  if (height != m_defaultRowHeight)
    ownRowHeights();
  m_defaultRowHeight = height;
}

std::vector<int>& TCellGrid::ownRowHeights() {
  // Materialized at the current default, so the rows keep their height when the grid starts
  // holding heights of its own.
  if (m_rowHeights.empty())
    m_rowHeights.assign(m_rows.size(), m_defaultRowHeight);
  return m_rowHeights;
}

int TCellGrid::ColWidth(int realCol) const {
  // 0 outside the grid, hidden columns included in the range.
  return (realCol >= 0 && realCol < m_allColCount) ? m_colWidths[static_cast<std::size_t>(realCol)] : 0;
}

void TCellGrid::SetColWidth(int realCol, int width) {
  requireNonNegative(width, "Column width");
  if (realCol < 0 || realCol >= m_allColCount)
    throw std::out_of_range("Column " + std::to_string(realCol) + " is outside the grid of " +
                            std::to_string(m_allColCount) + " columns");
  m_colWidths[static_cast<std::size_t>(realCol)] = width;
}

int TCellGrid::RowHeight(int row) const {
  if (row < 0 || row >= RowCount())
    return 0;
  // While the grid holds no heights of its own, every row has the default.
  return m_rowHeights.empty() ? m_defaultRowHeight : m_rowHeights[static_cast<std::size_t>(row)];
}

void TCellGrid::SetRowHeight(int row, int height) {
  requireNonNegative(height, "Row height");
  if (row < 0 || row >= RowCount())
    throw std::out_of_range("Row " + std::to_string(row) + " is outside the grid of " + std::to_string(RowCount()) +
                            " rows");
  ownRowHeights()[static_cast<std::size_t>(row)] = height;
}

// m_measurer is not owned and must outlive its use here.
const TextMeasurer& TCellGrid::Measurer() const { return m_measurer ? *m_measurer : defaultTextMeasurer(); }

// ---- Selection --------------------------------------------------------------------------

bool TCellGrid::RowSelect(int row) const {
  return row >= 0 && row < static_cast<int>(m_rowSelected.size()) && m_rowSelected[static_cast<std::size_t>(row)];
}

void TCellGrid::SetRowSelect(int row, bool selected) {
  if (row < 0 || row >= RowCount())
    throw std::out_of_range("Row " + std::to_string(row) + " is outside the grid");
  // The table grows to the full row count only when a row past its end is set.
  if (m_rowSelected.size() <= static_cast<std::size_t>(row))
    m_rowSelected.resize(static_cast<std::size_t>(RowCount()), false);
  m_rowSelected[static_cast<std::size_t>(row)] = selected;
}

bool TCellGrid::ColSelect(int realCol) const {
  return realCol >= 0 && realCol < static_cast<int>(m_colSelected.size()) &&
         m_colSelected[static_cast<std::size_t>(realCol)];
}

void TCellGrid::SetColSelect(int realCol, bool selected) {
  if (realCol < 0 || realCol >= m_allColCount)
    throw std::out_of_range("Column " + std::to_string(realCol) + " is outside the grid");
  // Grows on demand like the row selections, to every real column.
  if (m_colSelected.size() <= static_cast<std::size_t>(realCol))
    m_colSelected.resize(static_cast<std::size_t>(m_allColCount), false);
  m_colSelected[static_cast<std::size_t>(realCol)] = selected;
}

bool TCellGrid::IsSelected(int col, int row) const {
  // Bounds are inclusive on every side. With the initial all-zero rectangle, cell (0, 0) counts as
  // selected.
  const bool inRect =
      col >= m_selection.Left && col <= m_selection.Right && row >= m_selection.Top && row <= m_selection.Bottom;
  return inRect || RowSelect(row) || ColSelect(col);
}

// ---- Sorting ----------------------------------------------------------------------------

void TCellGrid::SortByColumn(int realCol, bool ascending) {
  // Checked before the order is computed, so a merged grid does not pay for the sort.
  if (HasMergedCells())
    throw std::logic_error("Cannot sort a grid with merged cells");
  ReorderRows(SortedRowOrder(realCol, ascending));
}

// Long columns repeat their texts (a folder for every file in it): each distinct text is
// compared only with the other distinct ones, and the rows are then dealt out by the rank
// of their text, in their own order within one rank, as a stable sort leaves them.
std::vector<int> TCellGrid::SortedRowOrder(int realCol, bool ascending,
                                           const std::function<void(int rows)>& progress) const {
  // progress is called at rows 0, 4096, 8192 and so on, then once more with the full count.
  constexpr int kProgressRows = 4096;
  // Sorts only rows between the fixed rows and the fixed footers. When these overlap, the range is
  // empty.
  const int first = std::min(m_fixedRows, RowCount());
  const int last = std::max(first, RowCount() - m_fixedFooters);
  const auto count = static_cast<std::size_t>(last - first);
  std::vector<std::string_view> texts;
  std::vector<int> textOfRow(count);
  std::unordered_map<std::string_view, int> textIndex;
  for (std::size_t i = 0; i < count; ++i) {
    if (progress && i % kProgressRows == 0)
      progress(static_cast<int>(i));
    // The views point into the grid's rows, so the grid must not change until the order is used.
    const std::string_view text = Cells(realCol, first + static_cast<int>(i));
    const auto [at, added] = textIndex.try_emplace(text, static_cast<int>(texts.size()));
    if (added)
      texts.push_back(text);
    textOfRow[i] = at->second;
  }
  // The map is freed before the sort and the count tables allocate.
  textIndex = {};
  std::vector<int> byText(texts.size());
  std::iota(byText.begin(), byText.end(), 0);
  // std::sort is not stable. Order among equal texts is restored by dealing the rows out below, in
  // row order.
  std::sort(byText.begin(), byText.end(), [&](int a, int b) { return CompareNoCase(texts[a], texts[b]) < 0; });
  // Texts that differ only in case share a rank.
  std::vector<int> rankOf(texts.size());
  int ranks = 0;
  // E.g. texts b, A, a, c sort to A, a, b, c and get ranks 0, 0, 1, 2, with ranks = 3.
  for (std::size_t k = 0; k < byText.size(); ++k) {
    if (k == 0 || CompareNoCase(texts[byText[k - 1]], texts[byText[k]]) != 0)
      ++ranks;
    rankOf[byText[k]] = ranks - 1;
  }
  if (!ascending)
    for (int& rank : rankOf)
      rank = ranks - 1 - rank;
  // Counts are stored one slot up, so the partial sum gives each rank's first place. Rank counts
  // 2, 1, 1 give {0, 2, 3, 4}.
  std::vector<int> rankStart(static_cast<std::size_t>(ranks) + 1, 0);
  for (const int text : textOfRow)
    ++rankStart[static_cast<std::size_t>(rankOf[text]) + 1];
  std::partial_sum(rankStart.begin(), rankStart.end(), rankStart.begin());
  std::vector<int> order(count);
  for (std::size_t i = 0; i < count; ++i)
    order[static_cast<std::size_t>(rankStart[static_cast<std::size_t>(rankOf[textOfRow[i]])]++)] =
        first + static_cast<int>(i);
  if (progress)
    progress(static_cast<int>(count));
  return order;
}

void TCellGrid::ReorderRows(std::span<const int> order) {
  if (HasMergedCells())
    throw std::logic_error("Cannot sort a grid with merged cells");
  const int first = std::min(m_fixedRows, RowCount());
  const int last = std::max(first, RowCount() - m_fixedFooters);
  std::vector<char> seen(order.size(), 0);
  // The order must name each row of the non-fixed range exactly once. seen is indexed from first,
  // and std::exchange marks a row while reporting whether it was already marked.
  const bool permutation = order.size() == static_cast<std::size_t>(last - first) &&
                           std::all_of(order.begin(), order.end(), [&](int r) {
                             return r >= first && r < last && std::exchange(seen[static_cast<std::size_t>(r - first)], 1) == 0;
                           });
  // Checked before anything moves, so a rejected order leaves the grid as it was.
  if (!permutation)
    throw std::invalid_argument("ReorderRows: the order is not one of rows " + std::to_string(first) + " to " +
                                std::to_string(last - 1));
  std::vector<TGridRow> rows;
  std::vector<int> heights;  // only while the grid holds heights of its own
  std::vector<bool> selected;
  const bool ownHeights = !m_rowHeights.empty();
  rows.reserve(order.size());
  // Rows are moved out in the new order into a scratch vector first, because writing in place
  // would overwrite rows not yet read.
  for (const int r : order) {
    rows.push_back(std::move(m_rows[static_cast<std::size_t>(r)]));
    if (ownHeights)
      heights.push_back(m_rowHeights[static_cast<std::size_t>(r)]);
    // RowSelect reads false past the end of m_rowSelected, and only the places that table covers
    // are written back.
    selected.push_back(RowSelect(r));
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(first) + i;
    m_rows[at] = std::move(rows[i]);
    if (ownHeights)
      m_rowHeights[at] = heights[i];
    if (at < m_rowSelected.size())
      m_rowSelected[at] = selected[i];
  }
}

// ---- Memory -----------------------------------------------------------------------------

std::size_t TCellGrid::MemoryBytes() const {
  // Counts capacities, not sizes. vector<bool> is counted at one bit per entry, and the merge
  // index at a fixed estimate per entry.
  std::size_t bytes = m_rows.capacity() * sizeof(TGridRow) + m_rowHeights.capacity() * sizeof(int) +
                      m_colWidths.capacity() * sizeof(int) + m_displayToReal.capacity() * sizeof(int) +
                      m_hidden.capacity() / 8 + m_rowSelected.capacity() / 8 + m_colSelected.capacity() / 8 +
                      m_merges.capacity() * sizeof(TMergedRange) + m_mergeIndex.size() * 32 +
                      m_columnStyles.capacity() * sizeof(std::optional<TCellStyle>);
  // Adds each row's heap bytes, as reported by heapBytes.
  for (const TGridRow& row : m_rows)
    bytes += row.heapBytes();
  return bytes;
}

} // namespace foliant
