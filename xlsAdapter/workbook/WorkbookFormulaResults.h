#pragma once
// The cached results of a workbook's formulas brought up to date before a changed
// workbook is saved: a result the engine can be certain of (FormulaEvaluator) is stored,
// so that readers which do not calculate show it; any other is marked as not computed and
// its formula flagged to be calculated by the spreadsheet program that opens the file.

#include "xlsAdapter/formula/FormulaEvaluator.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace foliant {

class TCellList;
class TCellRecord;
class TReferences;

class TWorkbookFormulaResults final : private TFormulaCells {
public:
  // The cell store of each sheet by its index (none for charts and other sheets), and
  // the workbook's references for the sheets of 3-D references.
  TWorkbookFormulaResults(std::vector<TCellList*> sheets, const TReferences& references)
      : m_sheets(std::move(sheets)), m_references(references) {}

  void Refresh();

private:
  std::optional<std::int32_t> SheetOf(std::uint16_t externSheet) override;
  std::optional<TFormulaResult> CellResult(std::int32_t sheet, std::int32_t row, std::int32_t column) override;
  bool VisitCells(std::int32_t sheet, const TXlsCellRange& area,
                  const std::function<void(const TFormulaResult&)>& visit) override;

  // The cells of a sheet (the formula's own for kFormulaSheet), or none.
  [[nodiscard]] TCellList* Sheet(std::int32_t sheet) const;
  // The value of a cell record (none: an empty cell) of a sheet (an index).
  std::optional<TFormulaResult> ResultOf(const TCellRecord* cell, std::int32_t sheet);
  // The result of the formula at a cell, computed once.
  std::optional<TFormulaResult> FormulaResult(std::int32_t sheet, std::int32_t row, std::int32_t column);

  std::vector<TCellList*> m_sheets;
  const TReferences& m_references;
  std::int32_t m_formulaSheet = 0;  // the sheet of the formula being computed
  std::unordered_map<std::uint64_t, std::optional<TFormulaResult>> m_results;
  std::unordered_set<std::uint64_t> m_inProgress;  // formulas being computed: a cycle is uncertain
  std::int64_t m_cellsVisited = 0;                  // bounds the work on large sheets
};

} // namespace foliant
