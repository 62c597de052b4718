/*
 * Implements the cell store of a sheet. Each writer (SetValue, SetText, SetFormula, SetXF,
 * DeleteCell) checks the position, picks the XF through CellXF and builds the complete new record.
 * Only then does it hand that record, or nothing, to PlaceRecord, which replaces the cell, keeps
 * the row's ROW record bounds and trims empty rows at the sheet's end. Readers go Cells, Cell,
 * GetValue, skipping the search for a column past a sorted row's last cell. The formula engine
 * reaches ARRAY and TABLE records through FormulaFollower, and column changes move the column
 * information after the base list has moved the records.
 */
#include "xlsAdapter/cells/CellList.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/cells/ColInfoList.h"
#include "xlsAdapter/cells/RowRecordList.h"
#include "xlsAdapter/formula/FormulaCells.h"
#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/records/CellRecords.h"
#include "xlsAdapter/records/FormulaRecordLists.h"
#include "xlsAdapter/records/FormulaRecords.h"
#include "xlsAdapter/records/RKEncoding.h"
#include "xlsAdapter/records/SheetInfo.h"
#include "xlsAdapter/strings/StringRecords.h"

#include <algorithm>
#include <cmath>

namespace foliant {
namespace {

// Largest XF index a cell record can hold; a larger wanted XF raises before any record is built.
constexpr std::int64_t kMaxXF = 0xFFFF;
constexpr std::int64_t kDays1900To1904 = 1462;
// Reported as the token id when a formula cell has no ARRAY or TABLE record.
constexpr std::uint8_t kExpToken = 0x01;
constexpr double kMaxRowHeight = 32767;

} // namespace

// Both checks run before the writers narrow the position to 16 bits, where row 65536 would
// otherwise become row 0.
void CheckCellPosition(std::int64_t row, std::int64_t column) {
  if (row < 0 || row > kMaxRow) {
    RaiseXls(TXlsMessage::InvalidRow, {row});
  }
  if (column < 0 || column > kMaxColumn) {
    RaiseXls(TXlsMessage::InvalidColumn, {column});
  }
}

TCellList::TCellList(TWorkbookGlobals& globals, TRowRecordList& rows, TColInfoList& colInfo)
    : TWorkbookFormulaContext(globals), m_globals(globals), m_rowRecords(rows), m_colInfo(colInfo) {}

// Every row list is a TCellRecordList, which is what lets Cells and PlaceRecord cast the base row
// lists down.
std::unique_ptr<TBaseRowColRecordList> TCellList::CreateRowList() const { return std::make_unique<TCellRecordList>(); }

TCellRecordList* TCellList::Cells(std::int64_t row) const { return static_cast<TCellRecordList*>(RowList(row)); }

TCellRecord* TCellList::Cell(std::int64_t row, std::int64_t column) const {
  TCellRecordList* cells = Cells(row);
  std::size_t index = 0;
  // The column range is checked before it is narrowed to 32 bits for Find; a column past the row's
  // last cell returns nothing without a search.
  if (cells == nullptr || column < 0 || column > kMaxColumn || PastLastCell(*cells, column) ||
      !cells->Find(static_cast<std::int32_t>(column), index)) {
    return nullptr;
  }
  return cells->Items(index);
}

// Only a sorted row can be judged by its last cell: with columns 2, 5, 9, column 12 gives true and
// column 7 false, so Find decides; an unsorted or empty row always gives false.
bool TCellList::PastLastCell(const TCellRecordList& cells, std::int64_t column) {
  const std::size_t count = cells.Count();
  const TCellRecord* last = count > 0 ? cells.Items(count - 1) : nullptr;
  return cells.Sorted() && last != nullptr && last->GetColumn() < column;
}

TXlsCellValue TCellList::GetValue(std::int64_t row, std::int64_t column) const {
  std::vector<TRichRun> unused;
  return GetValue(row, column, unused);
}

TXlsCellValue TCellList::GetValue(std::int64_t row, std::int64_t column, std::vector<TRichRun>& runs) const {
  // Runs are cleared first, so a cell without rich text, or no cell at all, leaves them empty;
  // only LABELSST and RSTRING records supply runs.
  runs.clear();
  const TCellRecord* cell = Cell(row, column);
  if (cell == nullptr) {
    return {};
  }
  if (const auto* label = dynamic_cast<const TLabelSSTRecord*>(cell)) {
    runs = label->GetRichValue().Runs;
  } else if (const auto* rich = dynamic_cast<const TRStringRecord*>(cell)) {
    runs = rich->GetRichValue().Runs;
  }
  // The formula flag comes from the record's type alone.
  return {cell->GetValue(), cell->GetXF(), dynamic_cast<const TFormulaRecord*>(cell) != nullptr};
}

std::uint16_t TCellList::DefaultXF(std::int64_t row, std::int64_t column) const {
  // The row's format wins over the column's, but only when kOwnFormat is set: a row with XF 20 and
  // a column with XF 30 give 20.
  if (const TRowRecord* rowRecord = m_rowRecords.Row(row); rowRecord != nullptr &&
                                                           rowRecord->HasOption(TRowRecord::kOwnFormat)) {
    return rowRecord->GetXF();
  }
  if (const TColInfo* info = m_colInfo.Find(static_cast<std::int32_t>(column))) {
    return info->XF;
  }
  return kDefaultXF;
}

std::uint16_t TCellList::CellXF(const TCellRecord* existing, std::int64_t row, std::int64_t column,
                                std::int32_t wanted) const {
  // Checked first, so an XF above 65535 raises even when a cell exists.
  if (wanted > kMaxXF) {
    RaiseXls(TXlsMessage::IndexOutOfRange, {std::int64_t{wanted}, std::string("XF"), std::int64_t{0}, kMaxXF});
  }
  // Values 0..65535 are taken as they are; any negative asks for the existing cell's XF, or for a
  // new cell the row or column default.
  if (wanted >= 0) {
    return static_cast<std::uint16_t>(wanted);
  }
  return existing != nullptr ? existing->GetXF() : DefaultXF(row, column);
}

std::unique_ptr<TCellRecord> TCellList::MakeValueRecord(std::uint16_t row, std::uint16_t column, std::uint16_t xf,
                                                        std::uint16_t defaultXF, const TXlsValue& value,
                                                        bool dates1904, std::span<const TRichRun> runs) const {
  switch (value.Kind()) {
    case TXlsValueKind::Integer:
    case TXlsValueKind::Double:
    case TXlsValueKind::Date: {
      // Integers, numbers and dates all become a double; a 1904 date is shifted before encoding,
      // so the shifted number decides between RK and NUMBER.
      double number = value.AsDouble();
      if (value.Kind() == TXlsValueKind::Date && dates1904) {
        number -= kDays1900To1904;
      }
      std::uint32_t rk = 0;
      std::unique_ptr<TCellRecord> record;
      // RK when EncodeRK accepts the number, NUMBER otherwise; either record then receives the
      // same double.
      if (EncodeRK(number, rk)) {
        record = TRKRecord::Create(row, column, xf);
      } else {
        record = TNumberRecord::Create(row, column, xf);
      }
      record->SetValue(TXlsValue::Double(number));
      return record;
    }
    case TXlsValueKind::Boolean: {
      auto record = TBoolErrRecord::Create(row, column, xf);
      record->SetValue(value);
      return record;
    }
    case TXlsValueKind::Text:
      return MakeTextRecord(row, column, xf, defaultXF, value.AsText(), runs);
    // Empty and null values take the empty-text path, so they become a BLANK or remove the cell.
    case TXlsValueKind::Empty:
    case TXlsValueKind::Null:
      return MakeTextRecord(row, column, xf, defaultXF, {}, runs);
  }
  return nullptr;
}

// A text cell, or for an empty text a BLANK when the XF is not the default one.
std::unique_ptr<TCellRecord> TCellList::MakeTextRecord(std::uint16_t row, std::uint16_t column, std::uint16_t xf,
                                                       std::uint16_t defaultXF, std::string_view text,
                                                       std::span<const TRichRun> runs) const {
  // An empty text with the default XF gives nothing, which PlaceRecord takes as removing the cell.
  if (text.empty()) {
    if (xf != defaultXF) {
      return TBlankRecord::Create(row, column, xf);
    }
    return nullptr;
  }
  // The text goes into the workbook's shared string table; the record is created against the SST
  // and the cell arena of the globals.
  auto record = TLabelSSTRecord::CreateFromData(row, column, xf, m_globals.SST(), &m_globals.CellArena());
  // Without runs the plain text is set; with runs, a rich value holding a copy of them.
  if (runs.empty()) {
    record->SetText(text);
  } else {
    record->SetRichValue(TRichString{std::string(text), {runs.begin(), runs.end()}});
  }
  return record;
}

void TCellList::SetValue(std::int64_t row, std::int64_t column, const TXlsCellValue& value, bool dates1904,
                         std::span<const TRichRun> runs) {
  CheckCellPosition(row, column);
  const auto r = static_cast<std::uint16_t>(row);
  const auto c = static_cast<std::uint16_t>(column);
  // The default XF is computed even for non-empty values: MakeTextRecord compares it with the
  // chosen XF so an empty value with its own format keeps a BLANK.
  const std::uint16_t defaultXF = DefaultXF(row, column);
  const std::uint16_t xf = CellXF(Cell(row, column), row, column, value.XF);
  // The new record is complete before the old cell goes, so a value that cannot be stored
  // changes nothing.
  auto record = MakeValueRecord(r, c, xf, defaultXF, value.Value, dates1904, runs);
  PlaceRecord(r, c, std::move(record));
}

void TCellList::SetText(std::int64_t row, std::int64_t column, std::string_view text, std::int32_t xf) {
  CheckCellPosition(row, column);
  const auto r = static_cast<std::uint16_t>(row);
  const auto c = static_cast<std::uint16_t>(column);
  // A text with its XF (every cell of the grid export) needs neither the old cell nor the
  // default XF.
  const std::uint16_t cellXF = CellXF(xf >= 0 ? nullptr : Cell(row, column), row, column, xf);
  // Only an empty text compares its XF with the default, so for other texts the row and column
  // lookups are skipped by passing the cell XF.
  const std::uint16_t defaultXF = text.empty() ? DefaultXF(row, column) : cellXF;
  PlaceRecord(r, c, MakeTextRecord(r, c, cellXF, defaultXF, text, {}));
}

std::string TCellList::GetFormula(std::int64_t row, std::int64_t column) const {
  const auto* formula = dynamic_cast<const TFormulaRecord*>(Cell(row, column));
  // This list is the formula context, so sheet and name references are rendered against this
  // workbook.
  return formula == nullptr ? std::string() : GetFormulaText(*formula, this);
}

void TCellList::SetFormula(std::int64_t row, std::int64_t column, std::string_view formula,
                           const TXlsValue& cachedValue, bool dates1904) {
  CheckCellPosition(row, column);
  const auto r = static_cast<std::uint16_t>(row);
  const auto c = static_cast<std::uint16_t>(column);
  // -1 keeps the current cell's XF, or the default for a new cell.
  const std::uint16_t xf = CellXF(Cell(row, column), row, column, -1);
  // The formula is encoded before PlaceRecord runs, so an encoding failure leaves the old cell.
  PlaceRecord(r, c, CreateFormulaRecord(r, c, xf, formula, *this, cachedValue, dates1904));
}

void TCellList::SetXF(std::int64_t row, std::int64_t column, std::int32_t xf) {
  CheckCellPosition(row, column);
  if (TCellRecord* cell = Cell(row, column)) {
    // CellXF applies the range check; a negative XF leaves the cell's own.
    cell->SetXF(CellXF(cell, row, column, xf));
    return;
  }
  // A missing cell goes through SetValue with an empty value: an XF equal to the default creates
  // nothing, any other XF leaves a BLANK.
  SetValue(row, column, TXlsCellValue{{}, xf, false}, false);
}

void TCellList::DeleteCell(std::int64_t row, std::int64_t column) {
  CheckCellPosition(row, column);
  PlaceRecord(static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(column), nullptr);
}

void TCellList::PlaceRecord(std::uint16_t row, std::uint16_t column, std::unique_ptr<TCellRecord> record) {
  // The ROW record exists from here on; RemoveRow runs only on removal and trimming stops above
  // Row, so GetRecord below finds it.
  TRowRecord& rowRecord = m_rowRecords.EnsureRow(row);
  TCellRecordList* cells = Cells(row);
  std::size_t index = 0;
  bool found = false;
  if (cells != nullptr) {
    // Index becomes where the cell is or where it goes: the end when it is past the last cell,
    // else the position Find returns.
    if (PastLastCell(*cells, column)) {
      index = cells->Count();
    } else {
      found = cells->Find(column, index);
    }
  }
  if (found) {
    // Bounds are recomputed only on removal; a replacement keeps them and only widens them below.
    // Removing column 2 from cells 2, 5, 9 gives first 5 and last-plus-one 10.
    cells->Delete(index);
    if (!record) {
      if (cells->Count() > 0) {
        rowRecord.SetFirstColumn(cells->Items(0)->GetColumn());
        rowRecord.SetLastColumnPlus1(static_cast<std::uint16_t>(cells->Items(cells->Count() - 1)->GetColumn() + 1));
      } else if (rowRecord.IsDefault()) {
        m_rowRecords.RemoveRow(row);
      } else {
        rowRecord.SetFirstColumn(0);
        rowRecord.SetLastColumnPlus1(0);
      }
    }
  }
  // When placing, trimming stops above Row, so the row being written, which may have just lost its
  // only cell, is never cut; a removal may trim every empty row at the end, down to row 0.
  TrimSheetEnd(record ? std::int64_t{row} + 1 : 0);
  if (!record) {
    return;
  }
  TRowRecord& kept = m_rowRecords.GetRecord(row);
  // LastColumnPlus1 is exclusive: bounds 5..10 and column 12 give 13.
  if (kept.LastColumnPlus1() < column + 1) {
    kept.SetLastColumnPlus1(static_cast<std::uint16_t>(column + 1));
  }
  if (kept.FirstColumn() > column) {
    kept.SetFirstColumn(column);
  }
  // The old cell was deleted at Index, so inserting there replaces it in place and keeps column
  // order; EnsureRowList creates the row list if the row had none.
  static_cast<TCellRecordList&>(EnsureRowList(row)).InsertRecord(index, std::move(record));
}

void TCellList::TrimSheetEnd(std::int64_t downTo) {
  // Both lists are scanned from the longer one's end and cut to the same length: with 10 entries
  // where rows 9 and 8 are empty and row 7 has cells, both are cut to 8.
  const std::int64_t end = static_cast<std::int64_t>(std::max(Count(), m_rowRecords.Count())) - 1;
  std::int64_t last = end;
  // A row with cells or a non-default ROW record stops the scan; if every row down to DownTo is
  // empty, Last ends at DownTo - 1.
  for (; last >= downTo; --last) {
    const TCellRecordList* cells = Cells(last);
    const TRowRecord* rowRecord = m_rowRecords.Row(last);
    if ((cells != nullptr && cells->Count() > 0) || (rowRecord != nullptr && !rowRecord->IsDefault())) {
      break;
    }
  }
  if (last == end) {
    return;  // nothing to drop
  }
  Truncate(static_cast<std::size_t>(last + 1));
  m_rowRecords.Truncate(static_cast<std::size_t>(last + 1));
}

const TRecordData& TCellList::FormulaFollower(std::int32_t row, std::int32_t column, bool array) const {
  if (row < 0 || row >= static_cast<std::int64_t>(Count())) {
    RaiseXls(TXlsMessage::InvalidRow, {std::int64_t{row}});
  }
  const auto* formula = dynamic_cast<const TFormulaRecord*>(Cell(row, column));
  if (formula == nullptr) {
    RaiseXls(TXlsMessage::CantFindSharedFormula);
  }
  const TBaseRecord* follower = array ? static_cast<const TBaseRecord*>(formula->ArrayRecord())
                                      : static_cast<const TBaseRecord*>(formula->TableRecord());
  if (follower == nullptr) {
    // This message counts rows and columns from 1.
    RaiseXls(TXlsMessage::FormulaAtCellNotSupported,
             {std::int64_t{row} + 1, std::int64_t{column} + 1, std::int64_t{kExpToken}});
  }
  return follower->Data();
}

const TRecordData& TCellList::GetArrayFormulaData(std::int32_t row, std::int32_t column) const {
  return FormulaFollower(row, column, true);
}

const TRecordData& TCellList::GetTableFormulaData(std::int32_t row, std::int32_t column) const {
  return FormulaFollower(row, column, false);
}

void TCellList::ExpandSharedFormulas(TShrFmlaRecordList& shared) {
  for (std::size_t row = 0; row < Count(); ++row) {
    TCellRecordList* cells = Cells(static_cast<std::int64_t>(row));
    for (std::size_t i = 0; cells != nullptr && i < cells->Count(); ++i) {
      auto* formula = dynamic_cast<TFormulaRecord*>(cells->Items(i));
      std::uint32_t key = 0;
      std::size_t index = 0;
      // IsExpToken gives the key of the shared formula the cell points at; cells whose key has no
      // SHRFMLA record keep their tokens.
      if (formula == nullptr || !formula->IsExpToken(key) || !shared.Find(key, index)) {
        continue;
      }
      // The row list keeps a running byte size, so it is corrected by the change: a 30-byte
      // formula growing to 45 adds 15.
      const std::int64_t before = formula->TotalSize();
      formula->ExpandSharedFormula(shared.Items(index)->Data());
      cells->AdjustTotalSize(formula->TotalSize() - before);
    }
  }
}

void TCellList::AdjustForSheetCopy(const TSheetInfo& sheetInfo) {
  for (std::size_t row = 0; row < Count(); ++row) {
    TCellRecordList* cells = Cells(static_cast<std::int64_t>(row));
    for (std::size_t i = 0; cells != nullptr && i < cells->Count(); ++i) {
      if (auto* formula = dynamic_cast<TFormulaRecord*>(cells->Items(i))) {
        formula->AdjustForSheetCopy(sheetInfo);
      }
    }
  }
}

void TCellList::DeleteCols(std::int32_t first, std::int32_t count, const TSheetInfo& sheetInfo) {
  // The base list moves the cells first, then the column information loses the same columns.
  TBaseRowColList::DeleteCols(first, count, sheetInfo);
  m_colInfo.DeleteCols(first, count);
}

void TCellList::InsertAndCopyCols(std::int32_t first, std::int32_t last, std::int32_t dest, std::int32_t count,
                                  bool onlyFormulas, const TSheetInfo& sheetInfo) {
  TBaseRowColList::InsertAndCopyCols(first, last, dest, count, onlyFormulas, sheetInfo);
  // Column information moves only when copies are made: First 2, Last 3, Count 2 make room for 4
  // columns at Dest, then fill them with copies.
  if (count > 0) {
    m_colInfo.ArrangeInsertCols(dest, (last - first + 1) * count, sheetInfo);
    m_colInfo.InsertAndCopyCols(first, last, dest, count);
  }
}

void TCellList::AutofitRows(std::int32_t first, std::int32_t last, double factor, bool keepAutomatic, bool allRows) {
  // The range is clipped to the ROW records that exist; rows without a ROW record are skipped
  // below.
  first = std::max(first, 0);
  last = std::min<std::int32_t>(last, static_cast<std::int32_t>(m_rowRecords.Count()) - 1);
  for (std::int32_t row = first; row <= last; ++row) {
    TRowRecord* record = m_rowRecords.Row(row);
    if (record == nullptr || (!allRows && record->HasOption(TRowRecord::kHeightSetByHand))) {
      continue;
    }
    // Every cell measures one line of the default height.
    double height = kDefaultRowHeight;
    if (factor != 1 && factor >= 0) {
      // Rounded to nearest with ties to even under the default rounding mode: factor 1.5 turns
      // 382.5 into 382.
      height = std::min(std::nearbyint(height * factor), kMaxRowHeight);
    }
    record->SetHeight(static_cast<std::uint16_t>(height));
    if (!keepAutomatic) {
      // Marked as set by hand, so a later autofit without AllRows leaves these rows alone.
      record->SetOption(TRowRecord::kHeightSetByHand, true);
    }
  }
}

} // namespace foliant
