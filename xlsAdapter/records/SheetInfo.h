#pragma once
// The context of a change of rows, columns or sheets, passed to every record that may move
// or refer to cells: which sheet changes and which sheet holds the record, with the
// workbook's EXTERNSHEET lookups and defined names for the formulas that refer to sheets.

#include <cstdint>
#include <functional>

namespace foliant {

class TNameRecordList;

struct TSheetInfo {
  std::int32_t InsSheet = -1;      // the sheet whose rows or columns change; negative: none
  std::int32_t FormulaSheet = -1;  // the sheet holding the record being adjusted
  // EXTERNSHEET index -> sheet index (-1 when it is no single local sheet).
  std::function<std::int32_t(std::int32_t externSheet)> GetSheet;
  // Sheet index -> EXTERNSHEET index (adding an entry when needed).
  std::function<std::int32_t(std::int32_t sheet)> SetSheet;
  // The workbook's defined names, for name references redirected on sheet copies.
  const TNameRecordList* Names = nullptr;
};

// InsSheet and FormulaSheet -1 and nothing else: for callers that adjust for copies only.
[[nodiscard]] const TSheetInfo& NoSheetInfo();

} // namespace foliant
