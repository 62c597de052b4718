/*
 * Refresh walks every row of the cell list and stores, in each formula record, the result that
 * FormulaResult computes. FormulaResult runs a formula's token bytes through EvaluateFormula,
 * which reads other cells back through CellResult and VisitCells. Results are kept by a key built
 * from row and column. m_inProgress marks formulas under way, so a cycle or a chain deeper than
 * kDeepestChain gives no result. m_cellsVisited and m_results are never reset, so both the visit
 * limit and the stored results span the whole life of the object.
 */
#include "xlsAdapter/cells/SheetFormulaResults.h"

#include "xlsAdapter/cells/CellList.h"
#include "xlsAdapter/records/CellRecords.h"
#include "xlsAdapter/records/FormulaRecords.h"

#include <algorithm>

namespace foliant {
namespace {

// Cells read in all for one save: beyond this the remaining results are left to the
// spreadsheet program, so that a sheet of many large sums is not read over and over.
constexpr std::int64_t kMostCellsVisited = 20'000'000;
// Formulas that lean on formulas deeper than this are left to the program too.
constexpr std::size_t kDeepestChain = 200;

std::uint32_t KeyOf(std::int32_t row, std::int32_t column) {
  // The column is in the low 8 bits and the row above them, so row 3, column 2 gives 0x302.
  // Columns fit in 8 bits, so the two parts never mix.
  return static_cast<std::uint32_t>(row) << 8 | static_cast<std::uint32_t>(column);
}

} // namespace

void TSheetFormulaResults::Refresh() {
  for (std::size_t row = 0; row < m_cells.Count(); ++row) {
    TCellRecordList* cells = m_cells.Cells(static_cast<std::int64_t>(row));
    for (std::size_t i = 0; cells != nullptr && i < cells->Count(); ++i) {
      if (auto* formula = dynamic_cast<TFormulaRecord*>(cells->Items(i)); formula != nullptr) {
        formula->SetCachedResult(FormulaResult(KeyOf(formula->GetRow(), formula->GetColumn())));
      }
    }
  }
}

std::optional<TFormulaResult> TSheetFormulaResults::FormulaResult(std::uint32_t key) {
  // Results, nullopt included, are kept, so a formula that many others refer to is evaluated once.
  if (const auto known = m_results.find(key); known != m_results.end()) {
    return known->second;
  }
  const auto* formula = dynamic_cast<const TFormulaRecord*>(m_cells.Cell(key >> 8, key & 0xFF));
  // A key already in progress means the chain has led back to itself. That case, and a chain
  // already 200 deep, give nullopt without storing anything for this key.
  if (formula == nullptr || m_inProgress.contains(key) || m_inProgress.size() >= kDeepestChain) {
    return std::nullopt;
  }
  m_inProgress.insert(key);
  const auto& data = formula->Data();
  const std::span<const std::uint8_t> tokens(data.data() + TFormulaRecord::kTokensOffset, formula->TokenLength());
  std::optional<TFormulaResult> result = EvaluateFormula(tokens, *this);
  // Erased before the result is stored, so a later separate reference finds the result in
  // m_results instead of seeing a cycle.
  m_inProgress.erase(key);
  m_results[key] = result;
  return result;
}

std::optional<TFormulaResult> TSheetFormulaResults::CellResult(std::int32_t row, std::int32_t column) {
  // Counted for every reference, even to empty cells.
  ++m_cellsVisited;
  const TCellRecord* cell = m_cells.Cell(row, column);
  if (cell == nullptr) {
    // A cell with no record reads as an empty result, not as uncertain.
    return TFormulaResult{};
  }
  if (dynamic_cast<const TFormulaRecord*>(cell) != nullptr) {
    return FormulaResult(KeyOf(row, column));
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
    // Every other kind, numbers included, is read as a double.
    default: return TFormulaResult::OfNumber(value.AsDouble());
  }
}

bool TSheetFormulaResults::VisitCells(const TXlsCellRange& area,
                                      const std::function<void(const TFormulaResult&)>& visit) {
  // Bottom is clamped to the last row of the cell list.
  const std::int64_t lastRow = std::min<std::int64_t>(area.Bottom, static_cast<std::int64_t>(m_cells.Count()) - 1);
  for (std::int64_t row = area.Top; row <= lastRow; ++row) {
    TCellRecordList* cells = m_cells.Cells(row);
    std::size_t i = 0;
    if (cells == nullptr) {
      continue;
    }
    // The return value is ignored; only the index left in i is used as the start.
    static_cast<void>(cells->Find(area.Left, i));
    // The loop stops at the first null entry or the first cell right of Right. Only cells that
    // exist are passed to Visit.
    for (; i < cells->Count() && cells->Items(i) != nullptr && cells->Items(i)->GetColumn() <= area.Right; ++i) {
      // Checked before each cell. Once the limit is passed, every later range also returns false.
      if (m_cellsVisited > kMostCellsVisited) {
        return false;
      }
      const auto value = CellResult(static_cast<std::int32_t>(row), cells->Items(i)->GetColumn());
      if (!value) {
        return false;
      }
      visit(*value);
    }
  }
  return true;
}

} // namespace foliant
