/*
 * Holds the range entries of a sheet as owned pointers and passes each save, size and row or
 * column change to every entry in order. Merged-cell queries and edits look only at entries that
 * dynamic_cast finds to be TMergedCells, so conditional formats are skipped. Merging absorbs
 * overlapping areas into one growing area, then adds it to the last merged entry, which is created
 * when none exists. Indices for MergedRange run across the merged entries in list order.
 */
#include "xlsAdapter/cells/RangeList.h"

#include "xlsAdapter/cells/MergedCells.h"
#include "xlsAdapter/records/BaseRowColRecord.h"

#include <algorithm>
#include <utility>

namespace foliant {
namespace {

// Swaps the pair so that first <= last, letting callers give the corners in either order.
void PutInOrder(std::int32_t& first, std::int32_t& last) {
  if (first > last) {
    std::swap(first, last);
  }
}

} // namespace

void TRangeList::CopyFrom(const TRangeList& other) {
  for (const auto& entry : other.m_entries) {
    // Each clone is a new entry owned by this list.
    m_entries.push_back(entry->Clone());
  }
}

void TRangeList::SaveToStream(TXlsByteSink& stream) const {
  for (const auto& entry : m_entries) {
    entry->SaveToStream(stream);
  }
}

void TRangeList::SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range) const {
  for (const auto& entry : m_entries) {
    entry->SaveRangeToStream(stream, range);
  }
}

std::int64_t TRangeList::TotalSize() const {
  std::int64_t total = 0;
  for (const auto& entry : m_entries) {
    total += entry->TotalSize();
  }
  return total;
}

std::int64_t TRangeList::TotalRangeSize(const TXlsCellRange& range) const {
  std::int64_t total = 0;
  for (const auto& entry : m_entries) {
    total += entry->TotalRangeSize(range);
  }
  return total;
}

void TRangeList::InsertAndCopy(std::int32_t first, std::int32_t last, TSheetAxis axis, const TSheetInfo& sheetInfo,
                               std::int32_t count, std::int32_t dest) {
  for (const auto& entry : m_entries) {
    entry->InsertAndCopy(first, last, axis, sheetInfo, count, dest);
  }
}

void TRangeList::DeleteRowsOrCols(std::int32_t position, std::int32_t count, TSheetAxis axis,
                                  const TSheetInfo& sheetInfo) {
  for (const auto& entry : m_entries) {
    entry->DeleteRowsOrCols(position, count, axis, sheetInfo);
  }
}

TMergedCells& TRangeList::MergeTarget() {
  // Searches from the back so that new areas go to the last merged entry.
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    if (auto* merged = dynamic_cast<TMergedCells*>(it->get())) {
      return *merged;
    }
  }
  auto merged = std::make_unique<TMergedCells>();
  TMergedCells& added = *merged;
  m_entries.push_back(std::move(merged));
  return added;
}

void TRangeList::MergeCells(std::int32_t firstRow, std::int32_t firstColumn, std::int32_t lastRow,
                            std::int32_t lastColumn) {
  PutInOrder(firstRow, lastRow);
  PutInOrder(firstColumn, lastColumn);
  // Single cells and areas beyond kMaxRow or kMaxColumn are ignored without raising.
  if (firstRow < 0 || lastRow > kMaxRow || firstColumn < 0 || lastColumn > kMaxColumn ||
      (firstRow == lastRow && firstColumn == lastColumn)) {
    return;
  }
  TRangeValue area{static_cast<std::uint16_t>(firstRow), static_cast<std::uint16_t>(lastRow),
                   static_cast<std::uint16_t>(firstColumn), static_cast<std::uint16_t>(lastColumn)};
  // Growing the area may make it overlap areas it passed over already: repeat until none.
  for (bool grown = true; grown;) {
    // A pass that absorbs nothing new leaves grown false and ends the loop; e.g. merging rows 0-1
    // with an area at rows 1-3 grows the area to 0-3, so another pass checks areas already visited
    // that touch only rows 2-3.
    grown = false;
    for (auto& entry : m_entries) {
      if (dynamic_cast<TMergedCells*>(entry.get()) == nullptr) {
        continue;
      }
      TRangeValuesList& ranges = entry->Ranges();
      for (std::size_t i = ranges.Count(); i-- > 0;) {
        const TRangeValue old = ranges[i];
        if (!old.Overlaps(area)) {
          continue;
        }
        // Each absorbed area is removed from its own entry; the combined area is added once, at
        // the end.
        ranges.Delete(i);
        const TRangeValue merged{std::min(area.R1, old.R1), std::max(area.R2, old.R2), std::min(area.C1, old.C1),
                                 std::max(area.C2, old.C2)};
        // Only a real change of the bounds asks for another pass.
        grown = grown || merged != area;
        area = merged;
      }
    }
  }
  MergeTarget().Ranges().Add(area);
}

void TRangeList::UnMergeCells(std::int32_t firstRow, std::int32_t firstColumn, std::int32_t lastRow,
                              std::int32_t lastColumn) {
  PutInOrder(firstRow, lastRow);
  PutInOrder(firstColumn, lastColumn);
  for (auto& entry : m_entries) {
    if (dynamic_cast<TMergedCells*>(entry.get()) == nullptr) {
      continue;
    }
    TRangeValuesList& ranges = entry->Ranges();
    for (std::size_t i = ranges.Count(); i-- > 0;) {
      const TRangeValue& range = ranges[i];
      // Needs an exact match, so an area that only overlaps or contains the given one stays
      // merged.
      if (range.R1 == firstRow && range.R2 == lastRow && range.C1 == firstColumn && range.C2 == lastColumn) {
        ranges.Delete(i);
      }
    }
  }
}

TXlsCellRange TRangeList::CellMergedBounds(std::int32_t row, std::int32_t column) const {
  for (const auto& entry : m_entries) {
    if (dynamic_cast<const TMergedCells*>(entry.get()) == nullptr) {
      continue;
    }
    for (const auto& range : entry->Ranges().Values()) {
      if (range.Contains(row, column)) {
        return range.ToCellRange();
      }
    }
  }
  // A cell outside every merged area comes back as a one-cell range.
  return {column, row, column, row};
}

std::size_t TRangeList::MergedCount() const {
  std::size_t count = 0;
  for (const auto& entry : m_entries) {
    if (dynamic_cast<const TMergedCells*>(entry.get()) != nullptr) {
      count += entry->Ranges().Count();
    }
  }
  return count;
}

TXlsCellRange TRangeList::MergedRange(std::int64_t index) const {
  if (index < 0) {
    return {};
  }
  for (const auto& entry : m_entries) {
    if (dynamic_cast<const TMergedCells*>(entry.get()) == nullptr) {
      continue;
    }
    // Skips whole entries by subtracting their counts; e.g. with entries of 3 and 5 areas, index 4
    // is area 1 of the second entry.
    const auto count = static_cast<std::int64_t>(entry->Ranges().Count());
    if (index < count) {
      return entry->Ranges()[static_cast<std::size_t>(index)].ToCellRange();
    }
    index -= count;
  }
  // Past the last merged area the result is a default range, as it is for a negative index.
  return {};
}

} // namespace foliant
