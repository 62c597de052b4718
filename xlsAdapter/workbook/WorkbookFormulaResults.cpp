/*
 * Brings each worksheet formula's cached result up to date before a save. Refresh walks every
 * formula cell and stores what FormulaResult gives, where an empty optional means the result is
 * uncertain. FormulaResult runs the token evaluator with this object as its cell source, and the
 * evaluator calls back into SheetOf, CellResult and VisitCells. m_formulaSheet names the sheet of
 * the formula being evaluated, so that references to kFormulaSheet resolve to it. m_inProgress
 * catches cycles and limits how deep formulas may chain, and m_cellsVisited limits the total work
 * across the whole refresh.
 */
#include "xlsAdapter/workbook/WorkbookFormulaResults.h"

#include "xlsAdapter/cells/CellList.h"
#include "xlsAdapter/globals/References.h"
#include "xlsAdapter/records/CellRecords.h"
#include "xlsAdapter/records/FormulaRecords.h"

#include <algorithm>

namespace foliant {
namespace {

// Cells read in all for one save: beyond this the remaining results are left to the
// spreadsheet program, so that a sheet of many large sums is not read over and over.
constexpr std::int64_t kMostCellsVisited = 2'000'000;
// Formulas that lean on formulas deeper than this are left to the program too.
constexpr std::size_t kDeepestChain = 200;

// Rows take bits 8-23 and columns bits 0-7, so with rows below 65536 and columns below 256 the
// fields never overlap; for example, sheet 1, row 2, column 3 gives 0x1000203.
std::uint64_t KeyOf(std::int32_t sheet, std::int32_t row, std::int32_t column) {
  return static_cast<std::uint64_t>(sheet) << 24 | static_cast<std::uint64_t>(row) << 8 |
         static_cast<std::uint64_t>(column);
}

} // namespace

void TWorkbookFormulaResults::Refresh() {
  for (std::size_t sheet = 0; sheet < m_sheets.size(); ++sheet) {
    TCellList* cellList = m_sheets[sheet];
    for (std::size_t row = 0; cellList != nullptr && row < cellList->Count(); ++row) {
      TCellRecordList* cells = cellList->Cells(static_cast<std::int64_t>(row));
      for (std::size_t i = 0; cells != nullptr && i < cells->Count(); ++i) {
        // Each formula is asked for once here, but one already computed while another formula was
        // being evaluated comes straight from m_results.
        if (auto* formula = dynamic_cast<TFormulaRecord*>(cells->Items(i)); formula != nullptr) {
          formula->SetCachedResult(
              FormulaResult(static_cast<std::int32_t>(sheet), formula->GetRow(), formula->GetColumn()));
        }
      }
    }
  }
}

TCellList* TWorkbookFormulaResults::Sheet(std::int32_t sheet) const {
  // A null entry (a chart or another kind of sheet) also yields null, just as an index outside the
  // list does.
  const std::int32_t index = sheet == kFormulaSheet ? m_formulaSheet : sheet;
  return index >= 0 && static_cast<std::size_t>(index) < m_sheets.size() ? m_sheets[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

std::optional<std::int32_t> TWorkbookFormulaResults::SheetOf(std::uint16_t externSheet) {
  const std::int32_t sheet = m_references.FindSheet(externSheet);
  return sheet >= 0 ? std::optional(sheet) : std::nullopt;
}

std::optional<TFormulaResult> TWorkbookFormulaResults::FormulaResult(std::int32_t sheet, std::int32_t row,
                                                                     std::int32_t column) {
  const std::uint64_t key = KeyOf(sheet, row, column);
  // Uncertain (empty) results are stored as well, so a formula that cannot be computed is never
  // evaluated twice.
  if (const auto known = m_results.find(key); known != m_results.end()) {
    return known->second;
  }
  TCellList* cells = Sheet(sheet);
  const auto* formula = cells == nullptr ? nullptr : dynamic_cast<const TFormulaRecord*>(cells->Cell(row, column));
  // A key that is already in progress means a cycle, and a chain of 200 pending formulas is cut
  // off; both count as uncertain.
  if (formula == nullptr || m_inProgress.contains(key) || m_inProgress.size() >= kDeepestChain) {
    return std::nullopt;
  }
  m_inProgress.insert(key);
  // The outer sheet is restored afterwards, so a formula on another sheet, evaluated in the middle
  // of this one, does not change what kFormulaSheet means to the caller.
  const std::int32_t outer = m_formulaSheet;
  m_formulaSheet = sheet;
  const auto& data = formula->Data();
  const std::span<const std::uint8_t> tokens(data.data() + TFormulaRecord::kTokensOffset, formula->TokenLength());
  std::optional<TFormulaResult> result = EvaluateFormula(tokens, *this);
  m_formulaSheet = outer;
  m_inProgress.erase(key);
  m_results[key] = result;
  return result;
}

std::optional<TFormulaResult> TWorkbookFormulaResults::CellResult(std::int32_t sheet, std::int32_t row,
                                                                  std::int32_t column) {
  const TCellList* cells = Sheet(sheet);
  if (cells == nullptr) {
    return std::nullopt;
  }
  // ResultOf needs the real sheet index because a formula cell found here is keyed by its actual
  // sheet.
  return ResultOf(cells->Cell(row, column), sheet == kFormulaSheet ? m_formulaSheet : sheet);
}

std::optional<TFormulaResult> TWorkbookFormulaResults::ResultOf(const TCellRecord* cell, std::int32_t sheet) {
  // Every cell read counts against kMostCellsVisited, including empty and formula cells.
  ++m_cellsVisited;
  if (cell == nullptr) {
    return TFormulaResult{};
  }
  if (dynamic_cast<const TFormulaRecord*>(cell) != nullptr) {
    return FormulaResult(sheet, cell->GetRow(), cell->GetColumn());
  }
  // A BOOLERR of kind 1 holds an error code, not a text.
  if (const auto* boolErr = dynamic_cast<const TBoolErrRecord*>(cell); boolErr != nullptr && boolErr->GetByte(7) == 1) {
    return TFormulaResult::OfError(boolErr->GetByte(6));
  }
  const TXlsValue value = cell->GetValue();
  switch (value.Kind()) {
    case TXlsValueKind::Empty:
    case TXlsValueKind::Null: return TFormulaResult{};
    case TXlsValueKind::Boolean: return TFormulaResult::OfBoolean(value.AsBoolean());
    case TXlsValueKind::Text: return TFormulaResult::OfText(value.AsText());
    default: return TFormulaResult::OfNumber(value.AsDouble());
  }
}

bool TWorkbookFormulaResults::VisitCells(std::int32_t sheet, const TXlsCellRange& area,
                                         const std::function<void(const TFormulaResult&)>& visit) {
  const TCellList* cellList = Sheet(sheet);
  if (cellList == nullptr) {
    return false;
  }
  // Rows past the end of the list hold no cells, so the scan stops at the last stored row.
  const std::int64_t lastRow = std::min<std::int64_t>(area.Bottom, static_cast<std::int64_t>(cellList->Count()) - 1);
  for (std::int64_t row = area.Top; row <= lastRow; ++row) {
    TCellRecordList* cells = cellList->Cells(row);
    std::size_t i = 0;
    if (cells == nullptr) {
      continue;
    }
    // The scan starts at the position Find leaves in i; its return value is not needed.
    static_cast<void>(cells->Find(area.Left, i));
    for (; i < cells->Count() && cells->Items(i) != nullptr && cells->Items(i)->GetColumn() <= area.Right; ++i) {
      if (m_cellsVisited > kMostCellsVisited) {
        return false;
      }
      const auto value = ResultOf(cells->Items(i), sheet == kFormulaSheet ? m_formulaSheet : sheet);
      // One uncertain cell makes the whole range uncertain, so the visit stops at once.
      if (!value) {
        return false;
      }
      visit(*value);
    }
  }
  return true;
}

} // namespace foliant
