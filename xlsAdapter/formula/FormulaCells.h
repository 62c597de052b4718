#pragma once
// The formula engine's entry points for cells and names: a FORMULA record made from a
// formula text, the text of a stored formula, and the NAME builder of the workbook globals.

#include "xlsAdapter/formula/FormulaContext.h"
#include "xlsAdapter/globals/WorkbookGlobals.h"
#include "xlsAdapter/records/FormulaRecords.h"

#include <memory>
#include <string>
#include <string_view>

namespace foliant {

// The FORMULA record of the cell at Row, Column (0-based) with format XF for a text that
// starts with "=": its tokens (encoded with the messages of TParseString on failure) and
// CachedValue as the result readers show until the formula is recalculated (a text result
// is written in a STRING record after it).
[[nodiscard]] std::unique_ptr<TFormulaRecord> CreateFormulaRecord(std::uint16_t row, std::uint16_t column,
                                                                  std::uint16_t xf, std::string_view formula,
                                                                  TFormulaContext& cellList,
                                                                  const TXlsValue& cachedValue = {},
                                                                  bool dates1904 = false);

// "=..." of a FORMULA record or of a NAME record ("" for a name without formula).
[[nodiscard]] std::string GetFormulaText(const TFormulaRecord& record, const TFormulaContext* cellList);
[[nodiscard]] std::string GetNameFormulaText(const TNameRecord& name, const TFormulaContext* cellList);

// Builds the NAME records of named ranges against the globals' sheets and references
// (for TWorkbookGlobals::AddName).
[[nodiscard]] TNameRecordBuilder MakeNameRecordBuilder(TWorkbookGlobals& globals);

} // namespace foliant
