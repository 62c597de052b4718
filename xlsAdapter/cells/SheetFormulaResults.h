#pragma once
// The cached results of a worksheet's formulas brought up to date before a changed
// workbook is saved: a result the engine can be certain of (FormulaEvaluator) is stored,
// so that readers which do not calculate show it; any other is marked as not computed and
// its formula is flagged to be calculated by the spreadsheet program that opens the file.

#include "xlsAdapter/formula/FormulaEvaluator.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace foliant {

class TCellList;

class TSheetFormulaResults final : private TFormulaCells {
public:
  explicit TSheetFormulaResults(TCellList& cells) : m_cells(cells) {}

  void Refresh();

private:
  std::optional<TFormulaResult> CellResult(std::int32_t row, std::int32_t column) override;
  bool VisitCells(const TXlsCellRange& area, const std::function<void(const TFormulaResult&)>& visit) override;

  // The result of the formula at a cell, computed once.
  std::optional<TFormulaResult> FormulaResult(std::uint32_t key);

  TCellList& m_cells;
  std::unordered_map<std::uint32_t, std::optional<TFormulaResult>> m_results;
  std::unordered_set<std::uint32_t> m_inProgress;  // formulas being computed: a cycle is uncertain
  std::int64_t m_cellsVisited = 0;                  // bounds the work on large sheets
};

} // namespace foliant
