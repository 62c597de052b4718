/*
 * Keeps a sheet's hyperlink records in an owning vector. Each save sorts them lazily, by top row
 * and then by left column. Links move, are copied, or are dropped when blocks of rows or columns
 * are inserted, copied or deleted. ArrangeInsertRange shifts one link's row edges (data offsets 0
 * and 2) and column edges (offsets 4 and 6) through MoveAxis. The list methods apply it to each
 * link and then mark the list unsorted. Add also clears the sorted flag.
 */
#include "xlsAdapter/drawing/links/HLinkList.h"

#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/records/SheetInfo.h"

#include <algorithm>

namespace foliant {
namespace {

// The highest row and column indexes, passed to IncWord as the limits an edge may reach.
constexpr std::int64_t kMaxRowIndex = 65535;
constexpr std::int64_t kMaxColIndex = 255;

// Ranges are inclusive, so two links sharing a single cell overlap.
bool Overlaps(const TXlsCellRange& a, const TXlsCellRange& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

bool Within(const TXlsCellRange& inner, const TXlsCellRange& outer) {
  return inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Top >= outer.Top &&
         inner.Bottom <= outer.Bottom;
}

// One axis of a link (first and last at data offsets First and First + 2) for Blocks blocks
// of Size cells inserted (deleted) at Pos. A deletion pulls the edges that lay in the
// deleted cells to the cells that stay.
void MoveAxis(THLinkRecord& link, std::size_t first, std::int32_t pos, std::int32_t size, std::int32_t blocks,
              std::int64_t max) {
  // A deletion has a negative delta. For example, pos 10, size 3 and blocks -2 give delta -6 and
  // deletedEnd 16, so rows 10 to 15 go.
  const std::int64_t delta = static_cast<std::int64_t>(size) * blocks;
  const std::int64_t deletedEnd = pos - delta;  // the first cell after the deleted ones
  for (const std::size_t offset : {first, first + 2}) {
    const std::int64_t value = link.GetWord(offset);
    // Edges before the insertion or deletion point stay where they are.
    if (value < pos) {
      continue;
    }
    // With pos 10 and deletedEnd 16, a first edge at 12 moves to 10, and a last edge at 14 moves
    // to 9.
    if (delta < 0 && value < deletedEnd) {
      // First edge to the first cell that stays, last edge to the last one before.
      const std::int64_t target = offset == first ? pos : pos - 1;
      IncWord(link.Data(), offset, target - value, max);
    } else {
      // Edges after the deleted cells shift by delta; with delta -6, row 20 becomes 14.
      IncWord(link.Data(), offset, delta, max);
    }
  }
}

} // namespace

void ArrangeInsertRange(THLinkRecord& link, const TXlsCellRange& range, std::int32_t rowCount,
                        const TSheetInfo& sheetInfo, std::int32_t colCount) {
  // Links are moved only when the edited sheet is known and is the sheet the link belongs to.
  if (sheetInfo.InsSheet < 0 || sheetInfo.InsSheet != sheetInfo.FormulaSheet) {
    return;
  }
  const TXlsCellRange cells = link.GetCellRange();
  // Rows move only for links whose columns lie inside the range's columns, so a whole-row range
  // (columns 0 to 255) moves every link.
  if (rowCount != 0 && cells.Left >= range.Left && cells.Right <= range.Right) {
    MoveAxis(link, 0, range.Top, range.Bottom - range.Top + 1, rowCount, kMaxRowIndex);
  }
  if (colCount != 0 && cells.Top >= range.Top && cells.Bottom <= range.Bottom) {
    MoveAxis(link, 4, range.Left, range.Right - range.Left + 1, colCount, kMaxColIndex);
  }
}

void THLinkList::Add(std::unique_ptr<THLinkRecord> link) {
  m_items.push_back(std::move(link));
  // An appended link may break the order, so the next save sorts again.
  m_sorted = false;
}

void THLinkList::Delete(std::size_t index) { m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index)); }

void THLinkList::CopyFrom(const THLinkList& other) {
  for (const auto& link : other.m_items) {
    Add(std::make_unique<THLinkRecord>(*link));
  }
}

void THLinkList::Sort() {
  if (!m_sorted) {
    // The stable sort keeps links with the same top-left cell in the order they were added.
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
      const TXlsCellRange ra = a->GetCellRange();
      const TXlsCellRange rb = b->GetCellRange();
      return ra.Top != rb.Top ? ra.Top < rb.Top : ra.Left < rb.Left;
    });
    m_sorted = true;
  }
}

void THLinkList::SaveToStream(TXlsByteSink& stream) {
  Sort();
  for (auto& link : m_items) {
    link->SaveToStream(stream);
  }
}

void THLinkList::SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range) {
  Sort();
  for (auto& link : m_items) {
    if (Overlaps(link->GetCellRange(), range)) {
      link->SaveToStream(stream);
    }
  }
}

std::int64_t THLinkList::TotalSize() const {
  std::int64_t total = 0;
  for (const auto& link : m_items) {
    total += link->TotalSize();
  }
  return total;
}

// Counts exactly the links that SaveRangeToStream writes for the same range.
std::int64_t THLinkList::TotalRangeSize(const TXlsCellRange& range) const {
  std::int64_t total = 0;
  for (const auto& link : m_items) {
    if (Overlaps(link->GetCellRange(), range)) {
      total += link->TotalSize();
    }
  }
  return total;
}

void THLinkList::InsertAndCopyRange(const TXlsCellRange& range, std::int32_t destRow, std::int32_t destCol,
                                    std::int32_t rowCount, std::int32_t colCount, const TSheetInfo& sheetInfo) {
  const std::int32_t height = range.Bottom - range.Top + 1;
  const std::int32_t width = range.Right - range.Left + 1;
  // The room is the insertion point for ArrangeInsertRange, whose Top and Left say where the
  // copies go and whose size gives the block size.
  const TXlsCellRange room{destCol, destRow, destCol + width - 1, destRow + height - 1};
  for (auto& link : m_items) {
    ArrangeInsertRange(*link, room, rowCount, sheetInfo, colCount);
  }
  m_sorted = false;
  // If the copies go at or above the source, the source has moved. For example, Top 5, height 2,
  // rowCount 3 and destRow 5 give r1 = 11.
  const std::int32_t r1 = destRow <= range.Top ? range.Top + height * rowCount : range.Top;
  const std::int32_t c1 = destCol <= range.Left ? range.Left + width * colCount : range.Left;
  const TXlsCellRange block{c1, r1, c1 + width - 1, r1 + height - 1};
  // With no copies, only the move above is needed.
  if (rowCount < 1 && colCount < 1) {
    return;
  }
  // The size is taken before the loop, so copies appended here are not themselves copied.
  const std::size_t before = m_items.size();
  for (std::size_t i = 0; i < before; ++i) {
    const TXlsCellRange cells = m_items[i]->GetCellRange();
    if (!Within(cells, block)) {
      continue;
    }
    const auto addCopy = [&](std::int32_t rows, std::int32_t cols) {
      auto copy = std::make_unique<THLinkRecord>(*m_items[i]);
      copy->SetCellRange(OffsetRange(cells, rows, cols));
      Add(std::move(copy));
    };
    for (std::int32_t k = 0; k < rowCount; ++k) {
      // With r1 11, destRow 5 and height 2, copy k is shifted by -6 + 2k rows, landing in rows 5,
      // 7 and 9 for a link at row 11.
      addCopy(destRow - r1 + k * height, destCol - c1);
    }
    for (std::int32_t k = 0; k < colCount; ++k) {
      addCopy(destRow - r1, destCol - c1 + k * width);
    }
  }
}

void THLinkList::DeleteRange(const TXlsCellRange& range, std::int32_t rowCount, const TSheetInfo& sheetInfo,
                             std::int32_t colCount) {
  const std::int32_t height = range.Bottom - range.Top + 1;
  const std::int32_t width = range.Right - range.Left + 1;
  // The deleted area spans all the blocks; rows 4 to 5 with rowCount 3 give rows 4 to 9.
  const TXlsCellRange deleted{range.Left, range.Top, range.Right + width * std::max(colCount - 1, 0),
                              range.Bottom + height * std::max(rowCount - 1, 0)};
  // Walking backwards lets Delete(i) remove a link without shifting the links still to be visited.
  for (std::size_t i = m_items.size(); i-- > 0;) {
    THLinkRecord& link = *m_items[i];
    if (Within(link.GetCellRange(), deleted)) {
      Delete(i);
      continue;
    }
    ArrangeInsertRange(link, range, -rowCount, sheetInfo, -colCount);
    const TXlsCellRange moved = link.GetCellRange();
    // A link squeezed to no cells after the move is dropped.
    if (moved.Bottom < moved.Top || moved.Right < moved.Left) {
      Delete(i);
    }
  }
  m_sorted = false;
}

} // namespace foliant
