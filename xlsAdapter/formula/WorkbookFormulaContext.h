#pragma once
// The formula context of a workbook's globals: sheet names, external references and
// defined names. It knows no cells, so array and table formulas are not found; the cell
// store of a sheet derives from it and answers those.

#include "xlsAdapter/formula/FormulaContext.h"

namespace foliant {

class TWorkbookGlobals;

class TWorkbookFormulaContext : public TFormulaContext {
public:
  explicit TWorkbookFormulaContext(TWorkbookGlobals& globals) : m_globals(globals) {}

  [[nodiscard]] std::string GetSheetRefText(std::int32_t externSheet) const override;
  [[nodiscard]] std::string GetExternNameText(std::int32_t externSheet, std::int32_t nameIndex) const override;
  // Raise "Can't find Shared Formula".
  [[nodiscard]] const TRecordData& GetArrayFormulaData(std::int32_t row, std::int32_t column) const override;
  [[nodiscard]] const TRecordData& GetTableFormulaData(std::int32_t row, std::int32_t column) const override;
  [[nodiscard]] bool FindSheet(std::u16string_view name, std::int32_t& index) const override;
  [[nodiscard]] std::int32_t AddExternSheet(std::int32_t firstSheet, std::int32_t lastSheet) override;

  [[nodiscard]] TWorkbookGlobals& Globals() const { return m_globals; }

private:
  TWorkbookGlobals& m_globals;
};

} // namespace foliant
