/*
 * Keeps a worksheet's ROW records and cell records side by side and passes each change to both.
 * Loading feeds in cells, each after a column check, and ROW records. FixRows then gives every row
 * that has cells but no record a ROW record. Saving writes one DIMENSIONS record followed by the
 * rows in blocks of kRowBlock. Row and column edits go to the cell list first and then to the ROW
 * records, whose first and last columns are recomputed from the cells whenever columns move.
 */
#include "xlsAdapter/cells/Cells.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsByteStreams.h"
#include "xlsAdapter/cells/DimensionsRecord.h"
#include "xlsAdapter/records/CellRecords.h"

#include <algorithm>

namespace foliant {
namespace {

// Counted once in every size, matching the single DIMENSIONS record SaveRangeToStream writes
// whatever the range.
constexpr std::int64_t kDimensionsSize = kRecordHeaderSize + kDimensionsDataSize;

// Where a source row of a copied block lies once the insertion made room.
std::int64_t MovedRow(std::int64_t row, std::int64_t dest, std::int64_t inserted) {
  // Rows at or after dest were pushed down by inserted; with dest 5 and inserted 6, row 7 is read
  // at 13 and row 3 stays at 3.
  return row >= dest ? row + inserted : row;
}

} // namespace

// m_cells receives m_rows by reference; m_rows is declared first, so it is constructed before the
// cell list uses it.
TCells::TCells(TWorkbookGlobals& globals, TColInfoList& colInfo) : m_cells(globals, m_rows, colInfo) {}

void TCells::AddCell(std::unique_ptr<TCellRecord> cell) {
  // The column is checked before the cell list takes the record.
  if (cell->GetColumn() > kMaxColumn) {
    RaiseXls(TXlsMessage::InvalidColumn, {std::int64_t{cell->GetColumn()}});
  }
  m_cells.AddRecord(std::move(cell));
}

void TCells::AddMultipleCells(TMultipleValueRecord& run) {
  // Each extracted cell goes through AddCell, so every column of the run is checked.
  while (!run.EndReached()) {
    AddCell(run.ExtractOneRecord());
  }
}

void TCells::AddRow(std::unique_ptr<TRowRecord> row) { m_rows.AddRow(std::move(row)); }

void TCells::SetRowColumns(std::int64_t row) {
  TRowRecord* record = m_rows.Row(row);
  // A row with no ROW record has nothing to update.
  if (record == nullptr) {
    return;
  }
  const TCellRecordList* cells = m_cells.Cells(row);
  if (cells == nullptr || cells->Count() == 0) {
    record->SetFirstColumn(0);
    record->SetLastColumnPlus1(0);
    return;
  }
  // The first and last items stand for the lowest and highest columns, so the row's cells must be
  // in column order; for cells in columns 2, 5 and 9 the record gets 2 and 10.
  record->SetFirstColumn(cells->Items(0)->GetColumn());
  record->SetLastColumnPlus1(static_cast<std::uint16_t>(cells->Items(cells->Count() - 1)->GetColumn() + 1));
}

void TCells::SetAllRowColumns() {
  // Rows past the end of the cell list find no cells and get columns 0 and 0.
  for (std::size_t row = 0; row < m_rows.Count(); ++row) {
    SetRowColumns(static_cast<std::int64_t>(row));
  }
}

void TCells::FixRows() {
  // Trailing rows past the last used one are dropped, so the loop below walks only rows that can
  // hold cells.
  m_cells.Truncate(static_cast<std::size_t>(m_cells.LastUsedRow() + 1));
  for (std::size_t row = 0; row < m_cells.Count(); ++row) {
    TCellRecordList* cells = m_cells.Cells(static_cast<std::int64_t>(row));
    // Rows that already have a ROW record keep their stored columns; only rows with cells and no
    // record are filled in.
    if (cells == nullptr || cells->Count() == 0 || m_rows.HasRecord(static_cast<std::int64_t>(row))) {
      continue;
    }
    // SetRowColumns reads the first and last cell, so the list is sorted before the record is
    // made.
    if (!cells->Sorted()) {
      cells->Sort();
    }
    m_rows.EnsureRow(static_cast<std::uint16_t>(row));
    SetRowColumns(static_cast<std::int64_t>(row));
  }
}

void TCells::Clear() {
  m_cells.Clear();
  m_rows.Clear();
}

void TCells::CopyFrom(const TCells& other) {
  for (std::size_t row = 0; row < other.m_rows.Count(); ++row) {
    if (const TRowRecord* record = other.m_rows.Row(static_cast<std::int64_t>(row))) {
      m_rows.PlaceRow(std::unique_ptr<TRowRecord>(static_cast<TRowRecord*>(record->Clone().release())));
    }
  }
  m_cells.CopyFrom(other.m_cells);
}

// The cell list is called for any count, so its own checks apply; the ROW records change only for
// a positive count, first removed and then told of a shift of -count rows at first.
void TCells::DeleteRows(std::int32_t first, std::int32_t count, const TSheetInfo& sheetInfo) {
  m_cells.DeleteRows(first, count, sheetInfo);
  if (count > 0) {
    m_rows.DeleteRows(first, count);
    m_rows.ArrangeInsert(first, -count, 0, 0, sheetInfo);
  }
}

void TCells::DeleteCols(std::int32_t first, std::int32_t count, const TSheetInfo& sheetInfo) {
  m_cells.DeleteCols(first, count, sheetInfo);
  // Deleted columns move cells left, so every ROW record's column span is recomputed.
  SetAllRowColumns();
}

void TCells::InsertAndCopyRows(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count,
                               bool onlyFormulas, const TSheetInfo& sheetInfo) {
  // Each of the three rows is checked as a cell position before anything changes.
  for (const std::int32_t row : {first, last, dest}) {
    CheckCellPosition(row, 0);
  }
  // Empty or reversed requests go to the cell list alone, so its checks and messages decide; the
  // ROW records stay as they are.
  if (count <= 0 || last < first) {
    m_cells.InsertAndCopyRows(first, last, dest, count, onlyFormulas, sheetInfo);  // its checks and messages
    return;
  }
  // With first 3, last 4 and count 2, height is 2 and inserted is 4, so rows dest .. dest + 3
  // receive the copies.
  const std::int64_t height = std::int64_t{last} - first + 1;
  const std::int64_t inserted = height * count;
  // The ROW records must fit as well as the cells; both are checked before either moves.
  if (dest + inserted - 1 > kMaxRow) {
    RaiseXls(TXlsMessage::TooManyEntries, {dest + inserted - 1, kMaxRow});
  }
  // A ROW record at or after dest moves down by inserted, so the last one must still fit; -1 (no
  // records) fails the first test for any dest of 0 or more.
  if (const std::int64_t lastRow = LastRowRecord(); lastRow >= dest && lastRow + inserted > kMaxRow) {
    RaiseXls(TXlsMessage::TooManyEntries, {lastRow + inserted, kMaxRow});
  }
  m_cells.InsertAndCopyRows(first, last, dest, count, onlyFormulas, sheetInfo);

  // Rows at or after dest shift down by inserted, then empty slots open for the copies; the cells
  // were already moved by the call above.
  m_rows.ArrangeInsert(dest, static_cast<std::int32_t>(inserted), 0, 0, sheetInfo);
  m_rows.InsertEmptyRows(dest, inserted);
  for (std::int64_t k = 0; k < count; ++k) {
    for (std::int64_t row = first; row <= last; ++row) {
      // With first 3, last 4, dest 2 and count 1, the source rows are read at 5 and 6 and the
      // copies go to 2 and 3, each clone adjusted by -3 rows.
      const std::int64_t source = MovedRow(row, dest, inserted);
      const std::int64_t target = dest + k * height + (row - first);
      if (const TRowRecord* record = m_rows.Row(source)) {
        auto copy = std::unique_ptr<TRowRecord>(static_cast<TRowRecord*>(record->Clone().release()));
        copy->AdjustForCopy(static_cast<std::int32_t>(target - source), 0);
        m_rows.PlaceRow(std::move(copy));
      }
      // With onlyFormulas the target row takes its column span from the cells that now sit in it,
      // not from its source row's record.
      if (onlyFormulas) {
        SetRowColumns(target);
      }
    }
  }
}

std::int64_t TCells::LastRowRecord() const {
  for (auto row = static_cast<std::int64_t>(m_rows.Count()) - 1; row >= 0; --row) {
    if (m_rows.HasRecord(row)) {
      return row;
    }
  }
  // No ROW record at all.
  return -1;
}

void TCells::InsertAndCopyCols(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count,
                               bool onlyFormulas, const TSheetInfo& sheetInfo) {
  m_cells.InsertAndCopyCols(first, last, dest, count, onlyFormulas, sheetInfo);
  SetAllRowColumns();
}

void TCells::ArrangeInsert(std::int32_t rowPos, std::int32_t rowCount, std::int32_t colPos, std::int32_t colCount,
                           const TSheetInfo& sheetInfo) {
  m_rows.ArrangeInsert(rowPos, rowCount, colPos, colCount, sheetInfo);
  m_cells.ArrangeInsert(rowPos, rowCount, colPos, colCount, sheetInfo);
}

TSheetDimensions TCells::Dimensions() const {
  TSheetDimensions dimensions;
  bool firstFound = false;
  std::int32_t lastColumnPlus1 = 0;
  for (std::size_t row = 0; row < m_rows.Count(); ++row) {
    const TRowRecord* record = m_rows.Row(static_cast<std::int64_t>(row));
    if (record == nullptr) {
      continue;
    }
    if (!firstFound) {
      dimensions.FirstRow = static_cast<std::uint32_t>(row);
      firstFound = true;
    }
    lastColumnPlus1 = std::max<std::int32_t>(lastColumnPlus1, record->LastColumnPlus1());
  }
  // LastRowPlus1 is the length of the ROW record list, whether or not its last slot holds a
  // record; FirstColumn stays 0.
  dimensions.LastRowPlus1 = static_cast<std::uint32_t>(m_rows.Count());
  // At least 1: with no ROW records lastColumnPlus1 is 0, and max(-1, 0) + 1 gives 1, while a
  // highest span end of 10 stays 10.
  dimensions.LastColumnPlus1 = static_cast<std::uint16_t>(std::max(lastColumnPlus1 - 1, 0) + 1);
  return dimensions;
}

void TCells::RowSpan(std::int64_t& first, std::int64_t& last) const {
  // The span covers whichever list is longer; first starts at last + 1, so when no row has a
  // record or cells the save loop runs zero times, e.g. both lists empty give last -1 and first 0.
  last = static_cast<std::int64_t>(std::max(m_rows.Count(), m_cells.Count())) - 1;
  first = last + 1;
  for (std::int64_t row = 0; row <= last; ++row) {
    const TCellRecordList* cells = m_cells.Cells(row);
    if (m_rows.HasRecord(row) || (cells != nullptr && cells->Count() > 0)) {
      first = row;
      break;
    }
  }
}

void TCells::SaveRowRecord(TXlsByteSink& stream, TRowRecord& row, const TXlsCellRange& range) const {
  const std::uint16_t firstColumn = row.FirstColumn();
  const std::uint16_t lastColumnPlus1 = row.LastColumnPlus1();
  // The record is clipped to the range only while it is written and is then restored; columns 2 ..
  // 9 (last + 1 is 10) saved for Left 4 and Right 6 are written as 4 and 7.
  row.SetFirstColumn(static_cast<std::uint16_t>(std::max<std::int32_t>(firstColumn, range.Left)));
  row.SetLastColumnPlus1(static_cast<std::uint16_t>(std::min<std::int32_t>(lastColumnPlus1, range.Right + 1)));
  row.SaveToStream(stream);
  row.SetFirstColumn(firstColumn);
  row.SetLastColumnPlus1(lastColumnPlus1);
}

void TCells::SaveToStream(TXlsByteSink& stream) { SaveRangeToStream(stream, kWholeSheetRange); }

void TCells::SaveRangeToStream(TXlsByteSink& stream, const TXlsCellRange& range) {
  // DIMENSIONS describes the ROW records of the whole sheet, whatever the range.
  const TSheetDimensions dimensions = Dimensions();
  TDimensionsRecord::Create(dimensions.FirstRow, dimensions.LastRowPlus1, dimensions.FirstColumn,
                            dimensions.LastColumnPlus1)
      ->SaveToStream(stream);
  std::int64_t first = 0;
  std::int64_t last = 0;
  RowSpan(first, last);
  first = std::max<std::int64_t>(first, range.Top);
  last = std::min<std::int64_t>(last, range.Bottom);
  // Each block of kRowBlock rows writes its ROW records and then its cells; rows 0 .. 40 make
  // blocks 0 .. 31 and 32 .. 40.
  for (std::int64_t block = first; block <= last; block += kRowBlock) {
    const std::int64_t blockEnd = std::min(block + kRowBlock - 1, last);
    for (std::int64_t row = block; row <= blockEnd; ++row) {
      if (TRowRecord* record = m_rows.Row(row)) {
        SaveRowRecord(stream, *record, range);
      }
    }
    m_cells.SaveRowsToStream(stream, block, blockEnd, range);
  }
}

std::int64_t TCells::TotalSize(bool fix) { return TotalRangeSize(kWholeSheetRange, fix); }

std::int64_t TCells::TotalRangeSize(const TXlsCellRange& range, bool fix) {
  std::int64_t rowRecords = 0;
  // A range covering every row uses the list's own total; otherwise only the ROW records of rows
  // inside the range are counted, whatever its columns.
  if (range.Top <= 0 && range.Bottom >= kMaxRow) {
    rowRecords = m_rows.TotalSize();
  } else {
    for (std::int64_t row = std::max(range.Top, 0); row <= range.Bottom && row < static_cast<std::int64_t>(m_rows.Count());
         ++row) {
      if (const TRowRecord* record = m_rows.Row(row)) {
        rowRecords += record->TotalSize();
      }
    }
  }
  // Mirrors SaveRangeToStream: ROW records, one DIMENSIONS record and the cells of the range, with
  // fix passed on to the cell list.
  return rowRecords + kDimensionsSize + m_cells.TotalRangeSize(range, fix);
}

} // namespace foliant
