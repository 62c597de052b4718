#pragma once
// The range entries of a sheet (merged areas and conditional formats) in file order, with
// the merged-cell operations of the sheet. Every save, size and change of rows or columns
// goes to each entry in order.

#include "xlsAdapter/cells/RangeEntry.h"

#include <memory>
#include <vector>

namespace foliant {

class TMergedCells;

class TRangeList {
public:
  [[nodiscard]] std::size_t Count() const { return m_entries.size(); }
  [[nodiscard]] TRangeEntry& Items(std::size_t index) const { return *m_entries.at(index); }
  void Add(std::unique_ptr<TRangeEntry> entry) { m_entries.push_back(std::move(entry)); }
  void Clear() { m_entries.clear(); }
  // Appends clones of every entry of Other.
  void CopyFrom(const TRangeList& other);

  void SaveToStream(TXlsByteSink& stream) const;
  void SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range) const;
  [[nodiscard]] std::int64_t TotalSize() const;
  [[nodiscard]] std::int64_t TotalRangeSize(const TXlsCellRange& range) const;

  void InsertAndCopy(std::int32_t first, std::int32_t last, TSheetAxis axis, const TSheetInfo& sheetInfo,
                     std::int32_t count, std::int32_t dest);
  void DeleteRowsOrCols(std::int32_t position, std::int32_t count, TSheetAxis axis, const TSheetInfo& sheetInfo);

  // ---- merged cells (rows and columns 0-based; each pair is put in order first) ----
  // Merges the area unless it is a single cell or leaves the sheet; merged areas it
  // overlaps are taken into it (as often as needed until it overlaps none).
  void MergeCells(std::int32_t firstRow, std::int32_t firstColumn, std::int32_t lastRow, std::int32_t lastColumn);
  // Removes the merged areas equal to the given one.
  void UnMergeCells(std::int32_t firstRow, std::int32_t firstColumn, std::int32_t lastRow, std::int32_t lastColumn);
  // The first merged area holding the cell, or the cell itself.
  [[nodiscard]] TXlsCellRange CellMergedBounds(std::int32_t row, std::int32_t column) const;
  [[nodiscard]] std::size_t MergedCount() const;
  // Merged area Index counting through the entries in order; all 0 outside the list.
  [[nodiscard]] TXlsCellRange MergedRange(std::int64_t index) const;

private:
  // The merged entry new areas go to (the last one, made when there is none).
  TMergedCells& MergeTarget();

  std::vector<std::unique_ptr<TRangeEntry>> m_entries;
};

} // namespace foliant
